#include "core/device_code.h"
#include "core/dispatch/device_commands.h"
#include "core/dispatch/dispatch_table.h"
#include "core/dispatch/hook_dispatch_host.h"
#include "core/error_log.h"
#include "core/paths.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "core/dispatch/fake_dispatch_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

struct RowCase {
    int code;
    const char* model;  // nullptr: no model
    ReadKind read;
    LogKind log;
    std::uint32_t menu;
    bool remote;
    const char* write;
};

constexpr std::uint32_t CF = MenuClock | MenuFiles;
constexpr std::uint32_t LCF = MenuLog | MenuClock | MenuFiles;

// Every device code with what its row must say.
const RowCase kRows[] = {
    {0, nullptr, ReadKind::None, LogKind::None, 0, false, nullptr},
    {1, "Quenta", ReadKind::AOrLegacyDisk, LogKind::None, CF, false, "quenta_write_settings"},
    {2, "Kemora", ReadKind::Routine, LogKind::None, CF, false, "kemora_write_settings"},
    {3, "Gandor", ReadKind::Routine, LogKind::None, CF, false, "gandor_write_settings"},
    {4, "Holmira", ReadKind::Routine, LogKind::None, CF, false, "MASSHolmira_write_settings"},
    {5, "Ubrel", ReadKind::Routine, LogKind::None, MenuFiles, false, "ubrel_write_settings"},
    {6, "Velmora", ReadKind::AOrLegacyDisk, LogKind::None, MenuInfo | MenuWizard | CF, true, "WriteSettingsToDevice"},
    {7, "Morvik", ReadKind::A, LogKind::SystemLog, MenuInfo | LCF, true, "WriteSettingsToDevice"},
    {8, "Wendar", ReadKind::B, LogKind::SystemLog, MenuLog | MenuFiles, false, "WriteSettingsToDevice"},
    {9, "Lorvik", ReadKind::B, LogKind::LorvikLog, LCF, true, "WriteSettingsToDevice"},
    {10, "Vitrol", ReadKind::B, LogKind::Routines, LCF, true, "HIDHolmira_WriteSettings"},
    {11, nullptr, ReadKind::None, LogKind::None, 0, false, nullptr},
    {12, "Dustan", ReadKind::B, LogKind::LorvikLog, LCF, true, "WriteSettingsToDevice"},
    {13, "Sarnet/Pemalo", ReadKind::B, LogKind::Routines, LCF, true, "HIDHolmira_WriteSettings"},
    {14, "Talvane", ReadKind::A, LogKind::SystemLog, MenuInfo | MenuDiagnostics | LCF, true, "WriteSettingsToDevice"},
    {15, "Yarlo", ReadKind::B, LogKind::SystemLog, LCF, true, "WriteSettingsToDevice"},
    {16, "Sokira", ReadKind::AOrLegacyDisk, LogKind::None, MenuInfo | MenuWizard | CF, true, "WriteSettingsToDevice"},
    {17, "Mavlet", ReadKind::OwnWindow, LogKind::None, MenuSms | CF, false, "mavlet_write_settings"},
    {18, "Korvin", ReadKind::OwnWindow, LogKind::None, MenuDiagnostics | CF, false, "korvin_write_settings"},
    {19, "Tundel", ReadKind::AOrLegacyDisk, LogKind::TundelGated, MenuInfo | MenuWizard | MenuFirmware | LCF, true, "WriteSettingsToDevice"},
    {20, nullptr, ReadKind::None, LogKind::None, 0, false, nullptr},
    {21, "Jastel", ReadKind::B, LogKind::Routines, LCF, true, "HIDHolmira_WriteSettings"},
    {22, "Zerkin", ReadKind::B, LogKind::SystemLog, LCF, true, "WriteSettingsToDevice"},
    {23, nullptr, ReadKind::None, LogKind::None, 0, false, nullptr},
    {255, nullptr, ReadKind::None, LogKind::None, 0, false, nullptr},
};

} // namespace

TEST(DispatchTable, EveryCodeHasItsModelReadLogMenuAndWrite) {
    DispatchTable t;
    for (const RowCase& c : kRows) {
        SCOPED_TRACE(c.code);
        const DispatchRow& r = t.row(c.code);
        if (c.model == nullptr) {
            EXPECT_EQ(r.model, nullptr);
            EXPECT_FALSE(r.page.present());
            EXPECT_FALSE(r.load.present());
            EXPECT_FALSE(r.save.present());
            continue;
        }
        ASSERT_NE(r.model, nullptr);
        EXPECT_STREQ(r.model, c.model);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.readKind, c.read);
        EXPECT_EQ(r.logKind, c.log);
        EXPECT_EQ(r.menu, c.menu);
        EXPECT_EQ(r.remotePage, c.remote);
        ASSERT_TRUE(r.write.present());
        EXPECT_STREQ(r.write.name, c.write);
        // Every model has a page method and both file routines.
        EXPECT_TRUE(r.page.present());
        EXPECT_TRUE(r.load.present());
        EXPECT_TRUE(r.save.present());
        // A model is left either through its layout build or through its own copy.
        EXPECT_TRUE(r.build.present() || r.leave.present() || c.read == ReadKind::OwnWindow);
    }
}

TEST(DispatchTable, NewerFamiliesNameTheirValidationAndLayoutBuild) {
    DispatchTable t;
    struct V { int code; const char* validate; const char* build; };
    const V cases[] = {
        {7, "TalvaneConfigValidation", "ConfigToDataBufMorvik"},
        {14, "TalvaneConfigValidation", "ConfigToDataBufTalvane"},
        {6, "QuentaConfigValidation", "ConfigToDataBufVelmora"},
        {16, "QuentaConfigValidation", "ConfigToDataBufSokira"},
        {19, "QuentaConfigValidation", "ConfigToDataBufTundel"},
        {9, "LorvikConfigValidation", "ConfigToDataBufLorvik"},
        {12, "LorvikConfigValidation", "ConfigToDataBufDustan"},
        {10, "SarnetConfigValidation", "ConfigToDataBufVitrol"},
        {13, "SarnetConfigValidation", "ConfigToDataBufSarnet"},
        {21, "SarnetConfigValidation", "ConfigToDataBufJastel"},
        {8, "WendarConfigValidation", "wendar_VarIn"},
        {15, "WendarConfigValidation", "ConfigToDataBufYarlo"},
        {22, "WendarConfigValidation", "ConfigToDataBufZerkin"},
    };
    for (const V& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(t.row(c.code).validate.name, c.validate);
        EXPECT_STREQ(t.row(c.code).build.name, c.build);
    }
}

// The routines still waiting for their families: every named slot of every model, until the
// family registers it. This list shrinks as the model pages arrive.
TEST(DispatchTable, ListsTheRoutinesNotAvailableYet) {
    DispatchTable t;
    const auto missing = t.notAvailableRoutines();
    for (const char* expected : {"1: quenta_page", "1: quenta_read_settings", "7: morvik_page",
                                 "7: morvik_VarOut", "7: ConfigToDataBufMorvik", "7: save_config_Morvik",
                                 "7: load_config_Morvik", "7: WriteSettingsToDevice",
                                 "10: GetLogHIDVitrol", "14: talvane_IButtonOption",
                                 "17: mavlet_read_settings", "22: save_config_zerkin"})
        EXPECT_NE(std::find(missing.begin(), missing.end(), expected), missing.end()) << expected;
    for (const std::string& m : missing) std::printf("not available yet: %s\n", m.c_str());

    ASSERT_TRUE(t.registerAction(devcode::Morvik, "morvik_VarOut", [](DispatchContext&) {}));
    EXPECT_FALSE(t.registerAction(devcode::Morvik, "talvane_VarOut", [](DispatchContext&) {}));
    EXPECT_EQ(t.registerActionEverywhere("WriteSettingsToDevice", [](DispatchContext&) {}), 10);
    const auto after = t.notAvailableRoutines();
    EXPECT_EQ(std::count(after.begin(), after.end(), "7: morvik_VarOut"), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), "7: WriteSettingsToDevice"), 0);
    // show and remote show share the name: both slots took the routine.
    EXPECT_EQ(missing.size() - after.size(), 2u + 10u);
}

TEST(DispatchTable, RoutineNotAvailableYetTellsTheUser) {
    DispatchTable t;
    FakeDispatchHost host;
    auto buf = std::make_unique<SharedBuffer>();
    buf->reset();
    MainWindowState state;
    FakeTimers timers;
    DeviceCommands cmd(host, *buf, state, timers, t);
    DispatchContext ctx{cmd, host, *buf, state, 0};
    t.row(devcode::Zerkin).save.fn(ctx);
    ASSERT_EQ(host.messages.size(), 1u);
    // The user reads the model, never the name of the routine behind it.
    EXPECT_EQ(host.messages[0].text, "Zerkin: this function is not available yet in this version of Tarvik.");
    // A validation or build that is not there stops the write.
    EXPECT_FALSE(t.row(devcode::Morvik).validate.fn(ctx));
    EXPECT_EQ(t.row(devcode::Morvik).build.fn(ctx), 0);
}

TEST(HookDispatchHost, UnsetHooksMeanNoDeviceAndMessagesReachTheErrorLog) {
    QTemporaryDir dir;
    paths::setProgramFolder(dir.path());
    HookDispatchHost host;
    EXPECT_FALSE(host.hidConnected());
    EXPECT_EQ(host.writeToHid("uptime\r"), 0);
    host.showMessage(dispatch_text::kNotConnected, "Information", MsgIcon::Information);
    QFile f(errorLogFileName(QDateTime::currentDateTime()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(dispatch_text::kNotConnected));

    QList<QByteArray> sent;
    host.hid = [] { return true; };
    host.send = [&](const QByteArray& l) { sent << l; return 1; };
    EXPECT_EQ(host.writeToHid("uptime\r"), 1);
    EXPECT_EQ(sent, QList<QByteArray>{"uptime\r"});
}
