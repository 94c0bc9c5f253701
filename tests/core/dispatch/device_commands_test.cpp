#include "core/device_code.h"
#include "core/dispatch/device_commands.h"

#include "core/dispatch/fake_dispatch_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace dispatch_text;

namespace {

class Commands : public ::testing::Test {
protected:
    Commands() : buf(std::make_unique<SharedBuffer>()), cmd(host, *buf, state, timers, table) { buf->reset(); }

    DevicePageRecord& usb() { return buf->records[0]; }
    // A USB device of the given model, connected and shown.
    void connected(std::uint8_t code, int layout = 0) {
        usb().DeviceCode = code;
        usb().PageDeviceCode = code;
        usb().LayoutIndex = layout;
        usb().ConnState = 1;
    }
    // Records the calls of every routine registered through it.
    void track(std::uint8_t code, const char* name) {
        ASSERT_TRUE(table.registerAction(code, name, [this, name](DispatchContext& c) {
            calls.push_back(std::string(name) + "@" + std::to_string(c.record));
        })) << name;
    }

    FakeDispatchHost host;
    FakeTimers timers;
    MainWindowState state;
    DispatchTable table;
    std::unique_ptr<SharedBuffer> buf;
    DeviceCommands cmd;
    std::vector<std::string> calls;
};

} // namespace

TEST_F(Commands, PreconditionsShowTheirMessages) {
    struct Case {
        const char* what;
        std::uint8_t code;
        int connState;
        int configPresent;
        int layout;
        void (DeviceCommands::*command)();
        const char* text;
        const char* title;
    };
    const Case cases[] = {
        {"save without configuration", devcode::Morvik, 1, 0, 0, &DeviceCommands::CommandSAVEFILE, kNoConfiguration, "Warning"},
        {"save offline page", devcode::Morvik, 0, 0, 0, &DeviceCommands::CommandSAVEFILE, kNoConfiguration, "Warning"},
        {"save on code 11", 11, 1, 1, 0, &DeviceCommands::CommandSAVEFILE, kUnknownSave, "Error"},
        {"save on the start page", 0, 1, 1, 0, &DeviceCommands::CommandSAVEFILE, kUnknownSave, "Error"},
        {"load on code 11", 11, 1, 1, 0, &DeviceCommands::CommandLOADFILE, kUnknownLoad, "Error"},
        {"load on code 20", 20, 0, 0, 0, &DeviceCommands::CommandLOADFILE, kUnknownLoad, "Error"},
        {"load on code 23", 23, 0, 0, 0, &DeviceCommands::CommandLOADFILE, kUnknownLoad, "Error"},
        {"write unconnected", devcode::Morvik, 0, 1, 0, &DeviceCommands::CommandWRITE, kNotConnected, "Information"},
        {"get log unconnected", devcode::Morvik, 2, 1, 0, &DeviceCommands::CommandLOGREAD, kNotConnected, "Information"},
        {"clear log unconnected", devcode::Lorvik, 0, 1, 0, &DeviceCommands::CommandLOGDELETE, kNotConnected, "Information"},
        {"clock unconnected", devcode::Morvik, 0, 1, 0, &DeviceCommands::CommandCLOCK, kNotConnected, "Information"},
        {"disconnect unconnected", devcode::Morvik, 2, 1, 0, &DeviceCommands::CommandDISCON, kNotConnected, "Information"},
        {"Tundel log before layout 7", devcode::Tundel, 1, 1, 6, &DeviceCommands::CommandLOGREAD, kOptionNotAvailable, "Information"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.messages.clear();
        host.sent.clear();
        usb().DeviceCode = usb().PageDeviceCode = c.code;
        usb().ConnState = c.connState;
        usb().ConfigPresent = c.configPresent;
        usb().LayoutIndex = c.layout;
        (cmd.*c.command)();
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, c.text);
        EXPECT_EQ(host.messages[0].title, c.title);
        EXPECT_TRUE(host.sent.isEmpty());
    }
}

TEST_F(Commands, SaveWithoutConfigurationUsesTheErrorIcon) {
    connected(devcode::Morvik);
    cmd.CommandSAVEFILE();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].icon, MsgIcon::Error);
}

TEST_F(Commands, FileCommandsRunTheRoutinesOfThePageShown) {
    track(devcode::Zerkin, "save_config_zerkin");
    track(devcode::Zerkin, "load_config_zerkin");
    usb().DeviceCode = devcode::Morvik;  // the page decides, not the device
    usb().PageDeviceCode = devcode::Zerkin;
    usb().ConfigPresent = 1;
    cmd.CommandSAVEFILE();
    cmd.CommandLOADFILE();
    EXPECT_EQ(calls, (std::vector<std::string>{"save_config_zerkin@0", "load_config_zerkin@0"}));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(Commands, TundelFromLayoutFiveAsksForTheBruvaskStatusBeforeWriting) {
    track(devcode::Tundel, "WriteSettingsToDevice");
    connected(devcode::Tundel, 5);
    cmd.CommandWRITE();
    EXPECT_EQ(host.sent, QList<QByteArray>{"getbruvaskstatus\r"});
    EXPECT_EQ(state.FlagReadOrWrite, 24);
    ASSERT_EQ(timers.starts.size(), 1u);
    EXPECT_EQ(timers.starts[0], std::make_pair(TimerId::RequestBusy, 500));
    EXPECT_TRUE(calls.empty());  // the pending action 24 decides later
    EXPECT_EQ(state.writeDelay, 18);

    // Below layout 5 the write runs at once.
    host.sent.clear();
    timers.starts.clear();
    usb().LayoutIndex = 4;
    usb().AnnouncedSize = 4096;
    cmd.CommandWRITE();
    EXPECT_TRUE(host.sent.isEmpty());
    EXPECT_EQ(calls, std::vector<std::string>{"WriteSettingsToDevice@0"});
    EXPECT_EQ(host.writeProgressMax, 4096);  // the bar at 0 of the image size, the writing text
}

// A family's registered rule joins the starting ones; one of the same code and starting layout
// replaces its rule, the others stay.
TEST_F(Commands, RegisteredPreWriteRulesJoinAndReplaceTheStartingOnes) {
    EXPECT_EQ(table.preWriteRules().size(), std::size(kPreWriteRules));
    table.registerPreWriteRule({devcode::Sokira, 2, PreWriteKind::BruvaskStatus, kActPreWriteCheck,
                                TimerId::WritePacing, 300});
    table.registerPreWriteRule({devcode::Tundel, 5, PreWriteKind::BruvaskStatus, kActPreWriteCheck,
                                TimerId::RequestBusy, 800});
    EXPECT_EQ(table.preWriteRules().size(), std::size(kPreWriteRules) + 1);

    struct Case {
        std::uint8_t code;
        int layout;
        const char* sent;  // nullptr: the write runs at once
        TimerId timer;
        int ms;
    };
    const Case cases[] = {
        {devcode::Sokira, 2, "getbruvaskstatus\r", TimerId::WritePacing, 300},
        {devcode::Sokira, 1, nullptr, TimerId::WritePacing, 0},
        {devcode::Tundel, 5, "getbruvaskstatus\r", TimerId::RequestBusy, 800},  // replaced
        {devcode::Talvane, 9, "iButton:1234\r", TimerId::WritePacing, 500},     // kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code) * 100 + c.layout);
        track(c.code, "WriteSettingsToDevice");
        host.sent.clear();
        timers.starts.clear();
        calls.clear();
        state.FlagReadOrWrite = 0;
        connected(c.code, c.layout);
        cmd.CommandWRITE();
        if (!c.sent) {
            EXPECT_TRUE(host.sent.isEmpty());
            EXPECT_EQ(calls, std::vector<std::string>{"WriteSettingsToDevice@0"});
            continue;
        }
        EXPECT_EQ(host.sent, QList<QByteArray>{c.sent});
        ASSERT_EQ(timers.starts.size(), 1u);
        EXPECT_EQ(timers.starts[0], std::make_pair(c.timer, c.ms));
        EXPECT_TRUE(calls.empty());
    }
}

TEST_F(Commands, TalvaneFromLayoutNineSendsTheIButtonPreCommand) {
    track(devcode::Talvane, "WriteSettingsToDevice");
    bool option = false;
    table.registerCheck(devcode::Talvane, "talvane_IButtonOption",
                        [&](DispatchContext&) { return option; });
    struct Case { int layout; bool option; const char* line; };
    const Case cases[] = {{9, false, "iButton:1234\r"}, {12, true, "iButton:1234;5678\r"}, {8, true, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        host.sent.clear();
        timers.starts.clear();
        calls.clear();
        state.FlagReadOrWrite = 0;
        option = c.option;
        connected(devcode::Talvane, c.layout);
        cmd.CommandWRITE();
        if (c.line == nullptr) {
            EXPECT_TRUE(host.sent.isEmpty());
            EXPECT_EQ(calls.size(), 1u);
            continue;
        }
        EXPECT_EQ(host.sent, QList<QByteArray>{c.line});
        EXPECT_EQ(state.FlagReadOrWrite, 18);
        ASSERT_EQ(timers.starts.size(), 1u);
        EXPECT_EQ(timers.starts[0], std::make_pair(TimerId::WritePacing, 500));
        EXPECT_TRUE(calls.empty());
    }
}

TEST_F(Commands, PreCommandsNeedTheUsbDevice) {
    track(devcode::Tundel, "WriteSettingsToDevice");
    connected(devcode::Tundel, 6);
    host.hid = false;  // a legacy connection of the record without the HID device
    cmd.CommandWRITE();
    EXPECT_TRUE(host.sent.isEmpty());
    EXPECT_EQ(calls, std::vector<std::string>{"WriteSettingsToDevice@0"});
}

TEST_F(Commands, LockedConfigurationReidentifiesBeforeWriting) {
    track(devcode::Tundel, "WriteSettingsToDevice");
    connected(devcode::Tundel, 6);
    usb().ConfigLockTimeout = 1;
    cmd.CommandWRITE();
    EXPECT_EQ(host.sent, QList<QByteArray>{"getvertion\r"});
    EXPECT_EQ(timers.starts.back(), std::make_pair(TimerId::ReadWatchdog, 3000));
    ASSERT_TRUE(host.followUp);
    // The identification clears the lock and runs the write, which still asks first.
    usb().ConfigLockTimeout = 0;
    host.followUp();
    EXPECT_EQ(host.sent.back(), "getbruvaskstatus\r");
}

TEST_F(Commands, LegacyWritesClearTheChangeMarkFirst) {
    track(devcode::Gandor, "gandor_write_settings");
    connected(devcode::Gandor);
    state.ValueChangeAuto = 1;
    cmd.CommandWRITE();
    EXPECT_EQ(state.ValueChangeAuto, 0);
    EXPECT_EQ(calls, std::vector<std::string>{"gandor_write_settings@0"});
}

TEST_F(Commands, EventLogCommandsByModel) {
    struct Case {
        std::uint8_t code;
        int layout;
        bool clear;
        const char* line;
        int flag;  // -1: unchanged
        TimerId timer;
        int ms;
        bool busy;
    };
    const Case cases[] = {
        {devcode::Morvik, 0, false, "ropen:system.log\r", 4, TimerId::FollowUp, 10000, true},
        {devcode::Talvane, 0, true, "clearsystemlog\r", 6, TimerId::FollowUp, 60000, true},
        {devcode::Zerkin, 0, false, "ropen:system.log\r", 4, TimerId::FollowUp, 10000, true},
        {devcode::Lorvik, 0, false, "ropen:system.log\r", 4, TimerId::FollowUp, 10000, true},
        {devcode::Dustan, 0, true, "clearlog\r", -1, TimerId::FollowUp, 60000, true},
        {devcode::Tundel, 7, false, "getgprscfgstatus\r", 4, TimerId::RequestBusy, 1000, false},
        {devcode::Tundel, 9, true, "getgprscfgstatus\r", 6, TimerId::RequestBusy, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + (c.clear ? " clear" : " read"));
        host.sent.clear();
        timers.starts.clear();
        state.FlagReadOrWrite = 99;
        host.busy = false;
        connected(c.code, c.layout);
        c.clear ? cmd.CommandLOGDELETE() : cmd.CommandLOGREAD();
        EXPECT_EQ(host.sent, QList<QByteArray>{c.line});
        EXPECT_EQ(state.FlagReadOrWrite, c.flag < 0 ? 99 : c.flag);
        ASSERT_EQ(timers.starts.size(), 1u);
        EXPECT_EQ(timers.starts[0], std::make_pair(c.timer, c.ms));
        EXPECT_EQ(host.busy, c.busy);
    }
}

TEST_F(Commands, EventLogNotSentArmsNothing) {
    connected(devcode::Morvik);
    host.hid = false;
    cmd.CommandLOGREAD();
    EXPECT_TRUE(timers.starts.empty());
    EXPECT_FALSE(host.busy);
    EXPECT_EQ(state.FlagReadOrWrite, 0);
}

TEST_F(Commands, RemoteRecordAsksTheRemoteLink) {
    auto& remote = buf->records[1];
    remote.DeviceCode = remote.PageDeviceCode = devcode::Morvik;
    remote.ConnState = 1;
    cmd.ShowTCPdeviceTab(1);
    ASSERT_EQ(state.SelectedDevicePage, 1);
    cmd.CommandLOGDELETE();
    EXPECT_EQ(host.remoteLogs, std::vector<bool>{true});
    EXPECT_TRUE(host.sent.isEmpty());
    cmd.CommandDISCON();
    EXPECT_TRUE(host.stoppedRemote);
    EXPECT_EQ(remote.ConnState, 1);
}

TEST_F(Commands, ReadKinds) {
    // A: ReadPurpose 1 and the read start for the shown record.
    connected(devcode::Morvik);
    cmd.CommandREAD();
    EXPECT_EQ(usb().ReadPurpose, 1);
    EXPECT_EQ(host.reads, std::vector<int>{0});
    // B: the read start without ReadPurpose.
    usb().ReadPurpose = 0;
    connected(devcode::Lorvik);
    cmd.CommandREAD();
    EXPECT_EQ(usb().ReadPurpose, 0);
    EXPECT_EQ(host.reads.size(), 2u);
}

TEST_F(Commands, VelmoraWithoutHidReadsTheLegacyDiskAsQuenta) {
    track(devcode::Quenta, "quenta_page");
    track(devcode::Quenta, "quenta_read_settings");
    usb().PageDeviceCode = devcode::Velmora;
    host.hid = false;
    cmd.CommandREAD();
    EXPECT_EQ(host.lastMessage(), kNotConnected);
    EXPECT_TRUE(calls.empty());

    host.disk = true;
    host.messages.clear();
    cmd.CommandREAD();
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(calls, (std::vector<std::string>{"quenta_page@0", "quenta_read_settings@0"}));
    EXPECT_TRUE(host.reads.empty());
}

TEST_F(Commands, ShowingTheUsbPageCopiesTheImageBeforeTheShowRoutine) {
    int seenByte = -1, seenLoading = -1;
    track(devcode::Morvik, "morvik_page");
    table.registerAction(devcode::Morvik, "morvik_VarOut", [&](DispatchContext& c) {
        seenByte = c.buffer.ReceiveArea[100];
        seenLoading = c.commands.FlLoadingConfig;
    });
    connected(devcode::Morvik);
    usb().ConfigImage[100] = 0x5A;
    cmd.ShowUSBdeviceTab();
    EXPECT_EQ(calls, std::vector<std::string>{"morvik_page@0"});
    EXPECT_EQ(seenByte, 0x5A);
    EXPECT_EQ(seenLoading, 1);
    EXPECT_EQ(cmd.FlLoadingConfig, 0);
    EXPECT_EQ(host.loading, (std::vector<int>{1, 0}));
    EXPECT_EQ(usb().ReadPurpose, 1);
    ASSERT_TRUE(host.menu);
    EXPECT_TRUE(host.menu->deviceInfo);
}

TEST_F(Commands, RemotePageShowsTheImageOnlyWithAConfiguration) {
    int shows = 0;
    track(devcode::Lorvik, "lorvik_page");
    table.registerAction(devcode::Lorvik, "lorvik_VarOut", [&](DispatchContext&) { ++shows; });
    auto& remote = buf->records[1];
    remote.DeviceCode = devcode::Lorvik;
    cmd.ShowTCPdeviceTab(1);
    EXPECT_EQ(shows, 0);
    remote.ConfigPresent = 1;
    cmd.ShowTCPdeviceTab(1);
    EXPECT_EQ(shows, 1);
    // Models the remote page cannot show open nothing.
    calls.clear();
    remote.DeviceCode = devcode::Quenta;
    track(devcode::Quenta, "quenta_page");
    cmd.ShowTCPdeviceTab(1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Commands, HomeKeepsTheEditsInTheRecordAndShowsTheStartPage) {
    table.registerBuild(devcode::Morvik, "ConfigToDataBufMorvik", [](DispatchContext& c) {
        c.rec().ConfigImage[0] = 0x77;
        return 4000;
    });
    connected(devcode::Morvik);
    usb().ConfigPresent = 1;
    buf->records[1].PageDeviceCode = devcode::Lorvik;
    cmd.CommandHOME();
    EXPECT_EQ(usb().ConfigImage[0], 0x77);
    EXPECT_EQ(usb().PageDeviceCode, 0);
    EXPECT_EQ(buf->records[1].PageDeviceCode, 0);
    EXPECT_EQ(host.hiddenFor, devcode::Morvik);
    EXPECT_EQ(host.shellShown, 1);
    ASSERT_TRUE(host.menu);
    EXPECT_FALSE(host.menu->optionsMenu);
    EXPECT_TRUE(host.menu->startPage);
    EXPECT_TRUE(host.status.isEmpty());
}

TEST_F(Commands, LeavingALegacyPageCopiesTheTransmitArea) {
    track(devcode::Holmira, "holmira_VarIn");
    connected(devcode::Holmira);
    buf->TransmitArea[10] = 0x42;
    cmd.SaveConfigAndPrepareForNew(0, devcode::Holmira);
    EXPECT_EQ(usb().ConfigImage[10], 0);  // no configuration: nothing to keep
    EXPECT_TRUE(calls.empty());
    usb().ConfigPresent = 1;
    cmd.SaveConfigAndPrepareForNew(0, devcode::Holmira);
    EXPECT_EQ(calls, std::vector<std::string>{"holmira_VarIn@0"});
    EXPECT_EQ(usb().ConfigImage[10], 0x42);
}

TEST_F(Commands, DisconnectMarksTheRecordAndPostsAbandoned) {
    connected(devcode::Morvik);
    setFieldText(usb().FwVersionText, "7.16");
    usb().ConfigPresent = 1;
    usb().ConfigLockTimeout = 1;
    cmd.CommandDISCON();
    EXPECT_EQ(usb().ConnState, 2);
    EXPECT_EQ(usb().ConfigLockTimeout, 0) << "a lock ends with the connection";
    EXPECT_EQ(usb().PageState, toInt(PageStateCode::Abandoned));
    EXPECT_EQ(usb().StateChanged, 1);
    EXPECT_EQ(host.lastMessage(), kDisconnected);
    ASSERT_TRUE(host.indication);
    EXPECT_EQ(host.indication->connState, 2);
    EXPECT_EQ(host.indication->fwVersion, "7.16");
    EXPECT_TRUE(host.indication->hasConfig);
}

TEST_F(Commands, ClockWaitsForTheMavletModem) {
    connected(devcode::Mavlet);
    host.mavletClock = false;
    cmd.CommandCLOCK();
    EXPECT_EQ(host.lastMessage(), kMavletClock);
    host.mavletClock = true;
    cmd.CommandCLOCK();
    EXPECT_EQ(host.lastMessage(), "clock window");
}

TEST_F(Commands, MenuSets) {
    const MenuSet start = cmd.CommandMeniu(0);
    EXPECT_FALSE(start.optionsMenu);
    EXPECT_TRUE(start.startPage && start.setup && start.update && start.helpBySetting);
    EXPECT_FALSE(start.backToControlCenter || start.deviceActivity || start.deviceInfo);

    const MenuSet tundel = cmd.CommandMeniu(devcode::Tundel);
    EXPECT_TRUE(tundel.optionsMenu && tundel.quickStartButton && tundel.quickStartGuide);
    EXPECT_TRUE(tundel.firmwareCheck && tundel.deviceInfo && tundel.getLog && tundel.files);
    EXPECT_FALSE(tundel.startPage || tundel.sms || tundel.diagnosticTool);

    const MenuSet talvane = cmd.CommandMeniu(devcode::Talvane);
    EXPECT_TRUE(talvane.diagnosticTool);
    EXPECT_FALSE(talvane.quickStartButton);

    const MenuSet none = cmd.CommandMeniu(11);
    EXPECT_TRUE(none.optionalOnly);
    EXPECT_FALSE(none.files || none.clock || none.getLog || none.sms || none.firmwareCheck);

    // Yarlo has the log items from layout 4 on.
    usb().LayoutIndex = 3;
    EXPECT_FALSE(cmd.CommandMeniu(devcode::Yarlo).getLog);
    usb().LayoutIndex = 4;
    EXPECT_TRUE(cmd.CommandMeniu(devcode::Yarlo).clearLog);
}

TEST_F(Commands, DeviceActivityAndDeviceInfoFollowTheShownRecord) {
    connected(devcode::Talvane);
    cmd.CommandLOG();
    cmd.CommandINFO();
    EXPECT_EQ(host.usbLogs, 1);
    ASSERT_EQ(host.infos.size(), 1u);
    EXPECT_EQ(host.infos[0], std::make_tuple(int(devcode::Talvane), 0, 1));

    buf->records[1].DeviceCode = buf->records[1].PageDeviceCode = devcode::Zerkin;
    buf->records[1].ConnState = 3;
    cmd.ShowTCPdeviceTab(1);
    cmd.CommandLOG();
    cmd.CommandINFO();
    EXPECT_EQ(host.remoteLogWindows, 1);
    EXPECT_EQ(host.infos.back(), std::make_tuple(int(devcode::Zerkin), 1, 3));
}

TEST_F(Commands, DisplayModeGoesByThePageShownAndByTheDeviceOnTheStartPage) {
    // The shown page decides (a page opened without a device, or another than the record's last
    // device); on the start page the record's device does.
    struct Case { std::uint8_t device, page; std::size_t items; const char* first; };
    const Case cases[] = {{devcode::Kemora, devcode::Morvik, 3, "Management > Event Log"},
                          {0, devcode::Morvik, 3, "Management > Event Log"},
                          {devcode::Kemora, 0, 1, "Management > Event Log"},
                          {devcode::Talvane, devcode::Kemora, 1, "Management > Event Log"}};
    for (const Case& c : cases) {
        connected(c.device);
        usb().PageDeviceCode = c.page;
        usb().ConfigPresent = 1;
        usb().LayoutIndex = 3;
        host.display.clear();
        cmd.SkyriuAtvaizdavimas(1);
        ASSERT_EQ(host.display.size(), c.items) << int(c.device) << "/" << int(c.page);
        EXPECT_EQ(host.display[0].item->code, c.page ? c.page : c.device);
        EXPECT_STREQ(host.display[0].item->path, c.first);
    }
    // Kemora below layout 8 has no event log even in the advanced mode.
    EXPECT_EQ(host.display[0].decision, DisplayDecision::Hide);
}
