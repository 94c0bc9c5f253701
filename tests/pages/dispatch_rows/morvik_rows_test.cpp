#include "pages/dispatch_rows/morvik_rows.h"

#include "core/device_code.h"
#include "core/dispatch/device_commands.h"
#include "core/dispatch/fake_dispatch_host.h"
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/common/layout_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

class MorvikRows : public ::testing::Test {
protected:
    MorvikRows() {
        buf->reset();
        registerMorvikRows(table, mctx);
    }
    DevicePageRecord& usb() { return buf->records[0]; }

    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<ConfigStructureMAIN_Morvik> main = std::make_unique<ConfigStructureMAIN_Morvik>();
    FakePageHost pageHost;
    FakeSections sections;
    MorvikContext mctx{*buf, *main, pageHost, sections};
    FakeDispatchHost host;
    FakeTimers timers;
    MainWindowState state;
    DispatchTable table;
    DeviceCommands cmd{host, *buf, state, timers, table};
};

} // namespace

TEST_F(MorvikRows, TheMorvikEntryPointsAreRegistered) {
    const auto missing = table.notAvailableRoutines();
    for (const char* name : {"7: morvik_VarOut", "7: ConfigToDataBufMorvik", "7: save_config_Morvik",
                             "7: load_config_Morvik"})
        EXPECT_EQ(std::count(missing.begin(), missing.end(), name), 0) << name;
    // Still waiting for the Morvik page and the alarm-panel validation.
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "7: morvik_page"), 1);
    EXPECT_EQ(std::count(missing.begin(), missing.end(), "7: TalvaneConfigValidation"), 1);
}

TEST_F(MorvikRows, LeavingAndShowingThePageKeepsTheImageInTheRecord) {
    usb().DeviceCode = usb().PageDeviceCode = devcode::Morvik;
    usb().ConnState = 1;
    usb().ConfigPresent = 1;
    usb().LayoutIndex = 18;
    std::memset(main.get(), 0, sizeof(*main));
    main->ExitDelay = 45;

    // Home builds the layout from MAIN into the record's image.
    cmd.CommandHOME();
    const std::size_t size = *morvikLayoutSize(18);
    EXPECT_EQ(readLe32(usb().ConfigImage + size - 4), kMorvikMarker);
    EXPECT_EQ(sections.saves, 1);

    // Showing the page again reads that image back into MAIN.
    main->ExitDelay = 0;
    usb().AnnouncedSize = int(size);
    sections.loads = 0;
    cmd.ShowUSBdeviceTab();
    EXPECT_EQ(main->ExitDelay, 45);
    EXPECT_EQ(sections.loads, 1);
    EXPECT_EQ(usb().ReadPurpose, 1);
}
