// The main window's USB link: the HID transport (TARVIK_SIMULATED_DEVICE chooses a simulator),
// the command layer on the status pump's timers and state, its window side, and the device-file
// transfers (event log) that send through it.
#include "core/dataset/data_table.h"
#include "core/device_code.h"
#include "core/services/event_log/log_answer_parser.h"
#include "core/services/event_log/ui/qt_log_ui.h"
#include "devsim/backend_from_env.h"
#include "features/diagnostics/diag_transport.h"
#include "features/diagnostics/ui/diag_window.h"
#include "texts/text_tables.h"
#include "features/wireless/ui/sensor_windows.h"
#include "features/sensors/ui/sensor_managers.h"
#include "features/sensors/ui/temp_replace_dialog.h"
#include "features/wireless/ui/wireless_windows.h"
#include "link/remote/remote_manager.h"
#include "link/usb/hid_control.h"
#include "ui/usb/qt_usb_host.h"
#include "link/usb/usb_link.h"
#include "pages/common/page_helpers.h"
#include "pages/common/wireless_cid.h"
#include "pages/gsm_controllers/ui/lorvik_page.h"
#include "pages/tundel/tundel_firmware.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/form1_wizard.h"
#include "features/wizard/ui/quick_start_wizard.h"
#include "features/users_db/ui/users_db_window.h"
#include "features/voice/ui/voice_window.h"
#include "ui/main_window/form1_handlers.h"
#include "ui/start_page/indication_management.h"
#include "ui/status/status_pump_binding.h"

#include <QLabel>
#include <QTimer>

namespace {

// The event log's commands go out over the USB link.
class UsbLineSender final : public LineSender {
public:
    explicit UsbLineSender(usb::UsbLink& link) : link_(link) {}
    bool sendLine(std::string_view line) override {
        return link_.WriteToHid(QByteArray(line.data(), qsizetype(line.size()))) == 1;
    }

private:
    usb::UsbLink& link_;
};

// The window side of the device-file transfers. The camera picture list, the Contact ID tables
// and the users-database window belong to pages that come later; until then their answers have
// nowhere to go and are dropped here.
class WindowEventLogHost final : public EventLogHost {
public:
    WindowEventLogHost(QWidget& window, StatusPumpBinding& pump, SharedBuffer& buffer, DataSet* dataSet)
        : window_(window), pump_(pump), buffer_(buffer), dataSet_(dataSet) {}
    void setPageIdle() override { pump_.pump().DevicePageStatus(true); }
    QString softwareInfo() const override { return window_.windowTitle(); }
    QString deviceInfo() const override {
        const IndicationManagement* indication = pump_.widgets().indication;
        return indication ? indication->HeaderDevName() + " " + indication->HeaderDevFw() : QString();
    }
    void addPicture(const QString&) override {}          // camera section's picture list
    void removeDeletedPicture() override {}              // camera section's picture list
    // The alarm panels' Contact ID lists: servers 1-3 (lists 0-2) in the tables of their log tabs.
    // The wireless-panel and Lorvik forms are their pages' tables.
    void fillContactIdTable(int list, int count, ContactIdTableForm form) override {
        if (form == ContactIdTableForm::Wireless) return fillWirelessContactIdTable(list, count);
        if (form == ContactIdTableForm::Lorvik) return fillLorvikCidLogTable(dataSet_, buffer_.records[kUsbRecord], list, count);
        if (form != ContactIdTableForm::Talvane || !dataSet_ || list < 0 || list > 2) return;
        // table  place  state  event  qualifier  code  value  date  description
        static const char* const kColumns[3][9] = {
            {"Table23", "number", "StatusT23", "Event", "Type", "CIDcode", "ZoneNr", "Date", "CIDdescription"},
            {"Table15", "NumberT15", "StatusT15", "EventT15", "TypeT15", "CIDcodeT15", "ZoneNrT15", "DateT15",
             "CIDdescriptionT15"},
            {"Table16", "NumberT16", "StatusT16", "EventT16", "TypeT16", "CIDcodeT16", "ZoneT16", "DateT16",
             "CIDdescriptionT16"},
        };
        const auto& c = kColumns[list];
        DataTable* t = dataSet_->table(QString::fromLatin1(c[0]));
        if (!t) return;
        const DevicePageRecord& r = buffer_.records[kUsbRecord];
        t->clear();
        for (const CidLogRow& row : FillCIDdataTableTalvane(r, list, count, r.LayoutIndex, r.ModelVariant != 0, {})) {
            const int i = t->addRow();
            const QVariant values[] = {row.place, row.sendState, row.event, row.qualifier,
                                       row.code,  row.value,     row.date,  row.description};
            for (int k = 0; k < 8; ++k) t->setValue(i, QString::fromLatin1(c[k + 1]), values[k]);
        }
    }
    UsersDatabaseLink* usersDatabase() override { return usersDb ? usersDb() : nullptr; }
    std::function<UsersDatabaseLink*()> usersDb;  // the users window's manager of the USB link

private:
    void fillWirelessContactIdTable(int list, int count) {
        fillWirelessCidTable(dataSet_, buffer_.records[kUsbRecord], list, count);
    }

public:

private:
    QWidget& window_;
    StatusPumpBinding& pump_;
    SharedBuffer& buffer_;
    DataSet* dataSet_;
};

// The status pump's requests that the USB link and the device commands serve (line sends, the
// busy-timer action, the paced write tick, write and retry, page rebuild, device information, the
// event-log disposal, the wireless windows' outcomes and polling, the remote re-read and
// password). The rest keep PumpServices' defaults until their parts exist: wizard results
// (start-up wizard), cloud-service and temperature-sensor results (wireless pages), revisions, voice files and the data log
// (Talvane pages), the firmware manager's steps (firmware update).
class UsbPumpServices final : public PumpServices {
public:
    // What the status polling asks of the window's pages.
    struct Pages {
        std::function<void()> keypadStatus;        // the keypad pages' status requests
        std::function<bool(PollTab)> tabSelected;  // the tab is on screen
        std::function<int()> wirelessRows;         // rows of the wireless zone table
        std::function<bool()> serviceModeGroup;    // a page's service-mode group is on screen
        std::function<QStringList()> dataLogLines; // the families' data-log rows held
        WirelessWindows* wireless = nullptr;       // the wireless device windows
        std::function<void(int purpose)> remoteRead;             // record 1's re-read
        std::function<void(const QString&)> remotePassword;      // the remote link's password
        PumpServices* wizard = nullptr;                          // the start-up wizard's hooks
        std::function<void()> checkVoiceFiles;                   // CheckWAVinFlash
        std::function<TundelFirmware*()> firmware;                // the firmware update
    };
    UsbPumpServices(usb::UsbLink& link, WindowDispatch& dispatch, LogAnswerParser& eventLog, Pages pages)
        : link_(link), dispatch_(dispatch), eventLog_(eventLog), pages_(std::move(pages)) {}
    bool sendLine(std::string_view line) override {
        return link_.WriteToHid(QByteArray(line.data(), qsizetype(line.size())));
    }
    bool usbDevicePresent() const override { return link_.hid().HidConnected(); }
    void remoteRead(int purpose) override {
        if (pages_.remoteRead) pages_.remoteRead(purpose);
    }
    void setRemotePassword(std::string_view password) override {
        if (pages_.remotePassword) pages_.remotePassword(QString::fromLatin1(password.data(), qsizetype(password.size())));
    }
    void checkVoiceFiles() override {
        if (pages_.checkVoiceFiles) pages_.checkVoiceFiles();
    }
    void ProceedHidCommand(int flagReadOrWrite) override { link_.ProceedHidCommand(flagReadOrWrite); }
    void writeHidTick() override { link_.WriteHidTimer_Tick(); }
    // The device commands: the write after its pre-command or once more, the page after a read.
    void runWrite() override { dispatch_.commands().main_write_settings(); }
    void retryWrite() override { dispatch_.commands().main_write_settings(); }
    void rebuildUsbPage() override { dispatch_.commands().rebuildUsbPage(); }
    void refreshDeviceInfo() override { dispatch_.refreshDeviceInfo(dispatch_.commands().shownIndex()); }
    void disposeEventLogManager() override { eventLog_.disposeTransfer(); }
    void requestKeypadStatus() override {
        if (pages_.keypadStatus) pages_.keypadStatus();
    }
    QStringList takeDataLogLines() override { return pages_.dataLogLines ? pages_.dataLogLines() : QStringList(); }
    bool tabSelected(PollTab tab) const override { return pages_.tabSelected && pages_.tabSelected(tab); }
    int wirelessDeviceRows() const override { return pages_.wirelessRows ? pages_.wirelessRows() : 0; }
    bool serviceModeGroupVisible() const override { return pages_.serviceModeGroup && pages_.serviceModeGroup(); }
    void wirelessAddResult(std::uint8_t device, int record, bool ok) override {
        if (pages_.wireless) pages_.wireless->addResult(device, record, ok);
    }
    void wirelessRemoveResult(std::uint8_t device, int record, bool ok) override {
        if (pages_.wireless) pages_.wireless->removeResult(device, record, ok);
    }
    void wirelessModeSwitchFinished(std::uint8_t device, int record) override {
        if (pages_.wireless) pages_.wireless->modeSwitchFinished(device, record);
    }
    void wirelessConnectionLost() override {
        if (pages_.wireless) pages_.wireless->connectionLost();
    }
    void wirelessWindowsPoll(std::uint8_t device, bool forWizard) override {
        if (pages_.wireless) pages_.wireless->poll(device, forWizard);
    }
    void wizardWriteResult(bool ok) override {
        if (pages_.wizard) pages_.wizard->wizardWriteResult(ok);
    }
    void wizardClockResult(bool ok) override {
        if (pages_.wizard) pages_.wizard->wizardClockResult(ok);
    }
    void wizardConnectionLost() override {
        if (pages_.wizard) pages_.wizard->wizardConnectionLost();
    }
    void wizardReloadParameters() override {
        if (pages_.wizard) pages_.wizard->wizardReloadParameters();
    }
    void hideWizardShowStartPage() override {
        if (pages_.wizard) pages_.wizard->hideWizardShowStartPage();
    }
    bool wizardNeedsWirelessInfo() const override { return pages_.wizard && pages_.wizard->wizardNeedsWirelessInfo(); }
    bool wizardNeedsExtendedStatus() const override { return pages_.wizard && pages_.wizard->wizardNeedsExtendedStatus(); }
    void cloudServiceWritten(int record) override {
        if (pages_.wizard) pages_.wizard->cloudServiceWritten(record);
    }
    bool smsPasswordIsFactoryDefault() const override { return pages_.wizard && pages_.wizard->smsPasswordIsFactoryDefault(); }
    bool fwStartUpgrade() override { return fw() && fw()->UpgradeCurrentDeviceFw(kUsbRecord); }
    bool fwStartInstall() override { return fw() && fw()->RunFwUploadToDevice(); }
    bool fwSaveConfigForReflash() override { return fw() && fw()->SaveCurrentConfigForFWManager(kUsbRecord); }
    bool fwLoadConfigAfterReflash() override { return fw() && fw()->LoadConfigOnCurrentDevFWManager(kUsbRecord); }
    void fwResetReflashState() override {
        if (fw()) fw()->resetReflashState();
    }
    void fwStartAutoCheck(const QString& model, const QString& version) override {
        if (fw()) fw()->RunFwUpdateManager(model, version, true);
    }

private:
    TundelFirmware* fw() const { return pages_.firmware ? pages_.firmware() : nullptr; }
    usb::UsbLink& link_;
    WindowDispatch& dispatch_;
    LogAnswerParser& eventLog_;
    Pages pages_;
};

// The tab pages of each polled tab, on every page family that has one.
QStringList pollTabPages(PollTab tab) {
    switch (tab) {
    case PollTab::VoiceCallsSettings:
        return {"tpCommSystemAdvancedVoice"};
    case PollTab::SystemParameters:
        return {"tpCommSystemParameters"};
    case PollTab::WirelessDeviceManagement:
        return {"tpAlarmWirelessManagement", "tpWirelessDeviceManagement"};
    case PollTab::ZonesWirelessDevices:
        return {"tpAlarmZonesWireless", "tpWirelessZonesWireless"};
    case PollTab::Zones:
        return {"tpAlarmZones"};
    case PollTab::PeripheralTemperatureSensor:
        return {"tpWirelessPeripheralTemperature"};
    case PollTab::PeripheralTemperatureSensors:
        return {"tpAlarmPeripheralTemperature"};
    case PollTab::MainSettings:
        return {"tpAlarmMainSettings"};
    case PollTab::SystemManagement:
        return {"tpAlarmSystemManagement", "tpWirelessSystemManagement"};
    case PollTab::Keyboards:
        return {"tpAlarmPeripheralKeyboards", "tpAlarmZonesKeyboards"};
    case PollTab::ThermostatOptions:
        return {"tpAlarmControlThermostat"};
    }
    return {};
}

} // namespace

struct Form1::UsbTransport {
    usb::QtTimerFactory ownTimers;
    std::unique_ptr<usb::QtUsbHost> host;
    std::unique_ptr<usb::HIDControl> hid;
    std::unique_ptr<usb::UsbLink> link;
    std::unique_ptr<UsbLineSender> lineSender;
    std::unique_ptr<WindowEventLogHost> eventLogHost;
    std::unique_ptr<QtLogUi> logUi;
    std::unique_ptr<LogAnswerParser> eventLog;
    std::unique_ptr<WizardPumpHooks> wizardHooks;
    std::unique_ptr<UsbPumpServices> services;
    std::unique_ptr<diag::DiagnosticTransport> diagnostics;
    std::unique_ptr<diag::DiagnosticWindows> diagnosticWindows;
};

usb::UsbLink* Form1::usbLink() { return usbtool_ ? usbtool_->link.get() : nullptr; }

usb::QtUsbHost* Form1::usbHost() { return usbtool_ ? usbtool_->host.get() : nullptr; }

diag::DiagnosticTransport* Form1::diagnosticTransport() { return usbtool_ ? usbtool_->diagnostics.get() : nullptr; }

LogAnswerParser* Form1::eventLog() { return usbtool_ ? usbtool_->eventLog.get() : nullptr; }

void Form1::createHidTransport() {
    auto t = std::make_shared<UsbTransport>();
    t->host = std::make_unique<usb::QtUsbHost>(this);
    t->host->indication = qobject_cast<IndicationManagement*>(controlsList.value(kIndicationManagement));
    // The USB record's device page is the one shown (the pump's rule, for the USB record).
    t->host->devicePageShown = [this] {
        const auto& shown = statusPump_->widgets().devicePageShown;
        return windowState().SelectedDevicePage == kUsbRecord && shown && shown();
    };
    t->host->devicePageStatus = [this](bool idle) { statusPump_->pump().DevicePageStatus(idle); };
    t->host->usbLabel = [this](bool connected) {
        QLabel* label = ui ? ui->usbStateLabel : nullptr;
        if (!label) return;
        label->setStyleSheet(connected ? "color: yellowgreen;" : "color: indianred;");
        // The text change resizes the spacer after the USB button.
        const QString text = connected ? texts::translate("Connected").toUpper() : texts::translate("NOT CONNECTED");
        if (ui->handlers) ui->handlers->setUsbStateText(text);
        else label->setText(text);
    };
    t->host->valueChangeAuto = [this](int v) { windowState().ValueChangeAuto = v; };
    t->host->reflashState = [this] { return windowState().HidFirmwareIsReflashingStateId; };
    t->host->setReflashState = [this](int s) { windowState().HidFirmwareIsReflashingStateId = s; };
    t->host->usbDeviceGone = [this] { windowState().AutoFwCheckStarted = false; };
    t->host->writeSettings = [this] { dispatch_->commands().main_write_settings(); };
    t->host->showDevicePage = [this] { dispatch_->commands().rebuildUsbPage(); };
    t->host->readStart = [this] {
        if (voice_) voice_->StopWAVCheck();
    };
    t->hid = std::make_unique<usb::HIDControl>(devsim::makeHidBackendFromEnvironment(), this);
    t->link = std::make_unique<usb::UsbLink>(*buf99, windowState(), *t->hid, *t->host, statusPump_->timers(),
                                             t->ownTimers);
    t->host->setLink(t->link.get());
    t->link->wizardCloudId = [this](const QString& id) {
        if (wizard::QuickStartWizard* w = startupWizard(); w && w->wizardVisible()) w->guide().PlumetImei(id);
    };
    // Every USB line is tried as an encrypted diagnostic answer before the model parser sees it;
    // the diagnostic windows take the answers once they exist.
    diag::DiagnosticPorts diagPorts;
    diagPorts.message = [](MsgIcon icon, const QString& title, const QString& text) {
        showWindowMessage(title, text, icon == MsgIcon::Error     ? WindowMessageIcon::Error
                                       : icon == MsgIcon::Warning ? WindowMessageIcon::Warning
                                                                  : WindowMessageIcon::Information);
    };
    diagPorts.handOver = [w = t.get()](std::span<const std::uint8_t> frame, int connection, std::uint8_t code) {
        return w->diagnosticWindows && w->diagnosticWindows->handOver(frame, connection, code);
    };
    t->diagnostics = std::make_unique<diag::DiagnosticTransport>(*t->link, t->ownTimers, std::move(diagPorts));
    // Over the remote link the frames go plain as remote requests 61-63.
    t->diagnostics->setRemotePorts({[this](int id, const QByteArray& bytes) {
                                        ConnectionManagement::RemoteManager* m = remoteManager();
                                        if (!m) return false;
                                        m->RequestInfoArr(bytes);
                                        return m->SendMessageToRemote(id);
                                    },
                                    [this](const QString& text, bool advanced) {
                                        if (ConnectionManagement::RemoteManager* m = remoteManager()) m->LogEntrie(text, advanced);
                                    }});
    t->link->setDiagnosticCheck([d = t->diagnostics.get()](const char* line, int length) {
        d->CheckHIDForDiagnosticPackets(line, length);
    });
    // The diagnostic windows (DiagnosticList) sit on the alarm-panel tabs, one per device and link.
    diag::DiagnosticWindows::Parts diagParts;
    diagParts.tabs = ui ? ui->tabControl9 : nullptr;
    diagParts.timers = &t->ownTimers;
    diagParts.send = [d = t->diagnostics.get()](int connection, diag::DiagReqType_e type, std::uint32_t code,
                                                std::span<const diag::RequestArg> args) {
        return d->sendRequest(connection, type, code, args);
    };
    diagParts.connState = [this](int connection) { return int(buf99->records[connection == 1 ? 1 : 0].ConnState); };
    diagParts.unicodeBase = [this](int connection) { return int(buf99->records[connection == 1 ? 1 : 0].UnicodeBase); };
    diagParts.openFlag = [d = t->diagnostics.get()] { return d->FlOpenDiagWindow; };
    // The box opens after the line that brought the answer has been handed on.
    diagParts.failure = [this](const QString& text) {
        QTimer::singleShot(0, this, [text] { showWindowMessage(texts::translate("Error"), text, WindowMessageIcon::Error); });
    };
    t->diagnosticWindows = std::make_unique<diag::DiagnosticWindows>(std::move(diagParts));
    // "Launch Diagnostic Tool": the shown page's device is asked for its association tree (the
    // families with a device window of their own take the menu item first).
    if (ui && ui->handlers)
        ui->handlers->commands.DTmenuItem_Click = [this, d = t->diagnostics.get(), list = t->diagnosticWindows.get()] {
            const int record = windowState().SelectedDevicePage == 1 ? 1 : 0;
            list->ShowDiagnosticWindow(buf99->records[record].PageDeviceCode, record);
            d->RequestDiagnosticAssocTree(record);
            d->FlOpenDiagWindow = 1;
        };
    t->lineSender = std::make_unique<UsbLineSender>(*t->link);
    t->eventLogHost = std::make_unique<WindowEventLogHost>(*this, *statusPump_, *buf99, ui ? ui->NewDataSet.get() : nullptr);
    t->eventLogHost->usersDb = [this]() -> UsersDatabaseLink* { return usersDb_ ? usersDb_->manager(kUsbRecord) : nullptr; };
    QtLogUi::WindowHooks logHooks;
    logHooks.message = [](const QString& title, const QString& text, MsgIcon icon) {
        showWindowMessage(title, text, icon == MsgIcon::Error     ? WindowMessageIcon::Error
                                       : icon == MsgIcon::Warning ? WindowMessageIcon::Warning
                                                                  : WindowMessageIcon::Information);
    };
    logHooks.open = [this](const QString& path) { return openFile(path); };
    t->logUi = std::make_unique<QtLogUi>(this, std::move(logHooks));
    t->eventLog = std::make_unique<LogAnswerParser>(*buf99, windowState(), statusPump_->timers(), *t->eventLogHost,
                                                    *t->lineSender, *t->logUi);
    UsbPumpServices::Pages pages;
    pages.firmware = [this] { return firmware_.get(); };
    pages.keypadStatus = [this] {
        for (auto& [code, family] : families_) family->requestKeypadStatus();
    };
    pages.tabSelected = [this](PollTab tab) {
        // A tab page is selected when it is on screen: it and every tab page above it are current.
        for (const QString& name : pollTabPages(tab))
            if (QWidget* page = ui->builder->widget(name); page && page->isVisible()) return true;
        return false;
    };
    pages.wirelessRows = [this] {
        // The wireless panels keep their wireless zones in their own table.
        const bool panel = devcode::isWirelessPanel(buf99->records[kUsbRecord].PageDeviceCode);
        const DataTable* zones =
            ui->NewDataSet ? ui->NewDataSet->table(panel ? QStringLiteral("Table2") : QStringLiteral("Table5")) : nullptr;
        return zones ? zones->rowCount() : 0;
    };
    pages.serviceModeGroup = [this] {
        // The Tundel page's group (System > Management, from row 3).
        QWidget* group = ui->builder->widget(QStringLiteral("gbTdServiceMode"));
        return group && group->isVisible();
    };
    pages.dataLogLines = [this] {
        QStringList rows;
        for (auto& [code, family] : families_)
            for (QString& row : family->takeDataLogLines()) rows << std::move(row);
        return rows;
    };
    pages.wireless = RFlist_.get();
    pages.remoteRead = [this](int purpose) { remoteRead(purpose); };
    pages.remotePassword = [this](const QString& password) { remotePassword(password); };
    t->wizardHooks = std::make_unique<WizardPumpHooks>(*this);
    pages.wizard = t->wizardHooks.get();
    pages.checkVoiceFiles = [this] {
        if (voice_) voice_->CheckWAVinFlash();
    };
    t->services = std::make_unique<UsbPumpServices>(*t->link, *dispatch_, *t->eventLog, std::move(pages));
    statusPump_->setServices(t->services.get());
    dispatch_->attachUsbLink(*t->link);
    usbtool_ = std::move(t);
}

void Form1::disposeHidTransport() {
    if (!usbtool_) return;
    statusPump_->setServices(nullptr);
    usbtool_.reset(); // the worker thread ends and the device handle closes
}
