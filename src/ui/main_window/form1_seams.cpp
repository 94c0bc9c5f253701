#include "ui/main_window/form1.h"

// Steps of the start-up and shut-down order that belong to other parts of the program. Each is
// empty until its part lands; the comment says what it will do.

// The Talvane page's two voice-track lists (USB and remote connection).
void Form1::createVoiceTrackLists() {}

// The start-page and header indication manager on ConfigDraft and panel103, its four events
// (open USB/remote configuration, USB connection and remote management), stored under key 2.
void Form1::createIndicationManager() {}

// The cloud-service logo and the empty per-device manager lists (device windows, diagnostics,
// audio, wireless, sensors, users database, door sensors, keyfobs, security panels, outputs).
void Form1::createDeviceManagerLists() {}

// The ten loaders of the active language: general, messages, wizard, Quenta, Morvik, Lorvik,
// Vitrol, Wendar, Mavlet, Korvin.
void Form1::loadLanguageTexts() {}

// The start page's menus (CommandMeniu(0)) and the start page itself (select_page).
void Form1::showStartPage() {}

// The start-up wizard, stored under key 3.
void Form1::createStartupWizard() {}

// The HID transport with StatusChanged -> UpdateStatus and MsgReceived -> HidParserControl.
void Form1::createHidTransport() {}

// The remote reply parser with its events, the remote connection manager with the relay-server
// address and its eight events, stored under key 0, then the message texts once more.
void Form1::createRemoteManager() {}

// The status pump timer8 (100 ms) and the change-blink timer11 (500 ms).
void Form1::startMainTimers() {}

// Status-button icons, the one-time initialisation of the model pages, temperature-unit text,
// status pictures, tool tips and the wireless sensor grids' columns.
void Form1::prepareModelPages() {}

// Stops AutoRequestTimer when the USB page is shown and connected.
void Form1::stopAutoRequestOnClose() {}

// Releases the voice managers' audio data and disposes the diagnostic, users-database,
// door-sensor and device-window managers.
void Form1::releaseDeviceManagers() {}

// Clears the communicator's security-panel and output-control components.
void Form1::clearCommunicatorComponents() {}

// Disposes the HID transport (its worker thread ends, the device handle closes).
void Form1::disposeHidTransport() {}
