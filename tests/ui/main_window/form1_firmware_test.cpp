// End to end through the main window: a simulated Tundel, the loopback FTPS firmware server and
// the menu's "Check for Firmware Updates...": question, download, installation in packet windows,
// reflash, and the kept configuration restored (or rewritten in the new layout); the menu's
// refusals; the automatic check after a read ending quietly.
#include "core/device_code.h"
#include "devsim/models/tundel_image.h"
#include "devsim/models/tundel_model.h"
#include "devsim/sim_hid_backend.h"
#include "features/firmware/loopback_ftp.h"
#include "form1_sim_support.h"
#include "link/usb/usb_link.h"
#include "pages/tundel/tundel_firmware.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1_handlers.h"
#include "ui/main_window/form1_ui.h"
#include "ui/status/status_pump_binding.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Fills the file with a fixed pattern so that a lost, doubled or shifted byte shows up in a
// comparison. Because 13 is odd, 256 bytes in a row hold each byte value once: index 40 gives 525,
// which is 0x0D after the mask, and index 206 gives 2683, which is 0x7B. The smallest file used
// here has 500 bytes, so both values are in it.
QByteArray firmwareBytes(int size) {
    QByteArray f(size, '\0');
    for (int i = 0; i < size; ++i) f[i] = char((i * 13 + 5) & 0xFF);  // holds 0x0D and 0x7B
    return f;
}

// The test's site.dat: the firmware server is `server` (or a closed port), its key the server's.
void pointSiteAt(const QString& folder, const LoopbackFtp* server) {
    // Edits the copy in the test's folder, so it has to run before the window is built. With a
    // server, the address, login, certificate file and manifest key all point at it; with null,
    // only the address changes. A failed ASSERT leaves this helper but does not stop the calling
    // test.
    const QString path = folder + "/Resources/site.dat";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    QByteArrayList lines = text.split('\n');
    // Splitting and joining on '\n' keeps the other lines byte for byte, including a '\r' before
    // the break.
    for (QByteArray& l : lines) {
        if (l.startsWith("FirmwareServer="))
            l = "FirmwareServer=127.0.0.1:" + QByteArray::number(server ? server->port() : 1);
        if (!server) continue;
        if (l.startsWith("FirmwareUser=")) l = QByteArray("FirmwareUser=") + LoopbackFtp::kUser;
        if (l.startsWith("FirmwarePassword=")) l = QByteArray("FirmwarePassword=") + LoopbackFtp::kPassword;
        if (l.startsWith("FirmwareCaFile=")) l = "FirmwareCaFile=" + server->certFile().toLocal8Bit();
        if (l.startsWith("FirmwareManifestKey=")) {
            // The setting has to fit on one line, so the PEM key loses its "-----" lines and the
            // rest is joined without breaks.
            QByteArray body;
            for (const QByteArray& k : server->publicKeyPem().split('\n'))
                if (!k.startsWith("-----")) body += k.trimmed();
            l = "FirmwareManifestKey=" + body;
        }
    }
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join('\n'));
    f.close();
    // The settings are held in memory, so the new file takes effect only after this reload.
    SiteSettings::reload();
}

// Points the XDG cache folder into the temporary folder, so cached files do not mix with those of
// the user running the tests. The variable is set after the base set-up, which provides the
// folder, and removed before the base tear-down.
class Form1Firmware : public form1test::WindowTest<> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        qputenv("XDG_CACHE_HOME", (folder.path() + "/cache").toLocal8Bit());
    }
    void TearDown() override {
        qunsetenv("XDG_CACHE_HOME");
        WindowTest::TearDown();
    }
};

// Owns the simulated backend. The SimServer built from it in each test is declared later, so it is
// destroyed first and does not outlive the backend.
struct Rig {
    devsim::SimHidBackend sim;
    explicit Rig(const char* model) : sim(devsim::createSimModel(model)) {}
    // Runs fn while holding the simulator's mutex, as the panel may be working at the same time.
    // The plain auto return type makes the result a copy, so an image or command list can be used
    // after the lock is released. Pointers or references into the device should not be returned
    // from fn.
    template <class F> auto locked(F fn) {
        std::lock_guard lock(sim.mutex());
        return fn(sim.device());
    }
    devsim::TundelModel& model() { return static_cast<devsim::TundelModel&>(sim.device().model()); }
};

// The window after its first read of the panel, the automatic check done.
bool readAndSettle(Form1& w) {
    // Returns false when either wait runs out after 20 seconds; only a window that has settled
    // gets its USB tab opened, so callers can go straight to the menu.
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    if (!form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.DeviceCode == devcode::Tundel; }, 20000))
        return false;
    // The configuration can be present while the automatic firmware check is still going. All
    // three conditions have to hold together, or the menu call would meet work that is already in
    // progress.
    if (!form1test::waitFor([&] {
            return w.windowState().FlagReadOrWrite == 0 && !w.windowState().AutoCheckingFw &&
                   !w.statusPump().timers().isActive(TimerId::FollowUp);
        }, 20000))
        return false;
    w.dispatch().commands().ShowUSBdeviceTab();
    return true;
}

// Calls the click handler directly. A refusal is already in the messages when this returns, while
// an upgrade or a server check goes on through the event loop and has to be waited for.
void runMenu(Form1& w) { w.components().handlers->commands.checkFirmwareUpdatesToolStripMenuItem_Click(); }

} // namespace

TEST_F(Form1Firmware, UpgradeWithinTheLayoutKeepsTheConfiguration) {
    LoopbackFtp server(true);
    ASSERT_TRUE(server.started());
    const QByteArray file = firmwareBytes(3000);
    // The version in the file name is the one the model reports after its reflash, set just below.
    // The upgrade counts as successful only when the two agree; PanelBackWithAnotherVersion covers
    // the other outcome.
    server.publish("firmware/Tundel/", "Tundel_V2.5.04.01.bin", file);
    pointSiteAt(folder.path(), &server);
    Rig rig("tundel");
    rig.locked([](devsim::SimDevice& d) {
        auto& m = static_cast<devsim::TundelModel&>(d.model());
        m.firmware.versionAfter = "Tundel V2.5.04.01";
        m.firmware.awayMs = 1500;
        return 0;
    });
    // Taken before the window connects, so the later comparison shows that the whole upgrade left
    // the stored configuration alone.
    const QByteArray image = rig.locked([](devsim::SimDevice& d) { return d.image; });
    form1test::SimServer sim(rig.sim, folder.path());
    ASSERT_TRUE(sim.listening());
    Form1 w;
    w.show();
    ASSERT_TRUE(readAndSettle(w)) << messages.join("\n").toStdString();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    // Drops what the first read and the automatic check left behind, so the checks below see only
    // the menu's run.
    questions.clear();
    messages.clear();
    runMenu(w);
    // (The read after the reflash runs the automatic check again: the state moves on from 82.)
    ASSERT_TRUE(form1test::waitFor([&] { return messages.contains("Information: Firmware upgraded successfully"); },
                                   60000))
        << "state " << rec.PageState << "\n" << messages.join("\n").toStdString() << "\nquestions:\n"
        << questions.join("\n").toStdString() << "\nsent: "
        << rig.locked([](devsim::SimDevice& d) {
               // Built only when the wait fails. Commands starting with 0xAA are packets, and a
               // run of them shrinks to one mark: three packets followed by writefw print as
               // "<packet> writefw".
               QByteArrayList text;
               for (const QByteArray& c : d.receivedCommands())
                   if (!c.startsWith(char(0xAA))) text << c;
                   else if (text.isEmpty() || text.back() != "<packet>") text << "<packet>";
               return text.join(' ');
           }).toStdString();
    // No backup question: the layout stays.
    for (const QString& q : questions) EXPECT_FALSE(q.contains("backup")) << q.toStdString();
    // Compares the bytes the panel received with the published file, so packet framing must not
    // alter any value, 0x0D and 0x7B included.
    EXPECT_EQ(rig.locked([](devsim::SimDevice& d) {
                  return static_cast<devsim::TundelModel&>(d.model()).firmware.received;
              }),
              file);
    EXPECT_EQ(rig.locked([](devsim::SimDevice& d) { return d.image; }), image);  // nothing rewritten
    // The reflash state has to be back at 0 after success.
    EXPECT_EQ(w.windowState().HidFirmwareIsReflashingStateId, 0);
    const QList<QByteArray> sent = rig.locked([](devsim::SimDevice& d) { return d.receivedCommands(); });
    // The number after datafw: is the file size, here the 3000 bytes made by firmwareBytes.
    EXPECT_TRUE(sent.contains("datafw:3000"));
    EXPECT_TRUE(sent.contains("writefw"));
}

TEST_F(Form1Firmware, UpgradeToANewLayoutRewritesTheKeptConfiguration) {
    LoopbackFtp server(true);
    ASSERT_TRUE(server.started());
    const QByteArray file = firmwareBytes(2000);
    server.publish("firmware/Tundel/", "Tundel_V2.4.01.01.bin", file);
    pointSiteAt(folder.path(), &server);
    Rig rig("tundel-2.3");
    rig.locked([](devsim::SimDevice& d) {
        // The model changes both its version and its layout on the reflash. Layout 9 here is the
        // simulator's own numbering, the one tundelImageSize takes; the window's LayoutIndex
        // counts differently and goes from 11 to 12.
        auto& m = static_cast<devsim::TundelModel&>(d.model());
        m.firmware.versionAfter = "Tundel V2.4.01.01";
        m.firmware.layoutAfter = 9;  // C10
        m.firmware.awayMs = 1500;
        return 0;
    });
    form1test::SimServer sim(rig.sim, folder.path());
    ASSERT_TRUE(sim.listening());
    Form1 w;
    w.show();
    ASSERT_TRUE(readAndSettle(w)) << messages.join("\n").toStdString();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    // Confirms the starting layout, without which the change to 12 checked below would prove
    // nothing.
    ASSERT_EQ(rec.LayoutIndex, 11);
    questions.clear();
    messages.clear();
    runMenu(w);
    // The limit is longer than in the test within one layout, as this run also writes the
    // converted configuration back.
    ASSERT_TRUE(form1test::waitFor([&] { return messages.contains("Information: Firmware upgraded successfully"); },
                                   90000))
        << "state " << rec.PageState << "\n" << messages.join("\n").toStdString() << "\nquestions:\n"
        << questions.join("\n").toStdString() << "\nsent: "
        << rig.locked([](devsim::SimDevice& d) {
               QByteArrayList text;
               for (const QByteArray& c : d.receivedCommands())
                   if (!c.startsWith(char(0xAA))) text << c;
                   else if (text.isEmpty() || text.back() != "<packet>") text << "<packet>";
               return text.join(' ');
           }).toStdString();
    // A change of layout asks for a backup exactly once, where the upgrade within a layout does
    // not ask at all.
    EXPECT_TRUE(questions.filter("It is recommended to save a backup file").size() == 1) << questions.join("\n").toStdString();
    EXPECT_EQ(rec.LayoutIndex, 12);
    // The C9 configuration went back as C10: the device name moved from 5392 to 5396.
    const QByteArray now = rig.locked([](devsim::SimDevice& d) { return d.image; });
    // The size is asserted first because a wrong size would make the check of the image and the
    // fixed offset below meaningless.
    ASSERT_EQ(now.size(), devsim::tundelImageSize(9));
    EXPECT_TRUE(devsim::tundelImagePasses(9, now));
    // The length is given so that the closing zero is part of the comparison: eleven characters
    // and the zero make 12.
    EXPECT_EQ(now.mid(5396, 12), QByteArray("Tundel Home\0", 12));
}

TEST_F(Form1Firmware, PanelBackWithAnotherVersionFailsTheUpgrade) {
    LoopbackFtp server(true);
    ASSERT_TRUE(server.started());
    server.publish("firmware/Tundel/", "Tundel_V2.5.04.01.bin", firmwareBytes(500));
    pointSiteAt(folder.path(), &server);
    Rig rig("tundel");
    rig.locked([](devsim::SimDevice& d) {
        auto& m = static_cast<devsim::TundelModel&>(d.model());
        m.firmware.fault = devsim::TundelFirmware::Fault::OtherVersion;
        m.firmware.otherVersion = "Tundel V2.5.03.01";
        m.firmware.awayMs = 1500;
        return 0;
    });
    form1test::SimServer sim(rig.sim, folder.path());
    ASSERT_TRUE(sim.listening());
    Form1 w;
    w.show();
    ASSERT_TRUE(readAndSettle(w)) << messages.join("\n").toStdString();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    messages.clear();
    runMenu(w);
    ASSERT_TRUE(form1test::waitFor([&] { return messages.contains("Warning: Failed to upgrade firmware"); }, 60000))
        << "state " << rec.PageState << "\n" << messages.join("\n").toStdString() << "\nquestions:\n"
        << questions.join("\n").toStdString() << "\nsent: "
        << rig.locked([](devsim::SimDevice& d) {
               QByteArrayList text;
               for (const QByteArray& c : d.receivedCommands())
                   if (!c.startsWith(char(0xAA))) text << c;
                   else if (text.isEmpty() || text.back() != "<packet>") text << "<packet>";
               return text.join(' ');
           }).toStdString();
    // The warning alone is not enough; the success message must not have come as well.
    EXPECT_FALSE(messages.contains("Information: Firmware upgraded successfully"));
}

TEST_F(Form1Firmware, MenuRefusalsAndTheQuietAutomaticCheck) {
    pointSiteAt(folder.path(), nullptr);  // a closed port: the automatic check ends on 71
    Rig rig("tundel");
    form1test::SimServer sim(rig.sim, folder.path());
    ASSERT_TRUE(sim.listening());
    Form1 w;
    w.show();
    ASSERT_TRUE(readAndSettle(w)) << messages.join("\n").toStdString();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    // The automatic check after the read ran and ended quietly.
    EXPECT_TRUE(w.windowState().AutoFwCheckStarted);
    EXPECT_TRUE(messages.filter("FTP").isEmpty()) << messages.join("\n").toStdString();
    // Each case puts one obstacle in place, and undo takes it away again, so the message can only
    // come from that obstacle. A new case needs an undo that restores what the later cases and the
    // final check rely on.
    struct Case {
        const char* what;
        std::function<void()> set, undo;
        const char* text;
    } cases[] = {
        {"remote page", [&] { w.windowState().SelectedDevicePage = 1; }, [&] { w.windowState().SelectedDevicePage = 0; },
         "Warning: Not available for Remote Configuration."},
        {"unsaved changes", [&] { w.windowState().ValueChangeAuto = 1; }, [&] { w.windowState().ValueChangeAuto = 0; },
         "Warning: Can not proceed: Unsaved changes in configuration"},
        {"not connected", [&] { rec.ConnState = 2; }, [&] { rec.ConnState = 1; },
         "Warning: Comunication with Board Not Set! Check connection."},
        {"no configuration", [&] { rec.ConfigPresent = 0; }, [&] { rec.ConfigPresent = 1; },
         "Warning: Can not proceed: device configuration is not loaded yet"},
        {"old firmware", [&] { rec.LayoutIndex = 4; }, [&] { rec.LayoutIndex = 13; },
         "Warning: Can not proceed: device firmware can not be upgraded by this tool"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        c.set();
        // The obstacle is lifted right after this call, which works because the refusal is decided
        // before the handler returns.
        runMenu(w);
        c.undo();
        // Comparing the whole list also catches a second message, such as one from a check that
        // started in spite of the refusal.
        EXPECT_EQ(messages, QStringList{QString::fromLatin1(c.text)});
    }
    // By hand the check reports the unreachable server.
    messages.clear();
    // The same closed port was passed over in silence by the automatic check; started from the
    // menu, it has to be reported.
    runMenu(w);
    ASSERT_TRUE(form1test::waitFor([&] { return rec.PageState == int(PageStateCode::FwValidationFailed); }, 30000));
    // The message may follow the state change, so it gets its own short wait. The result is not
    // needed, as the comparison below fails and prints the list if nothing came.
    form1test::waitFor([&] { return !messages.isEmpty(); }, 3000);
    EXPECT_EQ(messages, QStringList{"Information: Firmware Validation Failed: Can not connect to FTP servers"});
}
