#include "ui/main_window/form1.h"

#include "core/device_code.h"
#include "pages/families/device_families.h"
#include "texts/text_tables.h"
#include "ui/dialogs/device_info/device_info_window.h"

#include "ui/start_page/indication_management.h"
#include "ui/status/status_pump_binding.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1_handlers.h"
#include "ui/main_window/form1_texts.h"

#include "features/wireless/ui/sensor_windows.h"
#include "features/sensors/ui/sensor_managers.h"
#include "features/sensors/ui/temp_replace_dialog.h"
#include "core/clock.h"
#include "core/pump/pending_action.h"
#include "features/wireless/ui/wireless_windows.h"
#include "link/usb/usb_link.h"
#include "ui/dialogs/usb_log/hid_manager_window.h"
#include "texts/language_loader.h"
#include "texts/ui/caption_texts.h"
#include "ui/controls/data_grid_view.h"

namespace {

// The outline's caption sink, with the window title set once the main section is distributed.
class WindowTextSink final : public texts::TextSink {
public:
    WindowTextSink(texts::TextSink* outline, std::function<void(const texts::TextTables&)> mainApplied,
                   QHash<QString, QString>& mainWords)
        : outline_(outline), mainApplied_(std::move(mainApplied)), mainWords_(mainWords) {}
    void applyCaption(texts::Section section, const QString& english, const QString& text) override {
        if (outline_) outline_->applyCaption(section, english, text);
        if (section == texts::Section::Main) mainWords_.insert(english, text);
    }
    void sectionApplied(texts::Section section, const texts::TextTables& tables) override {
        if (outline_) outline_->sectionApplied(section, tables);
        if (section == texts::Section::Main && mainApplied_) mainApplied_(tables);
    }

private:
    texts::TextSink* outline_;
    std::function<void(const texts::TextTables&)> mainApplied_;
    QHash<QString, QString>& mainWords_;
};

} // namespace

// Steps of the start-up and shut-down order that belong to other parts of the program. Each is
// empty until its part lands; the comment says what it will do.

// The Talvane page's two voice-track lists (USB and remote connection): every message present.
void Form1::createVoiceTrackLists() { ::createVoiceTrackLists(); }

// The start-page and header indication manager on ConfigDraft and panel103, stored under key 2.
// Its USB events reach the USB link once the initial set-up created it; the remote ones go to the
// remote link's seams below.
void Form1::createIndicationManager() {
    auto* indication = new IndicationManagement(this);
    indication->hide();  // only its panels show, moved onto the start page and the header
    indication->BackGroundReference(findChild<QWidget*>("ConfigDraft"));
    indication->HeaderReference(findChild<QWidget*>("panel103"));
    connect(indication, &IndicationManagement::OpenUsbConfig, this, [this] {
        if (usb::UsbLink* link = usbLink()) link->OpeningUsbConfig();
    });
    connect(indication, &IndicationManagement::OpenUsbComManagement, this, [this] {
        if (usb::UsbLink* link = usbLink()) link->OpeningUsbComManagement();
    });
    connect(indication, &IndicationManagement::OpenRemoteConfig, this, [this] { OpeningRemoteConfig(); });
    connect(indication, &IndicationManagement::OpenRemoteManagement, this, [this] { OpeningRemoteManagement(); });
    controlsList.insert(kIndicationManagement, indication);
    statusPump_->widgets().indication = indication;
}

// The cloud-service logo and the empty per-device manager lists (device windows, diagnostics,
// audio, sensors, users database, door sensors, keyfobs, security panels, outputs, each empty
// until its part exists), and the wireless device windows (RFlist).
void Form1::createDeviceManagerLists() {
    if (RFlist_) return;
    WirelessWindowsEnv env;
    env.link = [this] { return usbLink(); };
    env.buffer = buf99.get();
    env.state = &windowState();
    env.message = [](const QString& title, const QString& text, MsgIcon icon) {
        showWindowMessage(title, text,
                          icon == MsgIcon::Error     ? WindowMessageIcon::Error
                          : icon == MsgIcon::Warning ? WindowMessageIcon::Warning
                                                     : WindowMessageIcon::Information);
    };
    env.pageStatus = [this](bool idle) { statusPump_->pump().DevicePageStatus(idle); };
    env.deviceName = [this](const QString& model) {
        for (int p = 0; p < settings::kPeripheralCount; ++p)
            if (model == QLatin1String(settings::kPeripherals[std::size_t(p)])) return tarvikSettings.PeripheralStr[std::size_t(p)];
        return QString();
    };
    env.remoteRequest = [this](int request, const QByteArray& text) { return remoteRequest(request, text); };
    // A wireless-mode switch is written as a write of that one setting.
    env.write = [this] {
        if (dispatch_) dispatch_->commands().main_write_settings();
    };
    // The keyfob and door-sensor windows (wolmerkParamList, porvelParamList) take the node answers.
    sensors::SensorEnv sensorEnv;
    sensorEnv.sendUsb = [this](const QByteArray& line) {
        usb::UsbLink* link = usbLink();
        return link && link->WriteToHid(line) == 1;
    };
    sensorEnv.message = [](const QString& text, const QString& title) {
        showWindowMessage(title, text, WindowMessageIcon::Warning);
    };
    sensorWindows_ = std::make_unique<sensors::SensorWindows>(std::move(sensorEnv));
    env.sensorWindowsNodeAnswer = [this](std::uint8_t device, int conn, const QString& id, const QByteArray& payload) {
        sensorWindows_->nodeAnswer(device, conn, id, payload);
    };
    RFlist_ = std::make_unique<WirelessWindows>(std::move(env));
    // The alarm panels' light and temperature sensors.
    sensors::SensorManagersEnv s;
    s.clock = &SteadyClock::instance();
    s.sendUsb = [this](const QByteArray& line) {
        usb::UsbLink* link = usbLink();
        return link && link->WriteToHid(line) == 1;
    };
    s.message = [](const QString& text, const QString& title) { showWindowMessage(title, text, WindowMessageIcon::Information); };
    s.shownConnection = [this] { return windowState().SelectedDevicePage == kRemoteRecord ? 1 : 0; };
    s.shownDeviceCode = [this] { return int(buf99->records[windowState().SelectedDevicePage == kRemoteRecord ? 1 : 0].PageDeviceCode); };
    s.addingState = [this]() -> int& { return windowState().FlAddingTempSensor; };
    s.reread = [this](int connection) {
        if (connection != 0) return false;
        buf99->records[kUsbRecord].ReadPurpose = 7;
        windowState().FlagReadOrWrite = kActRead;
        usb::UsbLink* link = usbLink();
        if (!link || link->WriteToHid("getdatadump\r") != 1) return false;
        statusPump_->timers().start(TimerId::ReadWatchdog, 2000);
        return true;
    };
    s.writeRemoval = [this](int connection) {
        DevicePageRecord& r = buf99->records[connection == 1 ? kRemoteRecord : kUsbRecord];
        if (!dispatch_) return;
        // The write itself, not the Write command: that one starts a whole write (no single item).
        r.SingleItemWrite = 6;
        dispatch_->commands().main_write_settings();
        // A write that did not get under way leaves no single-item write pending: later writes
        // would skip the page's savers.
        if (windowState().FlagReadOrWrite != kActWrite && r.PageState != int(PageStateCode::WritingSettings))
            r.SingleItemWrite = 0;
    };
    s.awaitReplacement = [this] { statusPump_->timers().start(TimerId::FollowUp, 2000); };
    s.valueChanged = [this] { statusPump_->pump().ValueChanged(); };
    s.dialogParent = this;
    sensorManagers_ = std::make_unique<sensors::SensorManagers>(std::move(s));
}

// The ten loaders of the active language: general, messages, wizard, Quenta, Morvik, Lorvik,
// Vitrol, Wendar, Mavlet, Korvin, onto the outline; the window title after the main section;
// then the start page and header texts.
void Form1::loadLanguageTexts() {
    WindowTextSink sink(ui ? ui->textSink.get() : nullptr, [this](const texts::TextTables& tables) {
        setWindowTitle(texts::mainWindowTitle(tables, tarvikSettings.TarvikVersion,
                                              userSettings.IsTranslationTarvikEdition));
    }, languageWords_);
    languageWords_.clear();
    {
        // One load: the outline's items are looked up once (the load ends with the block).
        struct Load {
            OutlineTextSink* sink;
            explicit Load(OutlineTextSink* s) : sink(s) {
                if (sink) sink->beginLoad();
            }
            ~Load() {
                if (sink) sink->endLoad();
            }
        } load(ui ? ui->textSink.get() : nullptr);
        texts::UpdateText(userSettings.ActiveLanguage, &sink);
    }
    renewLanguageDependents();
}

// One section's texts on the window (the manager tool's preview and save): the buffer gets them
// and the section's distributor runs, then whatever follows the language follows them.
void Form1::applySectionTexts(texts::Section section, const QStringList& sectionTexts) {
    WindowTextSink sink(ui ? ui->textSink.get() : nullptr, [this](const texts::TextTables& tables) {
        setWindowTitle(texts::mainWindowTitle(tables, tarvikSettings.TarvikVersion,
                                              userSettings.IsTranslationTarvikEdition));
    }, languageWords_);
    QStringList& buf = texts::activeTexts().deviceTextBuf();
    for (qsizetype i = 0; i < sectionTexts.size() && i < buf.size(); ++i) buf[i] = sectionTexts[i];
    texts::UpdateTextSection(section, texts::activeTexts(), &sink);
    renewLanguageDependents();
}

void Form1::renewLanguageDependents() {
    // The windows that take their words as a dictionary.
    HidManagerWindow::RenewHIDManagerText(languageWords_);
    // The device-information window's words come from every section (its "n/a" is a message text).
    if (dispatch_) dispatch_->deviceInfo().words = [] { return texts::activeTexts().translations(); };
    if (auto* info = DeviceInfoWindow::current()) info->RenewDevInfoWindowText();
    // Captions and choice entries that pages set by their English defaults follow too.
    texts::retranslateCaptions(this);
    if (ui)
        for (DataGridView* grid : ui->grids) grid->columns()->retranslate();
    if (auto* indication = qobject_cast<IndicationManagement*>(controlsList.value(kIndicationManagement)))
        indication->RenewTexts();
    if (RFlist_) RFlist_->retranslate();
    if (sensorWindows_) sensorWindows_->retranslate();
    if (sensorManagers_) sensorManagers_->retranslate();
    for (auto& [code, f] : families_) f->languageChanged();
    if (m_settingsShown) renewSettingsTexts();
}

// The messages loader once more (the initial set-up runs it after the remote manager).
void Form1::loadMessageTexts() {
    texts::TextFromFile(texts::Section::Messages, userSettings.ActiveLanguage, ui ? ui->textSink.get() : nullptr);
}

// The start page's menus (CommandMeniu(0)) and the start page itself (select_page).
void Form1::showStartPage() { dispatch_->commands().select_page(); }


// The status pump timer8 (100 ms) and the change-blink timer11 (500 ms).
void Form1::startMainTimers() { statusPump_->start(); }

// Stops AutoRequestTimer when the USB page is shown and connected.
void Form1::stopAutoRequestOnClose() {
    if (windowState().SelectedDevicePage == kUsbRecord && buf99->records[kUsbRecord].ConnState == 1)
        statusPump_->timers().stop(TimerId::AutoRequest);
}

// Releases the voice managers' audio data and disposes the diagnostic, users-database,
// door-sensor and device-window managers.
void Form1::releaseDeviceManagers() {
    for (auto& [code, f] : families_) f->releaseDeviceManagers();
}

// Clears the communicator's security-panel and output-control components.
void Form1::clearCommunicatorComponents() {
    if (DeviceFamily* f = family(devcode::Wendar)) f->releaseDeviceManagers();
}

