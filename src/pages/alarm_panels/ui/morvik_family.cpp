#include "pages/alarm_panels/ui/morvik_family.h"

#include "core/device_code.h"
#include "core/device_info/record_info_provider.h"
#include "core/dataset/data_table.h"
#include "core/dispatch/dispatch_table.h"
#include "link/usb/site_values.h"
#include "link/usb/usb_link.h"
#include "pages/alarm_panels/ui/morvik_controls.h"
#include "pages/alarm_panels/ui/morvik_page.h"
#include "pages/alarm_panels/ui/talvane_controls.h"
#include "pages/alarm_panels/ui/talvane_page.h"
#include "pages/alarm_panels/talvane_module.h"
#include "pages/dispatch_rows/morvik_rows.h"
#include "pages/dispatch_rows/talvane_rows.h"
#include "features/wireless/rf_family_port.h"
#include "features/wireless/ui/wireless_windows.h"

namespace {

constexpr int kUsb = 0;

} // namespace

// The Morvik page as the wireless window sees it: its 16-slot table, each device's zones and
// outputs, the release of a removed device and the live zone states. The Morvik has no repeater
// answers (GetRfidByIndex and GetRepeaterMode keep their "-n/a-" and false), no CO table and no
// Harvosk settings rows.
class MorvikRfPort final : public rf::RfFamilyPort {
public:
    MorvikRfPort(ConfigStructureMAIN_Morvik& main, MorvikPage& page) : main_(main), page_(page) {}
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
            morvik_tables::wirelessSlotEntries(main_, *slot, page_.sections().tables());
        info.zones = e.zones;
        info.outputs = e.outputs;
        info.zoneTypes = e.zoneTypes;
        return info;
    }
    void releaseDevice(const QString& id) override { page_.releaseWirelessDevice(id); }
    void zoneStatus(const QByteArray& answer) override { page_.UpdatingRFZstatus(answer); }

private:
    ConfigStructureMAIN_Morvik& main_;
    MorvikPage& page_;
};

// What the parser needs of the alarm-panel pages. Answers whose views arrive with later features
// (voice messages, wireless devices, keypad status views) keep AlarmPanelView's defaults.
class MorvikPanelView final : public AlarmPanelView {
public:
    MorvikPanelView(MorvikPage& page, usb::UsbLink& link, std::function<void()> write,
                    std::function<void(const QByteArray&)> shared, WirelessWindows* wireless)
        : page_(page), link_(link), write_(std::move(write)), shared_(std::move(shared)), wireless_(wireless) {}
    QString modelDisplayName(int deviceCode) const override {
        return deviceCode == 14 ? QStringLiteral("Talvane") : QStringLiteral("Morvik");
    }
    // The wireless-device answers go to the wireless windows, the device-file and log answers to
    // the event log; the Ethernet-module, user-time and sensor parsers join with their pages.
    void runSharedParsers(const QByteArray& line) override {
        if (wireless_) wireless_->ParseRFpacket(line, kUsb);
        if (line.contains("Plumet ID:")) link_.ParseSmartId(std::string_view(line.constData(), std::size_t(line.size())));
        if (shared_) shared_(line);
    }
    void setImei(const QString& imei) override { page_.setImei(imei); }
    void UpdateLanguageList() override { link_.UpdateLanguageList(7, page_.smsLanguageByte()); }
    void keypadStatus(const QByteArray& line, bool newerKind) override { page_.updatingKeypadStatus(line, newerKind); }
    void main_write_settings() override {
        if (write_) write_();
    }
    // A single-item write's follow-up belongs to the page that asked for it.
    void singleItemWritten(int item) override {
        if (talvane_ && link_.buffer().records[link_.state().SelectedDevicePage == 1 ? 1 : 0].PageDeviceCode == devcode::Talvane)
            talvane_->singleItemWritten(item);
        else
            page_.singleItemWritten(item);
    }
    void setTalvanePage(TalvanePage* page) { talvane_ = page; }
    bool serverSettingsChanged() const override { return page_.sections().serverRestartNotice; }

private:
    MorvikPage& page_;
    usb::UsbLink& link_;
    std::function<void()> write_;
    std::function<void(const QByteArray&)> shared_;
    WirelessWindows* wireless_;
    TalvanePage* talvane_ = nullptr;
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
    if (!link || !host || page_) return;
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
    page_ = std::make_unique<MorvikPage>(*main_, w, parts.window);
    page_->morvik_pradiniai_nustatymai();
    ctx_ = std::make_unique<MorvikContext>(MorvikContext{*parts.buffer, *main_, *host, *page_});
    link->setAnswerView(page_.get());
    view_ = std::make_unique<MorvikPanelView>(*page_, *link, parts.write, parts.sharedAnswers, wireless);
    if (wireless) {
        rfPort_ = std::make_unique<MorvikRfPort>(*main_, *page_);
        wireless->registerFamily(devcode::Morvik, rfPort_.get(),
                                 parts.window->findChild<QWidget*>(QStringLiteral("tpAlarmWirelessManagement")));
    }
    parser_ = std::make_unique<AlarmPanelParser>(*link, *ctx_, *host, *view_, state_);
    registerAlarmPanelParser(*link, *parser_);
    talvane_ = std::make_unique<TalvaneModule>(*parts.buffer, *host, *link);
    talvanePage_ = std::make_unique<TalvanePage>(talvane_->main(), w, parts.window);
    talvane_->setSections(talvanePage_.get());
    view_->setTalvanePage(talvanePage_.get());
    parser_->setTalvaneBranch(talvane_.get());

    DispatchTable& table = *parts.dispatch;
    MorvikPage* page = page_.get();
    // After the layout copy: the revisions, then the language list of the device.
    registerMorvikRows(table, *ctx_, [page, link](DispatchContext& c) {
        page->RenewRevision();
        if (c.record == kUsbRecord) link->PrepareAvailLanguages(7, page->smsLanguageByte());
    });
    registerTalvaneRows(table, talvane_->context());
    table.registerAction(devcode::Morvik, "morvik_page", [page](DispatchContext&) { page->morvik_page(); });
    TalvanePage* talvanePage = talvanePage_.get();
    table.registerAction(devcode::Talvane, "talvane_page", [talvanePage](DispatchContext&) { talvanePage->talvane_page(); });
    table.registerCheck(devcode::Morvik, "TalvaneConfigValidation", [page](DispatchContext&) { return page->validate(); });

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
        info.atz = [page] { return page->controls().checked(QStringLiteral("chkAlarmAtzMode")); };
        parts.deviceInfo->setFamily(devcode::Morvik, std::move(info));
    }
}

void MorvikFamily::requestKeypadStatus() {
    if (page_) page_->gosmar_tikrinimas();
}

// "Yes, disarm" on the USB link's question runs the parser's disarm loop.
bool MorvikFamily::disarmPartitions(int) {
    if (!parser_) return false;
    parser_->startDisarm();
    return true;
}

// The alarm-panel parser runs it when the locked panel identifies again.
bool MorvikFamily::keepLockFollowUp(std::function<void()> action) {
    state_.LastFuctionExecuted = std::move(action);
    return true;
}
