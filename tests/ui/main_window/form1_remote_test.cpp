// The main window's remote link against the simulated relay server on loopback: the manager's
// events reach the status strip, the start page and record 1 through the status pump.
#include "devsim/models/zerkin_model.h"
#include "devsim/remote/sim_remote_servers.h"
#include "features/wireless/ui/wireless_windows.h"
#include "pages/wireless_panels/ui/wireless_family.h"
#include "pages/wireless_panels/ui/wireless_page.h"
#include "pages/tundel/ui/tundel_page.h"
#include "form1_sim_support.h"
#include "core/clock.h"
#include "ui/dispatch/window_dispatch.h"
#include "core/page_state.h"
#include "core/helpers/ui/file_dialogs.h"
#include "link/remote/remote_manager.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/form1_ui.h"
#include "ui/dialogs/form4.h"
#include "ui/remote/remote_config.h"
#include "ui/remote/remote_manager_window.h"
#include "ui/start_page/indication_management.h"
#include "ui/status/status_pump_binding.h"

#include <QApplication>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QFile>
#include <QMap>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {
int argc = 1;
char arg0[] = "form1_remote_test";
char* argv[] = {arg0, nullptr};
} // namespace

TEST(Form1Remote, RelayConnectionReachesTheStatusStripAndRecordOne) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    form1test::installSettingsFiles(folder.path());
    QStringList boxes;
    setWindowMessageHookForTests([&](const QString& title, const QString& text, WindowMessageIcon) {
        boxes << title + "|" + text;
    });
    devsim::SimRelayServer relay;
    ASSERT_TRUE(relay.listen());
    devsim::SimRemoteDevice device("123456789012345", "4680");
    relay.attach(device);
    {
        Form1 w;
        w.show();
        ConnectionManagement::RemoteManager* m = w.remoteManager();
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(form1test::waitFor([&] { return relay.attachedDevices() == 1; }));
        ConnectionManagement::RemoteOptions o;
        o.relayPort = relay.toolPort();
        m->setOptions(o);
        m->RemoteServerIp("127.0.0.1");
        m->Password("4680");
        ASSERT_TRUE(m->ConnectToRemoteServer("123456789012345"));
        ASSERT_TRUE(form1test::waitFor([&] { return w.buffer().records[kRemoteRecord].ConnState == 1; }));
        EXPECT_EQ(w.components().remoteStateLabel->text(), "ACTIVE");
        ASSERT_TRUE(form1test::waitFor([&] { return !device.requests.isEmpty(); }));
        EXPECT_EQ(device.requests.front(), QByteArray("GETVERSION") + '\0');

        // A Morvik record (no acknowledgement) closes at once: the device is lost for record 1.
        m->StopRemoteConnection(true);
        ASSERT_TRUE(form1test::waitFor([&] { return m->ServerState() == 0; }));
        EXPECT_EQ(w.buffer().records[kRemoteRecord].ConnState, 0);
        EXPECT_EQ(m->DeviceState(), 2);
        EXPECT_EQ(w.buffer().records[kRemoteRecord].PageState, std::int32_t(PageStateCode::ConnectionClosed));
        EXPECT_EQ(w.components().remoteStateLabel->text(), "NOT ACTIVE");

        // Without network no mode starts, and the box says why.
        ConnectionManagement::RemoteOptions offline = o;
        offline.networkCheck = [](const QString&) { return false; };
        m->setOptions(offline);
        m->RemoteServerIp("192.0.2.1");
        EXPECT_FALSE(m->ConnectToRemoteServer("123456789012345"));
        EXPECT_TRUE(boxes.contains("Warning|Can not connect to remote server: no internet connection"));
    }
    setWindowMessageHookForTests({});
}

namespace {

struct AdminPanelControls {
    RemoteManagerWindow* window = nullptr;
    QComboBox *type = nullptr, *imei = nullptr;
    QLineEdit *port = nullptr, *address = nullptr;
    QPushButton* main = nullptr;
    QLabel *state = nullptr, *device = nullptr;
    bool found() const { return window && type && imei && port && address && main && state && device; }
};

// "Admin Panel", as the status strip's remote button opens it.
AdminPanelControls openAdminPanel(Form1& w) {
    w.components().remoteSplitButton->click();
    AdminPanelControls c;
    c.window = w.findChild<RemoteManagerWindow*>("RemoteManagerWindow");
    if (!c.window) return c;
    c.type = c.window->findChild<QComboBox*>("serverType");
    c.imei = c.window->findChild<QComboBox*>("imei");
    c.port = c.window->findChild<QLineEdit*>("port");
    c.address = c.window->findChild<QLineEdit*>("address");
    c.main = c.window->findChild<QPushButton*>("mainButton");
    c.state = c.window->findChild<QLabel*>("serverState");
    c.device = c.window->findChild<QLabel*>("deviceState");
    return c;
}

} // namespace

// From "Admin Panel": the relay mode starts with the typed IMEI under record 1's code; the device
// asks for another code and the prompt's answer re-sends the request; the IMEI joins the history.
TEST(Form1Remote, AdminPanelConnectsThroughTheRelayAndTheCodePromptAnswers) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    form1test::installSettingsFiles(folder.path());
    QStringList boxes;
    setWindowMessageHookForTests([&](const QString& title, const QString& text, WindowMessageIcon) {
        boxes << title + "|" + text;
    });
    devsim::SimRelayServer relay;
    ASSERT_TRUE(relay.listen());
    devsim::SimRemoteDevice device("123456789012345", "4680");
    relay.attach(device);
    {
        Form1 w;
        w.show();
        ConnectionManagement::RemoteManager* m = w.remoteManager();
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(form1test::waitFor([&] { return relay.attachedDevices() == 1; }));
        ConnectionManagement::RemoteOptions o;
        o.relayPort = relay.toolPort();
        m->setOptions(o);
        m->RemoteServerIp("127.0.0.1");

        // Without a configuration the remote "Open Configuration" says so.
        emit w.findChild<IndicationManagement*>("IndicationManagement")->OpenRemoteConfig();
        EXPECT_TRUE(boxes.contains("Information|No device has connected yet."));

        setFieldText(w.buffer().records[kRemoteRecord].ActivePassword, "1234");
        AdminPanelControls c = openAdminPanel(w);
        ASSERT_TRUE(c.found());
        EXPECT_TRUE(c.window->isVisible());
        EXPECT_EQ(c.window->windowTitle(), "Admin Panel");
        EXPECT_EQ(c.port->text(), "5000");
        EXPECT_EQ(c.state->text(), "OFFLINE");
        EXPECT_EQ(c.device->text(), "NOT CONNECTED");

        // Inputs the link cannot use start nothing, and the box says why.
        struct Case {
            int type;
            QString imei, port, address, box;
        };
        const Case refused[] = {
            {0, "", "", "", "Error|IMEI is not provided."},
            {0, "12345678901234", "", "", "Error|IMEI must be 15 digits."},
            {0, "12345678901234x", "", "", "Error|IMEI must be 15 digits."},
            {1, "", "", "", "Error|Can not run local TCP/IP Server: Port is not provided."},
            {1, "", "50a0", "", "Error|Can not run local TCP/IP Server: Provided port is corrupted."},
            {1, "", "70000", "", "Error|Can not run local TCP/IP Server: Provided port is corrupted."},
            {2, "", "", "", "Error|IP address is not provided."},
        };
        for (const Case& k : refused) {
            boxes.clear();
            c.type->setCurrentIndex(k.type);
            c.imei->setCurrentText(k.imei);
            c.port->setText(k.port);
            c.address->setText(k.address);
            c.main->click();
            EXPECT_EQ(boxes, QStringList{k.box}) << k.box.toStdString();
            EXPECT_FALSE(m->linkActive()) << k.box.toStdString();
        }
        EXPECT_FALSE(QFile::exists(folder.path() + "/Resources/imei.csv"));

        // The wrong code: the device asks again, the prompt shows the attempts left.
        c.type->setCurrentIndex(0);
        c.imei->setCurrentText("123456789012345");
        c.main->click();
        Form4* prompt = nullptr;
        ASSERT_TRUE(form1test::waitFor([&] { return (prompt = w.findChild<Form4*>("RemoteCodeRequest")) != nullptr; }));
        EXPECT_EQ(c.main->text(), "Disconnect");
        EXPECT_FALSE(c.imei->isEnabled());
        EXPECT_EQ(c.state->text(), "ONLINE");
        ASSERT_TRUE(form1test::waitFor([&] { return prompt->isVisible(); }));
        EXPECT_EQ(prompt->windowTitle(), "[Remote Connection] Security request...");
        auto* tries = prompt->findChild<QLabel*>("LeftTryCount2");
        ASSERT_NE(tries, nullptr);
        EXPECT_EQ(tries->text(), "Remaining attempts: 2");
        auto* box = prompt->findChild<QLineEdit*>("pass1");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "1234");
        box->setText("4680");
        prompt->findChild<QPushButton*>("button1")->click();
        ASSERT_TRUE(form1test::waitFor([&] { return !device.requests.isEmpty(); }));
        EXPECT_EQ(device.requests.front(), QByteArray("GETVERSION") + '\0');
        EXPECT_EQ(device.codes.front(), "4680");
        EXPECT_EQ(m->ServerState(), 1);
        EXPECT_EQ(c.device->text(), "CONNECTED");
        QFile history(folder.path() + "/Resources/imei.csv");
        ASSERT_TRUE(history.open(QIODevice::ReadOnly));
        EXPECT_EQ(history.readAll(), "123456789012345\n");
        // The log box shows the simple lines; a second opening is the same window.
        EXPECT_FALSE(c.window->logBox().lines().filter("Device connected. Requesting info...").isEmpty());
        EXPECT_TRUE(c.window->logBox().lines().filter("[A]").isEmpty());
        EXPECT_EQ(openAdminPanel(w).window, c.window);

        // "Disconnect" closes the link and the window offers "Connect" again.
        c.main->click();
        ASSERT_TRUE(form1test::waitFor([&] { return !m->linkActive(); }));
        EXPECT_EQ(c.main->text(), "Connect");
        EXPECT_TRUE(c.imei->isEnabled());
        EXPECT_EQ(c.device->text(), "DISCONNECTED");
    }
    setWindowMessageHookForTests({});
}

// Closing the code prompt ends the connection.
TEST(Form1Remote, ClosingTheCodePromptClosesTheConnection) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    form1test::installSettingsFiles(folder.path());
    setWindowMessageHookForTests([](const QString&, const QString&, WindowMessageIcon) {});
    devsim::SimRelayServer relay;
    ASSERT_TRUE(relay.listen());
    devsim::SimRemoteDevice device("123456789012345", "4680");
    relay.attach(device);
    {
        Form1 w;
        w.show();
        ConnectionManagement::RemoteManager* m = w.remoteManager();
        ASSERT_TRUE(form1test::waitFor([&] { return relay.attachedDevices() == 1; }));
        ConnectionManagement::RemoteOptions o;
        o.relayPort = relay.toolPort();
        m->setOptions(o);
        m->RemoteServerIp("127.0.0.1");
        setFieldText(w.buffer().records[kRemoteRecord].ActivePassword, "111111");
        AdminPanelControls c = openAdminPanel(w);
        ASSERT_TRUE(c.found());
        c.imei->setCurrentText("123456789012345");
        c.main->click();
        Form4* prompt = nullptr;
        ASSERT_TRUE(form1test::waitFor([&] { return (prompt = w.findChild<Form4*>("RemoteCodeRequest")) != nullptr; }));
        ASSERT_TRUE(form1test::waitFor([&] { return prompt->isVisible(); }));
        // A code of five digits is not sent: the prompt comes back.
        prompt->findChild<QLineEdit*>("pass1")->setText("12345");
        prompt->findChild<QPushButton*>("button1")->click();
        ASSERT_TRUE(form1test::waitFor([&] {
            Form4* again = w.findChild<Form4*>("RemoteCodeRequest");
            return again && again != prompt && again->isVisible();
        }));
        EXPECT_TRUE(device.requests.isEmpty());
        prompt = w.findChild<Form4*>("RemoteCodeRequest");
        prompt->findChild<QPushButton*>("button2")->click();
        ASSERT_TRUE(form1test::waitFor([&] { return !m->linkActive(); }));
        EXPECT_TRUE(device.requests.isEmpty());
    }
    setWindowMessageHookForTests({});
}

namespace {

// A window whose remote link reaches a simulated Morvik panel through the relay, on a fake clock
// the test moves.
struct RemoteMorvik {
    QTemporaryDir folder;
    QStringList boxes;
    devsim::SimRelayServer relay;
    devsim::SimRemoteDevice device{"123456789012345", "4680"};
    FakeClock clock;
    std::unique_ptr<Form1> w;
    ConnectionManagement::RemoteManager* m = nullptr;
    std::function<void(devsim::SimRemoteDevice&)> serve = [](devsim::SimRemoteDevice& d) { d.serveMorvik(); };

    bool start() {
        form1test::installSettingsFiles(folder.path());
        setWindowMessageHookForTests([this](const QString& title, const QString& text, WindowMessageIcon) {
            boxes << title + "|" + text;
        });
        serve(device);
        if (!relay.listen()) return false;
        relay.attach(device);
        w = std::make_unique<Form1>();
        w->show();
        m = w->remoteManager();
        if (!m || !form1test::waitFor([&] { return relay.attachedDevices() == 1; })) return false;
        ConnectionManagement::RemoteOptions o;
        o.relayPort = relay.toolPort();
        o.clock = &clock;
        m->setOptions(o);
        m->RemoteServerIp("127.0.0.1");
        m->Password("4680");
        return m->ConnectToRemoteServer("123456789012345");
    }
    ~RemoteMorvik() {
        w.reset();
        setWindowMessageHookForTests({});
    }
    DevicePageRecord& rec() { return w->buffer().records[kRemoteRecord]; }
    QList<QByteArray> commands() const {
        QList<QByteArray> out;
        for (const QByteArray& r : device.requests) out << (r.endsWith('\0') ? r.chopped(1) : r);
        return out;
    }
    bool sawCommand(const QByteArray& c) const { return commands().contains(c); }
};

const QList<QByteArray> kReadChain = {"GETVERSION",   "GETDATA:ALL",   "getlanguage", "devrevision", "gosmarstatus",
                                      "vermaskstatus", "zstatus",       "CLOCK",       "EXTCOMAND=7"};

} // namespace

// The remote read of a Morvik panel from the running window: the read chain, record 1 and the
// remote page; then the page's Write sends the image back chunk by chunk.
TEST(Form1Remote, MorvikReadAndWriteOverTheRelay) {
    QApplication app(argc, argv);
    RemoteMorvik t;
    ASSERT_TRUE(t.start());
    ASSERT_TRUE(form1test::waitFor([&] { return t.sawCommand("EXTCOMAND=7"); }, 10000)) << t.commands().size();
    EXPECT_EQ(t.commands(), kReadChain);
    DevicePageRecord& r = t.rec();
    EXPECT_EQ(r.DeviceCode, 7);
    EXPECT_EQ(r.LayoutIndex, 18);
    EXPECT_EQ(r.AnnouncedSize, 6432);
    EXPECT_EQ(r.ConfigPresent, 1);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(r.ConfigImage), 6432), t.device.image);
    EXPECT_EQ(t.w->windowState().SelectedDevicePage, kRemoteRecord);
    EXPECT_EQ(r.PageDeviceCode, 7);
    EXPECT_EQ(std::string(fieldText(r.SmsLanguageList)), ":lt,en,ru");
    EXPECT_EQ(std::string(fieldText(r.ModuleRevisions[0])), "RV1.02");
    EXPECT_EQ(std::string(fieldText(r.ModuleRevisions[1])), "1.0");
    EXPECT_EQ(std::string(fieldText(r.ModuleRevisions[2])), "2.1");
    EXPECT_TRUE(t.boxes.isEmpty()) << t.boxes.join("\n").toStdString();

    // Polling: 5 s after the chain the keypad status is asked again.
    const int before = int(t.device.requests.size());
    t.clock.advance(5001);
    ASSERT_TRUE(form1test::waitFor([&] { return t.device.requests.size() > before; }));
    EXPECT_EQ(t.commands().at(before), "gosmarstatus");
    ASSERT_TRUE(form1test::waitFor([&] { return t.commands().count("EXTCOMAND=7") == 2; }));

    // Write: 13 "DATA:" chunks, "WRITE", and the device holds what the page built.
    t.device.requests.clear();
    t.w->dispatch().commands().CommandWRITE();
    ASSERT_TRUE(form1test::waitFor([&] { return t.device.writeCommits == 1; }, 10000)) << t.boxes.join("\n").toStdString();
    int chunks = 0;
    for (const QByteArray& c : t.commands()) chunks += c.startsWith("DATA:") ? 1 : 0;
    EXPECT_EQ(chunks, 13);
    EXPECT_TRUE(t.sawCommand("WRITE"));
    EXPECT_EQ(t.device.image, QByteArray(reinterpret_cast<const char*>(r.ConfigImage), 6432));
    ASSERT_TRUE(form1test::waitFor([&] { return r.PageState == int(PageStateCode::WriteOk) || r.StateChanged == 0; }));
    EXPECT_TRUE(t.boxes.isEmpty()) << t.boxes.join("\n").toStdString();
}

// An image whose end marker is wrong is not taken: "Read Error.", state 20, and no
// configuration for record 1; nothing of the read chain follows.
TEST(Form1Remote, AMorvikImageWithAWrongEndMarkerEndsInReadError) {
    QApplication app(argc, argv);
    RemoteMorvik t;
    t.device.faults.wrongEndMarker = true;
    QStringList log;
    ASSERT_TRUE(t.start());
    QObject::connect(t.m, &ConnectionManagement::RemoteManager::logLine, [&](const QString& l, bool) { log << l; });
    ASSERT_TRUE(form1test::waitFor([&] { return !log.filter("Read Error.").isEmpty(); }, 10000)) << t.commands().size();
    EXPECT_EQ(t.rec().PageState, int(PageStateCode::ReadError));
    EXPECT_EQ(t.rec().ConfigPresent, 0);
    form1test::waitFor([] { return false; }, 200);
    EXPECT_FALSE(t.sawCommand("getlanguage"));
    EXPECT_TRUE(t.boxes.contains("Error|Config structure is corrupted (6432)")) << t.boxes.join("\n").toStdString();
}

// The remote page's command buttons go to the device as remote requests: the system log comes in
// chunks into the log file the user saves, the other buttons send their remote commands; the
// device clock reaches the header.
TEST(Form1Remote, MorvikPageButtonsReadTheSystemLogAndSendTheirRequests) {
    QApplication app(argc, argv);
    RemoteMorvik t;
    // Five 64-byte text records, in chunks of 256 bytes (four records, then one).
    QByteArray log;
    for (const char* line : {"2026.12.24_10:30:00_ZONE_1_ALARM", "2026.12.24_10:31:00_ARMED", "2026.12.24_10:32:00_DISARMED",
                             "2026.12.24_10:33:00_TAMPER", "2026.12.24_10:34:00_RESTORE"})
        log += QByteArray(line).leftJustified(64, ' ');
    t.device.files.insert("system.log", log);
    ASSERT_TRUE(t.start());
    ASSERT_TRUE(form1test::waitFor([&] { return t.sawCommand("EXTCOMAND=7"); }, 10000)) << t.commands().size();
    DevicePageRecord& r = t.rec();
    ASSERT_TRUE(form1test::waitFor([&] { return r.PageState == int(PageStateCode::ReadOk) || r.StateChanged == 0; }));
    auto* time = t.w->findChild<QLabel*>("headerDeviceTime");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->text(), "Device Time 2026/12/24 10:30");

    const QString saved = t.folder.path() + "/remote_system.txt";
    setFileDialogHookForTests([&](QFileDialog&) { return saved; });
    QStringList opened;
    t.w->setFileOpenerForTests([&](const QString& path) {
        opened << path;
        return true;
    });
    auto* getLog = t.w->findChild<QPushButton*>("btnAlarmGetLog");
    ASSERT_NE(getLog, nullptr);
    ASSERT_TRUE(form1test::waitFor([&] { return getLog->isEnabled(); }));
    getLog->click();
    ASSERT_TRUE(form1test::waitFor([&] { return opened.contains(saved); }, 10000))
        << t.boxes.join("\n").toStdString() << t.commands().join(' ').toStdString();
    EXPECT_TRUE(t.sawCommand("ropen:system.log:ALL"));
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    for (const char* line : {"2026.12.24_10:30:00_ZONE_1_ALARM", "2026.12.24_10:34:00_RESTORE"})
        EXPECT_TRUE(text.contains(line)) << text.toStdString();
    ASSERT_TRUE(form1test::waitFor([&] { return r.PageState == int(PageStateCode::LogReadOk) || r.StateChanged == 0; }));
    setFileDialogHookForTests({});

    // The other command buttons: their remote commands, not the USB lines.
    const struct {
        const char* button;
        QByteArray command;
    } buttons[] = {{"btnAlarmClearLog", "clearlog:system.log"}, {"btnAlarmCloudGetId", "smart id"},
                   {"btnAlarmGetRfLog", "ropen:rf_diag.log:ALL"}, {"btnAlarmServiceMode", "servicemode:on"}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        auto* button = t.w->findChild<QPushButton*>(b.button);
        ASSERT_NE(button, nullptr);
        t.w->statusPump().pump().DevicePageStatus(true);
        button->setEnabled(true);
        button->click();
        EXPECT_TRUE(form1test::waitFor([&] { return t.sawCommand(b.command); })) << t.commands().join(' ').toStdString();
    }
    EXPECT_FALSE(t.boxes.contains("Information|Not available for Remote Configuration.")) << t.boxes.join("\n").toStdString();

    // The wireless window's requests: the id in upper case; the device's "ok" has the status pump
    // read the configuration again (the re-read after an enrolment), which ends in "wireless added".
    t.w->statusPump().pump().DevicePageStatus(true);
    const int reads = int(t.commands().count("GETDATA:ALL"));
    ASSERT_TRUE(t.w->remoteRequest(21, "addrfnode:00ab12cd"));
    ASSERT_TRUE(form1test::waitFor([&] { return t.commands().count("GETDATA:ALL") == reads + 1; }, 10000))
        << t.commands().join(' ').toStdString();
    EXPECT_TRUE(t.sawCommand("addrfnode:00AB12CD"));
    ASSERT_TRUE(form1test::waitFor([&] { return r.PageState == int(PageStateCode::WirelessAdded); }, 10000)) << r.PageState;
    ASSERT_TRUE(t.w->remoteRequest(23, "rftest:00AB12CD"));
    EXPECT_TRUE(form1test::waitFor([&] { return t.sawCommand("rftest:00AB12CD"); }));
}

// A new user's first remote session: the start page's remote link opens the set-up wizard; the
// Morvik over the relay server, its IMEI; "Connect" starts the relay mode, closes the wizard and
// opens "Admin Panel"; the device is read and its page shows. With TARVIK_SCREENSHOTS set, each
// step is saved there as a picture.
TEST(Form1Remote, TheWizardsRelayModeReadsTheSimulatedMorvikAndShowsItsPage) {
    QApplication app(argc, argv);
    RemoteMorvik t;
    form1test::installSettingsFiles(t.folder.path());
    t.device.code = SiteSettings::instance().firstPassHid();
    setWindowMessageHookForTests([&](const QString& title, const QString& text, WindowMessageIcon) {
        t.boxes << title + "|" + text;
    });
    t.device.serveMorvik();
    ASSERT_TRUE(t.relay.listen());
    t.relay.attach(t.device);
    t.w = std::make_unique<Form1>();
    Form1& w = *t.w;
    w.show();
    t.m = w.remoteManager();
    ASSERT_TRUE(form1test::waitFor([&] { return t.relay.attachedDevices() == 1; }));
    ConnectionManagement::RemoteOptions o;
    o.relayPort = t.relay.toolPort();
    o.clock = &t.clock;
    t.m->setOptions(o);
    t.m->RemoteServerIp("127.0.0.1");
    const QString shots = qEnvironmentVariable("TARVIK_SCREENSHOTS");
    const auto shot = [&](const char* name) {
        form1test::waitFor([] { return false; }, 50);
        if (!shots.isEmpty()) w.grab().save(shots + "/" + name + ".png");
    };

    auto* link = w.findChild<QPushButton*>("remoteLink");
    ASSERT_NE(link, nullptr);
    link->click();
    auto* wizard = w.findChild<RemoteConfig*>("RemoteConfig");
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->pos(), QPoint(2, 92));
    auto* model = wizard->findChild<QComboBox*>("wizardModel");
    ASSERT_NE(model, nullptr);
    ASSERT_GE(model->findText("Morvik"), 0) << model->count();
    model->setCurrentIndex(model->findText("Morvik"));
    shot("wizard-1-start");
    wizard->findChild<QRadioButton*>("modeRelay")->click();
    wizard->findChild<QPushButton*>("wizardNext")->click();
    auto* imei = wizard->findChild<QComboBox*>("wizardImei");
    ASSERT_TRUE(imei && imei->isVisible());
    imei->setCurrentText("123456789012345");
    shot("wizard-2-relay");
    wizard->findChild<QPushButton*>("relayConnect")->click();
    EXPECT_FALSE(wizard->isVisible());
    auto* admin = w.findChild<RemoteManagerWindow*>("RemoteManagerWindow");
    ASSERT_NE(admin, nullptr);
    EXPECT_TRUE(admin->isVisible());

    ASSERT_TRUE(form1test::waitFor([&] { return t.sawCommand("EXTCOMAND=7"); }, 10000)) << t.commands().size();
    EXPECT_EQ(t.commands(), kReadChain);
    DevicePageRecord& r = t.rec();
    EXPECT_EQ(r.ConfigPresent, 1);
    EXPECT_EQ(r.PageDeviceCode, 7);
    EXPECT_EQ(w.windowState().SelectedDevicePage, kRemoteRecord);
    auto* morvikTabs = w.findChild<QTabWidget*>("tabControl9");
    ASSERT_NE(morvikTabs, nullptr);
    EXPECT_TRUE(morvikTabs->isVisible());
    EXPECT_FALSE(admin->logBox().lines().filter("Config is uploaded successfully.").isEmpty());
    QFile history(t.folder.path() + "/Resources/imei.csv");
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    EXPECT_EQ(history.readAll(), "123456789012345\n");
    shot("wizard-3-page");
    if (!shots.isEmpty()) admin->grab().save(shots + "/wizard-4-admin.png");
    EXPECT_TRUE(t.boxes.isEmpty()) << t.boxes.join("\n").toStdString();

    // While the mode runs the remote function opens "Admin Panel", not the wizard.
    admin->hide();
    link->click();
    EXPECT_TRUE(admin->isVisible());
    EXPECT_FALSE(wizard->isVisible());
}

// A Sokira over the relay: the wireless panels' read chain, then the polls with id 16: the zone
// status while no wireless id is active, the node information of a device just enrolled; the
// page's event-log button reads server 1's list, the USB-only buttons say they are not available
// remotely.
TEST(Form1Remote, SokiraReadOverTheRelayPollsItsWirelessDevices) {
    QApplication app(argc, argv);
    RemoteMorvik t;
    t.serve = [](devsim::SimRemoteDevice& d) { d.serveSokira(); };
    ASSERT_TRUE(t.start());
    DevicePageRecord& r = t.rec();
    ASSERT_TRUE(form1test::waitFor([&] { return t.sawCommand("getrfmaster"); }, 10000))
        << t.commands().join(' ').toStdString() << t.boxes.join("\n").toStdString();
    EXPECT_EQ(t.commands().mid(0, 4), (QList<QByteArray>{"GETVERSION", "GETDATA:ALL", "getlanguage", "getrfmaster"}));
    ASSERT_TRUE(form1test::waitFor([&] { return r.PageState == int(PageStateCode::ReadOk) || r.StateChanged == 0; }));
    EXPECT_EQ(r.DeviceCode, 16);
    EXPECT_EQ(r.LayoutIndex, 3);
    EXPECT_EQ(r.ConfigPresent, 1);
    EXPECT_EQ(r.PageDeviceCode, 16);
    EXPECT_TRUE(t.boxes.isEmpty()) << t.boxes.join("\n").toStdString();

    // No wireless id is active: the poll asks for the zone status (the clock moves a second at a time).
    const int before = int(t.device.requests.size());
    ASSERT_TRUE(form1test::waitFor([&] {
        t.clock.advance(1000);
        return t.device.requests.size() > before;
    }, 5000)) << t.commands().join(' ').toStdString();
    EXPECT_EQ(t.commands().at(before), "zstatus");

    // An enrolment from record 1's wireless window makes its id the active one; the re-read after
    // the device's "ok" polls the node information of that id.
    t.w->statusPump().pump().DevicePageStatus(true);
    WirelessWindows* rf = t.w->wirelessWindows();
    ASSERT_NE(rf, nullptr);
    ASSERT_TRUE(rf->AddRemoveRFobject(16, kRemoteRecord, "0b123456", false, false)) << t.boxes.join("\n").toStdString();
    ASSERT_TRUE(form1test::waitFor([&] { return t.sawCommand("GetNodeinfo:0B123456"); }, 10000))
        << t.commands().join(' ').toStdString();
    EXPECT_TRUE(t.sawCommand("addrfnode:0B123456"));

    // The page's buttons on the remote page.
    auto* family = dynamic_cast<WirelessPanelFamily*>(t.w->family(16));  // the Velmora's family
    ASSERT_NE(family, nullptr);
    WirelessPage* page = family->builtPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(t.w->windowState().SelectedDevicePage, kRemoteRecord);
    t.w->statusPump().pump().DevicePageStatus(true);
    page->button245_Click();
    EXPECT_TRUE(form1test::waitFor([&] { return t.sawCommand("geteventlog:ALL"); })) << t.commands().join(' ').toStdString();
    const struct {
        void (WirelessPage::*handler)();
        const char* title;
    } refused[] = {{&WirelessPage::button52_Click, "Warning"},
                   {&WirelessPage::button267_Click, "Warning"},
                   {&WirelessPage::button104_Click, "Error"},
                   {&WirelessPage::button105_Click, "Error"}};
    for (const auto& k : refused) {
        t.boxes.clear();
        (page->*k.handler)();
        EXPECT_EQ(t.boxes, QStringList{QString::fromLatin1(k.title) + "|Not available for Remote Configuration."});
    }
    EXPECT_FALSE(page->bootModeOn());
}

// A Tundel over the relay: its "VER:" reply goes to the Tundel's version parser (row 13), the
// image reaches the Tundel page; the page's buttons send their remote requests: the Contact ID
// list of each server, the clear of a server's list, the cloud id, the temperature (whose
// "RTTEMP:" reply the page shows) and the service mode (whose reply the button follows).
TEST(Form1Remote, TundelReadAndItsPageButtonsOverTheRelay) {
    QApplication app(argc, argv);
    RemoteMorvik t;
    t.serve = [](devsim::SimRemoteDevice& d) { d.serveTundel(); };
    ASSERT_TRUE(t.start());
    DevicePageRecord& r = t.rec();
    ASSERT_TRUE(form1test::waitFor([&] { return t.sawCommand("getrfmaster"); }, 10000))
        << t.commands().join(' ').toStdString() << t.boxes.join("\n").toStdString();
    ASSERT_TRUE(form1test::waitFor([&] { return r.PageState == int(PageStateCode::ReadOk) || r.StateChanged == 0; }));
    EXPECT_EQ(r.DeviceCode, 19);
    EXPECT_EQ(r.LayoutIndex, 13);
    EXPECT_EQ(r.ConfigPresent, 1);
    EXPECT_EQ(r.PageDeviceCode, 19);
    EXPECT_TRUE(t.boxes.isEmpty()) << t.boxes.join("\n").toStdString();
    auto* family = dynamic_cast<WirelessPanelFamily*>(t.w->family(19));
    ASSERT_NE(family, nullptr);
    WirelessPage* page = family->builtPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->tundelPage(), nullptr);
    ASSERT_EQ(t.w->windowState().SelectedDevicePage, kRemoteRecord);
    ControlAccess& c = page->controls();
    EXPECT_EQ(c.text("tbTdDeviceName"), "Tundel Home");

    struct Press {
        std::function<void()> press;
        const char* request;
    };
    const Press presses[] = {
        {[&] { page->readEventLog(0); }, "geteventlog1:ALL"},
        {[&] { page->readEventLog(1); }, "geteventlog2:ALL"},
        {[&] { page->readEventLog(2); }, "geteventlog3:ALL"},
        {[&] { page->clearEventLog(1); }, "clearevents2"},
        {[&] { page->button267_Click(); }, "smart id"},
        {[&] { page->tundelPage()->button32_Click(); }, "RTTEMP"},
    };
    for (const Press& p : presses) {
        t.w->statusPump().pump().DevicePageStatus(true);
        p.press();
        EXPECT_TRUE(form1test::waitFor([&] { return t.sawCommand(p.request); })) << p.request << " | "
                                                                                 << t.commands().join(' ').toStdString();
    }
    const QString shown = "23 " + QString(QChar(0x25E6)) + "c";  // the value cut at "." and the unit
    EXPECT_TRUE(form1test::waitFor([&] { return c.text("lblTdTemperatureValue") == shown; }))
        << c.text("lblTdTemperatureValue").toStdString();
    EXPECT_TRUE(t.boxes.isEmpty()) << t.boxes.join("\n").toStdString();

    // The service mode: the caption decides the request, the reply the caption.
    t.w->statusPump().pump().DevicePageStatus(true);
    EXPECT_EQ(c.text("btnTdServiceMode"), "Enable Service Mode");
    page->tundelPage()->serviceModeClicked();
    ASSERT_TRUE(form1test::waitFor([&] { return c.text("btnTdServiceMode") == "Disable Service Mode"; }))
        << t.commands().join(' ').toStdString();
    EXPECT_TRUE(t.sawCommand("servicemode:on"));
    EXPECT_EQ(r.ServiceMode, 1);

    // The GSM level and the boot mode stay USB commands.
    t.boxes.clear();
    page->button104_Click();
    EXPECT_EQ(t.boxes, QStringList{"Error|Not available for Remote Configuration."});
}

// The remote read of a Yarlo from the running window: its "VER:" reply names the model and the
// firmware (layout 19), the image reaches record 1 and the page; an unedited Write sends the same
// image back; the event-log buttons of the remote page send the remote log requests.
TEST(Form1Remote, YarloReadWriteAndLogButtonsOverTheRelay) {
    QApplication app(argc, argv);
    RemoteMorvik t;
    t.serve = [](devsim::SimRemoteDevice& d) { d.serveYarlo(); };
    ASSERT_TRUE(t.start());
    DevicePageRecord& r = t.rec();
    ASSERT_TRUE(form1test::waitFor([&] { return r.ConfigPresent == 1 && r.PageDeviceCode == 15; }, 10000))
        << t.commands().join(' ').toStdString() << t.boxes.join("\n").toStdString();
    EXPECT_EQ(t.commands(), (QList<QByteArray>{"GETVERSION", "GETDATA:ALL"}));
    EXPECT_EQ(r.DeviceCode, 15);
    EXPECT_EQ(r.LayoutIndex, 19);
    EXPECT_EQ(r.FeatureLevel, 1);
    EXPECT_EQ(r.AnnouncedSize, 4888);
    EXPECT_EQ(t.w->windowState().SelectedDevicePage, kRemoteRecord);
    auto* apn = t.w->findChild<QLineEdit*>("tbCommApn");
    ASSERT_NE(apn, nullptr);
    EXPECT_EQ(apn->text(), "internet");
    EXPECT_TRUE(t.boxes.isEmpty()) << t.boxes.join("\n").toStdString();
    const QByteArray original = t.device.image;

    // The remote page's "Get Log" and "Clear Log" go out as remote requests.
    ASSERT_TRUE(form1test::waitFor([&] { return r.StateChanged == 0; }));
    t.device.requests.clear();
    auto* getLog = t.w->findChild<QPushButton*>("btnCommGetLog");
    auto* clearLog = t.w->findChild<QPushButton*>("btnCommClearLog");
    ASSERT_NE(getLog, nullptr);
    ASSERT_NE(clearLog, nullptr);
    ASSERT_TRUE(form1test::waitFor([&] { return getLog->isEnabled(); }, 5000));
    getLog->click();
    ASSERT_TRUE(form1test::waitFor([&] { return t.sawCommand("ropen:system.log:ALL"); }, 5000))
        << t.commands().join(' ').toStdString() << t.boxes.join("\n").toStdString();
    ASSERT_TRUE(form1test::waitFor([&] { return clearLog->isEnabled() && r.StateChanged == 0; }, 5000));
    clearLog->click();
    ASSERT_TRUE(form1test::waitFor([&] { return t.sawCommand("clearlog:system.log"); }, 5000))
        << t.commands().join(' ').toStdString() << t.boxes.join("\n").toStdString();

    // An unedited Write sends the same image back.
    ASSERT_TRUE(form1test::waitFor([&] { return r.StateChanged == 0; }));
    t.device.requests.clear();
    t.w->dispatch().commands().CommandWRITE();
    ASSERT_TRUE(form1test::waitFor([&] { return t.device.writeCommits == 1; }, 10000)) << t.boxes.join("\n").toStdString();
    EXPECT_EQ(t.device.image, original);
}

// A Vitrol behind the relay: its version and image are read and its page shown on record 1; the
// page's Write sends the image back chunk by chunk, its log buttons send the remote log
// requests (never a USB line).
TEST(Form1Remote, VitrolReadWriteAndLogOverTheRelay) {
    QApplication app(argc, argv);
    RemoteMorvik t;
    t.serve = [](devsim::SimRemoteDevice& d) { d.serveVitrol(); };
    QByteArray log;
    for (const char* line : {"2026.12.24_10:30:00_System_started", "2026.12.24_10:31:00_Output_ON_by_Admin1"})
        log += QByteArray(line).leftJustified(80, ' ');
    t.device.files.insert("system.log", log);
    ASSERT_TRUE(t.start());
    DevicePageRecord& r = t.rec();
    ASSERT_TRUE(form1test::waitFor([&] { return r.ConfigPresent == 1 && r.PageDeviceCode == 10; }, 10000))
        << t.commands().join(' ').toStdString() << t.boxes.join("\n").toStdString();
    EXPECT_EQ(t.commands().mid(0, 2), (QList<QByteArray>{"GETVERSION", "GETDATA:ALL"}));
    EXPECT_EQ(r.DeviceCode, 10);
    EXPECT_EQ(r.LayoutIndex, 10);
    EXPECT_EQ(std::string(fieldText(r.FwVersionText)), "11.8.1");
    EXPECT_EQ(t.w->windowState().SelectedDevicePage, kRemoteRecord);
    ASSERT_TRUE(form1test::waitFor([&] { return r.PageState == int(PageStateCode::ReadOk) || r.StateChanged == 0; }));
    EXPECT_TRUE(t.boxes.isEmpty()) << t.boxes.join("\n").toStdString();
    const QByteArray read = t.device.image;

    // Write: the page's image in "DATA:" chunks, then "WRITE"; read and written unchanged.
    t.device.requests.clear();
    t.w->dispatch().commands().CommandWRITE();
    ASSERT_TRUE(form1test::waitFor([&] { return t.device.writeCommits == 1; }, 10000))
        << t.boxes.join("\n").toStdString() << t.commands().join(' ').left(300).toStdString();
    EXPECT_TRUE(t.sawCommand("WRITE"));
    EXPECT_EQ(t.device.image, read);
    EXPECT_FALSE(t.boxes.contains("Information|Remote device: this function is not available yet in this version of Tarvik."))
        << t.boxes.join("\n").toStdString();

    // Get Log and Clear Log: the remote system-log requests.
    const QString saved = t.folder.path() + "/remote_vitrol.txt";
    setFileDialogHookForTests([&](QFileDialog&) { return saved; });
    QStringList opened;
    t.w->setFileOpenerForTests([&](const QString& path) {
        opened << path;
        return true;
    });
    const auto click = [&](const char* button) {
        auto* b = t.w->findChild<QPushButton*>(button);
        ASSERT_NE(b, nullptr);
        t.w->statusPump().pump().DevicePageStatus(true);
        b->setEnabled(true);
        b->click();
    };
    click("btnVitrolGetLog");
    ASSERT_TRUE(form1test::waitFor([&] { return opened.contains(saved); }, 10000))
        << t.boxes.join("\n").toStdString() << t.commands().join(' ').toStdString();
    EXPECT_TRUE(t.sawCommand("ropen:system.log:ALL"));
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Output_ON_by_Admin1"));
    ASSERT_TRUE(form1test::waitFor([&] { return t.m->pendingRequest() == 0; }, 8000));
    click("btnVitrolClearLog");
    EXPECT_TRUE(form1test::waitFor([&] { return t.sawCommand("clearlog:system.log"); })) << t.commands().join(' ').toStdString();
    setFileDialogHookForTests({});
}

// A Lorvik behind the relay: its page on record 1; "Get Log" reads the remote system log into the
// file the user saves and "Clear Log" sends the remote clear.
TEST(Form1Remote, LorvikLogButtonsOverTheRelay) {
    QApplication app(argc, argv);
    RemoteMorvik t;
    t.serve = [](devsim::SimRemoteDevice& d) { d.serveLorvik(); };
    QByteArray log;
    for (const char* line : {"2026.12.24_10:30:00_Input_1_alarm", "2026.12.24_10:31:00_Output_ON"})
        log += QByteArray(line).leftJustified(64, ' ');
    t.device.files.insert("system.log", log);
    ASSERT_TRUE(t.start());
    DevicePageRecord& r = t.rec();
    ASSERT_TRUE(form1test::waitFor([&] { return r.ConfigPresent == 1 && r.PageDeviceCode == 9; }, 10000))
        << t.commands().join(' ').toStdString() << t.boxes.join("\n").toStdString();
    EXPECT_EQ(r.LayoutIndex, 5);
    EXPECT_EQ(t.w->windowState().SelectedDevicePage, kRemoteRecord);

    const QString saved = t.folder.path() + "/remote_lorvik.txt";
    setFileDialogHookForTests([&](QFileDialog&) { return saved; });
    QStringList opened;
    t.w->setFileOpenerForTests([&](const QString& path) {
        opened << path;
        return true;
    });
    const auto click = [&](const char* button) {
        auto* b = t.w->findChild<QPushButton*>(button);
        ASSERT_NE(b, nullptr);
        t.w->statusPump().pump().DevicePageStatus(true);
        b->setEnabled(true);
        b->click();
    };
    click("btnLrvGetLog");
    ASSERT_TRUE(form1test::waitFor([&] { return opened.contains(saved); }, 10000))
        << t.boxes.join("\n").toStdString() << t.commands().join(' ').toStdString();
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Input_1_alarm"));
    ASSERT_TRUE(form1test::waitFor([&] { return t.m->pendingRequest() == 0; }, 8000));
    click("btnLrvClearLog");
    EXPECT_TRUE(form1test::waitFor([&] { return t.sawCommand("clearlog:system.log"); })) << t.commands().join(' ').toStdString();
    EXPECT_FALSE(t.boxes.contains("Information|Remote device: this function is not available yet in this version of Tarvik."))
        << t.boxes.join("\n").toStdString();
    setFileDialogHookForTests({});
}

// A Zerkin keeping a new-format parameter list behind the relay: the received blob is checked and
// loaded into record 1 and its page; an unedited Write sends nothing ("No modification is
// detected."); an edit sends, as "DATA_NC:" chunks, a blob of exactly the modified items with
// the stored tag and a CRC-32 of its items.
TEST(Form1Remote, ZerkinParameterListReadAndWriteOverTheRelay) {
    QApplication app(argc, argv);
    RemoteMorvik t;
    t.serve = [](devsim::SimRemoteDevice& d) { d.serveZerkinList(); };
    ASSERT_TRUE(t.start());
    DevicePageRecord& r = t.rec();
    ASSERT_TRUE(form1test::waitFor([&] { return r.ConfigPresent == 1 && r.PageDeviceCode == 22; }, 10000))
        << t.commands().join(' ').toStdString() << t.boxes.join("\n").toStdString();
    EXPECT_EQ(r.WriteProtocol, 1);
    EXPECT_EQ(r.LayoutIndex, 5);
    EXPECT_EQ(r.ParamListTag, 0x5A17C0DEu);
    auto* server = t.w->findChild<QLineEdit*>("tbCommIp1Server");
    auto* timing = t.w->findChild<QLineEdit*>("tbCommTiming2");
    ASSERT_NE(server, nullptr);
    ASSERT_NE(timing, nullptr);
    EXPECT_EQ(server->text(), "recv.example.invalid");
    EXPECT_TRUE(t.boxes.isEmpty()) << t.boxes.join("\n").toStdString();
    const QByteArray original = t.device.image;

    const auto chunksSent = [&] {
        int n = 0;
        for (const QByteArray& c : t.commands()) n += c.startsWith("DATA_NC:") || c.startsWith("DATA:") ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(form1test::waitFor([&] { return r.StateChanged == 0; }));
    t.device.requests.clear();
    t.w->dispatch().commands().CommandWRITE();
    ASSERT_TRUE(form1test::waitFor([&] { return t.boxes.contains("Warning|No modification is detected."); }, 5000))
        << t.boxes.join("\n").toStdString();
    EXPECT_EQ(chunksSent(), 0);
    EXPECT_EQ(t.device.image, original);

    // Timing 2 = 3,853: one item, key 0x10002004, besides the one the savers always set.
    timing->setText("3853");
    t.boxes.clear();
    ASSERT_TRUE(form1test::waitFor([&] { return r.StateChanged == 0; }));
    t.w->dispatch().commands().CommandWRITE();
    ASSERT_TRUE(form1test::waitFor([&] { return t.device.writeCommits == 1; }, 10000)) << t.boxes.join("\n").toStdString();
    EXPECT_GE(chunksSent(), 1);
    const QByteArray blob = t.device.image;
    ASSERT_GE(blob.size(), 16);
    const auto u32 = [&](int at) {
        std::uint32_t v = 0;
        std::memcpy(&v, blob.constData() + at, 4);
        return v;
    };
    EXPECT_EQ(u32(0), 0x5A17C0DEu);
    ASSERT_EQ(int(u32(8)), blob.size() - 16);
    EXPECT_EQ(u32(4), devsim::simCrc32(blob.mid(16)));
    QMap<std::uint32_t, QByteArray> items;
    for (int at = 16; at + 4 <= blob.size();) {
        const std::uint32_t key = u32(at);
        const int size = int(key & 0xFFF);
        items.insert(key, blob.mid(at + 4, size));
        at += 4 + size;
    }
    EXPECT_EQ(int(u32(12)), items.size());
    EXPECT_EQ(items.value(0x10002004u), QByteArray("\x0D\x0F\x00\x00", 4));
    for (std::uint32_t key : items.keys()) EXPECT_TRUE(key == 0x10002004u || key == 0x1000E001u) << std::hex << key;
}
