#include "pages/alarm_panels/ui/morvik_family.h"

#include "pages/alarm_panels/morvik_versions.h"
#include "pages/alarm_panels/talvane_versions.h"

#include "core/device_code.h"
#include "core/error_log.h"
#include "core/device_info/record_info_provider.h"
#include "core/dataset/data_table.h"
#include "core/dispatch/dispatch_table.h"
#include "link/usb/site_values.h"
#include "link/usb/usb_link.h"

#include <QTabWidget>

#include <cstring>

#include "pages/alarm_panels/ui/morvik_controls.h"
#include "pages/alarm_panels/ui/morvik_page.h"
#include "pages/alarm_panels/ui/talvane_controls.h"
#include "pages/alarm_panels/ui/talvane_page.h"
#include "pages/alarm_panels/talvane_module.h"
#include "pages/dispatch_rows/morvik_rows.h"
#include "pages/dispatch_rows/talvane_rows.h"
#include "features/wireless/rf_family_port.h"
#include "features/wireless/ui/wireless_windows.h"
#include "features/wireless/rf_kinds.h"
#include "features/wireless/ui/sensor_windows.h"
#include "features/voice/ui/voice_window.h"
#include "pages/alarm_panels/talvane_audio.h"
#include "pages/alarm_panels/ui/morvik_sensor_port.h"
#include "pages/alarm_panels/ui/control_rules_editor.h"
#include "pages/alarm_panels/talvane_section_text.h"
#include "features/sensors/ui/sensor_managers.h"
#include "features/sensors/ui/temp_replace_dialog.h"

namespace {

constexpr int kUsb = 0;

} // namespace

// The Morvik page as the wireless window sees it: its 16-slot table, each device's zones and
// outputs, the release of a removed device and the live zone states. The Morvik has no repeater
// answers (GetRfidByIndex and GetRepeaterMode keep their "-n/a-" and false), no CO table and no
// Harvosk settings rows.
class MorvikRfPort final : public rf::RfFamilyPort {
public:
    MorvikRfPort(ConfigStructureMAIN_Morvik& main, MorvikFamily& family) : main_(main), family_(family) {}
    QStringList slotIds() const override {
        QStringList ids;
        for (const MorvikWirelessDevice& d : main_.WirelessDevices) ids << morvik_tables::wirelessId(d);
        return ids;
    }
    rf::DeviceInfo deviceInfo(const QString& id) const override {
        rf::DeviceInfo info;
        const auto slot = morvik_tables::wirelessSlotOf(main_, id);
        if (!slot) return info;
        const morvik_tables::WirelessEntries e =
            morvik_tables::wirelessSlotEntries(main_, *slot, page().sections().tables());
        info.zones = e.zones;
        info.outputs = e.outputs;
        info.zoneTypes = e.zoneTypes;
        return info;
    }
    void releaseDevice(const QString& id) override { page().releaseWirelessDevice(id); }
    void zoneStatus(const QByteArray& answer) override { page().UpdatingRFZstatus(answer); }

private:
    MorvikPage& page() const { return *family_.page(); }
    ConfigStructureMAIN_Morvik& main_;
    MorvikFamily& family_;
};

// The Talvane page as the wireless window sees it: 16 slots before layout 2, else 32; each
// device's zones and outputs; the repeater mode; the release of a removed device; the live zone
// states.
class TalvaneRfPort final : public rf::RfFamilyPort {
public:
    explicit TalvaneRfPort(MorvikFamily& family) : family_(family) {}
    QStringList slotIds() const override { return tables() ? tables()->slotIds() : QStringList{}; }
    rf::DeviceInfo deviceInfo(const QString& id) const override {
        rf::DeviceInfo info;
        if (!tables()) return info;
        const auto e = tables()->deviceEntries(id);
        info.lostSeconds = e.periodSeconds;
        info.zones = e.zones;
        info.outputs = e.outputs;
        info.zoneTypes = e.zoneTypes;
        return info;
    }
    QString GetRfidByIndex(int index) const override {
        const QStringList ids = slotIds();
        return index >= 0 && index < ids.size() ? ids[index] : QString();
    }
    bool GetRepeaterMode() const override { return tables() && tables()->repeaterMode(); }
    void harvoskStatus(const QString& id, const QString& status) override {
        if (TalvanePage* p = family_.builtTalvanePage()) p->tables().harvoskStatus(id, status);
    }
    void releaseDevice(const QString& id) override {
        if (TalvanePage* p = family_.builtTalvanePage()) p->releaseWirelessDevice(id);
    }
    void zoneStatus(const QByteArray& answer) override {
        if (TalvanePage* p = family_.builtTalvanePage()) p->tables().UpdatingRFZstatusV2(answer);
    }

private:
    // A page not built yet shows no configuration: there is nothing to tell.
    talvane_tables::TalvaneTables* tables() const {
        TalvanePage* p = family_.builtTalvanePage();
        return p ? &p->tables().tables() : nullptr;
    }
    MorvikFamily& family_;
};

// What the parser needs of the alarm-panel pages. Answers whose views arrive with later features
// (voice messages, wireless devices, keypad status views) keep AlarmPanelView's defaults.
class MorvikPanelView final : public AlarmPanelView {
public:
    MorvikPanelView(MorvikFamily& family, usb::UsbLink& link, std::function<void()> write,
                    std::function<void(const QByteArray&)> shared, WirelessWindows* wireless, voice::VoiceWindows* voice)
        : family_(family), link_(link), write_(std::move(write)), shared_(std::move(shared)), wireless_(wireless),
          voice_(voice) {}
    // "datawr:", "frd:", "fre:": the voice window of the USB device.
    void voiceAnswer(const QByteArray& fromPrefix) override {
        if (voice_) voice_->AudioParser(fromPrefix);
        else laterFeatureAnswer(LaterFeature::VoiceMessages);
    }
    // After a full read the device's voice window is shown with every row waiting for the check
    // (the post-connect chain starts it); the menus follow with their feature.
    void afterFullRead() override {
        if (voice_) {
            const std::uint8_t code = link_.buffer().records[kUsbRecord].DeviceCode;
            voice_->ShowAudioWindow(kUsbRecord, code);
            voice_->PrepareForUpdating(kUsbRecord, code);
        }
        laterFeatureAnswer(LaterFeature::FullReadViews);
    }
    QString modelDisplayName(int deviceCode) const override {
        return deviceCode == 14 ? QStringLiteral("Talvane") : QStringLiteral("Morvik");
    }
    // The wireless-device answers go to the wireless windows, the device-file and log answers to
    // the event log, the NST time to the USB link; the Ethernet-module, user-time and sensor
    // parsers join with their pages.
    sensors::SensorManagers* sensorManagers = nullptr;
    void runSharedParsers(const QByteArray& line) override {
        if (wireless_) wireless_->ParseRFpacket(line, kUsb);
        // The temperature-sensor answers, then the light-sensor answers.
        if (sensorManagers) {
            sensorManagers->ParseTempSpacket(line, kUsb);
            sensorManagers->ParseLightPacket(line, kUsb);
        }
        const std::string_view text(line.constData(), std::size_t(line.size()));
        if (line.contains("Plumet ID:")) link_.ParseSmartId(text);
        // The panel's answer to the supervision time-out the Talvane page sent.
        if (line.contains("usernst:")) link_.ParseNstPacket(text);
        if (shared_) shared_(line);
    }
    void setImei(const QString& imei) override { page().setImei(imei); }
    // The SMS-language refresh of the page shown: a Talvane's language byte is its own.
    void UpdateLanguageList() override {
        const DevicePageRecord& r = link_.buffer().records[link_.state().SelectedDevicePage == 1 ? 1 : 0];
        if (r.PageDeviceCode == devcode::Talvane && family_.talvane())
            link_.UpdateLanguageList(devcode::Talvane, family_.talvane()->main().SmsLanguage);
        else
            link_.UpdateLanguageList(7, page().smsLanguageByte());
    }
    void keypadStatus(const QByteArray& line, bool newerKind) override { page().updatingKeypadStatus(line, newerKind); }
    void main_write_settings() override {
        if (write_) write_();
    }
    // A single-item write's follow-up belongs to the page that asked for it.
    void singleItemWritten(int item) override {
        const DevicePageRecord& r = link_.buffer().records[link_.state().SelectedDevicePage == 1 ? 1 : 0];
        if (r.PageDeviceCode == devcode::Talvane) family_.talvanePage()->singleItemWritten(item);
        else page().singleItemWritten(item);
    }
    bool serverSettingsChanged() const override { return page().sections().serverRestartNotice; }

private:
    MorvikPage& page() const { return *family_.page(); }
    MorvikFamily& family_;
    usb::UsbLink& link_;
    std::function<void()> write_;
    std::function<void(const QByteArray&)> shared_;
    WirelessWindows* wireless_;
    voice::VoiceWindows* voice_;
};

// The page's sections as the parser's context reaches them: the page, built on first use.
class MorvikLazySections final : public MorvikSections {
public:
    explicit MorvikLazySections(MorvikFamily& family) : family_(family) {}
    void saveAll() override { family_.page()->saveAll(); }
    void loadAll(bool withWireless) override { family_.page()->loadAll(withWireless); }
    void refreshWirelessList() override { family_.page()->refreshWirelessList(); }
    void refreshSectionDisplay() override { family_.page()->refreshSectionDisplay(); }
    void enableModuleOptions() override { family_.page()->enableModuleOptions(); }

private:
    MorvikFamily& family_;
};

// The shared answers the page shows: those of the alarm panels build the page first; the
// others leave it alone, as the page does.
class MorvikLazyAnswerView final : public usb::SharedAnswerView {
public:
    explicit MorvikLazyAnswerView(MorvikFamily& family) : family_(family) {}
    void setCloudId(std::uint8_t deviceCode, const QString& id) override {
        if (deviceCode == 7 || deviceCode == 14) family_.page()->setCloudId(deviceCode, id);
    }
    void setSmsLanguages(std::uint8_t deviceCode, const QStringList& items, int selected) override {
        if (deviceCode == 7 || deviceCode == 14) family_.page()->setSmsLanguages(deviceCode, items, selected);
    }
    // Only a shown page reloads its sections.
    void reloadPageSections(std::uint8_t deviceCode) override {
        if (MorvikPage* page = family_.builtPage()) page->reloadPageSections(deviceCode);
        if (TalvanePage* page = family_.builtTalvanePage()) page->reloadPageSections(deviceCode);
    }
    void setServiceModeButton(const QString& text, bool tundelPage) override {
        if (!tundelPage) family_.page()->setServiceModeButton(text, tundelPage);
    }

private:
    MorvikFamily& family_;
};

// The Talvane model's loaders and savers: those of its page, built on first use.
class TalvaneLazySections final : public TalvaneSections {
public:
    explicit TalvaneLazySections(MorvikFamily& family) : family_(family) {}
    void saveAll() override { family_.talvanePage()->saveAll(); }
    void loadAll(int readPurpose) override { family_.talvanePage()->loadAll(readPurpose); }
    void enableModuleOptions() override { family_.talvanePage()->enableModuleOptions(); }
    void saveSingleItem(int item) override { family_.talvanePage()->saveSingleItem(item); }

private:
    MorvikFamily& family_;
};

MorvikFamily::MorvikFamily() = default;
MorvikFamily::~MorvikFamily() = default;

void MorvikFamily::buildControls(ControlBuilder& builder) {
    builder.build(morvikSectionControls());
    builder.build(talvaneSectionControls());
}

void MorvikFamily::create(const FamilyWindowParts& parts) {
    usb::UsbLink* link = parts.link;
    PageHost* host = parts.host;
    if (!link || !host || window_) return;
    main_ = std::make_unique<ConfigStructureMAIN_Morvik>();
    const usb::FactoryPasswords defaults = usb::factoryPasswords();
    MorvikPageWindow w;
    w.window = parts.window;
    w.tabs = parts.tabs;
    w.builder = parts.builder;
    w.dataSet = parts.dataSet;
    w.buffer = parts.buffer;
    w.state = parts.state;
    w.timers = parts.timers;
    w.send = [link](const QByteArray& line) { return link->WriteToHid(line) == 1; };
    w.connected = [link] { return link->CheckHidConnection() == 1; };
    w.write = parts.write;
    w.message = [host](const QString& text, const QString& title, MsgIcon icon) { host->showMessage(text, title, icon); };
    w.askOkCancel = [host](const QString& text, const QString& title) { return host->askOkCancel(text, title); };
    w.askYesNo = [host](const QString& text, const QString& title) { return host->askYesNo(text, title); };
    w.valueChanged = parts.valueChanged;
    w.headerFirmware = [host](const QString& version) { host->headerFirmware(version); };
    w.showHeader = [host](const QString& name, const QString& firmware, int connState, bool remote) {
        host->showHeader(name, firmware, connState, remote);
    };
    w.pageMenuItems = [host](int code) { host->pageMenuItems(code); };
    w.fileLoading = [host] { return host->loadingConfig(); };
    w.nationalFormat = parts.nationalFormat;
    w.factorySmsPasswords = {defaults.second4, defaults.second6};
    w.rules = parts.controlRules;
    w.seams.remoteRequest = parts.remoteCommand;
    WirelessWindows* wireless = parts.wireless;
    if (wireless) {
        // The page's wireless events reach the window of its record's connection.
        const auto conn = [this] { return page_ && page_->window().state->SelectedDevicePage == 1 ? 1 : 0; };
        w.seams.wirelessZoneState = [wireless, conn](const QString& id, bool zone, bool tamper) {
            wireless->SetZoneState(devcode::Morvik, conn(), id, zone, tamper);
        };
        w.seams.RenewZoneNameForRF = [wireless, conn](const QString& id, int zone, const QString& name) {
            wireless->RenewZoneNameForRF(devcode::Morvik, conn(), id, zone, name);
        };
        w.seams.RenewOutputNameForRF = [wireless, conn](const QString& id, int output, const QString& name) {
            wireless->RenewOutputNameForRF(devcode::Morvik, conn(), id, output, name);
        };
        w.seams.keyfobListsChanged = [wireless, conn] { wireless->deviceListsChanged(devcode::Morvik, conn()); };
        w.seams.wirelessListRefreshed = [wireless, conn](int purpose) {
            wireless->RFlistRefresh(devcode::Morvik, conn(), purpose);
        };
    }
    sensors_ = parts.sensorWindows;
    sensorManagers_ = parts.sensorManagers;
    if (sensors::SensorWindows* windows = sensors_) {
        SharedBuffer* buffer = parts.buffer;
        MainWindowState* state = parts.state;
        const auto conn = [state] { return state->SelectedDevicePage == kRemoteRecord ? kRemoteRecord : kUsbRecord; };
        const auto layout = [buffer, conn] { return int(buffer->records[conn()].LayoutIndex); };
        // The page re-reads after a keyfob was enrolled or removed: its tables are not saved then.
        const auto rereading = [buffer, conn, wireless] {
            const auto kind = wireless ? rf::rfKindByte(wireless->activeRfId()) : std::nullopt;
            return buffer->records[conn()].ReadPurpose == 2 && kind && keyfob::isKeyfobKind(*kind);
        };
        DataSet* dataSet = parts.dataSet;
        sensorPort_ = std::make_unique<MorvikSensorPort>(*main_, layout, [dataSet] { return dataSet; }, rereading);
        w.seams.openDoorSensor = [windows, conn](const QString& id) { windows->ShowDoorSensor(devcode::Morvik, conn(), id); };
        w.seams.keyfobListsChanged = [windows, conn, before = w.seams.keyfobListsChanged] {
            if (before) before();
            windows->keyfobListsChanged(devcode::Morvik, conn());
        };
        // Keyfob tables from layout 7.
        w.seams.wirelessListRefreshed = [windows, conn, layout, before = w.seams.wirelessListRefreshed](int purpose) {
            if (before) before(purpose);
            if (layout() >= 7) windows->LoadWolmerkParams(devcode::Morvik, conn());
            windows->FindAndLoadPorvelparams(devcode::Morvik, conn());
        };
        w.seams.saveWirelessWindows = [windows, conn, layout] {
            if (layout() >= 7) windows->SaveWolmerkParams(devcode::Morvik, conn());
            if (!windows->FindAndSavePorvelparams(devcode::Morvik, conn()))
                ErrorToFile(QStringLiteral("SecMorvik: door-sensor settings not saved"));
        };
    }
    w.seams.controlTablesLoaded = [this] {
        if (controlEditor_) controlEditor_->load();
    };
    window_ = std::make_unique<MorvikPageWindow>(std::move(w));
    parent_ = parts.window;
    buildPages_ = parts.buildPages;
    wireless_ = wireless;
    sections_ = std::make_unique<MorvikLazySections>(*this);
    answerView_ = std::make_unique<MorvikLazyAnswerView>(*this);
    ctx_ = std::make_unique<MorvikContext>(MorvikContext{*parts.buffer, *main_, *host, *sections_});
    link->setAnswerView(answerView_.get());
    voice_ = parts.voice;
    if (voice_) {
        voice::VoiceTrackLists tracks;
        tracks.renewAudioList = [](int present, int index, int connection) {
            talvaneAudioLists().RenewAudioList(present, index, connection);
        };
        tracks.letAudioToDelete = [](int index) { return talvaneAudioLists().LetAudioToDelete(index); };
        voice_->registerTrackLists(devcode::Talvane, std::move(tracks));
    }
    view_ = std::make_unique<MorvikPanelView>(*this, *link, parts.write, parts.sharedAnswers, wireless, voice_);
    view_->sensorManagers = sensorManagers_;
    if (wireless) {
        rfPort_ = std::make_unique<MorvikRfPort>(*main_, *this);
        // Its tab page joins when the page is built.
        wireless->registerFamily(devcode::Morvik, rfPort_.get(), nullptr);
        talvaneRfPort_ = std::make_unique<TalvaneRfPort>(*this);
        wireless->registerFamily(devcode::Talvane, talvaneRfPort_.get(), nullptr);
    }
    link_ = link;
    parser_ = std::make_unique<AlarmPanelParser>(*link, *ctx_, *host, *view_, state_);
    registerAlarmPanelParser(*link, *parser_);
    talvane_ = std::make_unique<TalvaneModule>(*parts.buffer, *host, *link);
    talvaneSections_ = std::make_unique<TalvaneLazySections>(*this);
    talvane_->setSections(talvaneSections_.get());
    parser_->setTalvaneBranch(talvane_.get());

    DispatchTable& table = *parts.dispatch;
    // After the layout copy: the revisions, then the language list of the device.
    registerMorvikRows(table, *ctx_, [this, link](DispatchContext& c) {
        page()->RenewRevision();
        if (c.record == kUsbRecord) link->PrepareAvailLanguages(7, page()->smsLanguageByte());
    });
    registerTalvaneRows(table, talvane_->context());
    // The key read before a write asks for the second password too when the configuration asks
    // for the SMS password also when reading (bit 0 of the option word, from layout 8).
    table.registerCheck(devcode::Talvane, "talvane_IButtonOption", [this](DispatchContext& c) {
        return c.rec().LayoutIndex >= 8 && (talvane_->main().OptionWord & 1u) != 0;
    });
    // The write's checks of code 14: the model's (a checked MAIN to write), then the page's.
    table.registerCheck(devcode::Talvane, "TalvaneConfigValidation",
                        [this, model = table.row(devcode::Talvane).validate.fn](DispatchContext& c) {
                            if (model && !model(c)) return false;
                            TalvanePage* page = talvanePage();
                            return !page || page->validate();
                        });
    table.registerAction(devcode::Morvik, "morvik_page", [this](DispatchContext&) { page()->morvik_page(); });
    table.registerAction(devcode::Talvane, "talvane_page", [this](DispatchContext&) { talvanePage()->talvane_page(); });
    table.registerCheck(devcode::Morvik, "TalvaneConfigValidation", [this](DispatchContext&) { return page()->validate(); });

    // The device-information window counts the rows of the page's zone and output tables.
    if (parts.deviceInfo && parts.dataSet) {
        DataSet* ds = parts.dataSet;
        auto rows = [ds](std::initializer_list<const char*> tables) {
            int n = 0;
            for (const char* name : tables)
                if (const DataTable* t = ds->table(QString::fromLatin1(name))) n += t->rowCount();
            return n;
        };
        RecordInfoProvider::Family info;
        info.zones = [rows] { return rows({"Table4", "Table14", "Table5", "Table10", "Table11", "Table12", "Table13", "Table19"}); };
        info.outputs = [rows] { return rows({"Table7", "Table22", "Table6"}); };
        info.atz = [this] { return page()->controls().checked(QStringLiteral("chkAlarmAtzMode")); };
        parts.deviceInfo->setFamily(devcode::Morvik, std::move(info));
    }
}

MorvikPage* MorvikFamily::page() {
    if (page_ || !window_ || buildingPage_) return page_.get();
    buildingPage_ = true;
    if (buildPages_) buildPages_();
    page_ = std::make_unique<MorvikPage>(*main_, *window_, parent_);
    buildingPage_ = false;
    page_->morvik_pradiniai_nustatymai();
    createControlEditor();
    if (wireless_)
        wireless_->registerFamily(devcode::Morvik, rfPort_.get(),
                                  parent_->findChild<QWidget*>(QStringLiteral("tpAlarmWirelessManagement")));
    if (sensors_)
        sensors_->registerFamily(devcode::Morvik, sensorPort_.get(),
                                 parent_->findChild<QWidget*>(QStringLiteral("tpAlarmPeripheralKeyfobs")),
                                 parent_->findChild<QTabWidget*>(QStringLiteral("tcAlarmPeripheral")));
    return page_.get();
}

TalvanePage* MorvikFamily::talvanePage() {
    if (talvanePage_ || !window_) return talvanePage_.get();
    // The pages' outline and the Morvik page come first: the two share their widgets.
    if (!page()) return nullptr;
    talvanePage_ = std::make_unique<TalvanePage>(talvane_->main(), *window_, parent_);
    talvanePage_->syncFormLabels = [this] { page()->syncFormLabels(); };
    talvanePage_->controlTablesLoaded = [this] {
        if (controlEditor_) controlEditor_->load();
    };
    wireSensorManagers();
    TalvaneWirelessHooks& hooks = talvanePage_->wireless;
    const auto conn = [this] { return window_->state->SelectedDevicePage == kRemoteRecord ? kRemoteRecord : kUsbRecord; };
    if (wireless_) {
        WirelessWindows* wireless = wireless_;
        hooks.activeRfId = [wireless] { return wireless->activeRfId(); };
        hooks.listRefreshed = [wireless, conn](int purpose) { wireless->RFlistRefresh(devcode::Talvane, conn(), purpose); };
        hooks.listsChanged = [wireless, conn] { wireless->deviceListsChanged(devcode::Talvane, conn()); };
        talvanePage_->tables().wirelessZoneState = [wireless, conn](const QString& id, bool zone, bool tamper) {
            wireless->SetZoneState(devcode::Talvane, conn(), id, zone, tamper);
        };
        wireless->registerFamily(devcode::Talvane, talvaneRfPort_.get(),
                                 parent_->findChild<QWidget*>(QStringLiteral("tpAlarmWirelessManagement")));
    }
    if (voice::VoiceWindows* voice = voice_) {
        // The page shows the voice window of its connection; a connected page's track lists follow.
        talvanePage_->companions.voice = [voice](int connection, bool connected) {
            voice->ShowAudioWindow(connection, devcode::Talvane);
            if (connected) talvaneAudioLists().RenewColumnAudioList(connection);
        };
        talvanePage_->companions.voiceIntro = [voice](int connection, bool shown) {
            voice->LoadedConfigToAudioWindow(connection, devcode::Talvane, shown);
        };
    }
    if (usb::UsbLink* link = link_) {
        hooks.firstPass = [link] { return link->FirstPassHID; };
        hooks.secondPass = [link] { return link->SecondPassHID; };
    }
    if (sensors::SensorWindows* windows = sensors_) {
        // The keyfob and door-sensor windows on the pages the Talvane shares with the Morvik.
        const auto layout = [this, conn] { return int(window_->buffer->records[conn()].LayoutIndex); };
        const auto rereading = [this, conn] {
            const auto kind = wireless_ ? rf::rfKindByte(wireless_->activeRfId()) : std::nullopt;
            return window_->buffer->records[conn()].ReadPurpose == 2 && kind && keyfob::isKeyfobKind(*kind);
        };
        DataSet* dataSet = window_->dataSet;
        talvaneSensorPort_ = std::make_unique<TalvaneSensorPort>(talvane_->main(), layout, [dataSet] { return dataSet; }, rereading);
        windows->registerFamily(devcode::Talvane, talvaneSensorPort_.get(),
                                parent_->findChild<QWidget*>(QStringLiteral("tpAlarmPeripheralKeyfobs")),
                                parent_->findChild<QTabWidget*>(QStringLiteral("tcAlarmPeripheral")));
        TalvaneCompanions& companions = talvanePage_->companions;
        companions.keyfob = [windows](int connection) { windows->ShowWolmerkwindow(devcode::Talvane, connection); };
        companions.doorSensor = companions.keyfob;
        hooks.listRefreshed = [windows, conn, before = hooks.listRefreshed](int purpose) {
            if (before) before(purpose);
            windows->LoadWolmerkParams(devcode::Talvane, conn());
            windows->FindAndLoadPorvelparams(devcode::Talvane, conn());
        };
        hooks.listsChanged = [windows, conn, before = hooks.listsChanged] {
            if (before) before();
            windows->keyfobListsChanged(devcode::Talvane, conn());
        };
        hooks.saveSensorWindows = [windows, conn] {
            windows->SaveWolmerkParams(devcode::Talvane, conn());
            if (!windows->FindAndSavePorvelparams(devcode::Talvane, conn()))
                ErrorToFile(QStringLiteral("SecTalvane: door-sensor settings not saved"));
        };
    }
    return talvanePage_.get();
}

// The tiles work on the page shown: the Talvane's or the Morvik's control tables and texts.
void MorvikFamily::createControlEditor() {
    control_rules::ControlEditorEnv env;
    env.window = parent_;
    env.dataSet = window_->dataSet;
    const auto record = [this]() -> DevicePageRecord& {
        return window_->buffer->records[window_->state->SelectedDevicePage == kRemoteRecord ? kRemoteRecord : kUsbRecord];
    };
    const auto talvaneShown = [this, record] { return record().PageDeviceCode == devcode::Talvane && talvanePage_; };
    env.summary = [this, record, talvaneShown] {
        control_rules::SummaryContext c;
        if (talvaneShown()) {
            c = talvanePage_->controlSummaryContext();
        } else {
            const DevicePageRecord& r = record();
            c.layout = r.ConfigPresent ? r.LayoutIndex : 18;
            c.partitions = page_ ? page_->grids().partitionChoices() : QStringList{};
        }
        if (c.partitions.isEmpty()) c.partitions = {QStringLiteral("PART1"), QStringLiteral("PART2")};
        // The single on-board sensor's limit boxes; the Talvane's sensor window from layout 2.
        c.temperatureLimit = [this, talvaneShown](int sensor, bool high) {
            if (talvaneShown() && sensor > 0 && talvanePage_->temperatureLimit)
                return talvanePage_->temperatureLimit(sensor, high);
            return page_ ? page_->controls().text(high ? QStringLiteral("tbAlarmTempHigh") : QStringLiteral("tbAlarmTempLow"))
                         : QStringLiteral("0");
        };
        c.lightLimit = [this, talvaneShown](int sensor) {
            return talvaneShown() && talvanePage_->lightLimit ? talvanePage_->lightLimit(sensor) : QStringLiteral("0");
        };
        return c;
    };
    env.zones = [this, talvaneShown] {
        return talvaneShown() ? talvanePage_->tables().tables().zoneList() : page_->sections().zoneNames();
    };
    env.outputs = [this, talvaneShown] {
        return talvaneShown() ? talvanePage_->tables().tables().outputList() : page_->sections().outputNames();
    };
    env.configPresent = [record] { return record().ConfigPresent != 0; };
    env.valueChanged = window_->valueChanged;
    controlEditor_ = std::make_unique<control_rules::ControlRulesEditor>(std::move(env));
}

// The Talvane page's sensor windows: their records, the rule editor's limits, the removal of a
// wireless device's sensors and the sensor information by device id.
void MorvikFamily::wireSensorManagers() {
    sensors::SensorManagers* m = sensorManagers_;
    if (!m || !talvanePage_) return;
    const auto conn = [this] { return window_->state->SelectedDevicePage == kRemoteRecord ? 1 : 0; };
    const auto record = [this, conn]() -> DevicePageRecord& { return window_->buffer->records[conn() == 1 ? kRemoteRecord : kUsbRecord]; };
    TalvanePage* page = talvanePage_.get();
    page->temperatureLimit = [m](int sensor, bool high) {
        return m->GetTempMinMaxValueByIndex(QStringLiteral("#%1").arg(sensor), high ? 1 : 0);
    };
    page->lightLimit = [m](int sensor) { return m->GetLightValueByIndex(QStringLiteral("#%1").arg(sensor)); };
    page->tables().tables().RemoveTempSensorByRfid = [m, conn](const QString& id) { m->RemoveTempSensorByRfid(conn(), 14, id); };
    page->tables().tables().RFzoneNameChanged = [m, conn](const QString& id) { m->RFzoneNameChanged(conn(), 14, id); };
    page->companions.temperature = [this, m](int connection) {
        m->PrepareAndShowTempSensorManagement(connection, 14, parent_->findChild<QWidget*>(QStringLiteral("tpAlarmPeripheralTemperature")));
    };
    page->companions.light = [this, m](int connection) {
        m->PrepareAndShowLightSensorManagement(connection, 14, parent_->findChild<QWidget*>(QStringLiteral("tpAlarmPeripheralLight")));
    };
    page->sensorSection = [this, m, conn, record, page](bool save) {
        DevicePageRecord& r = record();
        if (r.LayoutIndex < 2) return;  // the single on-board sensor is the section's own
        ConfigStructureMAIN_Talvane& main = talvane_->main();
        const QStringList ids = page->tables().tables().slotIds();
        auto* temps = reinterpret_cast<sensors::sTempSensorCfg_full*>(main.TemperatureSensors);
        auto* lights = reinterpret_cast<sensors::LightSensorCfg_t*>(main.LightSensors);
        const int base = r.UnicodeBase ? r.UnicodeBase : 1040;
        if (save) {
            m->SaveTempSensorSettings(conn(), 14, temps, ids, main.InfoSmsSensors, r.SingleItemWrite == 6 ? 1 : 0, r.LayoutIndex, base);
            m->SaveLightSensorSettings(conn(), 14, lights, ids, base);
        } else {
            m->LoadTempSensorSettings(conn(), 14, temps, ids, main.InfoSmsSensors, r.ReadPurpose == 7 ? 1 : 0, r.LayoutIndex, base);
            m->LoadLightSensorSettings(conn(), 14, lights, ids, base);
        }
    };
    m->setProvideInfo([this, record](int code, int, const sensors::TempSensorQuery& q) -> QStringList {
        if (code != 14 || !talvanePage_) return {};
        ConfigStructureMAIN_Talvane& main = talvane_->main();
        talvane_tables::TalvaneTables& tables = talvanePage_->tables().tables();
        const QString device = rf::GetRfNameByRfid(q.deviceId);
        if (q.kind == sensors::KindDallas) {
            const DevicePageRecord& r = record();
            const QByteArray id = QByteArray::fromHex(q.oneWireId.toLatin1());
            // The sensor-name records come with layout 13.
            if (id.size() != 8 || r.LayoutIndex < 13) return {device, QString()};
            const int base = r.UnicodeBase ? r.UnicodeBase : 1040;
            for (int k = 0; k < 32; ++k) {
                const std::uint8_t* rec = main.SensorNames[k];
                // The name as the repeater grid shows it: an edited, unwritten name is the one used.
                if (rec[0] == 4 && rec[2] != 255 && std::memcmp(rec + 2, id.constData(), 8) == 0)
                    return {device, tables.repeaterSensorName(k)};
            }
            if (!q.record) return {device, QString()};
            // A sensor not recorded yet takes the first free sensor-name record (first id byte 255).
            const auto slot = tables.wirelessSlotOf(q.deviceId);
            if (slot)
                for (auto& rec : main.SensorNames)
                    if (rec[2] == 255) {
                        rec[0] = 4;
                        rec[1] = std::uint8_t(*slot);
                        std::memcpy(rec + 2, id.constData(), 8);
                        const QString name = talvane_text::deviceText(rec + 10, 16, base);
                        tables.showRepeaterSensorName(*slot, name);
                        if (window_->valueChanged) window_->valueChanged();
                        return {device, name};
                    }
            ErrorToFile(QStringLiteral("ProvideTempSensorInfoByRfid: no free sensor-name record for %1 on %2")
                            .arg(q.oneWireId, q.deviceId));
            return {device, QString()};
        }
        // The device's own or slot sensor: the name of its slot-th wireless zone on the page.
        return {device, tables.sensorZoneName(q.deviceId, q.kind == sensors::KindOwn ? 0 : q.slot - 1)};
    });
}

void MorvikFamily::languageChanged() {
    if (controlEditor_) controlEditor_->retranslate();
}

// Only a shown page polls its keypads; a page not built yet was never shown.
void MorvikFamily::requestKeypadStatus() {
    if (page_) page_->gosmar_tikrinimas();
}

// "Yes, disarm" on the USB link's question runs the parser's disarm loop.
bool MorvikFamily::disarmPartitions(int) {
    if (!parser_) return false;
    parser_->startDisarm();
    return true;
}

// The remote record's keypad and zone status answers and language list reach the page as the USB
// ones do.
void MorvikFamily::remoteReply(const QByteArray& reply) {
    if (!view_) return;
    if (reply.startsWith("gosmarstatus:")) view_->keypadStatus(reply, true);
    else if (reply.startsWith("vermaskstatus:")) view_->keypadStatus(reply, false);
    else if (reply.startsWith("zstatus:") && page_) page_->UpdatingRFZstatus(reply);
    else if (reply.startsWith("getlanguage:")) view_->UpdateLanguageList();
}

// The version parser of the record's model: the Talvane's for code 14.
bool MorvikFamily::remoteVersion(std::string_view text, DevicePageRecord& record) {
    if (record.DeviceCode == devcode::Talvane) return VersionParserTalvane(text, record, false);
    return VersionParserMorvik(text, record, false);
}

// The alarm-panel parser runs it when the locked panel identifies again.
bool MorvikFamily::keepLockFollowUp(std::function<void()> action) {
    state_.LastFuctionExecuted = std::move(action);
    return true;
}
