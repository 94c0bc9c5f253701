#pragma once
// One row per PageStateCode: the status text, what it does to the window, whether the progress
// bar shows, and the further effect the status pump runs for it.
#include "core/page_state.h"

#include <cstdint>
#include <span>

// Busy/idle switch of a row.
enum class WindowEffect : std::uint8_t {
    Leave,              // blank: the busy state stays as it is
    Idle,
    Busy,
    BusyWhenPageShown,  // busy only while a device page is shown
    AfterRead,          // Read OK: idle unless the configuration goes back to the firmware manager
};

// Further effect of a row, beyond text, window and progress.
enum class StateEffect : std::uint8_t {
    None,
    WriteOk,            // password taken over, wizard and single-item write told, reflash -> 82
    ReadOk,             // clock refresh, device information, page rebuild
    WriteError,         // wizard and single-item write told, reflash -> 83
    RfAddFailed,        // ReadPurpose := 0, wireless window: add result false
    RfAdded,
    RfRemoved,
    RfRemoveFailed,
    ClockSet,           // wizard told; clock refresh started and "clock\r" sent on record 0
    ReadError,          // reflash -> 83
    CfgLoaded,          // a visible wizard reloads its parameters
    RereadAfterAdd,     // ReadPurpose 2 and a new dump read
    RereadAfterRemove,  // ReadPurpose 3
    IButtonReread,      // ReadPurpose 6, record 0 only
    IButtonAdded,       // ReadPurpose := 0
    SetClockError,      // wizard told the clock failed
    ConnectionClosed,   // wizard and wireless windows told, device information refreshed
    GprsActive,         // the text in a message box
    SettingDeviceOff,   // message "Setting Device OFF."
    FwValidationFailed, // 71
    FwNewAvailable,     // 72: question
    FwUpgradeRecommended, // 73: question, asked also in the automatic case
    FwNeedsToolUpgrade, // 74
    FwRecommendedNeedsToolUpgrade, // 75
    FwUpToDate,         // 76
    FwInstalling,       // 77: the installation starts
    FwDownloadFailed,   // 78
    FwReflashing,       // 80: configuration saved for the reflash
    FwInstallFailed,    // 81
    FwUpgradeOk,        // 82
    FwUpgradeFailed,    // 83
};

struct PageStateRow {
    PageStateCode code;
    const char* text;    // default English text; nullptr = no text
    const char* suffix;  // appended to the text (also a default English text); nullptr = none
    WindowEffect window;
    bool progress;
    StateEffect effect;
    bool keepStartPageMessage;  // the start page's message stays as it was
    bool skipConnectionLog;     // the text is not copied to the connection log
};

// Every used code, in ascending order.
std::span<const PageStateRow> pageStateRows();

// The row of a code; nullptr for the unused codes (nothing posts them, the pump does nothing).
const PageStateRow* findPageStateRow(std::int32_t code);
