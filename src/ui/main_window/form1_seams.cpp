#include "ui/main_window/form1.h"

#include "ui/start_page/indication_management.h"
#include "ui/status/status_pump_binding.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1_handlers.h"

// Steps of the start-up and shut-down order that belong to other parts of the program. Each is
// empty until its part lands; the comment says what it will do.

// The Talvane page's two voice-track lists (USB and remote connection).
void Form1::createVoiceTrackLists() {}

// The start-page and header indication manager on ConfigDraft and panel103, stored under key 2.
// Its four events (open USB/remote configuration, USB connection and remote management) are
// wired when the command layer and the remote windows exist.
void Form1::createIndicationManager() {
    auto* indication = new IndicationManagement(this);
    indication->hide();  // only its panels show, moved onto the start page and the header
    indication->BackGroundReference(findChild<QWidget*>("ConfigDraft"));
    indication->HeaderReference(findChild<QWidget*>("panel103"));
    controlsList.insert(kIndicationManagement, indication);
    statusPump_->widgets().indication = indication;
}

// The cloud-service logo and the empty per-device manager lists (device windows, diagnostics,
// audio, wireless, sensors, users database, door sensors, keyfobs, security panels, outputs).
void Form1::createDeviceManagerLists() {}

// The ten loaders of the active language: general, messages, wizard, Quenta, Morvik, Lorvik,
// Vitrol, Wendar, Mavlet, Korvin.
void Form1::loadLanguageTexts() { components().handlers->commands.UpdateText(); }

// The start page's menus (CommandMeniu(0)) and the start page itself (select_page).
void Form1::showStartPage() { dispatch_->commands().select_page(); }

// The start-up wizard, stored under key 3.
void Form1::createStartupWizard() {}


// The remote reply parser with its events, the remote connection manager with the relay-server
// address and its eight events, stored under key 0, then the message texts once more.
void Form1::createRemoteManager() {}

// The status pump timer8 (100 ms) and the change-blink timer11 (500 ms).
void Form1::startMainTimers() { statusPump_->start(); }

// Status-button icons, the one-time initialisation of the model pages, temperature-unit text,
// status pictures, tool tips and the wireless sensor grids' columns. The Morvik page is built.
void Form1::prepareModelPages() { createMorvikPage(); }

// Stops AutoRequestTimer when the USB page is shown and connected.
void Form1::stopAutoRequestOnClose() {
    if (windowState().SelectedDevicePage == kUsbRecord && buf99->records[kUsbRecord].ConnState == 1)
        statusPump_->timers().stop(TimerId::AutoRequest);
}

// Releases the voice managers' audio data and disposes the diagnostic, users-database,
// door-sensor and device-window managers.
void Form1::releaseDeviceManagers() {}

// Clears the communicator's security-panel and output-control components.
void Form1::clearCommunicatorComponents() {}

