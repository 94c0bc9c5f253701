/*
 * Builds the table of control descriptions for the Lorvik sections. On the first call of
 * lorvikSectionControls, rows() runs one builder after another over a single Rows object, which
 * collects the descriptions and owns the name strings they point at; later calls use the same
 * finished rows. The control tree exists only through names: a row names its parent, and a parent
 * that has a row here is added before its children. Parents beginning with tpGandor get no row
 * here, so the page has to supply them under exactly those names.
 */
#include "pages/gsm_controllers/ui/lorvik_controls.h"
#include "ui/controls/control_desc_names.h"

#include <QByteArray>

#include <deque>
#include <vector>

namespace {

using namespace desc;

// Rows built in loops keep their names here (the rows point at them for the program's run).
struct Rows {
    // A deque, so that adding a name leaves the stored arrays in place. Do not edit or remove an
    // entry later: the rows hold bare pointers to its characters.
    std::deque<QByteArray> names;
    // Kept in the order of the add calls. The vector may reallocate as it grows without upsetting
    // the name pointers, because they lead into the byte arrays and not into this vector.
    std::vector<ControlDesc> rows;
    // Stores a copy of s and returns a pointer to its characters. Equal strings are not looked up
    // and reused, so a parent named in two rows may have two addresses: compare names by text, not
    // by pointer.
    const char* keep(const QByteArray& s) {
        names.push_back(s);
        // Taken from the stored copy because s is often a temporary that ends with the add call.
        return names.back().constData();
    }
    // The name and the parent are copied, so temporaries will do for them. The caption is kept as
    // the bare pointer, so it must be a string literal or something else that outlives the table.
    void add(const QByteArray& name, ControlKind kind, const QByteArray& parent, const char* text, unsigned flags = 0,
             ChildLayout layout = VB) {
        rows.push_back({keep(name), kind, keep(parent), -1, text, flags, layout});
    }
};

// Appends the number in decimal: num("tbLrvUser", 3) gives tbLrvUser3.
QByteArray num(const char* base, int i) { return QByteArray(base) + QByteArray::number(i); }
// The input or output number comes first, then the user. The underscore keeps the two apart:
// num2("chkLrvAlarmCall", 3, 2) gives chkLrvAlarmCall3_2, which is input 3 and user 2.
QByteArray num2(const char* base, int o, int u) {
    return QByteArray(base) + QByteArray::number(o) + "_" + QByteArray::number(u);
}

// Indexed from 0 while the control names count from 1, hence the u - 1 in the loops: user 3 takes
// entry 2.
const char* const kUserCaptions[5] = {"User1", "User2", "User3", "User4", "User5"};

// Two column panels sit inside one outer panel. A group belongs to the column named as its parent,
// so moving it to the other column means changing that name, not just its place in the list.
void mainSettings(Rows& r) {
    r.add("pnlLrvMainColumns", PN, "tpGandorMainSettings", "", TL, HB);
    r.add("pnlLrvMainLeft", PN, "pnlLrvMainColumns", "", 0, VB);
    r.add("pnlLrvMainRight", PN, "pnlLrvMainColumns", "", 0, VB);
    r.add("gbLrvUsers", GB, "pnlLrvMainLeft", "Users", 0, F);
    for (int u = 1; u <= 5; ++u) {
        r.add(num("lblLrvUser", u), LB, "gbLrvUsers", kUserCaptions[u - 1]);
        r.add(num("tbLrvUser", u), TB, "gbLrvUsers", "", T);
    }
    r.add("lblLrvPhoneHint", LB, "pnlLrvMainLeft", "");
    r.add("gbLrvSms", GB, "pnlLrvMainLeft", "SMS Settings", 0, F);
    r.add("lblLrvSmsPassword", LB, "gbLrvSms", "SMS Password");
    r.add("tbLrvSmsPassword", TB, "gbLrvSms", "", T);
    r.add("lblLrvSmsLanguage", LB, "gbLrvSms", "SMS Language");
    r.add("cmbLrvSmsLanguage", CO, "gbLrvSms", "", T);
    r.add("gbLrvOptions", GB, "pnlLrvMainRight", "Options", 0, VB);
    r.add("chkLrvAnyNumber", CB, "gbLrvOptions", "Allow Control from any Phone Number", T);
    r.add("chkLrvAlarmSmsAll", CB, "gbLrvOptions", "Send Alarm SMS to All Admins simultaneously", T);
    r.add("chkLrvCallAll", CB, "gbLrvOptions", "Call to All Users simultineously in case of Alarm", T);
    r.add("chkLrvStartupSms", CB, "gbLrvOptions", "Send System Startup SMS", T);
    r.add("chkLrvAlarmConfirm", CB, "gbLrvOptions", "Alarm Confirmation Required when Calling", T | H);
    r.add("chkLrvPeriodicInfo", CB, "gbLrvOptions", "Periodic Info SMS Enabled", T | H);
    r.add("gbLrvPeriodicTest", GB, "pnlLrvMainRight", "Periodic Test", 0, F);
    r.add("rbLrvTestDisabled", RB, "gbLrvPeriodicTest", "Disabled", T);
    // This empty label takes the place that a number box has after the other two choices: "Every N
    // hours" and "Every N days" are each followed directly by their box.
    r.add("lblLrvTestBlank", LB, "gbLrvPeriodicTest", "");
    r.add("rbLrvTestHourly", RB, "gbLrvPeriodicTest", "Every N hours", T);
    r.add("tbLrvTestHours", TB, "gbLrvPeriodicTest", "", T);
    r.add("rbLrvTestDaily", RB, "gbLrvPeriodicTest", "Every N days", T);
    r.add("tbLrvTestDays", TB, "gbLrvPeriodicTest", "", T);
    // Mind the near-equal names: cmbLrvTestHour is the "At hour" choice, while tbLrvTestHours
    // above is the N of "Every N hours".
    r.add("lblLrvTestHour", LB, "gbLrvPeriodicTest", "At hour");
    r.add("cmbLrvTestHour", CO, "gbLrvPeriodicTest", "", T);
    r.add("gbLrvLog", GB, "pnlLrvMainRight", "Log Settings", 0, HB);
    r.add("chkLrvLogEnabled", CB, "gbLrvLog", "Log Enabled", T);
    r.add("btnLrvGetLog", BT, "gbLrvLog", "Get Log");
    r.add("btnLrvClearLog", BT, "gbLrvLog", "Clear Log");
}

// Adds the same set of controls for inputs 1 to 5, each under its own parent, tpGandorInput1 to
// tpGandorInput5. The input number is part of each name, so the same control of another input is
// found by changing z alone.
void inputs(Rows& r) {
    for (int z = 1; z <= 5; ++z) {
        const QByteArray tab = num("tpGandorInput", z);
        const QByteArray top = num("pnlLrvInputTop", z);
        r.add(top, PN, tab, "", 0, HB);
        r.add(num("chkLrvInputEnabled", z), CB, top, "Input Enabled", T);
        r.add(num("lblLrvInputDelay", z), LB, top, "Delay, ms");
        r.add(num("tbLrvInputDelay", z), TB, top, "", T);
        r.add(num("lblLrvInputLevel", z), LB, top, "Input Level");
        r.add(num("cmbLrvInputLevel", z), CO, top, "", T | TL);
        const QByteArray counter = num("pnlLrvInputCounter", z);
        r.add(counter, PN, tab, "", 0, HB);
        r.add(num("chkLrvCounterEnabled", z), CB, counter, "Counter Enabled", T);
        r.add(num("lblLrvCounterStatus", z), LB, counter, "Counter Status");
        r.add(num("tbLrvCounterStatus", z), TB, counter, "", T);
        // This panel lies inside the counter panel, not beside it. H is set once on the panel and
        // not on its label and choices; the two report choices further down do the reverse and
        // carry H themselves, while their panel does not.
        const QByteArray edge = num("pnlLrvEdge", z);
        r.add(edge, PN, counter, "", H, HB);
        r.add(num("lblLrvEdge", z), LB, edge, "Counting Edge");
        r.add(num("rbLrvEdgeRise", z), RB, edge, "Rise", T);
        r.add(num("rbLrvEdgeFall", z), RB, edge, "Fall", T | TL);
        const QByteArray report = num("pnlLrvReport", z);
        r.add(report, PN, tab, "", TL, HB);
        r.add(num("rbLrvReportAlarm", z), RB, report, "Report Alarm/Restore", T | H);
        r.add(num("rbLrvReportCounter", z), RB, report, "Report Counter Value", T | H);
        const QByteArray events = num("pnlLrvEvents", z);
        r.add(events, PN, tab, "", S, HB);
        // Pass 0 builds the alarm group and pass 1 the restore group. Each adds 23 rows: the
        // group, a label and a box for the text, and four rows for each of the five users.
        for (int kind = 0; kind < 2; ++kind) {
            // This word goes into control names and is not shown on the page; the group captions
            // are given separately below. Changing it renames controls.
            const char* what = kind == 0 ? "Alarm" : "Restore";
            const QByteArray group = num(kind == 0 ? "gbLrvAlarm" : "gbLrvRestore", z);
            r.add(group, GB, events, kind == 0 ? "Alarm Event" : "Restore Event", 0, F);
            r.add(num(kind == 0 ? "lblLrvAlarmText" : "lblLrvRestoreText", z), LB, group, "SMS Text");
            r.add(num(kind == 0 ? "tbLrvAlarmText" : "tbLrvRestoreText", z), TB, group, "", T);
            for (int u = 1; u <= 5; ++u) {
                // For input 2, user 4 in the restore pass, this gives pnlLrvRestore2_4 and the
                // label becomes lblLrvRestoreUser2_4. The panel holds the user's two check boxes;
                // the label stays outside it, directly in the group.
                const QByteArray row = QByteArray("pnlLrv") + what + QByteArray::number(z) + "_" + QByteArray::number(u);
                r.add(QByteArray("lblLrv") + what + "User" + QByteArray::number(z) + "_" + QByteArray::number(u), LB, group,
                      kUserCaptions[u - 1]);
                r.add(row, PN, group, "", 0, HB);
                r.add(num2(kind == 0 ? "chkLrvAlarmCall" : "chkLrvRestoreCall", z, u), CB, row, "Call", T);
                r.add(num2(kind == 0 ? "chkLrvAlarmSms" : "chkLrvRestoreSms", z, u), CB, row, "SMS", T | TL);
            }
        }
    }
}

// Builds the call, SMS and scheduler controls of output o. Each part has its own parent, the
// numbered output name plus a suffix, such as tpGandorOutput2Call for output 2. The output number
// is all that tells the two sets of names apart, so calling this twice with one number would add
// duplicate names.
void output(Rows& r, int o) {
    const QByteArray call = num("tpGandorOutput", o) + "Call";
    const QByteArray head = num("pnlLrvOutHead", o);
    r.add(head, PN, call, "", TL, HB);
    r.add(num("lblLrvOutName", o), LB, head, "Output Name");
    r.add(num("tbLrvOutName", o), TB, head, "", T);
    r.add(num("lblLrvOutStartup", o), LB, head, "Start-up State");
    r.add(num("cmbLrvOutStartup", o), CO, head, "", T | TL);
    const QByteArray grid = num("gbLrvCallUsers", o);
    r.add(grid, GB, call, "Output Control via Call", S, F);
    r.add(num("lblLrvCallHeadUser", o), LB, grid, "");
    // One label heads all the columns, so its wording must keep the order of the adds in the loop
    // below: action, three duration boxes, two confirmation check boxes, then the ON and OFF call
    // times.
    r.add(num("lblLrvCallHead", o), LB, grid, "Action / Duration (h, min, s) / Confirmation / Call ON, OFF (s)");
    for (int u = 1; u <= 5; ++u) {
        // The panel takes eight controls of the user's line, while the user's check box is added
        // to the group beside it. Something done to pnlLrvCall1_4 therefore does not reach
        // chkLrvCallUser1_4.
        const QByteArray row = num2("pnlLrvCall", o, u);
        r.add(num2("chkLrvCallUser", o, u), CB, grid, kUserCaptions[u - 1], T);
        r.add(row, PN, grid, "", 0, HB);
        r.add(num2("cmbLrvCallAction", o, u), CO, row, "", T);
        r.add(num2("tbLrvCallH", o, u), TB, row, "", T);
        r.add(num2("tbLrvCallM", o, u), TB, row, "", T);
        r.add(num2("tbLrvCallS", o, u), TB, row, "", T);
        r.add(num2("chkLrvCallSmsConf", o, u), CB, row, "SMS", T);
        r.add(num2("chkLrvCallCallConf", o, u), CB, row, "Call", T);
        r.add(num2("tbLrvCallOn", o, u), TB, row, "", T);
        r.add(num2("tbLrvCallOff", o, u), TB, row, "", T | TL);
    }
    const QByteArray sms = num("tpGandorOutput", o) + "Sms";
    // SMS control has one set of settings for the whole output, not one for each user as on the
    // call part, so these names carry the output number alone, as in tbLrvSmsOn2.
    const QByteArray sg = num("gbLrvSmsControl", o);
    r.add(sg, GB, sms, "Output Control via SMS", TL, F);
    r.add(num("chkLrvSmsConfSms", o), CB, sg, "Confirmation by SMS", T);
    r.add(num("chkLrvSmsConfCall", o), CB, sg, "Confirmation by Call", T);
    r.add(num("lblLrvSmsOn", o), LB, sg, "Call Duration for ON, s");
    r.add(num("tbLrvSmsOn", o), TB, sg, "", T);
    r.add(num("lblLrvSmsOff", o), LB, sg, "Call Duration for OFF, s");
    r.add(num("tbLrvSmsOff", o), TB, sg, "", T);
    const QByteArray sch = num("tpGandorOutput", o) + "Scheduler";
    const QByteArray g = num("gbLrvScheduler", o);
    r.add(g, GB, sch, "Output Control using Scheduler", TL, F);
    r.add(num("lblLrvSchStart", o), LB, g, "Start Time (hour, min)");
    // Hour and minute share a panel so that the group gets a single child after the label. The
    // duration below is built the same way.
    const QByteArray start = num("pnlLrvSchStart", o);
    r.add(start, PN, g, "", 0, HB);
    r.add(num("tbLrvSchStartH", o), TB, start, "", T);
    r.add(num("tbLrvSchStartM", o), TB, start, "", T | TL);
    r.add(num("lblLrvSchState", o), LB, g, "Output State");
    r.add(num("cmbLrvSchState", o), CO, g, "", T);
    r.add(num("lblLrvSchDuration", o), LB, g, "Duration (hours, min)");
    const QByteArray dur = num("pnlLrvSchDuration", o);
    r.add(dur, PN, g, "", 0, HB);
    r.add(num("tbLrvSchDurH", o), TB, dur, "", T);
    r.add(num("tbLrvSchDurM", o), TB, dur, "", T | TL);
    r.add(num("chkLrvSchSmsStart", o), CB, g, "SMS at Start", T);
    r.add(num("chkLrvSchSmsEnd", o), CB, g, "SMS at End", T);
    r.add(num("chkLrvSchCallStart", o), CB, g, "Call at Start", T);
    r.add(num("chkLrvSchCallEnd", o), CB, g, "Call at End", T);
    r.add(num("lblLrvSchUser", o), LB, g, "Informed User");
    // The five user choices have a panel to themselves and are named by output and user:
    // rbLrvSchUser2_3 is user 3 of output 2.
    const QByteArray users = num("pnlLrvSchUsers", o);
    r.add(users, PN, g, "", 0, HB);
    for (int u = 1; u <= 5; ++u) r.add(num2("rbLrvSchUser", o, u), RB, users, kUserCaptions[u - 1], T);
    r.add(num("lblLrvSchOn", o), LB, g, "Call Duration for ON, s");
    r.add(num("tbLrvSchOn", o), TB, g, "", T);
    r.add(num("lblLrvSchOff", o), LB, g, "Call Duration for OFF, s");
    r.add(num("tbLrvSchOff", o), TB, g, "", T);
}

// Inside this namespace the name hides the C library's system, so the call in rows() reaches this
// function. The left column is filled in two goes: the SMS forward and notification groups return
// to it after the right column's groups.
void system(Rows& r) {
    r.add("pnlLrvSystemColumns", PN, "tpGandorSystem", "", TL, HB);
    r.add("pnlLrvSystemLeft", PN, "pnlLrvSystemColumns", "", 0, VB);
    r.add("pnlLrvSystemRight", PN, "pnlLrvSystemColumns", "", 0, VB);
    r.add("gbLrvTimings", GB, "pnlLrvSystemLeft", "System Settings", 0, F);
    // Each entry is a box name and its caption. The array ends with the function, but the caption
    // pointers that add keeps lead to literals, which do not.
    const char* timings[5][2] = {{"tbLrvSmsAckTimeout", "SMS ACK Timeout"}, {"tbLrvDelaySms", "Delay SMS"},
                                 {"tbLrvDelayCall", "Delay For Call"},     {"tbLrvDelayCallBack", "Delay For CallBack"},
                                 {"tbLrvGsmStartDelay", "GSM Start Delay"}};
    for (int t = 0; t < 5; ++t) {
        // Adding 2 steps over the "tb" prefix, so tbLrvDelaySms gives the label name
        // lblLrvDelaySms. A name put in this list must start with a prefix of exactly two
        // characters.
        r.add(QByteArray("lbl") + (timings[t][0] + 2), LB, "gbLrvTimings", timings[t][1]);
        r.add(timings[t][0], TB, "gbLrvTimings", "", T);
    }
    // Without a number, this name and the box below belong to the system settings;
    // lblLrvInputLevel1 to lblLrvInputLevel5 are made by inputs(). A lookup that loses the input
    // number would find this label instead.
    r.add("lblLrvInputLevel", LB, "gbLrvTimings", "Input Level");
    r.add("tbLrvInputLevel", TB, "gbLrvTimings", "", T);
    r.add("lblLrvOperatorTimeout", LB, "gbLrvTimings", "Operator Check Timeout");
    r.add("tbLrvOperatorTimeout", TB, "gbLrvTimings", "", T);
    r.add("chkLrvSmsAck", CB, "gbLrvTimings", "SMS ACK Enabled", T);
    r.add("chkLrvOperatorCheck", CB, "gbLrvTimings", "Operator Check Enabled", T);
    r.add("gbLrvGprs", GB, "pnlLrvSystemRight", "GPRS Settings", 0, F);
    r.add("lblLrvApn", LB, "gbLrvGprs", "APN");
    r.add("tbLrvApn", TB, "gbLrvGprs", "", T);
    r.add("lblLrvGprsUser", LB, "gbLrvGprs", "User Name");
    r.add("tbLrvGprsUser", TB, "gbLrvGprs", "", T);
    r.add("lblLrvGprsPassword", LB, "gbLrvGprs", "Password");
    r.add("tbLrvGprsPassword", TB, "gbLrvGprs", "", T);
    // Added to the column and not to gbLrvRemote, so it stays apart from the group's own state. It
    // is the one check box in this table without T.
    r.add("chkLrvRemoteOptions", CB, "pnlLrvSystemRight", "Remote Server Options", 0);
    r.add("gbLrvRemote", GB, "pnlLrvSystemRight", "Remote Server", H, F);
    r.add("lblLrvRemoteServer", LB, "gbLrvRemote", "Server Address");
    r.add("tbLrvRemoteServer", TB, "gbLrvRemote", "", T);
    r.add("lblLrvRemotePort", LB, "gbLrvRemote", "Port");
    r.add("tbLrvRemotePort", TB, "gbLrvRemote", "", T);
    r.add("gbLrvAudioSettings", GB, "pnlLrvSystemRight", "GSM Audio Settings", H, F);
    r.add("lblLrvMicGain", LB, "gbLrvAudioSettings", "Microphone Gain");
    r.add("tbLrvMicGain", TB, "gbLrvAudioSettings", "", T);
    r.add("lblLrvSpeaker", LB, "gbLrvAudioSettings", "Speaker Level");
    r.add("tbLrvSpeaker", TB, "gbLrvAudioSettings", "", T);
    r.add("gbLrvSmsForward", GB, "pnlLrvSystemLeft", "SMS Forward Settings", H, VB);
    r.add("chkLrvForward1", CB, "gbLrvSmsForward", "Forward all received SMS", T);
    r.add("chkLrvForward2", CB, "gbLrvSmsForward", "Forward all received SMS from unknown users", T);
    r.add("chkLrvForward3", CB, "gbLrvSmsForward",
          "Forward all received SMS from registered users with wrong syntax or wrong password", T);
    r.add("chkLrvForward4", CB, "gbLrvSmsForward", "Forward all received SMS from specified Phone Number", T);
    // Goes with the fourth forward choice above, the only one whose caption speaks of a specified
    // phone number.
    r.add("tbLrvForwardNumber", TB, "gbLrvSmsForward", "", T);
    r.add("gbLrvSmsNotifications", GB, "pnlLrvSystemLeft", "SMS Notifications", H, F);
    r.add("lblLrvDayLimit", LB, "gbLrvSmsNotifications", "Day Limit");
    r.add("pnlLrvDayLimit", PN, "gbLrvSmsNotifications", "", 0, HB);
    r.add("tbLrvDayLimit", TB, "pnlLrvDayLimit", "", T);
    r.add("chkLrvDayLimit", CB, "pnlLrvDayLimit", "Enabled", T);
    r.add("lblLrvMonthLimit", LB, "gbLrvSmsNotifications", "Month Limit");
    r.add("pnlLrvMonthLimit", PN, "gbLrvSmsNotifications", "", 0, HB);
    r.add("tbLrvMonthLimit", TB, "pnlLrvMonthLimit", "", T);
    r.add("chkLrvMonthLimit", CB, "pnlLrvMonthLimit", "Enabled", T);
    // Only the link is here. The periodic test controls themselves are in gbLrvPeriodicTest, built
    // by mainSettings().
    r.add("lnkLrvPeriodicTest", LL, "pnlLrvSystemLeft", "Periodic Test Settings...");
}

void counter(Rows& r) {
    r.add("pnlLrvCounterColumns", PN, "tpGandorCounter", "", TL, HB);
    r.add("pnlLrvCounterLeft", PN, "pnlLrvCounterColumns", "", 0, VB);
    r.add("pnlLrvCounterRight", PN, "pnlLrvCounterColumns", "", 0, VB);
    r.add("gbLrvCounterStatus", GB, "pnlLrvCounterLeft", "Counter Status", 0, F);
    // Unlike most numbered names here, these count from 0: tbLrvCount0 to tbLrvCount4 are Z1 to
    // Z5, and tbLrvCount5 to tbLrvCount7 are the three action counters. Code that fills them must
    // shift an input number by 1 and an action number by 4.
    const char* labels[8] = {"Z1:", "Z2:", "Z3:", "Z4:", "Z5:", "Action1 Counter:", "Action2 Counter:", "Action3 Counter:"};
    for (int i = 0; i < 8; ++i) {
        r.add(num("lblLrvCount", i), LB, "gbLrvCounterStatus", labels[i]);
        // These are the only text boxes in the table without T.
        r.add(num("tbLrvCount", i), TB, "gbLrvCounterStatus", "");
    }
    r.add("pnlLrvCounterButtons", PN, "gbLrvCounterStatus", "", 0, HB);
    r.add("btnLrvCounterRefresh", BT, "pnlLrvCounterButtons", "Refresh");
    r.add("btnLrvCounterClear", BT, "pnlLrvCounterButtons", "Clear");
    r.add("gbLrvCounterReport", GB, "pnlLrvCounterLeft", "Counter Report", 0, VB);
    r.add("cmbLrvReportMode", CO, "gbLrvCounterReport", "", T);
    r.add("pnlLrvReportPeriod", PN, "gbLrvCounterReport", "", 0, F);
    r.add("lblLrvReportDays", LB, "pnlLrvReportPeriod", "Days:");
    r.add("tbLrvReportDays", TB, "pnlLrvReportPeriod", "", T);
    r.add("lblLrvReportHours", LB, "pnlLrvReportPeriod", "Hour:");
    r.add("tbLrvReportHours", TB, "pnlLrvReportPeriod", "", T);
    // Not to be confused with tbLrvReportHours in the period panel above: this panel holds four
    // separately enabled hours, chkLrvReportHour1 with cmbLrvReportHour1 and so on.
    r.add("pnlLrvReportHours", PN, "gbLrvCounterReport", "", H, F);
    const char* hours[4] = {"Hour1:", "Hour2:", "Hour3:", "Hour4:"};
    for (int h = 1; h <= 4; ++h) {
        r.add(num("chkLrvReportHour", h), CB, "pnlLrvReportHours", hours[h - 1], T);
        r.add(num("cmbLrvReportHour", h), CO, "pnlLrvReportHours", "", T);
    }
    r.add("gbLrvCounterClear", GB, "pnlLrvCounterLeft", "Counter Clear", 0, HB);
    r.add("cmbLrvClearMode", CO, "gbLrvCounterClear", "", T);
    r.add("cmbLrvClearUser", CO, "gbLrvCounterClear", "", T | H | TL);
    // Each action group holds its own check box and two panels. The first panel reads as a formula
    // from left to right: first operand, sign, second operand, comparison, counter value, so the
    // order of these adds matters.
    for (int k = 1; k <= 3; ++k) {
        static const char* const titles[3] = {"Counter Action 1", "Counter Action 2", "Counter Action 3"};
        const QByteArray g = num("gbLrvAction", k);
        r.add(g, GB, "pnlLrvCounterRight", titles[k - 1], 0, VB);
        r.add(num("chkLrvActionEnabled", k), CB, g, "Enabled", T);
        const QByteArray p = num("pnlLrvAction", k);
        r.add(p, PN, g, "", 0, HB);
        r.add(num("cmbLrvActionFirst", k), CO, p, "", T);
        r.add(num("btnLrvActionSign", k), BT, p, "+", T);
        r.add(num("cmbLrvActionSecond", k), CO, p, "", T);
        r.add(num("lblLrvActionCompare", k), LB, p, "");
        r.add(num("tbLrvActionCounter", k), TB, p, "", T | TL);
        // Apply and the "!" button each carry H while their panel does not, so the two can be
        // handled one by one.
        const QByteArray w = num("pnlLrvActionWarning", k);
        r.add(w, PN, g, "", 0, HB);
        r.add(num("btnLrvActionApply", k), BT, w, "Apply", H);
        r.add(num("btnLrvActionWarning", k), BT, w, "!", H | TL);
    }
}

void audio(Rows& r) {
    r.add("pnlLrvAudio", PN, "tpGandorAudioAlarm", "", TL, HB);
    r.add("lblLrvVoice", LB, "pnlLrvAudio", "Voice Messages");
    r.add("btnLrvVoice", BT, "pnlLrvAudio", "Voice", TL);
}

// Serves four parents: the asset part, the management part, and the GSM and GPRS parts of the
// monitoring station.
void assetAndMs(Rows& r) {
    r.add("gbLrvAsset", GB, "tpGandorAsset", "Asset", TL, F);
    r.add("lblLrvAssetName", LB, "gbLrvAsset", "Asset Name");
    r.add("tbLrvAssetName", TB, "gbLrvAsset", "", T);
    r.add("lblLrvAssetValue", LB, "gbLrvAsset", "Service Hours");
    r.add("tbLrvAssetValue", TB, "gbLrvAsset", "", T);
    // MS Settings: the management page above the station's tab control, the station's pages.
    r.add("pnlLrvMsTop", PN, "tpGandorMsManagement", "", 0, F);
    r.add("chkLrvMsMode", CB, "pnlLrvMsTop", "MS Mode Enabled", T);
    r.add("lblLrvAccount", LB, "pnlLrvMsTop", "Account");
    r.add("tbLrvAccount", TB, "pnlLrvMsTop", "", T);
    r.add("lblLrvUnitId", LB, "pnlLrvMsTop", "Unit ID");
    r.add("tbLrvUnitId", TB, "pnlLrvMsTop", "", T);
    r.add("lblLrvTestPeriod", LB, "pnlLrvMsTop", "Test Period");
    r.add("tbLrvTestPeriod", TB, "pnlLrvMsTop", "", T);
    r.add("lblLrvDelayLast", LB, "pnlLrvMsTop", "Delay After Last Attempt");
    r.add("tbLrvDelayLast", TB, "pnlLrvMsTop", "", T);
    r.add("lblLrvCommProtocol", LB, "pnlLrvMsTop", "Communication Protocol");
    r.add("cmbLrvCommProtocol", CO, "pnlLrvMsTop", "", T);
    // The numbers in these names run one ahead of the backup captions: tbLrvAttempts1 and
    // cmbLrvChannel1 are the primary settings, and tbLrvAttempts2 and cmbLrvChannel2 further down
    // are "Backup 1".
    r.add("lblLrvAttempts1", LB, "pnlLrvMsTop", "Attempts");
    r.add("tbLrvAttempts1", TB, "pnlLrvMsTop", "", T);
    r.add("lblLrvChannel1", LB, "pnlLrvMsTop", "Primary Channel");
    r.add("cmbLrvChannel1", CO, "pnlLrvMsTop", "", T);
    // An empty label goes before the link, so that the link follows a label as the boxes above it
    // do.
    r.add("lblLrvGprsLinkBlank", LB, "pnlLrvMsTop", "");
    r.add("lnkLrvViewGprs", LL, "pnlLrvMsTop", "View GPRS Settings...");
    r.add("pnlLrvBackup", PN, "tpGandorMsStationGsm", "", 0, F);
    for (int i = 1; i <= 3; ++i) {
        static const char* const labels[3] = {"MS Number 1", "MS Number 2", "MS Number 3"};
        r.add(num("lblLrvMsNumber", i), LB, "pnlLrvBackup", labels[i - 1]);
        r.add(num("tbLrvMsNumber", i), TB, "pnlLrvBackup", "", T);
    }
    r.add("lblLrvAttempts2", LB, "pnlLrvBackup", "Backup 1 Attempts");
    r.add("tbLrvAttempts2", TB, "pnlLrvBackup", "", T);
    r.add("lblLrvChannel2", LB, "pnlLrvBackup", "Backup 1 Channel");
    r.add("cmbLrvChannel2", CO, "pnlLrvBackup", "", T);
    r.add("gbLrvMsServer", GB, "tpGandorMsStationGprs", "MS Server", TL, F);
    r.add("lblLrvMsServer", LB, "gbLrvMsServer", "Server Address");
    r.add("tbLrvMsServer", TB, "gbLrvMsServer", "", T);
    r.add("lblLrvMsPort", LB, "gbLrvMsServer", "Port");
    r.add("tbLrvMsPort", TB, "gbLrvMsServer", "", T);
    r.add("lblLrvMsDns1", LB, "gbLrvMsServer", "DNS1");
    r.add("tbLrvMsDns1", TB, "gbLrvMsServer", "", T);
    r.add("lblLrvMsDns2", LB, "gbLrvMsServer", "DNS2");
    r.add("tbLrvMsDns2", TB, "gbLrvMsServer", "", T);
    r.add("lblLrvMsLocalPort", LB, "gbLrvMsServer", "Local Port");
    r.add("tbLrvMsLocalPort", TB, "gbLrvMsServer", "", T);
    r.add("pnlLrvMsProtocol", PN, "gbLrvMsServer", "", 0, HB);
    r.add("rbLrvMsTcp", RB, "pnlLrvMsProtocol", "TCP", T);
    r.add("rbLrvMsUdp", RB, "pnlLrvMsProtocol", "UDP", T | TL);
}

// The rows are built on the first call, and the reference stays valid until the program's static
// objects are destroyed.
const std::vector<ControlDesc>& rows() {
    // Must stay static: a plain local would take the descriptions and the name strings with it on
    // return. Handing out over to r does not move the characters of the names, so the pointers
    // stored while building still hold.
    static Rows r = [] {
        Rows out;
        mainSettings(out);
        inputs(out);
        output(out, 1);
        output(out, 2);
        system(out);
        counter(out);
        audio(out);
        assetAndMs(out);
        return out;
    }();
    return r.rows;
}

} // namespace

ControlTable lorvikSectionControls() { return {CaptionSection::Lorvik, rows()}; }
