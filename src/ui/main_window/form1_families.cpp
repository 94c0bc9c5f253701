// The device families on the main window: each row of the family table becomes a family that
// gets the window's parts and the one PageHost, and joins the status pump's and the USB link's
// requests that families answer.
#include "pages/tundel/tundel_firmware.h"
#include "core/device_code.h"
#include "core/error_log.h"
#include "core/services/event_log/log_answer_parser.h"
#include "link/usb/usb_link.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/form1_commands.h"
#include "ui/main_window/form1_handlers.h"
#include "ui/main_window/form1_remote_record.h"
#include "ui/main_window/form1_ui.h"
#include "ui/main_window/window_page_host.h"
#include "ui/status/status_pump_binding.h"
#include "ui/usb/qt_usb_host.h"
#include "ui/start_page/indication_management.h"
#include "core/dispatch/hook_dispatch_host.h"

#include "core/dataset/data_table.h"
#include "features/users_db/ui/users_db_window.h"
#include "features/voice/ui/voice_window.h"
#include "link/remote/remote_manager.h"
#include "ui/controls/data_grid_view.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>

#include <string_view>

DeviceFamily* Form1::family(std::uint8_t deviceCode) {
    // The wireless-panel family serves the Sokira's code besides the Velmora's.
    if (deviceCode == devcode::Sokira) deviceCode = devcode::Velmora;
    for (auto& [code, f] : families_)
        if (code == deviceCode) return f.get();
    for (auto& [code, f] : families_)
        if (f->serves(deviceCode)) return f.get();
    return nullptr;
}

namespace {

// The power-saving columns of the two motion-sensor grids are not shown.
void hidePowerColumns(const std::vector<DataGridView*>& grids) {
    for (DataGridView* g : grids) {
        if (!g->table() || (g->objectName() != QLatin1String("dataGridView35") && g->objectName() != QLatin1String("dataGridView29")))
            continue;
        for (int c = 0; c < g->columns()->columnCount(); ++c) {
            const int tc = g->columns()->tableColumn(c);
            const QString name = tc >= 0 ? g->table()->columns()[std::size_t(tc)].name : QString();
            if (name == QLatin1String("powerT29") || name == QLatin1String("powerSaveT28")) g->setColumnHidden(c, true);
        }
    }
}

// The controllers' users page shows the device database's state (hidden until connected).
void addDeviceDatabaseLabel(QWidget* usersPage) {
    if (!usersPage) return;
    auto* connected = new QLabel("Device Database: CONNECTED", tabPageContent(usersPage));
    connected->setObjectName("DeviceDatabaseConnected_label");
    QFont font = connected->font();
    font.setPointSize(9);
    connected->setFont(font);
    connected->setAlignment(Qt::AlignCenter);
    connected->setGeometry(440, 307, 290, 13);
    connected->hide();
}

} // namespace

void Form1::buildModelOutline(QTabWidget* tabs) {
    if (!ui || !tabs) return;
    Form1Ui& u = *ui;
    for (Form1Ui::DeferredOutline& o : u.deferredOutlines) {
        if (o.tabs != tabs || o.built) continue;
        o.built = true;
        const std::size_t first = u.builder->built().size();
        // Built into the tab control while it is hidden (a page shows it afterwards), as the
        // start-up built it: its controls show with it.
        u.builder->build(o.rows);
        for (auto buildControls : o.familyControls) buildControls(*u.builder);
        std::vector<DataGridView*> grids;
        for (std::size_t i = first; i < u.builder->built().size(); ++i)
            if (auto* g = qobject_cast<DataGridView*>(u.builder->built()[i].widget.data())) grids.push_back(g);
        u.grids.insert(u.grids.end(), grids.begin(), grids.end());
        if (tabs == u.tabControl4) addDeviceDatabaseLabel(u.control("tpVitrolUsersDatabase"));
        if (u.handlers) {
            u.handlers->wireGrids(grids);
            u.builder->wireChangeTracking(*u.handlers);
        }
        if (powerColumnsHidden_) hidePowerColumns(grids);
        if (ferlanPagesRemoved_ && tabs == u.tabControl8)
            for (const char* page : {"tpWirelessFerlanSettings", "tpWirelessFerlanParameters"})
                if (const int i = tabs->indexOf(u.control(page)); i >= 0) tabs->removeTab(i);
    }
}

// The controllers' users tab: its grid and page on tabControl4, the USB link, and the remote
// database requests (57 read, 59 write, 60 delete) of the remote record.
void Form1::createUsersDatabaseWindow() {
    users_db::UsersDbWindowParts up;
    up.window = this;
    up.host = pageHost_.get();
    up.link = usbLink();
    up.state = &windowState();
    up.buffer = buf99.get();
    up.usersPage = [this] {
        buildModelOutline(ui->tabControl4);
        return ui->control("tpVitrolUsersDatabase");
    };
    up.grid = [this] {
        buildModelOutline(ui->tabControl4);
        return qobject_cast<DataGridView*>(ui->control("gridVitrolUsers"));
    };
    up.dualFormat = [this] { return userSettings.PhoneFormatON; };
    const auto request = [this](int id, const QString& arg, const QByteArray& data) {
        ConnectionManagement::RemoteManager* m = remoteManager();
        if (!m || !m->linkActive()) return false;
        m->RequestInfo(arg);
        m->RequestInfoArr(data);
        return m->SendMessageToRemote(id);
    };
    up.remoteRead = [request] { return request(57, {}, {}); };
    up.remoteWrite = [request](int length, const QByteArray& entries) {
        return request(59, QString::number(length) + QStringLiteral(":"), entries);
    };
    up.remoteDelete = [request] { return request(60, {}, {}); };
    usersDb_ = std::make_unique<users_db::UsersDatabaseWindow>(std::move(up));
}

// The voice-message windows: their tab pages go on the voice tab control of the model's outline
// (built first); lines go out on the USB link, the busy state and page states to the pump.
void Form1::createVoiceWindows() {
    voice::VoiceWindowParts vp;
    vp.window = this;
    vp.host = pageHost_.get();
    static usb::QtTimerFactory voiceTimers;  // stateless: each timer it makes is its owner's
    vp.timers = &voiceTimers;
    vp.buffer = buf99.get();
    vp.state = &windowState();
    vp.tabControl = [this](int code) -> QTabWidget* {
        const char* name = voice::voiceTabControlName(code);
        QTabWidget* model = name ? modelTabs(*ui, std::uint8_t(code)) : nullptr;
        if (!model) return nullptr;
        buildModelOutline(model);
        auto* tabs = qobject_cast<QTabWidget*>(ui->control(QString::fromLatin1(name)));
        // The outline's empty placeholder page gives way to the window's pages.
        if (QWidget* placeholder = tabs ? ui->control(QStringLiteral("tpAlarmAudioFiles")) : nullptr)
            if (const int i = tabs->indexOf(placeholder); i >= 0) tabs->removeTab(i);
        return tabs;
    };
    vp.sendUsb = [this](const QByteArray& line) {
        usb::UsbLink* link = usbLink();
        return link && link->WriteToHid(line) == 1;
    };
    vp.pageStatus = [this](bool idle) { statusPump_->pump().DevicePageStatus(idle); };
    // Record 1's window asks through the remote link.
    vp.remoteCheckAudio = [this] {
        RemoteRecordHandlers* h = remoteHandlers();
        return h && h->RemoteCheckAudio();
    };
    vp.remoteGetAudio = [this](int address, int size) {
        RemoteRecordHandlers* h = remoteHandlers();
        return h && h->RemoteGetAudio(address, size);
    };
    vp.remoteWriteAudio = [this](const QByteArray& file, int address) {
        RemoteRecordHandlers* h = remoteHandlers();
        return h && h->RemoteWriteAudio(file, address);
    };
    vp.remoteDeleteAudio = [this](int address) {
        RemoteRecordHandlers* h = remoteHandlers();
        return h && h->RemoteDeleteAudio(address);
    };
    voice_ = std::make_unique<voice::VoiceWindows>(std::move(vp));
}

void Form1::buildModelOutlines() {
    if (!ui) return;
    for (Form1Ui::DeferredOutline& o : ui->deferredOutlines) buildModelOutline(o.tabs);
}

// The one-time initialisation of the model pages: tool tips, the wireless sensor grids' columns,
// then the families of the table, each given the window's parts. (The pages' status buttons,
// status pictures and temperature labels belong to pages not built yet.)
void Form1::prepareModelPages() {
    usb::UsbLink* link = usbLink();
    if (!link || !families_.empty()) return;
    // Tool tips show in every window state, without animation.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
    hidePowerColumns(ui->grids);
    powerColumnsHidden_ = true;
    pageHost_ = std::make_unique<WindowPageHost>(*this);
    createUsersDatabaseWindow();
    createVoiceWindows();
    for (const DeviceFamilyRow& row : familyRows_) {
        if (!row.make) continue;
        std::unique_ptr<DeviceFamily> f = row.make();
        if (!f) continue;
        FamilyWindowParts parts;
        parts.window = this;
        parts.tabs = modelTabs(*ui, row.deviceCode);
        parts.buildPages = [this, tabs = parts.tabs] { buildModelOutline(tabs); };
        parts.builder = ui->builder.get();
        parts.dataSet = ui->NewDataSet.get();
        parts.buffer = buf99.get();
        parts.state = &windowState();
        parts.timers = &statusPump_->timers();
        parts.link = link;
        parts.host = pageHost_.get();
        parts.dispatch = &dispatch_->table();
        parts.deviceInfo = &dispatch_->deviceInfo();
        parts.write = [this] { dispatch_->commands().main_write_settings(); };
        parts.valueChanged = [this] { statusPump_->pump().ValueChanged(); };
        parts.nationalFormat = [this] { return userSettings.PhoneFormatON; };
        if (Form1Handlers* handlers = ui->handlers) {
            parts.controlRules.passwordReveal = [handlers](QAbstractButton* b, QLineEdit* box) {
                handlers->addPasswordReveal(b, box);
            };
            parts.controlRules.clearWhileEmpty = [handlers](QLineEdit* box) { handlers->addClearWhileEmpty(box); };
            parts.controlRules.checkEnables = [handlers](QAbstractButton* check, std::vector<QWidget*> boxes) {
                handlers->addCheckEnables(check, std::move(boxes));
            };
        }
        parts.sharedAnswers = [this](const QByteArray& line) {
            if (LogAnswerParser* log = eventLog()) log->ParseLogDataPackets(std::string_view(line.constData(), line.size()));
            if (firmware_ && buf99->records[kUsbRecord].DeviceCode == devcode::Tundel)
                firmware_->ParseFWManagerResponse(line, kUsbRecord);
        };
        parts.firmwareCheck = [this] {
            if (firmware_) firmware_->checkFirmwareUpdatesToolStripMenuItem_Click();
        };
        parts.wireless = RFlist_.get();
        parts.sensorWindows = sensorWindows_.get();
        parts.sensorManagers = sensorManagers_.get();
        static usb::QtTimerFactory uiTimers;  // stateless: each timer it makes is its owner's
        parts.timerFactory = &uiTimers;
        parts.pageStatus = [this](bool idle) { statusPump_->pump().DevicePageStatus(idle); };
        parts.deviceTime = [this](const QString& text) {
            if (auto* ind = qobject_cast<IndicationManagement*>(controlsList.value(kIndicationManagement)))
                ind->DeviceTime(text);
        };
        parts.remoteCommand = [this](const QString& control) { return remoteCommand(control); };
        parts.usersDatabase = usersDb_.get();
        parts.voice = voice_.get();
        parts.serial = serialPort();
        parts.serialSettings = serialSettings();
        parts.selectDeviceMenu = [this](bool on) { dispatch_->host().setSelectDeviceMenuEnabled(on); };
        parts.wizardExtCommand = [this](const QString& text) { return wizardAnswer(text, false); };
        parts.wizardGprsTest = [this](const QString& text) { return wizardAnswer(text, true); };
        parts.wizardAutoRun = [this] { IsWizardAutoRunEnabled = true; };
        parts.legacyDisk = [this](std::uint8_t code) { return legacyDiskPath(code); };
        f->create(parts);
        families_.emplace_back(row.deviceCode, std::move(f));
    }
    // Hiding every page also hides the device window of the page shown; the diagnostics menu of a
    // device-window page opens its diagnostic page.
    HookDispatchHost& dh = dispatch_->host();
    dh.hidePages = [this, hide = std::move(dh.hidePages)](std::uint8_t code) {
        if (hide) hide(code);
        const int record = windowState().SelectedDevicePage == 1 ? 1 : 0;
        for (auto& [c, f] : families_) f->hideDevicePage(code, record);
    };
    if (Form1Handlers* handlers = ui->handlers) {
        handlers->commands.DTmenuItem_Click = [this, other = handlers->commands.DTmenuItem_Click] {
            const int record = windowState().SelectedDevicePage == 1 ? 1 : 0;
            const std::uint8_t code = buf99->records[record].PageDeviceCode;
            for (auto& [c, f] : families_)
                if (f->startDeviceDiagnostic(code, record)) return;
            if (other) other();
        };
    }
    // The clock command on a Mavlet page: the permission its window keeps.
    dh.mavletClock = [this](int record) {
        bool usable = false;
        for (auto& [c, f] : families_)
            if (f->mavletClockUsable(record, usable)) return usable;
        return false;
    };
    // File -> SMS: the builder of the family whose window has one.
    dh.smsBuilder = [this] {
        const int record = windowState().SelectedDevicePage == 1 ? 1 : 0;
        for (auto& [c, f] : families_)
            if (f->openSmsBuilder(record)) return;
    };
    // "Yes, disarm" on the USB link's question: the family with a disarm loop runs it.
    if (usb::QtUsbHost* usbSide = usbHost())
        usbSide->disarm = [this](int mask) {
            for (auto& [code, f] : families_)
                if (f->disarmPartitions(mask)) return;
        };
    // A Write on a locked configuration: the family whose parser knows the lock keeps it for the
    // next identification.
    dispatch_->host().identificationFollowUp = [this](std::function<void()> action) {
        for (auto& [code, f] : families_)
            if (f->keepLockFollowUp(action)) return;
        ErrorToFile(QStringLiteral("Write after a configuration lock: no family keeps it"));
    };
}
