/*
 * Describes the Kemora page's controls as one flat table for the control builder. kFixed holds the
 * controls that occur once; kemoraControls() appends the repeated ones for users, zones, outputs
 * and iButton keys, hanging them on panels and groups from kFixed. In the finished table a parent
 * that belongs to it stands before its children, and the outermost panels name tab pages defined
 * elsewhere. Names of controls that carry settings come from the kemora_names functions, so a
 * change of name there reaches this table too.
 */
#include "pages/legacy/ui/kemora_controls.h"

#include "pages/legacy/kemora_sections.h"
#include "ui/controls/control_desc_names.h"

#include <deque>
#include <string>
#include <vector>

namespace {

using namespace desc;

// Rows: objectName, kind, parent, caption index, default caption, flags, layout of a container.
const ControlDesc kFixed[] = {
    // Main settings
    {"pnlKmMainColumns", PN, "tpAlarmMainSettings", -1, "", H, HB},
    {"pnlKmMainLeft", PN, "pnlKmMainColumns", -1, "", 0, VB},
    {"gbKmUsers", GB, "pnlKmMainLeft", -1, "Users", 0, F},
    {"gbKmPasswords", GB, "pnlKmMainLeft", -1, "Passwords", 0, F},
    {"lblKmSmsPassword", LB, "gbKmPasswords", -1, "SMS Password"},
    {"tbKmSmsPassword", TB, "gbKmPasswords", -1, "", T},
    {"lblKmSmsLanguage", LB, "gbKmPasswords", -1, "SMS Language"},
    {"cmbKmSmsLanguage", CO, "gbKmPasswords", -1, "", T},
    {"gbKmPeriodicTest", GB, "pnlKmMainLeft", -1, "Periodic Test", TL, VB},
    {"rbKmTestDisabled", RB, "gbKmPeriodicTest", -1, "Disabled", T},
    {"pnlKmTestHourly", PN, "gbKmPeriodicTest", -1, "", 0, HB},
    {"rbKmTestHourly", RB, "pnlKmTestHourly", -1, "Every", T},
    {"tbKmTestHours", TB, "pnlKmTestHourly", -1, "", T},
    {"lblKmTestHours", LB, "pnlKmTestHourly", -1, "hours"},
    {"pnlKmTestDaily", PN, "gbKmPeriodicTest", -1, "", 0, HB},
    {"rbKmTestDaily", RB, "pnlKmTestDaily", -1, "Every", T},
    {"tbKmTestDays", TB, "pnlKmTestDaily", -1, "", T},
    {"lblKmTestDays", LB, "pnlKmTestDaily", -1, "days at"},
    {"cmbKmTestHour", CO, "pnlKmTestDaily", -1, "", T},
    {"gbKmOptions", GB, "pnlKmMainColumns", -1, "Options", TL, VB},
    {"chkKmAnyPhone", CB, "gbKmOptions", -1, "Allow Control from Any Phone Number", T},
    {"chkKmArmSmsAll", CB, "gbKmOptions", -1, "Arm/Disarm SMS to All Selected Users at Once", T},
    {"chkKmAlarmSmsAll", CB, "gbKmOptions", -1, "Send Alarm SMS to All Users simultaneously", T},
    {"chkKmCallOnAlarm", CB, "gbKmOptions", -1, "Call in case of Alarm", T},
    {"chkKmSmsOnAlarm", CB, "gbKmOptions", -1, "Send SMS in case of Alarm", T | TL},

    // System > Management
    {"pnlKmSystem", PN, "tpAlarmSystemManagement", -1, "", H, HB},
    {"pnlKmSystemLeft", PN, "pnlKmSystem", -1, "", 0, VB},
    {"gbKmDelays", GB, "pnlKmSystemLeft", -1, "Delays", 0, F},
    {"lblKmExitDelay", LB, "gbKmDelays", -1, "Exit Delay, sec."},
    {"tbKmExitDelay", TB, "gbKmDelays", -1, "", T},
    {"lblKmEntryDelay", LB, "gbKmDelays", -1, "Entry Delay, sec."},
    {"tbKmEntryDelay", TB, "gbKmDelays", -1, "", T},
    {"gbKmCodes", GB, "pnlKmSystemLeft", -1, "Codes", TL, F},
    {"lblKmInstallerCode", LB, "gbKmCodes", -1, "Installer Code"},
    {"tbKmInstallerCode", TB, "gbKmCodes", -1, "", T},
    {"lblKmMasterCode", LB, "gbKmCodes", -1, "Master Code"},
    {"tbKmMasterCode", TB, "gbKmCodes", -1, "", T},
    {"gbKmSystemOptions", GB, "pnlKmSystem", -1, "Options", TL, VB},
    {"chkKmPowerSms", CB, "gbKmSystemOptions", -1, "Send SMS in case of Power Loss/Restore", T},
    {"chkKmBellSquawk", CB, "gbKmSystemOptions", -1, "Bell Squawk Enabled", T | TL},

    // Management > Event Log
    {"pnlKmEventLog", PN, "tpAlarmManagementEventLog", -1, "", H, VB},
    {"chkKmLogEnabled", CB, "pnlKmEventLog", -1, "Log Enabled", T | TL},

    // Zones > On Board (the rows follow)
    {"pnlKmZones", PN, "tpAlarmZonesOnBoard2", -1, "", H, VB},
    {"pnlKmZonesHeader", PN, "pnlKmZones", -1, "", 0, HB},
    {"lblKmZonesZone", LB, "pnlKmZonesHeader", -1, "Zone"},
    {"lblKmZonesStatus", LB, "pnlKmZonesHeader", -1, "Status"},
    {"lblKmZones24h", LB, "pnlKmZonesHeader", -1, "24H"},
    {"lblKmZonesF", LB, "pnlKmZonesHeader", -1, "Follow"},
    {"lblKmZonesDelay", LB, "pnlKmZonesHeader", -1, "Delay, ms"},
    {"lblKmZonesStay", LB, "pnlKmZonesHeader", -1, "STAY"},
    {"lblKmZonesArm", LB, "pnlKmZonesHeader", -1, "Arm/Disarm"},
    {"lblKmZonesText", LB, "pnlKmZonesHeader", -1, "Message Text", S},
    {"pnlKmZonesBoard", PN, "pnlKmZones", -1, "", 0, VB},
    {"pnlKmZonesOptions", PN, "pnlKmZones", -1, "", 0, HB},
    {"chkKmAtz", CB, "pnlKmZonesOptions", -1, "ATZ Mode Enabled", T},
    {"chkKmChime", CB, "pnlKmZonesOptions", -1, "Chime Enabled", T | TL},
    {"pnlKmZonesAtz", PN, "pnlKmZones", -1, "", TL, VB},

    // Outputs > On Board (the rows follow)
    {"pnlKmOutputs", PN, "tpAlarmOutputsOnBoard2", -1, "", H, VB},
    {"pnlKmOutputsHeader", PN, "pnlKmOutputs", -1, "", 0, HB},
    {"lblKmOutputsOutput", LB, "pnlKmOutputsHeader", -1, "Output"},
    {"lblKmOutputsName", LB, "pnlKmOutputsHeader", -1, "Name"},
    {"lblKmOutputsState", LB, "pnlKmOutputsHeader", -1, "State at Start-up", S},
    {"pnlKmOutputsBoard", PN, "pnlKmOutputs", -1, "", 0, VB},
    {"chkKmNerako", CB, "pnlKmOutputs", -1, "Using Module Nerako", T},
    {"pnlKmOutputsModule", PN, "pnlKmOutputs", -1, "", TL, VB},

    // Peripheral devices
    {"pnlKmIButtons", PN, "tpAlarmPeripheralIButton", -1, "", H, VB},
    {"gbKmIButtons", GB, "pnlKmIButtons", -1, "iButton Keys", 0, F},
    {"chkKmIButtonAdd", CB, "pnlKmIButtons", -1, "Allow adding new iButton keys", T | TL},
    {"pnlKmSirens", PN, "tpAlarmPeripheralSirens", -1, "", H, VB},
    {"gbKmSiren", GB, "pnlKmSirens", -1, "Sirens", TL, F},
    {"lblKmAlarmDuration", LB, "gbKmSiren", -1, "Alarm Duration, min."},
    {"tbKmAlarmDuration", TB, "gbKmSiren", -1, "", T},
    {"pnlKmTemperature", PN, "tpAlarmPeripheralTemperature", -1, "", H, VB},
    {"gbKmTemperature", GB, "pnlKmTemperature", -1, "Temperature Sensor", TL, F},
    {"lblKmTempMin", LB, "gbKmTemperature", -1, "MIN"},
    {"tbKmTempMin", TB, "gbKmTemperature", -1, "", T},
    {"lblKmTempMax", LB, "gbKmTemperature", -1, "MAX"},
    {"tbKmTempMax", TB, "gbKmTemperature", -1, "", T},

    // Connection
    {"pnlKmConnection", PN, "tpAlarmConnection", -1, "", H, VB},
    {"gbKmConnection", GB, "pnlKmConnection", -1, "Connection", TL, VB},
    {"rbKmUsbDevice", RB, "gbKmConnection", -1, "USB Device"},
    {"rbKmRs232Device", RB, "gbKmConnection", -1, "RS232 Device"},
    {"pnlKmConnectionButtons", PN, "gbKmConnection", -1, "", 0, HB},
    {"btnKmConnect", BT, "pnlKmConnectionButtons", -1, "Connect"},
    {"btnKmOptions", BT, "pnlKmConnectionButtons", -1, "Options", TL},
    {"lblKmConnState", LB, "gbKmConnection", -1, ""},
    {"lblKmVersion", LB, "gbKmConnection", -1, ""},
};

// Texts of the generated rows (captions of row labels), kept for the descriptors' lifetime.
const char* keep(std::deque<std::string>& store, const QString& s) {
    // A descriptor keeps only a char pointer, so the text needs an owner that never moves it.
    // Appending to a deque leaves its existing elements in place; a vector would move its strings
    // when it grows, and pointers to short texts held inside them would dangle.
    store.push_back(s.toStdString());
    return store.back().c_str();
}

} // namespace

// The table is built on the first call and reused afterwards. store is declared before rows
// because the descriptors in rows point into it: it exists before they are made and, as statics
// are destroyed in reverse order, it is destroyed after them.
ControlTable kemoraControls() {
    static std::deque<std::string> store;
    static const std::vector<ControlDesc> rows = [] {
        using namespace kemora_names;
        // The fixed rows go in first, since the generated rows name their panels and groups as
        // parents.
        std::vector<ControlDesc> r(std::begin(kFixed), std::end(kFixed));
        // These labels are string literals, which last as long as the program, so they go into the
        // descriptors without keep(). Each array must have at least as many entries as its loop
        // below has turns: 12 zones, 10 outputs, 5 users and 5 keys.
        static const char* kZoneLabels[] = {"Z1", "Z2", "Z3", "Z4", "Z5", "Z6", "Z7", "Z8", "Z9", "Z10", "Z11", "Z12"};
        static const char* kOutputLabels[] = {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "C10"};
        static const char* kUserLabels[] = {"User 1", "User 2", "User 3", "User 4", "User 5"};
        static const char* kKeyLabels[] = {"Key 1", "Key 2", "Key 3", "Key 4", "Key 5"};
        // The loops count from 0 and the kemora_names functions take that index, while labels and
        // panels built here are numbered from 1: u = 0 makes lblKmUser1 with the caption "User 1"
        // and the box named by user(0).
        for (int u = 0; u < 5; ++u) {
            r.push_back({keep(store, QStringLiteral("lblKmUser%1").arg(u + 1)), LB, "gbKmUsers", -1, kUserLabels[u]});
            r.push_back({keep(store, user(u)), TB, "gbKmUsers", -1, "", T});
        }
        // Zones Z1 to Z6 go to the on-board panel, Z7 to Z12 to pnlKmZonesAtz. The controls of a
        // row are added in the order of the header captions: zone, status, 24H, follow, delay,
        // STAY, arm and text.
        for (int z = 0; z < 12; ++z) {
            // The kept pointer serves twice, as the panel's own name and as the parent of the
            // controls in the row.
            const char* row = keep(store, QStringLiteral("pnlKmZoneRow%1").arg(z + 1));
            r.push_back({row, PN, z < 6 ? "pnlKmZonesBoard" : "pnlKmZonesAtz", -1, "", 0, HB});
            r.push_back({keep(store, QStringLiteral("lblKmZone%1").arg(z + 1)), LB, row, -1, kZoneLabels[z]});
            for (const QString& c : {zoneStatus(z), zone24(z), zoneG(z)}) r.push_back({keep(store, c), CO, row, -1, "", T});
            r.push_back({keep(store, zoneDelay(z)), TB, row, -1, "", T});
            r.push_back({keep(store, zoneStay(z)), CB, row, -1, "STAY", T});
            // Zone Z1 gets no Arm/Disarm box, so code that goes through the zones must expect no
            // control named zoneArm(0).
            if (z > 0) r.push_back({keep(store, zoneArm(z)), CB, row, -1, "Arm/Disarm", T});
            r.push_back({keep(store, zoneText(z)), TB, row, -1, "", T | S});
        }
        // Outputs C1 and C2 go to the on-board panel, C3 to C10 to the module panel below the
        // Nerako box.
        for (int c = 0; c < 10; ++c) {
            const char* row = keep(store, QStringLiteral("pnlKmOutputRow%1").arg(c + 1));
            r.push_back({row, PN, c < 2 ? "pnlKmOutputsBoard" : "pnlKmOutputsModule", -1, "", 0, HB});
            r.push_back({keep(store, QStringLiteral("lblKmOutput%1").arg(c + 1)), LB, row, -1, kOutputLabels[c]});
            r.push_back({keep(store, outputName(c)), TB, row, -1, "", T});
            // TL belongs on the last control of the row. For C3 to C10 that is this combo; for C1
            // and C2 it is the ARMED ON box added next, so the combo goes without it.
            r.push_back({keep(store, outputState(c)), CO, row, -1, "", T | (c < 2 ? 0u : TL)});
            if (c < 2) r.push_back({keep(store, outputArmed(c)), CB, row, -1, "ARMED ON", T | TL});
        }
        // The text box and its Remove button share a panel, so gbKmIButtons receives one label and
        // one panel for each key.
        for (int k = 0; k < 5; ++k) {
            const char* row = keep(store, QStringLiteral("pnlKmIButton%1").arg(k + 1));
            r.push_back({keep(store, QStringLiteral("lblKmIButton%1").arg(k + 1)), LB, "gbKmIButtons", -1, kKeyLabels[k]});
            r.push_back({row, PN, "gbKmIButtons", -1, "", 0, HB});
            // This box lacks the T flag that the other text boxes of the table carry.
            r.push_back({keep(store, iButton(k)), TB, row, -1, ""});
            r.push_back({keep(store, iButtonRemove(k)), BT, row, -1, "Remove", TL});
        }
        return r;
    }();
    // Caption index is -1 in every row, fixed or generated, so each descriptor brings its text as
    // the default caption. The table is handed out under the Quenta caption section.
    return {CaptionSection::Quenta, rows};
}

QStringList kemoraContainers() {
    // These nine are the panels of kFixed whose parent is a tab page, the same ones that carry the
    // H flag. A new page panel in kFixed has to be added here as well; panels nested inside them
    // are not listed.
    return {"pnlKmMainColumns", "pnlKmSystem", "pnlKmEventLog", "pnlKmZones", "pnlKmOutputs",
            "pnlKmIButtons",    "pnlKmSirens", "pnlKmTemperature", "pnlKmConnection"};
}
