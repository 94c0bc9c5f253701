// End to end through the main window: a simulated Yarlo of layouts 19, 12 and 0 in "another
// process". Read fills the shared communicator tabs from the image; an unchanged Write leaves
// the image byte for byte; one edit per section changes exactly its bytes.
#include "core/dataset/data_table.h"
#include "devsim/models/yarlo_image.h"
#include "form1_morvik_support.h"
#include "pages/communicators/ui/communicator_family.h"
#include "pages/communicators/ui/yarlo_page.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include "devsim/models/wendar_model.h"
#include "pages/communicators/ui/communicator_log_window.h"
#include "pages/communicators/ui/wendar_page.h"
#include "ui/main_window/form1_handlers.h"
#include "ui/main_window/form1_ui.h"

#include <gtest/gtest.h>

namespace {

struct Firmware {
    const char* model;
    int layoutIndex;
};

class Form1Yarlo : public form1test::WindowTest<::testing::TestWithParam<Firmware>> {};

// An edit: the box, the new text, and the bytes it must leave at each layout's offset (-1: the
// layout has no such control).
struct Edit {
    const char* box;
    const char* text;
    int at19, at12, at0;
    QByteArray bytes;
};

QByteArray le(std::uint32_t v, int width) {
    QByteArray b;
    for (int k = 0; k < width; ++k) b += char((v >> (8 * k)) & 0xFF);
    return b;
}

TEST_P(Form1Yarlo, ReadFillsThePageAndWritesChangeExactlyTheEditedBytes) {
    const Firmware f = GetParam();
    devsim::SimHidBackend sim(devsim::createSimModel(f.model));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    auto locked = [&](auto fn) {
        std::lock_guard lock(sim.mutex());
        return fn(sim.device());
    };
    const QByteArray original = locked([](devsim::SimDevice& d) { return d.image; });
    ASSERT_EQ(original.size(), devsim::yarloImageSize(f.layoutIndex));
    Form1 w;
    w.show();
    auto* family = dynamic_cast<CommunicatorFamily*>(w.family(devcode::Wendar));
    ASSERT_NE(family, nullptr);
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.PageState == int(PageStateCode::ReadOk); }, 15000))
        << messages.join("\n").toStdString() << "\n"
        << locked([](devsim::SimDevice& d) { return d.receivedCommands(); }).join(" ").toStdString();
    EXPECT_EQ(rec.LayoutIndex, f.layoutIndex);
    w.dispatch().commands().ShowUSBdeviceTab();
    ASSERT_TRUE(form1test::waitFor([&] { return rec.PageDeviceCode == 15 && w.windowState().FlagReadOrWrite == 0; }, 8000));
    YarloPage* page = family->yarloPage();
    ASSERT_NE(page, nullptr);
    ControlAccess& c = page->controls();
    // Sampled controls of every section.
    EXPECT_EQ(c.text("tbCommUnitId"), "1a2b");
    if (f.layoutIndex < 11) EXPECT_EQ(c.text("tbCommAccount"), "5678");
    EXPECT_EQ(c.text("tbCommSmsPassword"), "1234");
    EXPECT_EQ(c.text("tbCommApn"), "internet");
    EXPECT_EQ(c.text("tbCommMicGain"), "7");
    EXPECT_EQ(c.text("tbCommSmsRecipient1"), "37060000001");
    EXPECT_EQ(c.text("tbCommTiming1"), "1000");
    EXPECT_EQ(c.text("tbCommOutput1Text"), "C1:");
    EXPECT_EQ(c.text("tbCommHs1"), "40");  // 2 x 20 ms
    EXPECT_EQ(c.text("tbCommHsSymbolTime"), "45");
    EXPECT_EQ(w.usbLink()->FirstPassHID, "1234");
    DataSet& tables = *w.components().NewDataSet;
    EXPECT_EQ(tables.table("TableXYZ")->value(0, "Message").toString(), "Burglary");
    EXPECT_EQ(tables.table("TableCCC")->value(0, "Message").toString(), "Front");
    if (f.layoutIndex == 0) {
        EXPECT_EQ(c.text("cmbCommPrimaryChannel"), "IP");
        EXPECT_EQ(c.text("cmbCommBackupChannel"), "CSD");
        EXPECT_EQ(c.text("tbCommIp1Server"), "old.example.invalid");
        EXPECT_EQ(c.text("tbCommIp1Port"), "4000");
        EXPECT_FALSE(c.visible("cmbCommBackup2Channel"));
    } else {
        EXPECT_EQ(c.text("cmbCommPrimaryChannel"), "IP 1");
        EXPECT_EQ(c.text("cmbCommBackupChannel"), "CSD");
        EXPECT_EQ(c.text("cmbCommBackup2Channel"), "N/A");
        EXPECT_EQ(c.text("tbCommIp1Server"), "recv.example.invalid");
        EXPECT_EQ(c.text("cmbCommIp1Protocol"), "Drumel");
        EXPECT_EQ(c.text("tbCommPeriodicTestHours"), "24");
        EXPECT_EQ(c.text("tbCommLanIp"), "192.168.1.10");
        EXPECT_EQ(c.items("cmbCommIp1ConnType").size(), 2);
    }
    if (f.layoutIndex == 19) {
        EXPECT_EQ(c.text("tbCommDirectPstnTimeout"), "60");
        EXPECT_EQ(tables.table("Table46")->value(0, "EventT56").toString(), "Burglary alarm");
        EXPECT_EQ(tables.table("Table46")->value(0, "CodeT46").toString(), "130");
    }
    // Layout 11 on: the rule tiles and the security panel.
    if (f.layoutIndex >= 11) {
        YarloOutControls* tiles = page->outControls();
        ASSERT_NE(tiles, nullptr);
        EXPECT_EQ(tiles->tile(0)->headerText(), "-Enabled- If Zone Violated, Turn ON Output C1 (Z1)");
        EXPECT_EQ(tiles->tile(1)->headerText(), "-empty-");
        ASSERT_NE(page->securityPanel(), nullptr);
        EXPECT_EQ(page->securityPanel()->accountBox()->text(), "5678");
        EXPECT_FALSE(c.visible("gbCommPanel"));
    } else {
        EXPECT_EQ(page->outControls(), nullptr);
    }
    // The Wendar-only controls are not shown on the Yarlo page.
    EXPECT_FALSE(c.visible("tbCommServer"));
    EXPECT_FALSE(c.visible("cmbCommScancomChannels"));

    const auto write = [&] {
        const int before = locked([](devsim::SimDevice& d) { return d.writesCommitted; });
        locked([](devsim::SimDevice& d) {
            d.clearReceived();
            return 0;
        });
        rec.PageState = 0;
        w.dispatch().commands().CommandWRITE();
        return form1test::waitFor(
            [&] {
                return locked([](devsim::SimDevice& d) { return d.writesCommitted; }) > before &&
                       rec.PageState == int(PageStateCode::WriteOk);
            },
            40000);
    };
    // Read + Write changes nothing.
    ASSERT_TRUE(write()) << messages.join("\n").toStdString() << " state " << rec.PageState;
    const QByteArray same = locked([](devsim::SimDevice& d) { return d.image; });
    ASSERT_EQ(same.size(), original.size());
    for (int i = 0; i < same.size(); ++i) EXPECT_EQ(std::uint8_t(same[i]), std::uint8_t(original[i])) << "byte " << i;

    const Edit edits[] = {
        {"tbCommAccount", "4321", -1, -1, 2233, "4321"},  // system settings (from 11 the security panel's)
        {"tbCommPeriodicTestHours", "12", 4064, 3168, -1, le(43200, 4)},              // system settings (hours)
        {"tbCommSpeakerLevel", "60", 2889, 1993, 1993, QByteArray(1, 60)},            // system parameters
        {"tbCommHs1", "120", 3492, 2596, 2604, QByteArray(1, 6)},                     // voice: 120 ms = 6 x 20
        {"tbCommSmsRecipient2", "0037061111111", 2824, 1928, 1928, "37061111111"},   // SMS settings
        {"tbCommIp1Port", "6000", 3820, 2924, 2212, le(6000, 4)},                     // GPRS / CSD
        {"tbCommLanIp", "10.0.0.7", 4320, 3420, -1, QByteArray("\x0A\x00\x00\x07", 4)},
        {"tbCommOutput2Text", "c2 x", 3362, 2466, 2474, "C2X"},                      // inputs / outputs
        {"tbCommLossCode1", "123", 3585, 2689, 2664, "123"},                          // call settings
    };
    QByteArray expected = original;
    for (const Edit& e : edits) {
        const int at = f.layoutIndex == 19 ? e.at19 : f.layoutIndex == 12 ? e.at12 : e.at0;
        if (at < 0) continue;
        c.setText(e.box, e.text);
        expected.replace(at, e.bytes.size(), e.bytes);
    }
    if (f.layoutIndex >= 11) {
        // Tile 2: a new rule (enabled, "Tel.Line Lost", "Turn ON", C1), saved as 3 at its byte 0.
        ControlRecord* tile = page->outControls()->tile(1);
        tile->beginEdit();
        tile->outputBox()->setCurrentIndex(2);
        tile->accept();
        EXPECT_EQ(tile->headerText(), "-Enabled- If Tel.Line Lost, Turn ON Output C3");
        const int rules = f.layoutIndex == 19 ? 4192 : 3292;
        expected.replace(rules + 8, 4, QByteArray("\x03\x01\x00\x02", 4));
        // The security panel's account "12" is saved as "0012".
        page->securityPanel()->accountBox()->setText("12");
        expected.replace(f.layoutIndex == 19 ? 3129 : 2233, 4, "0012");
    }
    // A table cell: zone 2's message.
    tables.table("TableCCC")->setValue(1, "Message", "Back");
    expected.replace(f.layoutIndex >= 13 ? 1152 + 44 + 4 : 1152 + 20 + 4, 4, "Back");
    ASSERT_TRUE(write()) << messages.join("\n").toStdString();
    const QByteArray written = locked([](devsim::SimDevice& d) { return d.image; });
    ASSERT_EQ(written.size(), expected.size());
    for (int i = 0; i < written.size(); ++i)
        EXPECT_EQ(std::uint8_t(written[i]), std::uint8_t(expected[i])) << "byte " << i;
    if (f.layoutIndex >= 11) {
        // A tile in edit mode blocks the write with its box; nothing is sent.
        page->outControls()->tile(5)->beginEdit();
        messages.clear();
        locked([](devsim::SimDevice& d) {
            d.clearReceived();
            return 0;
        });
        w.dispatch().commands().CommandWRITE();
        form1test::waitFor([] { return false; }, 300);
        EXPECT_TRUE(messages.join("\n").contains("Some of Controls is still in Edit Mode!")) << messages.join("\n").toStdString();
        EXPECT_FALSE(locked([](devsim::SimDevice& d) { return d.receivedCommands(); }).contains("writeiapbuf"));
        page->outControls()->tile(5)->cancel();
    }
    // The written password is the remembered one.
    EXPECT_EQ(w.usbLink()->FirstPassHID, "1234");
}

INSTANTIATE_TEST_SUITE_P(Communicators, Form1Yarlo,
                         ::testing::Values(Firmware{"yarlo", 19}, Firmware{"yarlo-1.12", 12}, Firmware{"yarlo-1.0", 0}),
                         [](const auto& info) { return "Layout" + std::to_string(info.param.layoutIndex); });

} // namespace

namespace {

class Form1YarloStatus : public form1test::WindowTest<::testing::Test> {
protected:
    // Reads a simulated Yarlo (its panel-bus mode set first) and shows its page.
    struct Run {
        devsim::SimHidBackend sim;
        form1test::SimServer server;
        Form1 w;
        CommunicatorFamily* family = nullptr;
        YarloPage* page = nullptr;
        Run(const char* model, const QString& folder, int panelBusMode)
            : sim(devsim::createSimModel(model)), server(sim, folder) {
            {
                std::lock_guard lock(sim.mutex());
                sim.device().image[4077] = char(panelBusMode);
            }
            w.show();
            family = dynamic_cast<CommunicatorFamily*>(w.family(devcode::Wendar));
        }
        template <class F>
        auto locked(F fn) {
            std::lock_guard lock(sim.mutex());
            return fn(sim.device());
        }
        devsim::WendarModel& model() { return static_cast<devsim::WendarModel&>(sim.device().model()); }
        DevicePageRecord& rec() { return w.buffer().records[kUsbRecord]; }
        bool read() {
            if (!form1test::waitFor([&] { return rec().ConfigPresent == 1 && rec().PageState == int(PageStateCode::ReadOk); }, 15000))
                return false;
            w.dispatch().commands().ShowUSBdeviceTab();
            if (!form1test::waitFor([&] { return rec().PageDeviceCode == 15 && w.windowState().FlagReadOrWrite == 0; }, 8000))
                return false;
            page = family->yarloPage();
            return page != nullptr;
        }
        bool write() {
            const int before = locked([](devsim::SimDevice& d) { return d.writesCommitted; });
            rec().PageState = 0;
            w.dispatch().commands().CommandWRITE();
            return form1test::waitFor(
                [&] {
                    return locked([](devsim::SimDevice& d) { return d.writesCommitted; }) > before &&
                           rec().PageState == int(PageStateCode::WriteOk);
                },
                40000);
        }
        QByteArray image() {
            return locked([](devsim::SimDevice& d) { return d.image; });
        }
        bool received(const QByteArray& command) {
            return form1test::waitFor(
                [&] { return locked([](devsim::SimDevice& d) { return d.receivedCommands(); }).contains(command); }, 8000);
        }
    };
};

// A Yarlo of layout 19 (hardware variant 0, feature level 1) through the window: the status
// polling of the two tabs and its answers, the keypad-bus choices only, the long DSC caption,
// "Proceed Calls to Panel" on its byte, the time-stamp lock, the event-log buttons and the link.
TEST_F(Form1YarloStatus, StatusPanelBusLogButtonsAndProceedCallsReachTheDevice) {
    Run t("yarlo", folder.path(), 3);
    ASSERT_TRUE(t.read()) << messages.join("\n").toStdString();
    ControlAccess& c = t.page->controls();
    WendarPage* shared = t.family->page();
    // Panel bus: variant 0 shows the keypad data bus only; the stored DSC 1616 is chosen.
    EXPECT_TRUE(c.visible("pnCommPanelKeypadBus"));
    EXPECT_FALSE(c.visible("pnCommPanelSerialBus"));
    EXPECT_TRUE(c.checked("rbCommPanelBus3"));
    EXPECT_EQ(c.text("rbCommPanelBus4"), "DSC PC585-1565-5010");
    // The five choices are one: the keypad choice clears the other.
    c.setChecked("rbCommPanelBus4", true);
    EXPECT_FALSE(c.checked("rbCommPanelBus3"));
    c.setChecked("rbCommPanelBus3", true);

    // The System Parameters tab (advanced display mode) polls the panel bus: "msstatus:on" shows
    // "Connected" in green.
    t.w.components().handlers->commands.setDisplayMode(1);
    shared->selectTabPage("tpCommSystemParameters");
    ASSERT_TRUE(t.received("msstatus"));
    auto* status = t.w.findChild<QLabel*>("lblCommPanelBusStatus");
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(form1test::waitFor([&] { return status->text() == "Connected"; }, 4000)) << status->text().toStdString();
    EXPECT_TRUE(status->styleSheet().contains("green"));
    // The Voice Calls Settings tab polls the GSM level: level 3's picture alone.
    t.locked([](devsim::SimDevice& d) {
        d.clearReceived();
        return 0;
    });
    shared->selectTabPage("tpCommSystemAdvancedVoice");
    ASSERT_TRUE(t.received("GetGSMsigmal"));
    ASSERT_TRUE(form1test::waitFor([&] { return c.visible("picCommGsmLevel3"); }, 4000));
    EXPECT_TRUE(c.visible("lblCommGsmLevel"));
    for (int level : {0, 1, 2, 4}) EXPECT_FALSE(c.visible(QStringLiteral("picCommGsmLevel%1").arg(level))) << level;
    EXPECT_FALSE(t.locked([](devsim::SimDevice& d) { return d.receivedCommands(); }).contains("msstatus"));
    // A level the pictures do not have shows the no-signal picture.
    t.page->setGsmLevel(9);
    EXPECT_TRUE(c.visible("picCommGsmLevel0"));
    EXPECT_FALSE(c.visible("picCommGsmLevel3"));

    // SIA IP encryption checks and locks "Use Time Stamp"; off, it is free again.
    c.setChecked("chkCommSiaEncryption", false);
    c.setChecked("chkCommSiaTimeStamp", false);
    auto* stamp = t.w.findChild<QWidget*>("chkCommSiaTimeStamp");
    ASSERT_NE(stamp, nullptr);
    c.setChecked("chkCommSiaEncryption", true);
    EXPECT_TRUE(c.checked("chkCommSiaTimeStamp"));
    EXPECT_FALSE(stamp->isEnabledTo(stamp->parentWidget()));
    c.setChecked("chkCommSiaEncryption", false);
    EXPECT_TRUE(stamp->isEnabledTo(stamp->parentWidget()));

    // "Change Phone Numbers..." opens the general settings of the inputs and outputs.
    shared->selectTabPage("tpCommCall");
    auto* link = t.w.findChild<QLabel*>("llCommChangePhones");
    ASSERT_NE(link, nullptr);
    emit link->linkActivated("#");
    EXPECT_TRUE(t.w.findChild<QWidget*>("tpCommIoGeneral")->isVisible());

    // "Get Log" reads the system log into the log window; "Clear Log" clears it.
    shared->selectTabPage("tpCommEventsLog");
    auto* getLog = t.w.findChild<QAbstractButton*>("btnCommGetLog");
    auto* clearLog = t.w.findChild<QAbstractButton*>("btnCommClearLog");
    ASSERT_NE(getLog, nullptr);
    ASSERT_NE(clearLog, nullptr);
    EXPECT_TRUE(getLog->isVisible());
    getLog->click();
    ASSERT_TRUE(t.received("ropen:system.log"));
    ASSERT_TRUE(form1test::waitFor([&] { return shared->logWindow()->view()->toPlainText().contains("Zone 1 alarm"); }, 8000));
    ASSERT_TRUE(form1test::waitFor([&] { return clearLog->isEnabled() && t.w.windowState().FlagReadOrWrite == 0; }, 8000));
    clearLog->click();
    ASSERT_TRUE(t.received("clearsystemlog"));
    ASSERT_TRUE(form1test::waitFor([&] { return t.locked([&](devsim::SimDevice&) { return t.model().systemLogClears; }) == 1; }, 8000));
    ASSERT_TRUE(form1test::waitFor([&] { return t.w.windowState().FlagReadOrWrite == 0; }, 8000));

    // "Proceed Calls to Panel" (from layout 11) is its byte.
    ASSERT_TRUE(c.visible("chkCommProceedCalls"));
    QByteArray expected = t.image();
    ASSERT_EQ(expected[4123], '\0');
    c.setChecked("chkCommProceedCalls", true);
    c.setChecked("rbCommPanelBus4", true);
    expected[4123] = 1;
    expected[4077] = 4;
    ASSERT_TRUE(t.write()) << messages.join("\n").toStdString();
    const QByteArray written = t.image();
    ASSERT_EQ(written.size(), expected.size());
    for (int i = 0; i < written.size(); ++i) EXPECT_EQ(std::uint8_t(written[i]), std::uint8_t(expected[i])) << "byte " << i;
}

// Hardware variant 3 offers "Paradox SP" but not "Paradox EVO192": a stored EVO192 becomes
// "Yarlo Zones" and is written so. Disconnected, every choice shows.
TEST_F(Form1YarloStatus, HardwareVariantThreeDropsEvo192) {
    Run t("yarlo-hw3", folder.path(), 2);
    ASSERT_TRUE(t.read()) << messages.join("\n").toStdString();
    EXPECT_EQ(t.rec().HwVariant, 3);
    ControlAccess& c = t.page->controls();
    EXPECT_TRUE(c.visible("pnCommPanelSerialBus"));
    EXPECT_TRUE(c.visible("rbCommPanelBus1"));
    EXPECT_FALSE(c.visible("rbCommPanelBus2"));
    EXPECT_TRUE(c.checked("rbCommPanelBus0"));
    QByteArray expected = t.image();
    expected[4077] = 0;
    ASSERT_TRUE(t.write()) << messages.join("\n").toStdString();
    EXPECT_EQ(t.image(), expected);
    // Not connected: all choices.
    t.rec().ConnState = 0;
    t.page->loadAll(19);
    EXPECT_TRUE(c.visible("rbCommPanelBus2"));
}

// An SL build of layout 19 shows the smart PSTN detection: "PSTN Voltage Detection" with its
// three boxes is written to the mode, voltages and duration; an unedited write keeps them.
TEST_F(Form1YarloStatus, SmartPstnVoltageDetectionOfAnSlBuild) {
    Run t("yarlo-sl", folder.path(), 0);
    ASSERT_TRUE(t.read()) << messages.join("\n").toStdString();
    EXPECT_EQ(t.rec().SlFlag, 1);
    t.w.components().handlers->commands.setDisplayMode(1);
    t.family->page()->selectTabPage("tpCommSystemAdvancedVoice");
    ControlAccess& c = t.page->controls();
    EXPECT_TRUE(c.visible("gbCommSmartPstn"));
    EXPECT_TRUE(c.visible("rbCommSmartVoltage"));
    EXPECT_FALSE(c.visible("rbCommSmartTone"));
    EXPECT_TRUE(c.checked("rbCommSmartInactive"));
    EXPECT_FALSE(c.enabled("tbCommSmartMinVoltage"));
    QByteArray expected = t.image();
    ASSERT_TRUE(t.write()) << messages.join("\n").toStdString();
    EXPECT_EQ(t.image(), expected);
    c.setChecked("rbCommSmartVoltage", true);
    EXPECT_TRUE(c.enabled("tbCommSmartMinVoltage"));
    c.setText("tbCommSmartMinVoltage", "11");
    c.setText("tbCommSmartMaxVoltage", "55");
    c.setText("tbCommSmartDuration", "20");
    expected.replace(4140, 3, QByteArray("\x02\x0B\x37", 3));
    expected.replace(4144, 2, QByteArray("\x14\x00", 2));
    ASSERT_TRUE(t.write()) << messages.join("\n").toStdString();
    EXPECT_EQ(t.image().toHex().toStdString(), expected.toHex().toStdString());
}

} // namespace
