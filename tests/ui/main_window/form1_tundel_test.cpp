// End to end through the main window: simulated Tundel panels (C11, C8, C6, C1 and the variant).
// Read fills the wireless-panel page with the Tundel sections; an unedited write keeps the image;
// one edit per section and Write change exactly the expected bytes and the CRC; Save and Load
// Config carry the page's configuration.
#include "core/dataset/data_table.h"
#include "core/device_code.h"
#include "devsim/models/tundel_image.h"
#include "devsim/models/tundel_model.h"
#include "devsim/sim_hid_backend.h"
#include "form1_sim_support.h"
#include "pages/tundel/tundel_layouts.h"
#include "pages/tundel/tundel_module.h"
#include "pages/tundel/ui/tundel_page.h"
#include "pages/wireless_panels/ui/wireless_family.h"
#include "pages/wireless_panels/ui/wireless_page.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1_handlers.h"
#include "ui/main_window/form1_ui.h"
#include "ui/status/status_pump_binding.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <span>

namespace {

namespace wn = wl_names;
namespace tn = td_names;

struct Firmware {
    const char* model;
    int row;
    int layout;
};

class Form1Tundel : public form1test::WindowTest<::testing::TestWithParam<Firmware>> {};

TEST_P(Form1Tundel, ReadFillsThePageAndOneEditPerSectionReachesExactlyItsBytes) {
    const Firmware f = GetParam();
    devsim::SimHidBackend sim(devsim::createSimModel(f.model));
    auto locked = [&](auto fn) {
        std::lock_guard lock(sim.mutex());
        return fn(sim.device());
    };
    const QByteArray original = locked([](devsim::SimDevice& d) { return d.image; });
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    auto* family = dynamic_cast<WirelessPanelFamily*>(w.family(devcode::Velmora));
    ASSERT_NE(family, nullptr);
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.DeviceCode == 19; }, 20000))
        << messages.join("\n").toStdString();
    ASSERT_TRUE(form1test::waitFor(
        [&] { return w.windowState().FlagReadOrWrite == 0 && !w.statusPump().timers().isActive(TimerId::FollowUp); },
        8000));
    w.dispatch().commands().ShowUSBdeviceTab();
    EXPECT_EQ(rec.LayoutIndex, f.row);
    EXPECT_EQ(rec.PageDeviceCode, 19);
    WirelessPage* page = family->builtPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->tundelPage(), nullptr);
    ControlAccess& c = page->controls();
    // A sample per section.
    EXPECT_EQ(c.text(wn::kSmsPassword), "4321");
    EXPECT_EQ(c.text(wn::kAdminPassword), "1357");
    EXPECT_EQ(c.text(tn::kDeviceName), "Tundel Home");
    EXPECT_EQ(c.text(wn::zoneName(1)), "Zone 1");
    EXPECT_EQ(c.text(wn::msPhone(1)), "37061111111");
    EXPECT_EQ(c.text("tbWlPirLevel"), "50");
    EXPECT_EQ(c.text("tbWlGsmTimeout"), "60");
    if (f.row >= 2) {
        EXPECT_TRUE(c.checked(tn::kLostCustom));
        EXPECT_EQ(c.text(tn::kLostSeconds), "600");
    }
    // The event logs of the servers the row has start afresh: 100 rows each, server 1 always.
    for (const char* log : {"Table23", "Table15", "Table16"}) {
        const DataTable* t = w.components().NewDataSet->table(log);
        ASSERT_NE(t, nullptr);
        const bool shown = QLatin1String(log) == QLatin1String("Table23") || f.row >= 7;
        EXPECT_EQ(t->rowCount(), shown ? 100 : 0) << log;
    }
    DataTable* users = w.components().NewDataSet->table("Table37");
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(users->value(0, "UserPhoneT37").toString(), "37060012345");
    EXPECT_EQ(users->value(1, "UserNameT37").toString(), "User 2");

    auto writeAndWait = [&] {
        locked([](devsim::SimDevice& d) {
            d.clearReceived();
            return 0;
        });
        const int before = locked([](devsim::SimDevice& d) { return d.writesCommitted; });
        w.dispatch().commands().CommandWRITE();
        return form1test::waitFor(
            [&] {
                return locked([](devsim::SimDevice& d) { return d.writesCommitted; }) > before &&
                       rec.PageState == int(PageStateCode::WriteOk);
            },
            40000);
    };

    // An unedited write keeps the image byte for byte.
    ASSERT_TRUE(writeAndWait()) << messages.join("\n").toStdString() << " state " << rec.PageState;
    EXPECT_EQ(locked([](devsim::SimDevice& d) { return d.image; }), original);
    const QList<QByteArray> sent = locked([](devsim::SimDevice& d) { return d.receivedCommands(); });
    QList<QByteArray> pfw;
    for (const QByteArray& l : sent)
        if (l.startsWith("PFW:")) pfw << l;
    if (f.row >= 7) EXPECT_TRUE(sent.contains("getgprscfgstatus"));
    if (f.row >= 5) EXPECT_TRUE(sent.contains("getbruvaskstatus"));
    if (f.row == 13) {
        EXPECT_EQ(pfw.size(), 343);
        if (!pfw.isEmpty()) EXPECT_EQ(pfw.last(), QByteArray("PFW:5472>4<223355AA"));
    }

    // One edit per section.
    std::map<int, QByteArray> edits;
    auto at = [&](int c11) { return devsim::tundelOffsetIn(f.layout, c11); };
    c.setText(wn::kSmsPassword, "9876");
    edits[at(2754)] = QByteArray("9876");
    c.setText(tn::kDeviceName, "Garage");
    edits[at(5396)] = QByteArray("Garage\0\0\0\0\0\0", 12);
    c.setText(wn::zoneName(1), "Hall");
    edits[0] = QByteArray("Hall\0\0", 6);
    c.setText(wn::msPhone(1), "37069999999");
    edits[at(2968)] = QByteArray("37069999999");
    c.setText("tbWlGsmTimeout", "75");
    edits[at(3060)] = QByteArray(1, 75);
    // The motion sensor in record 0 has its row in the motion-sensor grid: its sensitivity is block byte 1.
    DataTable* pirs = w.components().NewDataSet->table("Table28");
    ASSERT_NE(pirs, nullptr);
    ASSERT_EQ(pirs->rowCount(), 1);
    EXPECT_EQ(pirs->value(0, "DeviceIDtab28").toString(), "02A1B2C3");
    pirs->setValue(0, "pirSensTab28", QStringLiteral("7"));
    edits[at(3080 + 8 + 1)] = QByteArray(1, 7);
    if (f.row >= 2) {
        c.setChecked(tn::kLostCustom, true);
        c.setText(tn::kLostSeconds, "900");
        edits[at(5416)] = QByteArray("\xA0\xBB\x0D\x00", 4);  // 900,000 ms
    }
    QByteArray expected = original;
    for (const auto& [offset, bytes] : edits) {
        ASSERT_GE(offset, 0);
        expected.replace(offset, bytes.size(), bytes);
    }
    devsim::tundelSeal(expected, f.layout);
    ASSERT_TRUE(writeAndWait()) << messages.join("\n").toStdString() << " state " << rec.PageState;
    const QByteArray written = locked([](devsim::SimDevice& d) { return d.image; });
    ASSERT_EQ(written.size(), expected.size());
    for (qsizetype b = 0; b < written.size(); ++b) EXPECT_EQ(written[b], expected[b]) << "byte " << b;

    // Save Config writes the page's row; loading it back onto the page keeps every byte.
    const QString path = folder.filePath("tundel.CFG");
    setFileDialogHookForTests([&](QFileDialog&) { return path; });
    w.dispatch().commands().CommandSAVEFILE();
    ASSERT_TRUE(form1test::waitFor([&] { return rec.PageState == int(PageStateCode::CfgSaved); }, 5000))
        << messages.join("\n").toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    const QByteArray head = "dev=19;\nver=" + QByteArray::number(f.row) + ";\nverFw=";
    EXPECT_TRUE(saved.startsWith(head)) << saved.left(40).toStdString();
    EXPECT_TRUE(saved.endsWith(expected)) << "the saved image is the written one";
    c.setText(tn::kDeviceName, "Other");
    w.dispatch().commands().CommandLOADFILE();
    EXPECT_TRUE(form1test::waitFor([&] { return rec.PageState == int(PageStateCode::CfgLoaded); }, 5000))
        << messages.join("\n").toStdString();
    EXPECT_EQ(c.text(tn::kDeviceName), "Garage");
}

class Form1TundelDevices : public form1test::WindowTest<> {};

// A siren's output is stored as a siren and off whatever the image held, a keypad of the
// Tundel's own kind "1A" gets its row in the keypad grid and a temperature device ("13") its row
// in the temperature-device grid, and the temperature source chosen from its zone is stored.
TEST_F(Form1TundelDevices, SirenOutputsAndTheTundelsOwnKinds) {
    constexpr int kLayout = 10;  // C11
    devsim::SimHidBackend sim(devsim::createSimModel("tundel"));
    auto main = std::make_unique<ConfigStructureMAIN_Tundel>();
    auto bytes = [](QByteArray& a) { return std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(a.data()), std::size_t(a.size())); };
    {
        std::lock_guard lock(sim.mutex());
        QByteArray& image = sim.device().image;
        tundelImageToMain(kLayout, bytes(image), *main);
        const std::uint8_t siren[4] = {0x06, 0x11, 0x22, 0x33}, keypad[4] = {0x1A, 0x44, 0x55, 0x66};
        std::memcpy(main->Devices[1].Id, siren, 4);
        std::memcpy(main->Devices[2].Id, keypad, 4);
        // A temperature device with an NTC sensor (block byte 17 = 1, beta 3950 in bytes 3-4).
        const std::uint8_t thermometer[4] = {0x13, 0x77, 0x88, 0x99};
        std::memcpy(main->Devices[3].Id, thermometer, 4);
        auto* block = reinterpret_cast<std::uint8_t*>(&main->Devices[3]) + 8;
        block[3] = 3950 & 0xFF;
        block[4] = 3950 >> 8;
        block[17] = 1;
        // Zone 6 is the temperature device's; the panel's own sensor is the temperature source.
        main->Zones[5].Kind = 2;
        main->Zones[5].DeviceSlot = 3;
        main->TemperatureSource = 0;
        WirelessOutputRecord& out = main->Outputs[0];
        out.DeviceSlot = 1;
        out.Kind = 2;
        out.Type = 0;
        out.State = 0;
        tundelMainToImage(kLayout, *main, bytes(image));
        devsim::tundelSeal(image, kLayout);
    }
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.DeviceCode == 19; }, 20000))
        << messages.join("\n").toStdString();
    ASSERT_TRUE(form1test::waitFor([&] { return w.windowState().FlagReadOrWrite == 0; }, 8000));
    w.dispatch().commands().ShowUSBdeviceTab();
    DataTable* keypads = w.components().NewDataSet->table("Table27");
    ASSERT_NE(keypads, nullptr);
    ASSERT_EQ(keypads->rowCount(), 1);
    EXPECT_EQ(keypads->value(0, "DeviceIDtab").toString(), "1A445566");
    // The temperature device's row on the Temperature Sensor tab; a new beta is written.
    DataTable* temperatures = w.components().NewDataSet->table("Table35");
    ASSERT_NE(temperatures, nullptr);
    ASSERT_EQ(temperatures->rowCount(), 1);
    EXPECT_EQ(temperatures->value(0, "DeviceIdT35").toString(), "13778899");
    EXPECT_EQ(temperatures->value(0, "TempCfgT35").toString(), "NTC");
    EXPECT_EQ(temperatures->value(0, "TempBetaT35").toString(), "3950");
    auto* grid = w.findChild<QWidget*>("gridWirelessTemperatureDevices");
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->isHidden());
    temperatures->setValue(0, "TempBetaT35", QStringLiteral("4100"));
    // The temperature source offers "Disabled", the panel and the zones' temperature devices.
    WirelessPage* page = dynamic_cast<WirelessPanelFamily*>(w.family(devcode::Velmora))->builtPage();
    ASSERT_NE(page, nullptr);
    ControlAccess& c = page->controls();
    const QStringList sources = c.items(wn::kTempSource);
    ASSERT_GE(sources.size(), 3);
    EXPECT_EQ(sources[0], "Disabled");
    EXPECT_EQ(sources[1], "Tundel");
    EXPECT_EQ(c.index(wn::kTempSource), 1);
    ASSERT_TRUE(sources.contains("13778899")) << sources.join(",").toStdString();
    c.setIndex(wn::kTempSource, int(sources.indexOf("13778899")));

    const int before = [&] {
        std::lock_guard lock(sim.mutex());
        return sim.device().writesCommitted;
    }();
    w.dispatch().commands().CommandWRITE();
    ASSERT_TRUE(form1test::waitFor(
        [&] {
            std::lock_guard lock(sim.mutex());
            return sim.device().writesCommitted > before && rec.PageState == int(PageStateCode::WriteOk);
        },
        40000))
        << messages.join("\n").toStdString();
    ConfigStructureMAIN_Tundel written{};
    {
        std::lock_guard lock(sim.mutex());
        tundelImageToMain(kLayout, bytes(sim.device().image), written);
    }
    EXPECT_EQ(+written.Outputs[0].Type, 1);
    EXPECT_EQ(+written.Outputs[0].State, 8);
    EXPECT_EQ(+written.TemperatureSource, 5);
    const auto* was = reinterpret_cast<const std::uint8_t*>(&main->Devices[3]);
    const auto* now = reinterpret_cast<const std::uint8_t*>(&written.Devices[3]);
    EXPECT_EQ(now[8 + 3] | (now[8 + 4] << 8), 4100);
    for (int b = 0; b < 32; ++b) {
        if (b != 8 + 3 && b != 8 + 4) {
            EXPECT_EQ(was[b], now[b]) << "device record byte " << b;
        }
    }
}

// Selects a tab page and every tab page above it.
void selectTab(Form1& w, const char* name) {
    QWidget* page = w.findChild<QWidget*>(QString::fromLatin1(name));
    for (QWidget* p = page; p; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
            tabs->setCurrentWidget(p);
}

// The service-mode group of System > Management (row 3 on): the status poll sets its caption, the
// button switches the mode over USB; and the panel's answer to the supervision hand-off fills the
// lost-timeout box through the link's one "usernst:" reader.
TEST_F(Form1TundelDevices, ServiceModeAndTheSupervisionAnswer) {
    devsim::SimHidBackend sim(devsim::createSimModel("tundel"));
    auto model = [&]() -> devsim::TundelModel& { return static_cast<devsim::TundelModel&>(sim.device().model()); };
    {
        std::lock_guard lock(sim.mutex());
        model().serviceMode = true;
    }
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.DeviceCode == 19; }, 20000))
        << messages.join("\n").toStdString();
    ASSERT_TRUE(form1test::waitFor(
        [&] { return w.windowState().FlagReadOrWrite == 0 && !w.statusPump().timers().isActive(TimerId::FollowUp); },
        8000));
    w.dispatch().commands().ShowUSBdeviceTab();
    auto* family = dynamic_cast<WirelessPanelFamily*>(w.family(devcode::Velmora));
    ASSERT_NE(family, nullptr);
    ControlAccess& c = family->builtPage()->controls();
    EXPECT_EQ(c.text(tn::kServiceMode), "Enable Service Mode");
    w.components().handlers->commands.setDisplayMode(1);  // System is an advanced tab
    selectTab(w, "tpWirelessSystemManagement");
    auto* group = w.findChild<QWidget*>(tn::kServiceModeGroup);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->isVisible());
    // The tab's groups fit its width: nothing to scroll sideways to.
    QScrollArea* area = nullptr;
    for (QWidget* p = group; p && !area; p = p->parentWidget()) area = qobject_cast<QScrollArea*>(p);
    ASSERT_NE(area, nullptr);
    QTest::qWait(50);
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    // The poll asks the state; the device is in service mode.
    ASSERT_TRUE(form1test::waitFor([&] { return c.text(tn::kServiceMode) == "Disable Service Mode"; }, 8000))
        << messages.join("\n").toStdString();
    EXPECT_EQ(rec.ServiceMode, 1);
    auto* button = w.findChild<QAbstractButton*>(tn::kServiceMode);
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(form1test::waitFor([&] { return c.text(tn::kServiceMode) == "Enable Service Mode"; }, 8000));
    EXPECT_EQ(rec.ServiceMode, 0);
    EXPECT_EQ(w.windowState().FlagReadOrWrite, 0);
    {
        std::lock_guard lock(sim.mutex());
        EXPECT_TRUE(sim.device().receivedCommands().contains("servicemode:off"));
        EXPECT_FALSE(model().serviceMode);
    }

    // The answer to a supervision time-out write: the box shows the device's new value.
    selectTab(w, "tpWirelessMainSettings");
    c.setChecked(tn::kLostGrade2, true);
    w.windowState().FlagReadOrWrite = kActNstWrite;
    sim.injectLine("usernst:900000\r\n");
    ASSERT_TRUE(form1test::waitFor([&] { return c.text(tn::kLostSeconds) == "900"; }, 5000));
    EXPECT_TRUE(c.checked(tn::kLostCustom));
    EXPECT_EQ(w.windowState().FlagReadOrWrite, kActNone) << "the pending write is over";
    // An error answer leaves the box alone.
    sim.injectLine("usernst:Err\r\n");
    QTest::qWait(300);
    EXPECT_EQ(c.text(tn::kLostSeconds), "900");

    // The Temperature Sensor tab: the status poll's "Temp" answer shows the value cut at "."; the
    // refresh button is for the remote page (nothing happens over USB).
    selectTab(w, "tpWirelessPeripheralTemperature");
    ASSERT_TRUE(form1test::waitFor([&] { return c.text(tn::kTemperature) == "21 " + QString(QChar(0x25E6)) + "c"; }, 8000))
        << c.text(tn::kTemperature).toStdString();
    {
        std::lock_guard lock(sim.mutex());
        model().temperature = "T:1000";
    }
    ASSERT_TRUE(form1test::waitFor([&] { return c.text(tn::kTemperature) == "N/A"; }, 8000));
    EXPECT_TRUE(c.visible(tn::kTemperatureRefresh));
    messages.clear();
    w.findChild<QAbstractButton*>(tn::kTemperatureRefresh)->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

// From row 7 the event-log and GSM-level buttons ask the status gate first: the command waits for
// its answer; ":0" (GPRS active) shows state 64 and sends nothing more.
TEST_F(Form1TundelDevices, TheLogButtonsWaitForTheStatusGate) {
    devsim::SimHidBackend sim(devsim::createSimModel("tundel"));
    auto model = [&]() -> devsim::TundelModel& { return static_cast<devsim::TundelModel&>(sim.device().model()); };
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.DeviceCode == 19; }, 20000))
        << messages.join("\n").toStdString();
    auto idle = [&] {
        return form1test::waitFor(
            [&] { return w.windowState().FlagReadOrWrite == 0 && !w.statusPump().timers().isActive(TimerId::FollowUp); },
            15000);
    };
    ASSERT_TRUE(idle());
    w.dispatch().commands().ShowUSBdeviceTab();
    auto* family = dynamic_cast<WirelessPanelFamily*>(w.family(devcode::Velmora));
    ASSERT_NE(family, nullptr);
    WirelessPage* page = family->builtPage();
    ASSERT_NE(page, nullptr);
    auto commands = [&] {
        std::lock_guard lock(sim.mutex());
        return sim.device().receivedCommands();
    };
    auto clear = [&] {
        std::lock_guard lock(sim.mutex());
        sim.device().clearReceived();
    };
    struct Press {
        std::function<void()> press;
        QList<QByteArray> sent;  // the gate, then the waiting command
    };
    const Press presses[] = {
        {[&] { page->readEventLog(1); }, {"getgprscfgstatus", "geteventlog"}},
        {[&] { page->clearEventLog(0); }, {"getgprscfgstatus", "clearevents:1"}},
        {[&] { page->clearEventLog(2); }, {"getgprscfgstatus", "clearevents:3"}},
        {[&] { page->button104_Click(); }, {"getgprscfgstatus", "EXTCOMAND=5"}},
    };
    for (const Press& p : presses) {
        ASSERT_TRUE(idle());
        clear();
        p.press();
        ASSERT_TRUE(form1test::waitFor([&] { return commands().contains(p.sent.last()); }, 8000))
            << p.sent.last().toStdString() << " | " << commands().join(' ').toStdString();
        const QList<QByteArray> got = commands();
        EXPECT_LT(got.indexOf(p.sent.first()), got.indexOf(p.sent.last())) << got.join(' ').toStdString();
        // The clear and the GSM level wait for an answer the simulator does not give: end them.
        w.windowState().FlagReadOrWrite = 0;
        w.statusPump().timers().stop(TimerId::FollowUp);
        w.statusPump().pump().DevicePageStatus(true);
    }
    // GPRS is active: state 64, and the log is not read.
    {
        std::lock_guard lock(sim.mutex());
        model().gprsCfgStatus = 0;
    }
    ASSERT_TRUE(idle());
    clear();
    page->readEventLog(0);
    ASSERT_TRUE(form1test::waitFor([&] { return rec.PageState == int(PageStateCode::GprsActive); }, 8000))
        << rec.PageState;
    QTest::qWait(300);
    EXPECT_FALSE(commands().contains("geteventlog")) << commands().join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Panels, Form1Tundel,
                         ::testing::Values(Firmware{"tundel", 13, 10}, Firmware{"tundel-2.1", 8, 7},
                                           Firmware{"tundel-2.0", 5, 5}, Firmware{"tundel-1.0", 0, 0},
                                           Firmware{"tundel-bruvask", 13, 10}),
                         [](const auto& info) {
                             std::string name = info.param.model;
                             for (char& ch : name)
                                 if (ch == '-' || ch == '.') ch = '_';
                             return name;
                         });

} // namespace
