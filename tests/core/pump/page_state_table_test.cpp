// Every row of the page-state table through the real pump: text, busy/idle, progress and the
// follow-up each code starts.
#include "fake_pump.h"

#include <gtest/gtest.h>

namespace {

enum class Win { Leave, Idle, Busy };

struct CodeCase {
    int code;
    const char* text;   // status button text after " >> "; nullptr = no text shown
    Win window;
    bool progress;
    const char* sends;  // the line the code sends on record 0, nullptr = none
    int messages;       // message boxes (questions not counted)
};

constexpr CodeCase kCodes[] = {
    {1, "Writing Settings...", Win::Leave, true, nullptr, 0},
    {2, "Write OK", Win::Idle, false, nullptr, 0},
    {3, "Reading Settings...", Win::Busy, true, nullptr, 0},
    {4, "Read OK", Win::Idle, false, "clock\r", 0},
    {5, "Write ERROR", Win::Idle, false, nullptr, 0},
    {6, "No response received!", Win::Idle, false, nullptr, 0},
    {7, "Adding Wireless device ...", Win::Leave, false, nullptr, 0},
    {8, "Removing Wireless device ...", Win::Leave, false, nullptr, 0},
    {10, "Installation failed. Please try again.", Win::Idle, false, nullptr, 0},
    {11, "Wireless device is added successfully", Win::Idle, false, nullptr, 0},
    {12, "Wireless device is removed successfully", Win::Idle, false, nullptr, 0},
    {13, "Unable to uninstall. Please try again.", Win::Idle, false, nullptr, 0},
    {14, "--", Win::Leave, false, nullptr, 0},
    {16, "Clock is set.", Win::Idle, false, "clock\r", 0},
    {17, "Reading Database...", Win::Leave, true, nullptr, 0},
    {18, "Log File Clear OK", Win::Idle, false, nullptr, 0},
    {19, "--", Win::Idle, false, nullptr, 0},
    {20, "Read ERROR", Win::Idle, false, nullptr, 0},
    {21, "File .cfg is created successfully. ", Win::Leave, false, nullptr, 0},
    {22, "File .cfg is uploaded successfully. ", Win::Leave, false, nullptr, 0},
    {23, "Database Read OK", Win::Idle, false, nullptr, 0},
    {28, "Database Write OK", Win::Idle, false, nullptr, 0},
    {29, "Save OK.", Win::Idle, false, nullptr, 0},
    {30, "Database is uploaded from file.", Win::Idle, false, nullptr, 0},
    {32, "Reset To Default ...", Win::Leave, false, nullptr, 0},
    {33, nullptr, Win::Leave, false, "getdatadump\r", 0},
    {34, nullptr, Win::Leave, false, "getdatadump\r", 0},
    {36, "Clearing Log File...", Win::Busy, false, nullptr, 0},
    {37, "Log File Clear Error.", Win::Idle, false, nullptr, 0},
    {38, "Setting system clock...", Win::Leave, false, nullptr, 0},
    {39, "Set clock ERROR.", Win::Idle, false, nullptr, 0},
    {41, "Checking Audio files...", Win::Leave, false, nullptr, 0},
    {42, "Read OK", Win::Idle, false, nullptr, 0},
    {44, "Audio File Read OK", Win::Idle, false, nullptr, 0},
    {45, "Writing Audio File...", Win::Leave, true, nullptr, 0},
    {46, "Deleting Audio File...", Win::Leave, true, nullptr, 0},
    {47, "Audio File Write OK", Win::Idle, false, nullptr, 0},
    {48, "Audio File Delete OK", Win::Idle, false, nullptr, 0},
    {49, "Audio File Write ERROR", Win::Idle, false, nullptr, 0},
    {50, "Audio File Delete ERROR", Win::Idle, false, nullptr, 0},
    {51, "Reading Log File...", Win::Leave, true, nullptr, 0},
    {52, "Log File Read OK", Win::Idle, false, nullptr, 0},
    {53, "Reading Audio File...", Win::Leave, true, nullptr, 0},
    {54, " >> Read OK", Win::Idle, false, nullptr, 0},
    {55, "Receiving Log data...", Win::Leave, true, nullptr, 0},
    {56, "Log reading finished. New .csv file is created.", Win::Leave, true, nullptr, 0},
    {57, "Write WARNING", Win::Idle, false, nullptr, 0},
    {59, "Device is Locked", Win::Idle, false, nullptr, 0},
    {60, "Connection closed.", Win::Idle, false, nullptr, 0},
    {61, nullptr, Win::Leave, false, "getdatadump\r", 0},
    {62, "New iButton key Added", Win::Idle, false, nullptr, 0},
    {63, "Device Initializing...", Win::Busy, false, nullptr, 0},
    {64, "Can not proceed: GPRS is activated.", Win::Idle, false, nullptr, 1},
    {65, "Reset OK", Win::Idle, false, nullptr, 0},
    {67, "Testing Battery...", Win::Idle, false, nullptr, 0},
    {68, "Battery Test Completed", Win::Idle, false, nullptr, 0},
    {69, "Wireless Device Radar Refreshed", Win::Idle, false, nullptr, 0},
    {70, "Requesting firmware info", Win::Leave, false, nullptr, 0},
    {71, "Firmware Validation Failed", Win::Idle, false, nullptr, 1},
    {72, "--", Win::Idle, false, nullptr, 0},  // the question answered No
    {73, "--", Win::Idle, false, nullptr, 0},
    {74, "--", Win::Idle, false, nullptr, 1},
    {75, "--", Win::Idle, false, nullptr, 1},
    {76, "Firmware Validation Completed", Win::Idle, false, nullptr, 1},
    {77, "Installing", Win::Leave, true, nullptr, 0},
    {78, "Firmware Download Failed", Win::Idle, false, nullptr, 1},
    {80, "Reflashing", Win::Leave, true, nullptr, 0},
    {81, "Firmware Install Failed", Win::Idle, false, nullptr, 1},
    {82, "Firmware Upgrade OK", Win::Idle, false, nullptr, 1},
    {83, "Firmware Upgrade Failed", Win::Idle, false, nullptr, 1},
    {85, "Setting Device OFF", Win::Leave, false, nullptr, 1},
};

constexpr int kUnused[] = {9, 15, 24, 25, 26, 27, 31, 35, 40, 43, 58, 66, 79, 84};

} // namespace

TEST(PageStateTable, EveryCodeShowsItsTextWindowProgressAndFollowUp) {
    for (const CodeCase& c : kCodes) {
        SCOPED_TRACE(c.code);
        PumpRig rig;
        rig.rec().ConnState = 1;
        rig.view.interactive = (c.window != Win::Idle);  // start in the opposite state
        rig.view.statusText = "before";
        postPageState(rig.rec(), static_cast<PageStateCode>(c.code));
        rig.pump.timer8_Tick();

        if (c.text == nullptr) {
            EXPECT_EQ(rig.view.statusText, "before");
        } else {
            EXPECT_EQ(rig.view.statusText, QString(" >> ") + c.text);
            EXPECT_EQ(rig.view.progressShown, c.progress);
            EXPECT_EQ(rig.view.statusWidthPx, c.progress ? 293 : 395);
            EXPECT_EQ(rig.view.startBar[0], c.progress);
        }
        switch (c.window) {
        case Win::Leave: EXPECT_EQ(rig.view.busySwitches, 0); break;
        case Win::Idle: EXPECT_TRUE(rig.view.interactive); EXPECT_TRUE(rig.state.isTarvikActive); break;
        case Win::Busy: EXPECT_FALSE(rig.view.interactive); EXPECT_FALSE(rig.state.isTarvikActive); break;
        }
        if (c.sends) {
            ASSERT_FALSE(rig.services.sent.empty());
            EXPECT_EQ(rig.services.sent.front(), c.sends);
        } else {
            EXPECT_TRUE(rig.services.sent.empty());
        }
        EXPECT_EQ(static_cast<int>(rig.view.messages.size()), c.messages);
        EXPECT_EQ(rig.rec().StateChanged, 0);
        EXPECT_EQ(rig.rec().PendingActionCount, 0);
    }
}

TEST(PageStateTable, UnusedCodesDoNothing) {
    for (int code : kUnused) {
        PumpRig rig;
        rig.view.statusText = "before";
        postPageState(rig.rec(), static_cast<PageStateCode>(code));
        rig.pump.timer8_Tick();
        EXPECT_EQ(rig.view.statusText, "before") << code;
        EXPECT_EQ(rig.view.busySwitches, 0) << code;
        EXPECT_EQ(findPageStateRow(code), nullptr) << code;
    }
}

TEST(PageStateTable, FollowUpsOfTheStateCodes) {
    {   // Write OK takes the typed password over; on record 1 the remote link gets it too
        PumpRig rig;
        setFieldText(rig.rec(1).TypedPassword, "123456");
        rig.rec(1).SingleItemWrite = 2;
        postPageState(rig.rec(1), PageStateCode::WriteOk);
        rig.pump.timer8_Tick();
        EXPECT_EQ(fieldText(rig.rec(1).ActivePassword), "123456");
        EXPECT_EQ(rig.services.remotePassword, "123456");
        EXPECT_TRUE(rig.services.has("cloudWritten"));
        EXPECT_EQ(rig.rec(1).SingleItemWrite, 0);
    }
    {   // Read OK: clock refresh armed for 60 s, device information refreshed, menus disabled
        PumpRig rig;
        postPageState(rig.rec(), PageStateCode::ReadOk);
        rig.pump.timer8_Tick();
        EXPECT_TRUE(rig.timers.isActive(TimerId::ClockRefresh));
        EXPECT_EQ(rig.timers.interval(TimerId::ClockRefresh), 60000);
        EXPECT_TRUE(rig.services.has("deviceInfo"));
        EXPECT_FALSE(rig.view.languageMenus);
        EXPECT_EQ(rig.view.configAvailable[0], 1);
    }
    {   // Read OK of a device-window model sends no clock request
        PumpRig rig;
        rig.rec().PageDeviceCode = 17;
        postPageState(rig.rec(), PageStateCode::ReadOk);
        rig.pump.timer8_Tick();
        EXPECT_TRUE(rig.services.sent.empty());
    }
    {   // 33 on record 0: purpose 2, dump read with a 2000 ms watchdog; on record 1 the remote read
        PumpRig rig;
        postPageState(rig.rec(), PageStateCode::RereadAfterAdd);
        postPageState(rig.rec(1), PageStateCode::RereadAfterRemove);
        rig.pump.timer8_Tick();
        EXPECT_EQ(rig.rec().ReadPurpose, 2);
        EXPECT_EQ(rig.state.FlagReadOrWrite, 1);
        EXPECT_EQ(rig.timers.interval(TimerId::ReadWatchdog), 2000);
        EXPECT_TRUE(rig.timers.isActive(TimerId::ReadWatchdog));
        EXPECT_EQ(rig.services.remoteReads, std::vector<int>{3});
    }
    {   // 61 re-reads on record 0 only
        PumpRig rig;
        postPageState(rig.rec(1), PageStateCode::IButtonReread);
        rig.pump.timer8_Tick();
        EXPECT_TRUE(rig.services.remoteReads.empty());
        EXPECT_EQ(rig.rec(1).ReadPurpose, 0);
    }
    {   // wireless outcomes clear the purpose and tell the wireless window
        PumpRig rig;
        rig.rec().ReadPurpose = 2;
        postPageState(rig.rec(), PageStateCode::WirelessAdded);
        rig.pump.timer8_Tick();
        EXPECT_EQ(rig.rec().ReadPurpose, 0);
        EXPECT_TRUE(rig.services.has("add:ok"));
    }
    {   // 60 is not copied to the connection log; the others are
        PumpRig rig;
        postPageState(rig.rec(), PageStateCode::ConnectionClosed);
        rig.pump.timer8_Tick();
        EXPECT_TRUE(rig.view.log[0].empty());
        EXPECT_TRUE(rig.services.has("wizardLost"));
        EXPECT_TRUE(rig.services.has("wirelessLost"));
        postPageState(rig.rec(), PageStateCode::ReadError);
        rig.pump.timer8_Tick();
        EXPECT_EQ(rig.view.log[0], std::vector<QString>{"Read ERROR"});
    }
    {   // 63 is busy only while a device page is shown
        PumpRig rig;
        rig.view.pageShown = false;
        postPageState(rig.rec(), PageStateCode::DeviceInitializing);
        rig.pump.timer8_Tick();
        EXPECT_EQ(rig.view.busySwitches, 0);
    }
}

TEST(PageStateTable, ActionCodesAreExactlyTheRowsWithEffects) {
    for (const PageStateRow& row : pageStateRows())
        EXPECT_EQ(isActionCode(row.code), row.effect != StateEffect::None) << toInt(row.code);
    for (int code : {33, 34, 61, 72, 73, 74, 75, 76, 77, 80}) EXPECT_TRUE(isActionCode(static_cast<PageStateCode>(code)));
    for (int code : {1, 3, 14, 19, 21}) EXPECT_FALSE(isActionCode(static_cast<PageStateCode>(code)));
}
