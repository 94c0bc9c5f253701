/*
 * Describes a tabbed window as one flat list of control rows and hands out that list, plus the
 * distinct captions in it, without making a widget itself. build() fills a Table page by page,
 * calling inputPage() and its helpers for the blocks that repeat per input. table() runs build()
 * on first use and keeps the result, and both public functions read that one object. A row refers
 * to its parent by name and comes after the parent's own row; the exception is "tabControlMavlet",
 * parent of the pages, which has no row here.
 */
#include "pages/device_windows/ui/mavlet_controls.h"

#include <deque>
#include <string>
#include <vector>

namespace {

using K = ControlKind;
constexpr ChildLayout V = ChildLayout::VBox, H = ChildLayout::HBox, F = ChildLayout::Form;

// The table is made once; the names of the repeated rows live as long as it does.
struct Table {
    // Has to be a deque: emplace_back leaves existing elements where they are, so pointers from
    // c_str() stay valid as names are added. A vector would move its strings when it grows, and
    // short strings keep their characters inside the object, so earlier rows would be left with
    // dangling pointers.
    std::deque<std::string> names;
    // In order of the add() calls. Rows hold raw char pointers into names or to string literals,
    // so copying a Table would give rows that still point into the source's names.
    std::vector<ControlDesc> rows;

    // Stores a new copy on each call, even of a string already kept. A row's name and its
    // children's parent field are therefore equal in content but differ in address, and have to be
    // compared as text.
    const char* keep(const std::string& s) { return names.emplace_back(s).c_str(); }
    // Copies name and parent, so callers may pass temporaries such as the result of n(). The text
    // pointer is stored as it is: pass a literal or something from keep(), since c_str() of a
    // local string would dangle. The layout is for the new control's children, not its place in
    // the parent, and as it comes last, a row that sets it must spell out the flags first.
    void add(const std::string& name, K kind, const std::string& parent, const char* text, unsigned flags = NoFlags,
             ChildLayout layout = V) {
        rows.push_back({keep(name), kind, keep(parent), -1, text, flags, layout});
    }
};

// Joins stem, number and tail into a control name, without padding: n("txtIn", 3, "Alarm") gives
// "txtIn3Alarm" and n("txtUser", 10) gives "txtUser10".
std::string n(const char* stem, int row, const char* tail = "") { return stem + std::to_string(row) + tail; }

// Adds a notification box for one input under the given parent. The input number goes into each
// name, so the calls for inputs 1 to 4 make separate controls, while the captions are the same for
// all four. The group is a form, and the four check boxes share a horizontal panel inside it.
void notifications(Table& t, int input, const std::string& parent) {
    const std::string g = n("grpMavletIn", input, "Notify");
    t.add(g, K::GroupBox, parent, "Notifications", NoFlags, F);
    t.add(n("lblIn", input, "Alarm"), K::Label, g, "Alarm SMS text");
    t.add(n("txtIn", input, "Alarm"), K::TextBox, g, "");
    t.add(n("lblIn", input, "Restore"), K::Label, g, "Restore SMS text");
    t.add(n("txtIn", input, "Restore"), K::TextBox, g, "");
    const std::string p = n("pnlIn", input, "Flags");
    t.add(p, K::Panel, g, "", NoFlags, H);
    t.add(n("chkIn", input, "AlarmSms"), K::CheckBox, p, "Alarm SMS");
    t.add(n("chkIn", input, "RestoreSms"), K::CheckBox, p, "Restore SMS");
    t.add(n("chkIn", input, "AlarmCall"), K::CheckBox, p, "Alarm Call");
    // Tail is given only to the last child of a parent throughout this table. When adding a
    // control after such a row, move the flag to the new last one.
    t.add(n("chkIn", input, "RestoreCall"), K::CheckBox, p, "Restore Call", Tail);
}

// Adds two children to the parent, a caption and a panel, which suits the form groups it is called
// for. Qt makes radio buttons exclusive among siblings, so the panel of its own keeps the NC/NO
// pair apart from other radio buttons on the page.
void contact(Table& t, int input, const std::string& parent) {
    const std::string p = n("pnlIn", input, "Contact");
    t.add(n("lblIn", input, "Contact"), K::Label, parent, "Contact");
    t.add(p, K::Panel, parent, "", NoFlags, H);
    t.add(n("rbIn", input, "Nc"), K::RadioButton, p, "NC");
    t.add(n("rbIn", input, "No"), K::RadioButton, p, "NO", Tail);
}

// Adds the caption first and its box second, straight into the form group of the input. The names
// end in the number, as in "txtDelay3"; the shock sensor's own delay box is "txtDelayShock", so it
// can't clash with them.
void delay(Table& t, int input, const std::string& parent) {
    t.add(n("lblDelay", input), K::Label, parent, "Alarm Delay (min)");
    t.add(n("txtDelay", input), K::TextBox, parent, "");
}

// Input 1 or 2 with its ATZ partner (3 or 4).
void inputPage(Table& t, int input) {
    // Only 1 and 2 are valid for input. Each choice below treats a value other than 1 as input 2,
    // so a call with 3 would add a second page named "tpMavletInput2".
    const std::string page = input == 1 ? "tpMavletInput1" : "tpMavletInput2";
    t.add(page, K::TabPage, "tabControlMavlet", input == 1 ? "Input 1" : "Input 2");
    const std::string cols = n("pnlMavletInput", input, "Columns");
    t.add(cols, K::Panel, page, "", NoFlags, H);
    const std::string left = n("pnlMavletInput", input, "Left"), right = n("pnlMavletInput", input, "Right");
    t.add(left, K::Panel, cols, "");
    t.add(right, K::Panel, cols, "", Stretch);
    const std::string mode = n("grpMavletIn", input, "Mode");
    t.add(mode, K::GroupBox, left, input == 1 ? "Input 1 Mode" : "Input 2 Mode");
    t.add(n("rbIn", input, "Digital"), K::RadioButton, mode, "Digital Input");
    // The mode choices differ by input: input 1 offers digital or analog, input 2 offers digital,
    // temperature sensors or iButton keys. These names are written out because they exist for one
    // input only, so code that looks them up can't build them for both.
    if (input == 1) {
        t.add("rbIn1Analog", K::RadioButton, mode, "Analog Input (current)");
    } else {
        t.add("rbIn2Temp", K::RadioButton, mode, "Temperature Sensors");
        t.add("rbIn2Key", K::RadioButton, mode, "iButton Keys");
    }
    const std::string g = input == 1 ? "grpMavletIn1Digital" : "grpMavletIn2Digital";
    t.add(g, K::GroupBox, left, "Settings", NoFlags, F);
    t.add(n("lblIn", input, "Threshold"), K::Label, g, "Threshold (mV)");
    t.add(n("txtIn", input, "Threshold"), K::TextBox, g, "");
    // The current level exists for input 1 only. Its unit label has an empty text here and follows
    // an empty caption label, which keeps the caption-then-value order of the form.
    if (input == 1) {
        t.add("lblIn1Current", K::Label, g, "Current Level");
        t.add("txtIn1Current", K::TextBox, g, "");
        t.add("lblIn1CurrentUnitCaption", K::Label, g, "");
        t.add("lblIn1CurrentUnit", K::Label, g, "");
    }
    contact(t, input, g);
    delay(t, input, g);
    if (input == 1) {
        t.add("grpMavletAux", K::GroupBox, left, "AUX", NoFlags, F);
        t.add("chkAux", K::CheckBox, "grpMavletAux", "AUX Enabled");
        t.add("lblIn1Period", K::Label, "grpMavletAux", "Sampling Period (s)");
        t.add("txtIn1Period", K::TextBox, "grpMavletAux", "");
        t.add("lblAuxPowerUp", K::Label, "grpMavletAux", "Power-up Duration (s)");
        t.add("txtAuxPowerUp", K::TextBox, "grpMavletAux", "");
    }
    notifications(t, input, right);
    // The partner's number is the input plus 2, so page 1 carries input 3 and page 2 carries input
    // 4. The partner uses the same contact, delay and notification helpers, but gets no mode or
    // threshold rows. The ATZ check box keeps the page's own number, as in "chkIn1Atz", while the
    // group is "grpMavletInput3".
    const int other = input + 2;
    t.add(n("chkIn", input, "Atz"), K::CheckBox, right, input == 1 ? "Input 1 also serves Input 3 (ATZ)" : "Input 2 also serves Input 4 (ATZ)");
    const std::string g3 = n("grpMavletInput", other);
    t.add(g3, K::GroupBox, right, other == 3 ? "Input 3" : "Input 4", Tail, F);
    contact(t, other, g3);
    delay(t, other, g3);
    notifications(t, other, g3);
}

// Adds seven pages, in the order main, input 1, input 2, system, peripheral devices, keys and
// event log. Within a page the order of the calls is the order of the children, so moving a line
// moves the control, and a container's row must stay ahead of the rows that name it as parent.
Table build() {
    Table t;
    // ---- main ----
    t.add("tpMavletMain", K::TabPage, "tabControlMavlet", "Main Settings");
    t.add("pnlMavletMainColumns", K::Panel, "tpMavletMain", "", NoFlags, H);
    // The heading labels and the user rows are separate horizontal panels with the same four
    // columns. Stretch sits on the second column in both, the phone number; a new column has to go
    // into the heading and the loop alike.
    t.add("grpMavletUsers", K::GroupBox, "pnlMavletMainColumns", "Users", Stretch);
    t.add("pnlMavletUsersHead", K::Panel, "grpMavletUsers", "", NoFlags, H);
    t.add("lblHeadUser", K::Label, "pnlMavletUsersHead", "User");
    t.add("lblHeadPhone", K::Label, "pnlMavletUsersHead", "Phone Number", Stretch);
    t.add("lblHeadArm", K::Label, "pnlMavletUsersHead", "Arm");
    t.add("lblHeadDisarm", K::Label, "pnlMavletUsersHead", "Disarm");
    for (int u = 1; u <= 10; ++u) {
        const std::string p = n("pnlMavletUser", u);
        t.add(p, K::Panel, "grpMavletUsers", "", u == 10 ? Tail : NoFlags, H);
        t.add(n("lblUser", u), K::Label, p, nullptr);
        // This caption is made at run time, so it must go through keep() to outlive the loop.
        // add() is given nullptr first, and rows.back() is still that label, because keep()
        // touches names and not rows. Put no other add() between the two lines.
        t.rows.back().text = t.keep("User " + std::to_string(u));
        t.add(n("txtUser", u), K::TextBox, p, "", Stretch);
        t.add(n("chkArm", u), K::CheckBox, p, "");
        t.add(n("chkDisarm", u), K::CheckBox, p, "");
    }
    t.add("pnlMavletMainRight", K::Panel, "pnlMavletMainColumns", "", Stretch);
    t.add("grpMavletGeneral", K::GroupBox, "pnlMavletMainRight", "System", NoFlags, F);
    t.add("lblSmsPassword", K::Label, "grpMavletGeneral", "SMS Password");
    t.add("txtSmsPassword", K::TextBox, "grpMavletGeneral", "", Password);
    t.add("chkSystemAnswer", K::CheckBox, "grpMavletGeneral", "System answers calls");
    t.add("chkAutoTime", K::CheckBox, "grpMavletGeneral", "Automatic date and time synchronisation");
    t.add("chkStartupSms", K::CheckBox, "grpMavletGeneral", "Start-up SMS");
    t.add("txtDeviceName", K::TextBox, "grpMavletGeneral", "");
    t.add("grpMavletArming", K::GroupBox, "pnlMavletMainRight", "Arming", NoFlags, F);
    t.add("lblArmingMsg", K::Label, "grpMavletArming", "Arming SMS text");
    t.add("txtArmingMsg", K::TextBox, "grpMavletArming", "");
    t.add("lblDisarmingMsg", K::Label, "grpMavletArming", "Disarming SMS text");
    t.add("txtDisarmingMsg", K::TextBox, "grpMavletArming", "");
    t.add("chkBuzzer", K::CheckBox, "grpMavletArming", "Arm/disarm buzzer indication");
    t.add("grpMavletStatus", K::GroupBox, "pnlMavletMainRight", "Live Status", Tail, F);
    // The array is local, but the row stores the pointers to the literals, which last for the
    // whole program. Entries alternate between a caption and an empty value label. Keep the pairs
    // together: the rest of this form group follows the same alternation, down to the blank
    // captions in front of the buttons.
    const char* const status[][2] = {
        {"lblIn1Caption", "Input 1"},     {"lblIn1Value", ""},         {"lblIn2Caption", "Input 2"},
        {"lblIn2Value", ""},              {"lblInputsCaption", "Active Inputs"}, {"lblInputsActive", ""},
        {"lblOutputCaption", "Output C1"}, {"lblOutputState", ""},     {"lblSimCaption", "SIM Card"},
        {"lblSimState", ""},              {"lblGsmCaption", "GSM Level"}, {"lblGsmLevel", ""},
        {"lblModemCaption", "Modem"},     {"lblModemState", ""},
    };
    for (const auto& s : status) t.add(s[0], K::Label, "grpMavletStatus", s[1]);
    t.add("lblModemButtonCaption", K::Label, "grpMavletStatus", "");
    t.add("btnModem", K::Button, "grpMavletStatus", "Turn OFF");
    t.add("lblPdCaption", K::Label, "grpMavletStatus", "Modem power-down in");
    t.add("pnlMavletPd", K::Panel, "grpMavletStatus", "", NoFlags, H);
    t.add("lblPdCounter", K::Label, "pnlMavletPd", "");
    t.add("lblPdSec", K::Label, "pnlMavletPd", "sec.", Tail);
    // Kept apart from the first array because the modem button and the power-down counter come
    // between the two, and row order is display order within the form.
    const char* const battery[][2] = {
        {"lblBatteryCaption", "Battery"},        {"lblBatteryLevel", ""},
        {"lblBatteryVoltageCaption", "Battery Voltage"}, {"lblBatteryVoltage", ""},
        {"lblAuxVoltageCaption", "AUX Voltage"}, {"lblAuxVoltage", ""},
        {"lblSystemStatusCaption", "System Status:"}, {"lblSystemStatus", ""},
    };
    for (const auto& s : battery) t.add(s[0], K::Label, "grpMavletStatus", s[1]);
    t.add("lblBatTestCaption", K::Label, "grpMavletStatus", "");
    t.add("btnBatTest", K::Button, "grpMavletStatus", "Battery Test");

    // ---- inputs ----
    inputPage(t, 1);
    inputPage(t, 2);

    // ---- system ----
    t.add("tpMavletSystem", K::TabPage, "tabControlMavlet", "System");
    t.add("pnlMavletSystemColumns", K::Panel, "tpMavletSystem", "", NoFlags, H);
    t.add("pnlMavletSystemLeft", K::Panel, "pnlMavletSystemColumns", "");
    t.add("pnlMavletSystemRight", K::Panel, "pnlMavletSystemColumns", "", Stretch);
    t.add("grpMavletOutput", K::GroupBox, "pnlMavletSystemLeft", "Output C1", NoFlags, F);
    t.add("lblOutputName", K::Label, "grpMavletOutput", "Output C1 Name");
    t.add("txtOutputName", K::TextBox, "grpMavletOutput", "");
    t.add("chkOutputTimer", K::CheckBox, "grpMavletOutput", "Timer:");
    t.add("txtOutputTimer", K::TextBox, "grpMavletOutput", "");
    t.add("lblOutputButtonCaption", K::Label, "grpMavletOutput", "");
    t.add("btnOutput", K::Button, "grpMavletOutput", "Turn ON");
    t.add("grpMavletAudio", K::GroupBox, "pnlMavletSystemLeft", "Audio", NoFlags, F);
    t.add("lblMicGain", K::Label, "grpMavletAudio", "Microphone Gain");
    t.add("txtMicGain", K::TextBox, "grpMavletAudio", "");
    t.add("grpMavletPeriodic", K::GroupBox, "pnlMavletSystemLeft", "Periodic Test");
    // This row and "grpPeriodicChoice" are plain panels despite the grp prefix. The box holds two
    // ways to set the period, a check box with days and hours, and a three-way radio choice; the
    // table adds both unconditionally.
    t.add("grpPeriodicDaysHours", K::Panel, "grpMavletPeriodic", "", NoFlags, H);
    t.add("chkPeriodicTest", K::CheckBox, "grpPeriodicDaysHours", "Periodic Test");
    t.add("lblPeriodicDays", K::Label, "grpPeriodicDaysHours", "Days");
    t.add("txtPeriodicDays", K::TextBox, "grpPeriodicDaysHours", "");
    t.add("lblPeriodicHours", K::Label, "grpPeriodicDaysHours", "Hours");
    t.add("txtPeriodicHours", K::TextBox, "grpPeriodicDaysHours", "", Tail);
    t.add("grpPeriodicChoice", K::Panel, "grpMavletPeriodic", "");
    t.add("rbPeriodicOff", K::RadioButton, "grpPeriodicChoice", "Disabled");
    t.add("pnlPeriodicHours", K::Panel, "grpPeriodicChoice", "", NoFlags, H);
    t.add("rbPeriodicHours", K::RadioButton, "pnlPeriodicHours", "Every");
    t.add("txtPeriodicEveryHours", K::TextBox, "pnlPeriodicHours", "");
    t.add("lblPeriodicEveryHours", K::Label, "pnlPeriodicHours", "hours", Tail);
    t.add("pnlPeriodicDays", K::Panel, "grpPeriodicChoice", "", NoFlags, H);
    t.add("rbPeriodicDays", K::RadioButton, "pnlPeriodicDays", "Every");
    t.add("txtPeriodicEveryDays", K::TextBox, "pnlPeriodicDays", "");
    t.add("lblPeriodicDaysAt", K::Label, "pnlPeriodicDays", "days at");
    t.add("cmbPeriodicHour", K::ComboBox, "pnlPeriodicDays", "", Tail);
    const char* const content[8] = {"Device Name",          "Date and Time", "Battery Info",  "GSM Level",
                                    "Internal Temperature", "Output Info",   "Input 1 Info", "Input 2 Info"};
    t.add("pnlMavletContent", K::Panel, "grpMavletPeriodic", "", NoFlags, F);
    // Numbered from 0, unlike the user, sensor and key rows, which start at 1. The place in the
    // content array sets the name, so "GSM Level" is chkContent3; inserting an entry in the middle
    // would shift the names of those after it.
    for (int b = 0; b < 8; ++b) t.add(n("chkContent", b), K::CheckBox, "pnlMavletContent", content[b]);
    t.add("grpMavletBattery", K::GroupBox, "pnlMavletSystemLeft", "Low Battery Test", Tail, F);
    t.add("chkLowBattery", K::CheckBox, "grpMavletBattery", "Low Battery Test");
    t.add("lblLowBatteryLevel", K::Label, "grpMavletBattery", "Level (%)");
    t.add("txtLowBatteryLevel", K::TextBox, "grpMavletBattery", "");
    t.add("lblLowBatteryMsg", K::Label, "grpMavletBattery", "Low Battery SMS text");
    t.add("txtLowBatteryMsg", K::TextBox, "grpMavletBattery", "");

    t.add("grpMavletModem", K::GroupBox, "pnlMavletSystemRight", "GSM Modem", NoFlags, F);
    t.add("lblModemOnTime", K::Label, "grpMavletModem", "Modem ON Time (s)");
    t.add("txtModemOnTime", K::TextBox, "grpMavletModem", "");
    t.add("chkRetrans", K::CheckBox, "grpMavletModem", "Event Retransmission");
    t.add("lblRetransInterval", K::Label, "grpMavletModem", "Interval (min)");
    t.add("txtRetransInterval", K::TextBox, "grpMavletModem", "");
    t.add("lblRetransAttempts", K::Label, "grpMavletModem", "Attempts");
    t.add("txtRetransAttempts", K::TextBox, "grpMavletModem", "");
    t.add("lblClockCorrection", K::Label, "grpMavletModem", "Clock Correction (s/day)");
    t.add("txtClockCorrection", K::TextBox, "grpMavletModem", "");
    // Adds one scheduler group: a heading panel, then a row for each time slot with a check box
    // and four boxes for the start and stop hour and minute. Helper names are derived from the
    // group, as in "grpMavletWakeHeadStart". The title is stored by pointer, so it has to be a
    // literal.
    const auto scheduler = [&t](const char* group, const char* title, const char* stem, int rows, unsigned flags) {
        t.add(group, K::GroupBox, "pnlMavletSystemRight", title, flags);
        const std::string head = std::string(group) + "Head";
        t.add(head, K::Panel, group, "", NoFlags, H);
        t.add(head + "On", K::Label, head, "On");
        t.add(head + "Start", K::Label, head, "Start (hh mm)", Stretch);
        t.add(head + "Stop", K::Label, head, "Stop (hh mm)", Stretch);
        for (int r = 1; r <= rows; ++r) {
            // A scheduler with a single row gets names without a number: "chkSend" and
            // "txtSendStartH", against "chkWake1" and "txtWake5StopM". Raising the row count of
            // Send from 1 would therefore rename its existing controls as well.
            const std::string p = rows == 1 ? std::string(stem) : n(stem, r);
            const std::string row = "pnl" + p;
            t.add(row, K::Panel, group, "", NoFlags, H);
            t.add("chk" + p, K::CheckBox, row, "");
            for (const char* tail : {"StartH", "StartM", "StopH", "StopM"}) t.add("txt" + p + tail, K::TextBox, row, "");
        }
    };
    scheduler("grpMavletWake", "GSM Modem Wake-up Scheduler", "Wake", 5, NoFlags);
    scheduler("grpMavletSend", "Alarm/Restore Event Sending Scheduler", "Send", 1, Tail);

    // ---- peripheral devices ----
    t.add("tpMavletPeripheral", K::TabPage, "tabControlMavlet", "Peripheral Devices");
    t.add("grpMavletSensors", K::GroupBox, "tpMavletPeripheral", "Temperature Sensors");
    t.add("pnlMavletCheckPeriod", K::Panel, "grpMavletSensors", "", NoFlags, H);
    t.add("lblTempCheckPeriod", K::Label, "pnlMavletCheckPeriod", "Check Period (min)");
    t.add("txtTempCheckPeriod", K::TextBox, "pnlMavletCheckPeriod", "", Tail);
    t.add("pnlMavletSensorHead", K::Panel, "grpMavletSensors", "", NoFlags, H);
    const char* const heads[][2] = {{"lblSensHeadNo", "No."},       {"lblSensHeadId", "Sensor ID"}, {"lblSensHeadName", "Name"},
                                    {"lblSensHeadTemp", "Temperature"}, {"lblSensHeadMin", "Minimum"}, {"lblSensHeadMax", "Maximum"},
                                    {"lblSensHeadEnabled", "Enabled"}, {"lblSensHeadRemove", "Remove"}};
    // Eight headings for the eight controls of each sensor row below, in the same order. All of
    // them stretch, in the heading and in the rows, so the columns share the width in the same
    // way.
    for (const auto& h : heads) t.add(h[0], K::Label, "pnlMavletSensorHead", h[1], Stretch);
    // The number, ID and temperature labels start with an empty text, so they add nothing to
    // mavletCaptions(). A change in the number of sensors means changing this bound, and the
    // controls are then named up to the new number.
    for (int r = 1; r <= 8; ++r) {
        const std::string p = n("pnlMavletSensor", r);
        t.add(p, K::Panel, "grpMavletSensors", "", NoFlags, H);
        t.add(n("lblSensNo", r), K::Label, p, "", Stretch);
        t.add(n("lblSensId", r), K::Label, p, "", Stretch);
        t.add(n("txtSensName", r), K::TextBox, p, "", Stretch);
        t.add(n("lblSensTemp", r), K::Label, p, "", Stretch);
        t.add(n("txtSensMin", r), K::TextBox, p, "", Stretch);
        t.add(n("txtSensMax", r), K::TextBox, p, "", Stretch);
        t.add(n("chkSensEnabled", r), K::CheckBox, p, "", Stretch);
        t.add(n("chkSensRemove", r), K::CheckBox, p, "", Stretch);
    }
    t.add("pnlMavletSensorButtons", K::Panel, "grpMavletSensors", "", NoFlags, H);
    t.add("cmbSensReplace", K::ComboBox, "pnlMavletSensorButtons", "");
    t.add("btnSensReplace", K::Button, "pnlMavletSensorButtons", "Replace");
    t.add("btnSensRemove", K::Button, "pnlMavletSensorButtons", "Remove");
    t.add("btnSensRefresh", K::Button, "pnlMavletSensorButtons", "Refresh", Tail);
    t.add("grpMavletShock", K::GroupBox, "tpMavletPeripheral", "Shock Sensor", Tail, F);
    t.add("chkShock", K::CheckBox, "grpMavletShock", "Shock Sensor");
    for (const char* which : {"Alarm", "Restore"}) {
        // Held as a std::string so that == compares characters and + can build the names; on the
        // plain pointers, == would compare addresses. The captions chosen by the comparison are
        // still literals, so they are valid as row text after the loop.
        const std::string w = which;
        t.add("lblShock" + w + "Event", K::Label, "grpMavletShock", w == "Alarm" ? "Alarm Event:" : "Restore Event:");
        const std::string p = "pnlShock" + w;
        t.add(p, K::Panel, "grpMavletShock", "", NoFlags, H);
        t.add("txtShock" + w + "Count", K::TextBox, p, "");
        t.add("lblShock" + w + "In", K::Label, p, "shakes in");
        t.add("txtShock" + w + "Period", K::TextBox, p, "");
        t.add("lblShock" + w + "Seconds", K::Label, p, "seconds", Tail);
    }
    t.add("lblShockAlarmMsg", K::Label, "grpMavletShock", "Alarm SMS text");
    t.add("txtShockAlarmMsg", K::TextBox, "grpMavletShock", "");
    t.add("lblShockRestoreMsg", K::Label, "grpMavletShock", "Restore SMS text");
    t.add("txtShockRestoreMsg", K::TextBox, "grpMavletShock", "");
    // A blank caption that stands in front of the check box panel, as "lblShockSensitivityCaption"
    // does for the nested group further down, to keep label and field alternating in the form.
    t.add("lblShockFlags", K::Label, "grpMavletShock", "");
    t.add("pnlShockFlags", K::Panel, "grpMavletShock", "", NoFlags, H);
    t.add("chkShockAlarmSms", K::CheckBox, "pnlShockFlags", "Alarm SMS");
    t.add("chkShockAlarmCall", K::CheckBox, "pnlShockFlags", "Alarm Call");
    t.add("chkShockRestoreSms", K::CheckBox, "pnlShockFlags", "Restore SMS");
    t.add("chkShockRestoreCall", K::CheckBox, "pnlShockFlags", "Restore Call", Tail);
    t.add("lblDelayShock", K::Label, "grpMavletShock", "Alarm Delay (min)");
    t.add("txtDelayShock", K::TextBox, "grpMavletShock", "");
    t.add("lblShockSensitivityCaption", K::Label, "grpMavletShock", "");
    t.add("grpShockSensitivity", K::GroupBox, "grpMavletShock", "Shock Sensitivity", NoFlags, F);
    t.add("lblShockPreset", K::Label, "grpShockSensitivity", "Sensitivity");
    t.add("cmbShockSensitivity", K::ComboBox, "grpShockSensitivity", "");
    // The ranges in this caption and the next are text only. The rows set no limits on the boxes,
    // so a change of range here doesn't change what can be typed.
    t.add("lblShockThreshold", K::Label, "grpShockSensitivity", "Impulse threshold (0...100)");
    t.add("txtShockThreshold", K::TextBox, "grpShockSensitivity", "");
    t.add("lblShockDuration", K::Label, "grpShockSensitivity", "Impulse duration ((0...2000) ms)");
    t.add("txtShockDuration", K::TextBox, "grpShockSensitivity", "");
    t.add("lblShockState", K::Label, "grpMavletShock", "");
    t.add("lblShockRefresh", K::Label, "grpMavletShock", "");

    // ---- iButton keys ----
    t.add("tpMavletKeys", K::TabPage, "tabControlMavlet", "iButton Keys");
    t.add("grpMavletKeys", K::GroupBox, "tpMavletKeys", "iButton Keys");
    t.add("pnlMavletKeyHead", K::Panel, "grpMavletKeys", "", NoFlags, H);
    t.add("lblKeyHeadNo", K::Label, "pnlMavletKeyHead", "No.#", Stretch);
    t.add("lblKeyHeadEnabled", K::Label, "pnlMavletKeyHead", "Enabled", Stretch);
    t.add("lblKeyHeadId", K::Label, "pnlMavletKeyHead", "Key ID", Stretch);
    t.add("lblKeyHeadName", K::Label, "pnlMavletKeyHead", "Name", Stretch);
    // Each row follows the order of the four headings above: number, enabled, ID, name. The number
    // and ID are labels, so of these only the check box and the name can be edited by the user.
    for (int r = 1; r <= 8; ++r) {
        const std::string p = n("pnlMavletKey", r);
        t.add(p, K::Panel, "grpMavletKeys", "", NoFlags, H);
        t.add(n("lblKeyNo", r), K::Label, p, "", Stretch);
        t.add(n("chkKeyEnabled", r), K::CheckBox, p, "", Stretch);
        t.add(n("lblKeyId", r), K::Label, p, "", Stretch);
        t.add(n("txtKeyName", r), K::TextBox, p, "", Stretch);
    }
    t.add("pnlMavletKeyButtons", K::Panel, "grpMavletKeys", "", NoFlags, H);
    t.add("cmbKeyRemove", K::ComboBox, "pnlMavletKeyButtons", "");
    t.add("btnKeyRemove", K::Button, "pnlMavletKeyButtons", "Remove");
    t.add("btnKeyProgStart", K::Button, "pnlMavletKeyButtons", "Start Porgramming Mode");
    t.add("btnKeyProgStop", K::Button, "pnlMavletKeyButtons", "Stop Porgramming Mode", Tail);
    t.add("lblKeyProg", K::Label, "grpMavletKeys", "", Tail);

    // ---- event log ----
    t.add("tpMavletEvents", K::TabPage, "tabControlMavlet", "Event Log");
    // The page has just this row of buttons in the table; the area that shows the log has no row
    // of its own.
    t.add("pnlMavletEventButtons", K::Panel, "tpMavletEvents", "", NoFlags, H);
    t.add("btnEventsSave", K::Button, "pnlMavletEventButtons", "Save");
    t.add("btnEventsClear", K::Button, "pnlMavletEventButtons", "Clear");
    t.add("btnClearLog", K::Button, "pnlMavletEventButtons", "Clear Device Log", Tail);
    // Returned by elision or move, and a deque that is moved hands over its storage, so the
    // pointers in rows stay good. Giving Table a copy constructor or destructor of its own would
    // suppress the implicit move and turn this into a copy when elision doesn't apply.
    return t;
}

const Table& table() {
    // Built on the first call, which C++ makes thread-safe for a local static, and const from then
    // on. Later calls return the same object, so the char pointers in its rows hold until static
    // objects are destroyed at exit.
    static const Table t = build();
    return t;
}

} // namespace

ControlTable mavletWindowControls() { return {CaptionSection::Mavlet, table().rows}; }

// Lists the captions in table order, each one once: "Alarm SMS text" is used by four inputs and
// the shock sensor but appears a single time. "User 1" to "User 10" are included, since they are
// set as row text in build().
QStringList mavletCaptions() {
    QStringList out;
    for (const ControlDesc& d : table().rows)
        if (d.text && *d.text && !out.contains(QString::fromUtf8(d.text))) out << QString::fromUtf8(d.text);
    return out;
}
