/*
 * Checks that the Velmora and Sokira rows plug into the dispatch table and that device commands
 * reach them through it. The fixture builds a shared buffer, a MAIN structure for either device
 * and a command object over fakes, then registers both sets of rows in one table. The tests
 * inspect the table itself, or run commands and watch the record, MAIN and the save and load
 * counters.
 */
#include "pages/dispatch_rows/wireless_rows.h"

#include "core/dispatch/device_commands.h"
#include "core/dispatch/fake_dispatch_host.h"
#include "pages/alarm_panels/fake_page_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct Sections : WirelessSections {
    int saves = 0, loads = 0;
    void saveAll() override { ++saves; }
    void loadAll(int) override { ++loads; }
};

class WirelessRows : public ::testing::Test {
protected:
    // The table is still empty when cmd is built from it; the rows go in here, once the members
    // exist and before a test runs a command.
    WirelessRows() {
        buf->reset();
        registerVelmoraRows(table, vctx);
        registerSokiraRows(table, sctx);
    }
    DevicePageRecord& usb() { return buf->records[0]; }

    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<ConfigStructureMAIN_Velmora> vmain = std::make_unique<ConfigStructureMAIN_Velmora>();
    std::unique_ptr<ConfigStructureMAIN_Sokira> smain = std::make_unique<ConfigStructureMAIN_Sokira>();
    FakePageHost pageHost;
    Sections sections;
    // The contexts are built from the buffer, the MAIN structures, the page host and the sections,
    // so they must stay declared below them: members are initialised in declaration order.
    VelmoraContext vctx{*buf, *vmain, pageHost, sections};
    SokiraContext sctx{*buf, *smain, pageHost, sections};
    FakeDispatchHost host;
    FakeTimers timers;
    MainWindowState state;
    DispatchTable table;
    DeviceCommands cmd{host, *buf, state, timers, table};
};

TEST_F(WirelessRows, TheEntryPointsOfBothCodesAreRegistered) {
    // The list names routines that have no function yet, so a count of 0 means registered and 1
    // means still open.
    const auto missing = table.notAvailableRoutines();
    for (const char* name : {"6: GetConfig_Velmora", "6: ConfigToDataBufVelmora", "6: save_config_Velmora",
                             "6: load_config_Velmora", "6: QuentaConfigValidation", "16: GetConfig_Sokira",
                             "16: ConfigToDataBufSokira", "16: save_config_Sokira", "16: load_config_Sokira",
                             "16: QuentaConfigValidation"})
        EXPECT_EQ(std::count(missing.begin(), missing.end(), name), 0) << name;
    // The pages come later.
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "6: velmora_page"), 1);
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "16: sokira_page"), 1);
}

TEST_F(WirelessRows, LeavingAndShowingThePageKeepsTheImageAndANeverKeptImageChangesNothing) {
    usb().DeviceCode = usb().PageDeviceCode = 16;
    usb().ConnState = 1;
    usb().LayoutIndex = 3;

    // Nothing kept yet: showing the page leaves MAIN as it is, and MAIN is not written.
    smain->AlarmDelay = 120;
    cmd.ShowUSBdeviceTab();
    EXPECT_EQ(smain->AlarmDelay, 120);
    EXPECT_EQ(sections.loads, 0);
    DispatchContext c = cmd.contextFor(kUsbRecord);
    EXPECT_FALSE(table.row(16).validate.fn(c));

    // Home builds the layout from MAIN into the record's image; showing reads it back.
    usb().ConfigPresent = 1;
    cmd.CommandHOME();
    EXPECT_EQ(sections.saves, 1);
    // MAIN is cleared first, so the 120 checked below can come only from the image that HOME kept.
    smain->AlarmDelay = 0;
    cmd.ShowUSBdeviceTab();
    EXPECT_EQ(smain->AlarmDelay, 120);
    EXPECT_TRUE(table.row(16).validate.fn(c));
}

} // namespace
