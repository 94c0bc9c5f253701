/*
 * Describes, as constant rows, the controls that the Talvane page adds to the alarm-panel tabs,
 * and names those that must stay out of sight on the Morvik page. The rows are plain data:
 * talvaneSectionControls() hands them to the control builder, and nothing here creates a widget.
 * Many parents, such as pnlAlarmMainLeft or tpAlarmSystemLan, have no row of their own and belong
 * to the outline, so the outline has to supply them. Other code finds the controls by objectName,
 * which makes each name a key that must be changed everywhere at once.
 */
#include "pages/alarm_panels/ui/talvane_controls.h"
#include "ui/controls/control_desc_names.h"

namespace {

using namespace desc;

// Rows: objectName, kind, parent, caption index, default caption, flags, layout of a container.
const ControlDesc kTalvane[] = {
    // ---- Main settings ----
    {"gbAlarmTalvanePasswords", GB, "pnlAlarmMainLeft", -1, "Passwords", H, F},
    {"lblAlarmPasswordLength", LB, "gbAlarmTalvanePasswords", -1, "Password Length"},
    {"cmbAlarmPasswordLength", CO, "gbAlarmTalvanePasswords", -1, "", T},
    {"gbAlarmTalvanePartitions", GB, "pnlAlarmMainRight", -1, "Partitions", H, F},
    {"lblAlarmPartitionName3", LB, "gbAlarmTalvanePartitions", -1, "Partition 3 Name"},
    {"tbAlarmPartitionName3", TB, "gbAlarmTalvanePartitions", -1, "", T},
    {"lblAlarmPartitionName4", LB, "gbAlarmTalvanePartitions", -1, "Partition 4 Name"},
    {"tbAlarmPartitionName4", TB, "gbAlarmTalvanePartitions", -1, "", T},
    {"lblAlarmExitDelay2", LB, "gbAlarmTalvanePartitions", -1, "Exit Delay 2"},
    {"tbAlarmExitDelay2", TB, "gbAlarmTalvanePartitions", -1, "", T},
    {"lblAlarmExitDelay3", LB, "gbAlarmTalvanePartitions", -1, "Exit Delay 3"},
    {"tbAlarmExitDelay3", TB, "gbAlarmTalvanePartitions", -1, "", T},
    {"lblAlarmExitDelay4", LB, "gbAlarmTalvanePartitions", -1, "Exit Delay 4"},
    {"tbAlarmExitDelay4", TB, "gbAlarmTalvanePartitions", -1, "", T},
    {"gbAlarmAlarmCalls", GB, "pnlAlarmMainRight", -1, "Alarm Calls", H, F},
    {"chkAlarmCallAll", CB, "gbAlarmAlarmCalls", -1, "Call all in case of Alarm", T},
    {"lblAlarmCallCount", LB, "gbAlarmAlarmCalls", -1, "Call Count [1...10]"},
    {"tbAlarmCallCount", TB, "gbAlarmAlarmCalls", -1, "", T},

    // ---- Management > Faults, Time Synchronization ----
    {"gbAlarmFaultsAdvanced", GB, "tpAlarmManagementFaults", -1, "Advanced", 0, VB},
    {"chkAlarmAskSmsPassword", CB, "gbAlarmFaultsAdvanced", -1, "", T},
    {"chkAlarmArmDisabledOnFault", CB, "gbAlarmFaultsAdvanced", -1, "System Arm Disabled if Fault is found", T},
    {"gbAlarmTimeSync", GB, "tpAlarmManagementTimeSync", -1, "Time Synchronization", TL, F},
    {"lblAlarmTimeSyncNumber", LB, "gbAlarmTimeSync", -1, "Phone Number of inserted SIM"},
    {"tbAlarmTimeSyncNumber", TB, "gbAlarmTimeSync", -1, "", T},
    {"lblAlarmTimeSyncDays", LB, "gbAlarmTimeSync", -1, "Synchronization Frequency, days"},
    {"tbAlarmTimeSyncDays", TB, "gbAlarmTimeSync", -1, "", T},

    // ---- MS Settings ----
    {"lblAlarmChannel6", LB, "pnlAlarmChannelChoices", -1, "6.", H},
    {"cmbAlarmChannel6", CO, "pnlAlarmChannelChoices", -1, "", T | H},
    {"gbAlarmMsGsm2", GB, "tpAlarmMsStationGsm", -1, "Tel Numbers (2)", H | TL, F},
    {"lblAlarmMsNumberB1", LB, "gbAlarmMsGsm2", -1, "Tel Number 1"},
    {"tbAlarmMsNumberB1", TB, "gbAlarmMsGsm2", -1, "", T},
    {"lblAlarmMsNumberB2", LB, "gbAlarmMsGsm2", -1, "Tel Number 2"},
    {"tbAlarmMsNumberB2", TB, "gbAlarmMsGsm2", -1, "", T},
    {"lblAlarmMsNumberB3", LB, "gbAlarmMsGsm2", -1, "Tel Number 3"},
    {"tbAlarmMsNumberB3", TB, "gbAlarmMsGsm2", -1, "", T},
    {"lblAlarmServerAddress2", LB, "pnlAlarmServer2", -1, "Server Address"},
    {"tbAlarmServerAddress2", TB, "pnlAlarmServer2", -1, "", T},
    {"lblAlarmServerPort2", LB, "pnlAlarmServer2", -1, "Port"},
    {"tbAlarmServerPort2", TB, "pnlAlarmServer2", -1, "", T},
    {"pnlAlarmServer2Comm", PN, "tpAlarmMsIpServer2Communication", -1, "", TL, F},
    {"lblAlarmMsAccount2", LB, "pnlAlarmServer2Comm", -1, "Account"},
    {"tbAlarmMsAccount2", TB, "pnlAlarmServer2Comm", -1, "", T},
    {"lblAlarmIpAccount2", LB, "pnlAlarmServer2Comm", -1, "Unit ID"},
    {"tbAlarmIpAccount2", TB, "pnlAlarmServer2Comm", -1, "", T},
    {"lblAlarmMsTestPeriod2", LB, "pnlAlarmServer2Comm", -1, "Test Period, sec."},
    {"tbAlarmMsTestPeriod2", TB, "pnlAlarmServer2Comm", -1, "", T},
    {"lblAlarmIpAttempts2", LB, "pnlAlarmServer2Comm", -1, "Attempts"},
    {"tbAlarmIpAttempts2", TB, "pnlAlarmServer2Comm", -1, "", T},
    {"lblAlarmServerAddress3", LB, "pnlAlarmServer3", -1, "Server Address"},
    {"tbAlarmServerAddress3", TB, "pnlAlarmServer3", -1, "", T},
    {"lblAlarmServerPort3", LB, "pnlAlarmServer3", -1, "Port"},
    {"tbAlarmServerPort3", TB, "pnlAlarmServer3", -1, "", T},
    {"pnlAlarmServer3Comm", PN, "tpAlarmMsIpServer3Communication", -1, "", TL, F},
    {"lblAlarmMsAccount3", LB, "pnlAlarmServer3Comm", -1, "Account"},
    {"tbAlarmMsAccount3", TB, "pnlAlarmServer3Comm", -1, "", T},
    {"lblAlarmIpAccount3", LB, "pnlAlarmServer3Comm", -1, "Unit ID"},
    {"tbAlarmIpAccount3", TB, "pnlAlarmServer3Comm", -1, "", T},
    {"lblAlarmMsTestPeriod3", LB, "pnlAlarmServer3Comm", -1, "Test Period, sec."},
    {"tbAlarmMsTestPeriod3", TB, "pnlAlarmServer3Comm", -1, "", T},
    {"lblAlarmIpAttempts3", LB, "pnlAlarmServer3Comm", -1, "Attempts"},
    {"tbAlarmIpAttempts3", TB, "pnlAlarmServer3Comm", -1, "", T},
    {"gbAlarmMsSettingsCode", GB, "tpAlarmMsSettings", -1, "Settings", TL, F},
    {"lblAlarmMsSettingsCode", LB, "gbAlarmMsSettingsCode", -1, "Settings Code"},
    {"tbAlarmMsSettingsCode", TB, "gbAlarmMsSettingsCode", -1, "", T},

    // ---- System ----
    {"gbAlarmSmsLimits", GB, "pnlAlarmSysRight", -1, "SMS Limits", H, F},
    {"lblAlarmSmsDailyLimit", LB, "gbAlarmSmsLimits", -1, "Daily Limit"},
    {"cmbAlarmSmsDailyLimit", CO, "gbAlarmSmsLimits", -1, "", T},
    {"lblAlarmSmsMonthlyLimit", LB, "gbAlarmSmsLimits", -1, "Monthly Limit"},
    {"cmbAlarmSmsMonthlyLimit", CO, "gbAlarmSmsLimits", -1, "", T},
    {"gbAlarmSmsForward", GB, "pnlAlarmSysLeft", -1, "SMS Forwarding", H, VB},
    {"chkAlarmSmsForward1", CB, "gbAlarmSmsForward", -1, "Forward all received SMS", T},
    {"chkAlarmSmsForward2", CB, "gbAlarmSmsForward", -1, "Forward all received SMS from unknown users", T},
    {"chkAlarmSmsForward3", CB, "gbAlarmSmsForward", -1,
     "Forward all received SMS from registered users with wrong syntax or wrong password", T},
    {"chkAlarmSmsForward4", CB, "gbAlarmSmsForward", -1, "Forward all received SMS from specified Phone Number", T},
    {"lblAlarmSmsForwardNumber", LB, "gbAlarmSmsForward", -1, "Phone Number"},
    {"tbAlarmSmsForwardNumber", TB, "gbAlarmSmsForward", -1, "", T},
    {"gbAlarmLan", GB, "tpAlarmSystemLan", -1, "LAN Settings", TL, F},
    {"chkAlarmLanDhcp", CB, "gbAlarmLan", -1, "DHCP Enabled", T},
    {"lblAlarmLanAddress1", LB, "gbAlarmLan", -1, "LAN IP Address"},
    {"tbAlarmLanAddress1", TB, "gbAlarmLan", -1, ""},
    {"lblAlarmLanAddress2", LB, "gbAlarmLan", -1, "Net Mask"},
    {"tbAlarmLanAddress2", TB, "gbAlarmLan", -1, ""},
    {"lblAlarmLanAddress3", LB, "gbAlarmLan", -1, "Default Gateway"},
    {"tbAlarmLanAddress3", TB, "gbAlarmLan", -1, ""},
    {"lblAlarmLanAddress4", LB, "gbAlarmLan", -1, "Primary DNS Server"},
    {"tbAlarmLanAddress4", TB, "gbAlarmLan", -1, ""},
    {"lblAlarmLanAddress5", LB, "gbAlarmLan", -1, "Secondary DNS Server"},
    {"tbAlarmLanAddress5", TB, "gbAlarmLan", -1, ""},

    // ---- Wireless Device Management ----
    {"gbAlarmLostTimeout", GB, "tpAlarmWirelessManagement", -1, "Wireless Devices Lost Time-out", H, F},
    {"cmbAlarmLostTimeout", CO, "gbAlarmLostTimeout", -1, "", T},
    {"lblAlarmLostTimeoutSeconds", LB, "gbAlarmLostTimeout", -1, "Seconds"},
    {"tbAlarmLostTimeoutSeconds", TB, "gbAlarmLostTimeout", -1, "", T},
    {"lblAlarmLostTimeoutNote", LB, "gbAlarmLostTimeout", -1, ""},
};

} // namespace

// The captions are looked up under the Morvik section although the controls are the Talvane's,
// because both families share the alarm-panel outline. Each row has -1 as its caption index and
// brings its own default text instead. A container's row stands before the rows that name it as
// parent: gbAlarmLan comes first, then chkAlarmLanDhcp and the address boxes inside it. Keep that
// order when adding rows, so that a parent is described before its children. The array has static
// storage, so a table that merely refers to it stays valid for the whole run.
ControlTable talvaneSectionControls() { return {CaptionSection::Morvik, kTalvane}; }

// These nine names are exactly the rows above that carry the H flag, so the two lists have to be
// kept in step: a row that gains or loses H needs the same change here. Groups without the flag,
// such as gbAlarmTimeSync and gbAlarmLan, are not listed, and code that walks this list leaves
// their visibility alone. The names are plain strings, so a misspelt one is not caught when the
// program is built.
const QStringList& talvaneOnlyGroups() {
    // Naming a group box is enough for its contents, because Qt hides and shows child widgets with
    // their parent: gbAlarmMsGsm2 covers its three labels and three number boxes. Channel 6 has no
    // box of its own. Its label and choice list sit directly in pnlAlarmChannelChoices, a panel
    // from the outline, so both are named one by one; naming the panel instead would hide whatever
    // else it holds. The list is built on the first call and kept from then on.
    static const QStringList k = {"gbAlarmTalvanePasswords", "gbAlarmTalvanePartitions", "gbAlarmAlarmCalls",
                                  "lblAlarmChannel6", "cmbAlarmChannel6", "gbAlarmMsGsm2", "gbAlarmSmsLimits",
                                  "gbAlarmSmsForward", "gbAlarmLostTimeout"};
    // The reference stays valid until the program ends, so callers may keep it or loop over it
    // without taking a copy.
    return k;
}
