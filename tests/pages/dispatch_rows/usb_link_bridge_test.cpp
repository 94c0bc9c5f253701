#include "pages/dispatch_rows/usb_link_bridge.h"

#include "core/device_code.h"
#include "core/dispatch/fake_dispatch_host.h"
#include "link/usb/usb_test_support.h"
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/dispatch_rows/morvik_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

struct Bridge : ::testing::Test {
    static void SetUpTestSuite() {
        static int argc = 1;
        static char arg0[] = "tarvik_pages_dispatch_rows_tests";
        static char* argv[] = {arg0, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
    Bridge() {
        registerMorvikRows(table, mctx);
        wireUsbLinkHooks(host, *rig.usbLink);
        connectDispatchToUsbLink(*rig.usbLink, table, cmd);
        rig.step(5);
        auto& r = rig.rec();
        r.DeviceCode = r.PageDeviceCode = devcode::Morvik;
        r.ConnState = 1;
        r.ConfigPresent = 1;
        r.LayoutIndex = 18;
        std::memset(main.get(), 0, sizeof(*main));
    }

    usbtest::LinkRig rig;
    std::unique_ptr<ConfigStructureMAIN_Morvik> main = std::make_unique<ConfigStructureMAIN_Morvik>();
    FakePageHost pageHost;
    FakeSections sections;
    MorvikContext mctx{*rig.buf, *main, pageHost, sections};
    HookDispatchHost host;
    FakeTimers timers;
    MainWindowState state;
    DispatchTable table;
    DeviceCommands cmd{host, *rig.buf, state, timers, table};
    QStringList messages;
};

} // namespace

TEST_F(Bridge, WriteWithoutItsValidationStopsBeforeSending) {
    host.message = [&](const QString& t, const QString&, MsgIcon) { messages << t; };
    cmd.CommandWRITE();
    rig.settle();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Morvik: this function is not available yet in this version of Tarvik.");
    EXPECT_EQ(rig.rec().PageState, toInt(PageStateCode::WriteWarning));
    EXPECT_EQ(rig.count("writeiapbuf"), 0);
}

TEST_F(Bridge, WriteBuildsTheMorvikLayoutAndSendsItThroughTheLink) {
    table.registerCheck(devcode::Morvik, "TalvaneConfigValidation", [](DispatchContext&) { return true; });
    cmd.CommandWRITE();
    rig.settle();
    const QList<QByteArray> sent = rig.commands();
    // The layout's lines, 16 bytes each, then the write command (the simulator drops the CR).
    const auto firstPfw = std::find_if(sent.begin(), sent.end(), [](const QByteArray& c) { return c.startsWith("PFW:"); });
    ASSERT_NE(firstPfw, sent.end());
    EXPECT_TRUE(firstPfw->startsWith("PFW:0>16<"));
    EXPECT_EQ(int(std::count_if(sent.begin(), sent.end(), [](const QByteArray& c) { return c.startsWith("PFW:"); })),
              int((*morvikLayoutSize(18) + 15) / 16));
    EXPECT_EQ(sent.back(), "writeiapbuf");
    EXPECT_EQ(sections.saves, 1);
}

TEST_F(Bridge, ReadStartsWithTheVersionRequest) {
    cmd.CommandREAD();
    rig.settle();
    EXPECT_GE(rig.count("getvertion"), 1);
    EXPECT_EQ(rig.rec().ReadPurpose, 1);
}
