// End to end through the main window: simulated Sarnet (C13, C4) and Jastel (C1) controllers in
// "another process". The read fills the shared controller page; one edit per section and Write
// change exactly the expected bytes of the image; Read + Write without edits leaves the image as
// it was. The old cloud server in a read configuration is replaced and written at once; the
// Jastel diagnostic log is read and cleared.
#include "core/dataset/data_table.h"
#include "core/pump/pending_action.h"
#include "core/helpers/ui/file_dialogs.h"
#include "core/site_settings.h"
#include "devsim/models/sarnet_model.h"
#include "devsim/models/vitrol_model.h"
#include "form1_sim_support.h"
#include "link/usb/site_values.h"
#include "link/usb/usb_link.h"
#include "pages/gsm_controllers/ui/sarnet_family.h"
#include "pages/gsm_controllers/ui/sarnet_page.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/dialogs/form4.h"
#include "ui/main_window/form1_handlers.h"
#include "ui/main_window/form1_ui.h"
#include "ui/status/status_pump_binding.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

struct Firmware {
    const char* model;
    int code;
    int row;
    const char* name;
};

// The system-section edit of each firmware and the bytes it changes.
struct SystemEdit {
    const char* control;
    const char* text;
    int at;
    QByteArray bytes;
};

SystemEdit systemEditOf(const Firmware& f) {
    if (f.code == 21) return {"tbSarnetDayLimit", "77", 781, QByteArray("\x4D\0\0\0", 4)};
    if (f.row == 13) return {"tbSarnetCallDropDelay", "9", 789, QByteArray(1, char(9))};
    return {"tbVitrolTimeSyncFrequency", "9", 484, QByteArray("\x09\0\0\0", 4)};
}

class Form1Sarnet : public form1test::WindowTest<::testing::TestWithParam<Firmware>> {
protected:
    std::unique_ptr<devsim::SimHidBackend> sim;
    QByteArray factory;
    void SetUp() override {
        form1test::WindowTest<::testing::TestWithParam<Firmware>>::SetUp();
        factory = usb::factoryPasswords().sms.toLatin1();
    }

    template <class Fn>
    auto locked(Fn fn) {
        std::lock_guard lock(sim->mutex());
        return fn(sim->device());
    }
    QByteArrayList received() {
        return locked([](devsim::SimDevice& d) { return d.receivedCommands(); });
    }
    void clearReceived() {
        locked([](devsim::SimDevice& d) {
            d.clearReceived();
            return 0;
        });
    }
    int writes() {
        return locked([](devsim::SimDevice& d) { return d.writesCommitted; });
    }
    QByteArray image() {
        return locked([](devsim::SimDevice& d) { return d.image; });
    }
    void setImage(int at, const QByteArray& bytes) {
        locked([&](devsim::SimDevice& d) {
            d.image.replace(at, bytes.size(), bytes);
            return 0;
        });
    }
    bool waitIdle(Form1& w) {
        return form1test::waitFor(
            [&] { return w.windowState().FlagReadOrWrite == 0 && !w.statusPump().timers().isActive(TimerId::ReadWatchdog); },
            8000);
    }
    // The read of a controller whose password the window does not know yet: the prompt takes it.
    void answerPrompt(Form1& w, const QString& password) {
        // Refused twice, the start page offers Open Configuration; the user opens it.
        DevicePageRecord& rec = w.buffer().records[kUsbRecord];
        ASSERT_TRUE(form1test::waitFor([&] { return rec.PasswordPending == 1; }, 15000)) << received().join(" ").toStdString();
        w.usbLink()->OpeningUsbConfig();
        Form4* prompt = nullptr;
        ASSERT_TRUE(form1test::waitFor(
            [&] {
                for (Form4* f : w.findChildren<Form4*>())
                    if (f->isVisible()) prompt = f;
                return prompt != nullptr;
            },
            15000))
            << messages.join("\n").toStdString();
        prompt->findChild<QLineEdit*>("pass1")->setText(password);
        prompt->findChild<QPushButton*>("button1")->click();
    }
};

TEST_P(Form1Sarnet, ReadEditWriteAndAnUnchangedRoundTrip) {
    const Firmware f = GetParam();
    sim = std::make_unique<devsim::SimHidBackend>(devsim::createSimModel(f.model));
    // The controller still has the factory SMS password: the read's silent retry opens it.
    setImage(182, factory + QByteArray(1, '\0'));
    const QByteArray original = image();
    form1test::SimServer server(*sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    auto* family = dynamic_cast<SarnetFamily*>(w.family(13));
    ASSERT_NE(family, nullptr);
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.DeviceCode == f.code; }, 15000))
        << messages.join("\n").toStdString() << "\n" << received().join(" ").toStdString() << " state "
        << rec.PageState << " code " << int(rec.DeviceCode) << " present " << rec.ConfigPresent << " size "
        << rec.AnnouncedSize;
    EXPECT_EQ(rec.LayoutIndex, f.row);
    ASSERT_TRUE(form1test::waitFor([&] { return received().contains("getlanguage"); }));
    ASSERT_TRUE(waitIdle(w));
    w.dispatch().commands().ShowUSBdeviceTab();
    ASSERT_TRUE(form1test::waitFor([&] { return rec.PageDeviceCode == f.code; }, 5000));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    SarnetPage* page = family->builtPage();
    ASSERT_NE(page, nullptr);
    ControlAccess& c = page->controls();
    EXPECT_EQ(c.text("tbVitrolSmsPassword"), QString::fromLatin1(factory));
    EXPECT_EQ(c.text("tbVitrolOutputName"), "Gate");
    EXPECT_EQ(c.text("tbSarnetOutput2Name"), "Pump");
    EXPECT_EQ(c.text("tbSarnetOutput2Pulse"), "5");
    EXPECT_EQ(c.text("cmbSarnetAdminOutput2"), "2");
    EXPECT_EQ(c.text("tbVitrolApn"), "internet");
    EXPECT_EQ(c.visible("gbSarnetSmsForward"), f.row == 4 && f.code == 13);
    EXPECT_EQ(c.visible("gbSarnetSystemSettings"), f.row == 13 && f.code == 13);
    EXPECT_EQ(c.visible("gbVitrolDiagnosticLog"), f.code == 21);
    EXPECT_TRUE(c.visible("gbSarnetOutput2"));
    // The standard display mode hides the event-log box, the advanced mode shows it.
    QWidget* eventLog = w.components().control("gbVitrolEventLog");
    ASSERT_NE(eventLog, nullptr);
    w.components().handlers->commands.setDisplayMode(0);
    EXPECT_TRUE(eventLog->isHidden());
    w.components().handlers->commands.setDisplayMode(1);
    EXPECT_FALSE(eventLog->isHidden());
    if (f.code == 21 || f.row == 13) {
        EXPECT_EQ(c.text("tbVitrolCloudServer"), devsim::kSimCloudServer);
    }
    DataTable* schedulers = w.components().NewDataSet->table("Table20");
    ASSERT_NE(schedulers, nullptr);
    ASSERT_EQ(schedulers->rowCount(), 8);

    // One edit per section.
    const SystemEdit sys = systemEditOf(f);
    c.setText("tbVitrolSmsPassword", "4321");
    c.setIndex("cmbSarnetAdminOutput1", 2);  // BOTH
    c.setText("tbSarnetOutput2Name", "Lamp");
    c.setText("tbVitrolApn", "web.net");
    schedulers->setValue(0, "StartHour", "09");
    c.setText(sys.control, sys.text);
    if (f.code == 21) c.setChecked("chkSarnetDayLimit", true);
    std::map<int, QByteArray> expectedBytes = {{182, QByteArray("4321", 5)},   {174, QByteArray(1, char(3))},
                                               {82, QByteArray("Lamp", 5)},    {303, QByteArray("web.net", 8)},
                                               {421, QByteArray(1, char(9))}, {sys.at, sys.bytes}};
    QByteArray expected = original;
    for (const auto& [at, bytes] : expectedBytes) expected.replace(at, bytes.size(), bytes);
    clearReceived();
    const int before = writes();
    w.dispatch().commands().CommandWRITE();
    ASSERT_TRUE(form1test::waitFor([&] { return writes() > before && rec.PageState == int(PageStateCode::WriteOk); },
                                   40000))
        << messages.join("\n").toStdString() << " state " << rec.PageState << " "
        << received().join(" ").left(300).toStdString();
    const QByteArray written = image();
    ASSERT_EQ(written.size(), original.size());
    for (qsizetype b = 0; b < written.size(); ++b) EXPECT_EQ(written[b], expected[b]) << "byte " << b;
    EXPECT_TRUE(received().contains("writeconfig:" + factory));
    EXPECT_EQ(w.usbLink()->FirstPassHID, "4321");

    // Read again (the new password) and write without edits: the image stays as it is.
    ASSERT_TRUE(waitIdle(w));
    clearReceived();
    rec.ConfigPresent = 0;
    w.usbLink()->ReadSettingsFromDevice();
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1; }, 15000)) << messages.join("\n").toStdString();
    ASSERT_TRUE(form1test::waitFor([&] { return received().contains("getlanguage"); }));
    EXPECT_TRUE(received().contains("getdata:4321"));
    ASSERT_TRUE(waitIdle(w));
    const int second = writes();
    w.dispatch().commands().CommandWRITE();
    ASSERT_TRUE(form1test::waitFor([&] { return writes() > second && rec.PageState == int(PageStateCode::WriteOk); },
                                   40000))
        << messages.join("\n").toStdString();
    EXPECT_EQ(image(), written);
}

INSTANTIATE_TEST_SUITE_P(Controllers, Form1Sarnet,
                         ::testing::Values(Firmware{"sarnet", 13, 13, "SarnetC13"}, Firmware{"sarnet-1.0", 13, 4, "SarnetC4"},
                                           Firmware{"jastel", 21, 1, "JastelC1"}),
                         [](const auto& info) { return std::string(info.param.name); });

class Form1SarnetCloud : public Form1Sarnet {};

// A read configuration holding the old cloud server: the box gets the new one and the write
// starts at once; the simulator receives the new address.
TEST_F(Form1SarnetCloud, TheOldCloudServerIsReplacedAndWrittenAtOnce) {
    const QString oldServer = SiteSettings::instance().value("OldCloudServer");
    const QString newServer = SiteSettings::instance().value("NewCloudServer");
    ASSERT_FALSE(oldServer.isEmpty());
    ASSERT_FALSE(newServer.isEmpty());
    sim = std::make_unique<devsim::SimHidBackend>(devsim::createSimModel("sarnet"));
    QByteArray cloud = oldServer.toLatin1();
    cloud.resize(64, '\0');
    setImage(666, cloud);
    form1test::SimServer server(*sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    // "4321": the device's own password, asked for after the factory retry.
    answerPrompt(w, "4321");
    ASSERT_TRUE(form1test::waitFor([&] { return writes() == 1; }, 40000))
        << messages.join("\n").toStdString() << "\n" << received().join(" ").left(400).toStdString();
    EXPECT_TRUE(received().contains("writeconfig:4321"));
    QByteArray expected = newServer.toLatin1();
    expected.resize(64, '\0');
    EXPECT_EQ(image().mid(666, 64), expected);
    auto* family = dynamic_cast<SarnetFamily*>(w.family(13));
    ASSERT_NE(family->builtPage(), nullptr);
    EXPECT_EQ(family->builtPage()->controls().text("tbVitrolCloudServer"), newServer);
    EXPECT_EQ(rec.LayoutIndex, 13);
}

// On a device with the factory password the write stops at the usual check: nothing is written.
TEST_F(Form1SarnetCloud, OnAFactoryPasswordDeviceTheWriteStopsAtTheCheck) {
    const QString oldServer = SiteSettings::instance().value("OldCloudServer");
    sim = std::make_unique<devsim::SimHidBackend>(devsim::createSimModel("sarnet"));
    QByteArray cloud = ("eu." + oldServer).toLatin1();
    cloud.resize(64, '\0');
    setImage(666, cloud);
    setImage(182, factory + QByteArray(1, '\0'));
    form1test::SimServer server(*sim, folder.path());
    Form1 w;
    w.show();
    ASSERT_TRUE(form1test::waitFor([&] { return received().contains("writeconfig:" + factory); }, 20000))
        << messages.join("\n").toStdString();
    ASSERT_TRUE(form1test::waitFor(
        [&] { return messages.contains("Error: It is necessary to change default 4-digit SMS password."); }, 10000))
        << messages.join("\n").toStdString();
    form1test::waitFor([] { return false; }, 500);
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(image().mid(666, 64), cloud);
}

// The "Diagnostic Log" pair sends its commands; the log file comes back through the window's
// log transfer.
TEST_F(Form1SarnetCloud, JastelDiagnosticLogGetAndClear) {
    sim = std::make_unique<devsim::SimHidBackend>(devsim::createSimModel("jastel"));
    setImage(182, factory + QByteArray(1, '\0'));
    form1test::SimServer server(*sim, folder.path());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.DeviceCode == 21; }, 15000))
        << messages.join("\n").toStdString();
    ASSERT_TRUE(waitIdle(w));
    w.dispatch().commands().ShowUSBdeviceTab();
    ASSERT_TRUE(form1test::waitFor([&] { return rec.PageDeviceCode == 21; }, 5000));
    auto* get = w.components().builder->get<QPushButton>("btnJastelDiagGetLog");
    auto* clear = w.components().builder->get<QPushButton>("btnJastelDiagClearLog");
    ASSERT_NE(get, nullptr);
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(get->isVisibleTo(w.components().tabControl4));
    // The transfer ends in a save dialog: the test chooses the file.
    const QString saved = folder.filePath("diag.txt");
    setFileDialogHookForTests([&](QFileDialog&) { return saved; });
    clearReceived();
    get->click();
    ASSERT_TRUE(form1test::waitFor([&] { return received().contains("ropen:" + factory + ",diag_log.log"); }, 5000))
        << received().join(" ").toStdString();
    EXPECT_EQ(w.windowState().FlagReadOrWrite, kActDiagLogRead);
    ASSERT_TRUE(form1test::waitFor([&] { return QFile::exists(saved); }, 15000)) << messages.join("\n").toStdString();
    setFileDialogHookForTests({});
    QFile log(saved);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("GSM_registered")) << text.toStdString();
    EXPECT_TRUE(text.contains("Signal_17")) << text.toStdString();
    // The page is usable again once the window took the end of the transfer.
    ASSERT_TRUE(form1test::waitFor([&] { return clear->isEnabled() && rec.PageState == int(PageStateCode::LogReadOk); }, 5000));
    form1test::waitFor([] { return false; }, 100);
    ASSERT_TRUE(clear->isEnabled());
    // Nothing is pending after the transfer, so the pollers that wait for a free link go on.
    EXPECT_EQ(w.windowState().FlagReadOrWrite, 0);
    clearReceived();
    clear->click();
    ASSERT_TRUE(form1test::waitFor([&] { return received().contains("diag_log_clear:" + factory); }, 5000))
        << received().join(" ").toStdString() << " page " << int(rec.PageDeviceCode) << " conn " << rec.ConnState
        << " enabled " << clear->isEnabled() << " " << messages.join("\n").toStdString();
    ASSERT_TRUE(form1test::waitFor([&] { return rec.PageState == int(PageStateCode::LogClearOk); }, 10000))
        << messages.join("\n").toStdString() << " state " << rec.PageState;
}

} // namespace

namespace {

// A remote controller's version is read by its family into record 1 (its layout row), the
// Jastel's by the Sarnet/Pemalo family too; the USB device's users-database protocol stays.
TEST_F(Form1SarnetCloud, TheControllerFamiliesTakeRemoteVersions) {
    Form1 w;
    w.show();
    EXPECT_EQ(w.family(21), w.family(13));
    auto* sarnet = dynamic_cast<SarnetFamily*>(w.family(13));
    ASSERT_NE(sarnet, nullptr);
    const int usbProtocol = sarnet->uDatabaseEnabled();
    struct Case {
        int code;
        const char* version;
        bool taken;
        int row;
    };
    const Case cases[] = {
        {10, "Vitrol V11.8.1", true, 10},
        {13, "Sarnet V21.6.3", true, 13},
        {21, "Jastel V31.1.4", true, 1},
        {21, "Jastel V99.9.9", false, -1},
        {10, "Vitrol", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        DeviceFamily* f = w.family(std::uint8_t(c.code));
        ASSERT_NE(f, nullptr);
        DevicePageRecord r{};
        r.DeviceCode = std::uint8_t(c.code);
        EXPECT_EQ(f->remoteVersion(c.version, r), c.taken);
        if (c.taken) EXPECT_EQ(r.LayoutIndex, c.row);
    }
    EXPECT_EQ(sarnet->uDatabaseEnabled(), usbProtocol);
}

} // namespace
