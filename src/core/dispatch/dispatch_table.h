#pragma once
// The device-code dispatch table: one row per device code naming the routines of its model
// (page, show, leave/build, read, write, validation, files, log, menu items). Model families
// register their routines when they are created; a routine not registered yet tells the user
// that it is not available yet instead of doing nothing.
#include "core/device_page_record.h"
#include "core/dispatch/dispatch_host.h"
#include "core/pump/pending_action.h"
#include "core/pump/pump_ports.h"
#include "core/pump/window_state.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class DeviceCommands;

// What a model routine works on: the record of one connection.
struct DispatchContext {
    DeviceCommands& commands;
    DispatchHost& host;
    SharedBuffer& buffer;
    MainWindowState& state;
    int record;
    bool failed = false;  // set by a read copy whose image does not fit the model
    DevicePageRecord& rec() const { return buffer.records[record]; }
};

// One routine slot of a row. A slot without a name is not part of the model (calling it does
// nothing); a named slot runs its routine, or notAvailableYet until the family registers it.
template <class Result> struct Routine {
    const char* name = nullptr;
    std::function<Result(DispatchContext&)> fn;
    bool available = false;

    bool present() const { return name != nullptr; }
};
using ActionRoutine = Routine<void>;
using CheckRoutine = Routine<bool>;         // validation: true when the write may go on
using BuildRoutine = Routine<std::int32_t>; // layout build: image size, 0 on failure

// The one routine behind every routine that is not built yet: tells the user so, naming the model
// or the feature ("Talvane", "Manager Tool"), never the routine.
void notAvailableYet(DispatchContext& ctx, std::string_view subject);
QString notAvailableYetText(std::string_view subject);

// What the Read command does for the code.
enum class ReadKind {
    None,
    A,             // device present or remote page: ReadPurpose 1, then the read start
    B,             // the same without ReadPurpose
    AOrLegacyDisk, // as A; with no HID device but a legacy USB disk: the Quenta page and disk read
    OwnWindow,     // the device window's read routine, when the device is present or remote
    Routine,       // the legacy routine itself (disk or serial port)
};

// What "Get Events Log" and "Clear Events Log" do for the code.
enum class LogKind {
    None,
    SystemLog,   // "ropen:system.log\r" / "clearsystemlog\r"
    LorvikLog,   // read as SystemLog; clear "clearlog\r" without a pending action
    Routines,    // the row's own log routines (controllers)
    TundelGated, // layout 7 or later, "getgprscfgstatus\r" first
};

// Optional menu items of a device page.
enum MenuItem : std::uint32_t {
    MenuInfo = 1u << 0,
    MenuWizard = 1u << 1,
    MenuDiagnostics = 1u << 2,
    MenuLog = 1u << 3,
    MenuClock = 1u << 4,
    MenuFiles = 1u << 5,
    MenuFirmware = 1u << 6,
    MenuSms = 1u << 7,
};

struct DispatchRow {
    std::uint8_t code = 0;
    const char* model = nullptr; // nullptr: the code names no model (11, 20) or lies outside
    ActionRoutine page;
    ActionRoutine show;       // after ConfigImage was copied to the ReceiveArea (USB)
    ActionRoutine remoteShow; // the same for the remote page (only with ConfigPresent)
    ActionRoutine leave;      // legacy models: their own copy (TransmitArea then goes to ConfigImage)
    BuildRoutine build;       // newer models: the layout of LayoutIndex into ConfigImage
    ActionRoutine read;       // ReadKind OwnWindow and Routine
    ActionRoutine readLegacy; // ReadKind AOrLegacyDisk without HID device: the disk read
    ActionRoutine write;
    CheckRoutine validate;
    ActionRoutine load;
    ActionRoutine save;
    ActionRoutine logRead; // LogKind Routines
    ActionRoutine logClear;
    CheckRoutine iButtonSecondPassword; // Talvane: the iButton option bit of its configuration
    ReadKind readKind = ReadKind::None;
    LogKind logKind = LogKind::None;
    std::uint32_t menu = 0;
    int logMenuFromLayout = 0;            // the log items need at least this layout index
    bool wizardPreparing = false;         // IsWizardPreparing set around the page method
    bool showSetsReadPurpose = false;     // ReadPurpose := 1 before the show routine (USB)
    bool remoteSetsReadPurpose = false;   // the same on the remote page
    bool remotePage = false;              // the remote page can show the code
    bool legacyWrite = false;             // ValueChangeAuto := 0 before the write routine
    bool leaveCopiesTransmitArea = false; // leaving copies the TransmitArea into ConfigImage
};

// Commands that must go to the device before a write, by model and layout (Write command). The
// table starts with the rules below; a family registers its own when it is created.
enum class PreWriteKind { IButton, BruvaskStatus };
struct PreWriteRule {
    std::uint8_t code;
    int fromLayout;
    PreWriteKind kind;
    int pendingAction; // FlagReadOrWrite while the answer is awaited
    TimerId timer;
    int timerMs;
};
// clang-format off
inline constexpr PreWriteRule kPreWriteRules[] = {
    // code             from layout  kind                         action  timer                  ms
    {14 /* Talvane */,  9,           PreWriteKind::IButton,       kActIButtonPreWrite, TimerId::WritePacing,  500},
    {19 /* Tundel */,   5,           PreWriteKind::BruvaskStatus, kActPreWriteCheck,   TimerId::RequestBusy,  500},
};
// clang-format on

class DispatchTable {
public:
    DispatchTable();

    // The row of a code; codes outside 1-22 give an empty row (no model).
    const DispatchRow& row(int code) const;
    DispatchRow& rowForRegistration(std::uint8_t code);

    // Families register their routines by the slot's name ("morvik_VarOut", ...). Returns false
    // when no slot of that row has the name.
    bool registerAction(std::uint8_t code, std::string_view name, std::function<void(DispatchContext&)> fn);
    bool registerCheck(std::uint8_t code, std::string_view name, std::function<bool(DispatchContext&)> fn);
    // A routine shared by many rows (WriteSettingsToDevice, HIDHolmira_WriteSettings): every
    // row's slot of that name. Returns how many rows took it.
    int registerActionEverywhere(std::string_view name, std::function<void(DispatchContext&)> fn);
    bool registerBuild(std::uint8_t code, std::string_view name,
                       std::function<std::int32_t(DispatchContext&)> fn);

    // The pre-write rules in the order the Write command tries them. A registered rule replaces
    // the rule of the same code and starting layout.
    void registerPreWriteRule(const PreWriteRule& rule);
    const std::vector<PreWriteRule>& preWriteRules() const { return preWrite_; }

    // "code: routine" for every named slot still on notAvailableYet.
    std::vector<std::string> notAvailableRoutines() const;

private:
    std::array<DispatchRow, 23> rows_;
    DispatchRow none_;
    std::vector<PreWriteRule> preWrite_;
};
