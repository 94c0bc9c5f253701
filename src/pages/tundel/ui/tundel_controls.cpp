/*
 * Describes the Tundel's additional controls as constant rows and hands them out as one table for
 * the control builder. Each row names its parent by objectName: some parents are containers
 * declared earlier in the same table, others, such as pnlWlMainLeft, are not declared here and
 * must come from the shared pages. The section code finds controls by these same strings through
 * td_names, so names like radioButton68, textBox67 and button32 must change in both places or the
 * lookup no longer matches. Server 1 gets just its enable box and transfer options here, while
 * servers 2 and 3 get full settings and communication panels.
 */
#include "pages/tundel/ui/tundel_controls.h"

#include "ui/controls/control_desc_names.h"

namespace {

using namespace desc;

// Rows: objectName, kind, parent, caption index, default caption, flags, layout of a container.
const ControlDesc kTundel[] = {
    // Main Settings: alarm call and the wireless-device lost timeout
    {"gbTdAlarmCall", GB, "pnlWlMainLeft", -1, "Alarm Call", 0, F},
    {"chkTdCallAll", CB, "gbTdAlarmCall", -1, "Call All Users in case of Alarm", T},
    {"lblTdCallRepeat", LB, "gbTdAlarmCall", -1, "Alarm Call Repeat Count"},
    {"tbTdCallRepeat", TB, "gbTdAlarmCall", -1, "", T},
    {"gbTdLostTimeout", GB, "pnlWlMainLeft", -1, "Wireless Device Lost Timeout", 0, VB},
    {"rbTdLostGrade2", RB, "gbTdLostTimeout", -1, "Grade 2", T},
    {"pnlTdLostCustom", PN, "gbTdLostTimeout", -1, "", 0, HB},
    {"radioButton68", RB, "pnlTdLostCustom", -1, "Custom", T},
    {"textBox67", TB, "pnlTdLostCustom", -1, "", T},
    {"lblTdLostSeconds", LB, "pnlTdLostCustom", -1, "sec."},
    {"lblTdLostInfo", LB, "gbTdLostTimeout", -1, ""},

    // Management > Settings: the device name
    {"gbTdDevice", GB, "pnlWlManagementLeft", -1, "Device", 0, F},
    {"lblTdDeviceName", LB, "gbTdDevice", -1, "Device Name"},
    {"tbTdDeviceName", TB, "gbTdDevice", -1, "", T},

    // Zones > On Board: the Tundel's zone options
    {"chkTdZone1TamperEnabled", CB, "gbWlZone1", -1, "Tamper Enabled", T},
    {"chkTdZone1Force", CB, "gbWlZone1", -1, "Force", T},
    {"chkTdZone1Stay", CB, "gbWlZone1", -1, "STAY", T},
    {"lblTdZone1Bypass", LB, "gbWlZone1", -1, "Alarm Count to Bypass [0...255]"},
    {"tbTdZone1Bypass", TB, "gbWlZone1", -1, "", T},
    {"chkTdZone2TamperEnabled", CB, "gbWlZone2", -1, "Tamper Enabled", T},
    {"chkTdZone2Force", CB, "gbWlZone2", -1, "Force", T},
    {"chkTdZone2Stay", CB, "gbWlZone2", -1, "STAY", T},
    {"lblTdZone2Bypass", LB, "gbWlZone2", -1, "Alarm Count to Bypass [0...255]"},
    {"tbTdZone2Bypass", TB, "gbWlZone2", -1, "", T},

    // MS Settings > IP servers: server 1's enable box, servers 2 and 3, parallel transfer, retries
    {"checkBox114", CB, "pnlWlServer1", -1, "Enabled", T},
    {"checkBox113", CB, "pnlWlServer1Communication", -1, "Parallel data transfer via IP Network Enabled", T},
    {"chkTdRetry0", CB, "pnlWlServer1Communication", -1, "Retry after delay (Primary)", T},
    {"chkTdRetry1", CB, "pnlWlServer1Communication", -1, "Retry after delay (Backup1)", T},
    {"chkTdRetry2", CB, "pnlWlServer1Communication", -1, "Retry after delay (Backup2)", T},
    {"chkTdRetry3", CB, "pnlWlServer1Communication", -1, "Retry after delay (Backup3)", T},
    {"pnlTdServer2", PN, "tpWirelessMsIpServer2Settings", -1, "", TL, F},
    {"checkBox115", CB, "pnlTdServer2", -1, "Enabled", T},
    {"lblTdServer2Ip", LB, "pnlTdServer2", -1, "Server IP"},
    {"tbTdServer2Ip", TB, "pnlTdServer2", -1, "", T},
    {"lblTdServer2Port", LB, "pnlTdServer2", -1, "Server Port"},
    {"tbTdServer2Port", TB, "pnlTdServer2", -1, "", T},
    {"lblTdServer2Protocol", LB, "pnlTdServer2", -1, "Protocol"},
    {"cmbTdServer2Protocol", CO, "pnlTdServer2", -1, "", T},
    {"rbTdServer2Tcp", RB, "pnlTdServer2", -1, "TCP", T},
    {"rbTdServer2Udp", RB, "pnlTdServer2", -1, "UDP", T},
    {"pnlTdServer2Communication", PN, "tpWirelessMsIpServer2Communication", -1, "", TL, F},
    {"lblTdAccount2", LB, "pnlTdServer2Communication", -1, "Account"},
    {"tbTdAccount2", TB, "pnlTdServer2Communication", -1, "", T},
    {"lblTdUnitId2", LB, "pnlTdServer2Communication", -1, "Unit ID"},
    {"tbTdUnitId2", TB, "pnlTdServer2Communication", -1, "", T},
    {"lblTdTestPeriod2", LB, "pnlTdServer2Communication", -1, "Test Period, min."},
    {"tbTdTestPeriod2", TB, "pnlTdServer2Communication", -1, "", T},
    {"lblTdIpAttempts2", LB, "pnlTdServer2Communication", -1, "IP Attempts"},
    {"tbTdIpAttempts2", TB, "pnlTdServer2Communication", -1, "", T},
    {"pnlTdServer3", PN, "tpWirelessMsIpServer3Settings", -1, "", TL, F},
    {"checkBox116", CB, "pnlTdServer3", -1, "Enabled", T},
    {"lblTdServer3Ip", LB, "pnlTdServer3", -1, "Server IP"},
    {"tbTdServer3Ip", TB, "pnlTdServer3", -1, "", T},
    {"lblTdServer3Port", LB, "pnlTdServer3", -1, "Server Port"},
    {"tbTdServer3Port", TB, "pnlTdServer3", -1, "", T},
    {"lblTdServer3Protocol", LB, "pnlTdServer3", -1, "Protocol"},
    {"cmbTdServer3Protocol", CO, "pnlTdServer3", -1, "", T},
    {"rbTdServer3Tcp", RB, "pnlTdServer3", -1, "TCP", T},
    {"rbTdServer3Udp", RB, "pnlTdServer3", -1, "UDP", T},
    {"pnlTdServer3Communication", PN, "tpWirelessMsIpServer3Communication", -1, "", TL, F},
    {"lblTdAccount3", LB, "pnlTdServer3Communication", -1, "Account"},
    {"tbTdAccount3", TB, "pnlTdServer3Communication", -1, "", T},
    {"lblTdUnitId3", LB, "pnlTdServer3Communication", -1, "Unit ID"},
    {"tbTdUnitId3", TB, "pnlTdServer3Communication", -1, "", T},
    {"lblTdTestPeriod3", LB, "pnlTdServer3Communication", -1, "Test Period, min."},
    {"tbTdTestPeriod3", TB, "pnlTdServer3Communication", -1, "", T},
    {"lblTdIpAttempts3", LB, "pnlTdServer3Communication", -1, "IP Attempts"},
    {"tbTdIpAttempts3", TB, "pnlTdServer3Communication", -1, "", T},

    // System > Management: SMS forwarding and limits, the arming block, the firmware check
    {"gbTdSmsForwarding", GB, "pnlWlSystem", -1, "SMS Forwarding", 0, VB},
    {"chkTdForward0", CB, "gbTdSmsForwarding", -1, "Forward all received SMS", T},
    {"chkTdForward1", CB, "gbTdSmsForwarding", -1, "Forward all received SMS from unknown users", T},
    {"chkTdForward2", CB, "gbTdSmsForwarding", -1,
     "Forward all received SMS from registered users with wrong syntax or wrong password", T},
    {"chkTdForward3", CB, "gbTdSmsForwarding", -1, "Forward all received SMS from specified Phone Number", T},
    {"tbTdForwardPhone", TB, "gbTdSmsForwarding", -1, "", T},
    {"pnlTdSmsLimits", PN, "gbTdSmsForwarding", -1, "", 0, F},
    {"lblTdDayLimit", LB, "pnlTdSmsLimits", -1, "SMS Notification Limit per Day"},
    {"cmbTdDayLimit", CO, "pnlTdSmsLimits", -1, "", T},
    {"lblTdMonthLimit", LB, "pnlTdSmsLimits", -1, "SMS Notification Limit per Month"},
    {"cmbTdMonthLimit", CO, "pnlTdSmsLimits", -1, "", T},
    {"chkTdArmingLost", CB, "gbWlSystemSettings", -1,
     "Arming is not allowed after 20min. of Wireless communication lost", T},
    {"btnTdFirmware", BT, "gbWlService", -1, "Check for Firmware Updates..."},
    // MS Settings > CID Event Log: the logs of servers 2 and 3
    {"pnlTdEventLog2Buttons", PN, "tpWirelessMsEventsLogServer2", -1, "", 0, HB},
    {"btnTdReadLog2", BT, "pnlTdEventLog2Buttons", -1, "Read Event Log"},
    {"btnTdClearLog2", BT, "pnlTdEventLog2Buttons", -1, "Clear Event Log"},
    {"pnlTdEventLog3Buttons", PN, "tpWirelessMsEventsLogServer3", -1, "", 0, HB},
    {"btnTdReadLog3", BT, "pnlTdEventLog3Buttons", -1, "Read Event Log"},
    {"btnTdClearLog3", BT, "pnlTdEventLog3Buttons", -1, "Clear Event Log"},

    // Peripheral Devices > Temperature Sensor: the panel's temperature and its refresh
    {"lblTdTemperature", LB, "pnlWlTemperature", -1, "Temperature"},
    {"lblTdTemperatureValue", LB, "pnlWlTemperature", -1, "--"},
    {"button32", BT, "pnlWlTemperature", -1, "Refresh"},

    {"gbTdServiceMode", GB, "pnlWlSystemRow", -1, "Service Mode", TOP, VB},
    {"btnTdServiceMode", BT, "gbTdServiceMode", -1, "Enable Service Mode", T},
};

} // namespace

// Pairs the rows with the Quenta caption section. Every row has caption index -1 and brings its
// own default caption, so a new row that uses a real index would have to take it from that
// section. The array has static storage duration, so its rows stay valid for as long as the
// program uses the returned table. Containers stand before their children in the array, e.g.
// gbTdLostTimeout, then pnlTdLostCustom, then textBox67; keep that order when adding rows, so that
// a parent declared here is already known when its child is reached.
ControlTable tundelSectionControls() { return {CaptionSection::Quenta, kTundel}; }
