/*
 * Holds the table that describes the wizard's controls, each with its kind, parent panel, row,
 * text id and limit, along with the functions that spell the numbered names used in it.
 * wizardControlRows hands the table out for reading, while declareWizardControls walks the same
 * rows to register names and texts in a MapControlAccess, so a control added here reaches both.
 * The table is built once and stays constant afterwards. Names are the only link between the rows
 * and the name functions, so renaming a numbered control means changing both together.
 */
#include "features/wizard/wizard_controls.h"

#include "core/helpers/control_access.h"

#include <vector>

namespace wizard {
namespace {

using K = ControlKind;
// Marks a row without a fixed text. It has to stay negative, because declareWizardControls takes
// any id from 0 up as a text.
constexpr int kNone = -1;
// Turns a text id into a plain int so that it can share a column with kNone; declareWizardControls
// casts it back to Wt.
constexpr int t(Wt w) { return int(w); }

// The lambda runs once, during static initialisation, so the rows can be put together with loops
// and still end up const. A row whose panel is itself in the table comes after that panel, as
// wzHeader1 follows wzHeaderStrip, so a single pass from the top meets parents before their
// children. Keep to that when adding rows.
const std::vector<ControlRow> kRows = [] {
    // An empty panel name marks the top level, where rows 0, 1 and 2 are the header strip, the
    // steps and the buttons. Elsewhere the row number counts within the named panel, and controls
    // with the same panel and number belong on one line, such as wzSmsPasswordLabel and
    // wzSmsPassword. The wzStep panels named as parents have no rows of their own;
    // declareWizardControls adds them separately.
    std::vector<ControlRow> r = {
        // name                    kind          panel        row text                           max
        {"wzHeaderStrip",          K::Panel,     "",          0, kNone},
        {"wzHeader1",              K::Header,    "wzHeaderStrip", 0, t(Wt::HeaderLanguage)},
        {"wzHeader2",              K::Header,    "wzHeaderStrip", 0, t(Wt::HeaderPasswords)},
        {"wzHeader3",              K::Header,    "wzHeaderStrip", 0, t(Wt::HeaderUsers)},
        {"wzHeader4",              K::Header,    "wzHeaderStrip", 0, t(Wt::HeaderDate)},
        {"wzHeader5",              K::Header,    "wzHeaderStrip", 0, t(Wt::HeaderInfo)},
        {"wzHeader6",              K::Header,    "wzHeaderStrip", 0, t(Wt::HeaderAlarm)},
        {"wzHeader7",              K::Header,    "wzHeaderStrip", 0, t(Wt::HeaderWireless)},
        {"wzHeader8",              K::Header,    "wzHeaderStrip", 0, t(Wt::HeaderCloud)},
        {"wzSteps",                K::Panel,     "",          1, kNone},
        {"button1",                K::Button,    "",          2, t(Wt::Back)},
        {"button2",                K::Button,    "",          2, t(Wt::Next)},
        {"wzClose",                K::Button,    "",          2, t(Wt::Close)},
        // intro
        {"wzRunGuide",             K::Button,    "wzStep0",   0, t(Wt::RunGuide)},
        {"wzViewFull",             K::Button,    "wzStep0",   1, t(Wt::ViewFullConfiguration)},
        // language
        {"wzLanguageSentence",     K::Sentence,  "wzStep1",   0, t(Wt::LanguageSentence)},
        {"wzLanguage",             K::Choice,    "wzStep1",   1, kNone},
        // passwords
        {"wzPasswordsSentence",    K::Sentence,  "wzStep2",   0, t(Wt::PasswordsSentence)},
        {"wzSmsPasswordLabel",     K::Label,     "wzStep2",   1, t(Wt::SmsPassword)},
        {"wzSmsPassword",          K::Password,  "wzStep2",   1, kNone, 4},
        {"wzSmsPasswordHint",      K::Label,     "wzStep2",   2, kNone},
        {"wzAdminPasswordLabel",   K::Label,     "wzStep2",   3, t(Wt::AdminPassword)},
        {"wzAdminPassword",        K::Password,  "wzStep2",   3, kNone, 4},
        {"wzAdminPasswordHint",    K::Label,     "wzStep2",   4, kNone},
        // users
        {"wzUsersSentence",        K::Sentence,  "wzStep3",   0, t(Wt::UsersSentence)},
        {"wzUserCountLabel",       K::Label,     "wzStep3",   1, t(Wt::UserCount)},
        {"wzUserCount",            K::Choice,    "wzStep3",   1, kNone},
        {"wzInternational",        K::Check,     "wzStep3",   2, t(Wt::InternationalFormat)},
    };
    // The names are written out as literals, which last as long as the program, so a row can refer
    // to them without owning a copy. They must match what userRow, userPlus and userBox build, and
    // those count from 1: index 0 here is userBox(1), "wzUser1".
    static const char* const kUserNames[3][10] = {
        {"wzUserRow1", "wzUserRow2", "wzUserRow3", "wzUserRow4", "wzUserRow5", "wzUserRow6", "wzUserRow7", "wzUserRow8", "wzUserRow9", "wzUserRow10"},
        {"wzUserPlus1", "wzUserPlus2", "wzUserPlus3", "wzUserPlus4", "wzUserPlus5", "wzUserPlus6", "wzUserPlus7", "wzUserPlus8", "wzUserPlus9", "wzUserPlus10"},
        {"wzUser1", "wzUser2", "wzUser3", "wzUser4", "wzUser5", "wzUser6", "wzUser7", "wzUser8", "wzUser9", "wzUser10"},
    };
    // Each user gets a line of three controls below the sentence, the count and the format check
    // on rows 0 to 2. User 1 is on row 3 and user 10 on row 12.
    for (int i = 0; i < 10; ++i) {
        // All ten labels carry the same text id, so the table tells them apart by name alone.
        r.push_back({kUserNames[0][i], K::Label, "wzStep3", 3 + i, t(Wt::UserNo)});
        r.push_back({kUserNames[1][i], K::Label, "wzStep3", 3 + i, kNone});
        r.push_back({kUserNames[2][i], K::Edit, "wzStep3", 3 + i, kNone, 19});
        // Only the first user has a hint. It shares row 3 and is pushed after the edit box, so it
        // comes last on that line.
        if (i == 0) r.push_back({"wzUser1Hint", K::Label, "wzStep3", 3, kNone});
    }
    // These rows follow the user rows, so the table keeps the order of the steps. On the date step
    // the labels are on row 1 and their boxes on row 2, both in the order dateBox uses. On the
    // info step a radio button, its lists and its unit share a row, so that they read as one
    // sentence. The wireless step nests deeper: wzRfStack holds the overview, adding and result
    // panels as its rows 0, 1 and 2, and the result panel has the fields for every sort of device
    // together.
    const std::vector<ControlRow> rest = {
        // date and time
        {"wzDateSentence",         K::Sentence,  "wzStep4",   0, t(Wt::DateSentence)},
        {"wzYearLabel",            K::Label,     "wzStep4",   1, t(Wt::Year)},
        {"wzMonthLabel",           K::Label,     "wzStep4",   1, t(Wt::Month)},
        {"wzDayLabel",             K::Label,     "wzStep4",   1, t(Wt::Day)},
        {"wzHourLabel",            K::Label,     "wzStep4",   1, t(Wt::Hour)},
        {"wzMinuteLabel",          K::Label,     "wzStep4",   1, t(Wt::Minute)},
        {"wzYear",                 K::Edit,      "wzStep4",   2, kNone, 4},
        {"wzMonth",                K::Edit,      "wzStep4",   2, kNone, 2},
        {"wzDay",                  K::Edit,      "wzStep4",   2, kNone, 2},
        {"wzHour",                 K::Edit,      "wzStep4",   2, kNone, 2},
        {"wzMinute",               K::Edit,      "wzStep4",   2, kNone, 2},
        {"wzDateHint",             K::Label,     "wzStep4",   3, kNone},
        // info message
        {"wzInfoSentence",         K::Sentence,  "wzStep5",   0, t(Wt::InfoSentence)},
        {"wzInfoNo",               K::Radio,     "wzStep5",   1, t(Wt::InfoNo)},
        {"wzInfoHours",            K::Radio,     "wzStep5",   2, t(Wt::InfoYesEvery)},
        {"wzInfoHoursBox",         K::Choice,    "wzStep5",   2, kNone},
        {"wzInfoHoursUnit",        K::Label,     "wzStep5",   2, t(Wt::InfoHours)},
        {"wzInfoDays",             K::Radio,     "wzStep5",   3, t(Wt::InfoYesEvery)},
        {"wzInfoDaysBox",          K::Choice,    "wzStep5",   3, kNone},
        {"wzInfoDaysUnit",         K::Label,     "wzStep5",   3, t(Wt::InfoDaysAt)},
        {"wzInfoHourList",         K::Choice,    "wzStep5",   3, kNone},
        // alarm message
        {"wzAlarmSentence",        K::Sentence,  "wzStep6",   0, t(Wt::AlarmSentence)},
        {"wzAlarmMessage",         K::Edit,      "wzStep6",   1, kNone, 24},
        {"wzAlarmHint",            K::Label,     "wzStep6",   2, kNone},
        // wireless devices: the overview (the wireless window), the adding and the result panels
        {"wzRfStack",              K::Panel,     "wzStep7",   0, kNone},
        {"wzRfOverview",           K::Panel,     "wzRfStack", 0, kNone},
        {"wzRfSentence",           K::Sentence,  "wzRfOverview", 0, t(Wt::WirelessSentence)},
        {"wzRfAdding",             K::Panel,     "wzRfStack", 1, kNone},
        {"wzRfTitle",              K::Sentence,  "wzRfAdding", 0, t(Wt::InstallingTitle)},
        {"wzRfDevice",             K::Label,     "wzRfAdding", 1, kNone},
        {"wzRfNote",               K::Sentence,  "wzRfAdding", 2, kNone},
        {"wzRfKeyfob",             K::Label,     "wzRfAdding", 3, t(Wt::KeyfobPress)},
        {"wzRfWhere",              K::Label,     "wzRfAdding", 4, kNone},
        {"wzRfProgress",           K::Progress,  "wzRfAdding", 5, kNone},
        {"wzRfRemaining",          K::Label,     "wzRfAdding", 6, kNone},
        {"wzRfResult",             K::Panel,     "wzRfStack", 2, kNone},
        {"wzRfResultText",         K::Label,     "wzRfResult", 0, kNone},
        {"wzRfResultDetail",       K::Sentence,  "wzRfResult", 1, kNone},
        {"wzRfZoneLabel1",         K::Label,     "wzRfResult", 2, t(Wt::ZoneMessage)},
        {"wzRfZone1",              K::Edit,      "wzRfResult", 2, kNone, 24},
        {"wzRfZoneLabel2",         K::Label,     "wzRfResult", 3, t(Wt::InputText)},
        {"wzRfZone2",              K::Edit,      "wzRfResult", 3, kNone, 24},
        {"wzRfZoneLabel3",         K::Label,     "wzRfResult", 4, t(Wt::InputText)},
        {"wzRfZone3",              K::Edit,      "wzRfResult", 4, kNone, 24},
        {"wzRfZoneLabel4",         K::Label,     "wzRfResult", 5, t(Wt::InputText)},
        {"wzRfZone4",              K::Edit,      "wzRfResult", 5, kNone, 24},
        {"wzRfOutputLabel1",       K::Label,     "wzRfResult", 6, t(Wt::OutputText)},
        {"wzRfOutput1",            K::Edit,      "wzRfResult", 6, kNone, 17},
        {"wzRfOutputLabel2",       K::Label,     "wzRfResult", 7, t(Wt::OutputText)},
        {"wzRfOutput2",            K::Edit,      "wzRfResult", 7, kNone, 17},
        {"wzRfDoorLabel",          K::Label,     "wzRfResult", 8, t(Wt::WhereInstall)},
        {"wzRfDoorEntrance",       K::Radio,     "wzRfResult", 9, t(Wt::DoorEntrance)},
        {"wzRfWindow",             K::Radio,     "wzRfResult", 9, t(Wt::Window)},
        {"wzRfOther",              K::Radio,     "wzRfResult", 9, t(Wt::Other)},
        {"wzRfCodesLabel",         K::Label,     "wzRfResult", 10, t(Wt::KeypadCodes)},
        {"wzRfCodeCount",          K::Choice,    "wzRfResult", 10, kNone},
        {"wzRfCodeHint",           K::Label,     "wzRfResult", 11, kNone},
    };
    // Must come before the code loop, which adds more children to wzRfResult, a panel declared in
    // this block.
    r.insert(r.end(), rest.begin(), rest.end());
    // As with the user names, index 0 stands for number 1: rfCodeLabel(1) and rfCodeBox(1) build
    // the first pair.
    static const char* const kCodeNames[2][10] = {
        {"wzRfCodeLabel1", "wzRfCodeLabel2", "wzRfCodeLabel3", "wzRfCodeLabel4", "wzRfCodeLabel5", "wzRfCodeLabel6", "wzRfCodeLabel7", "wzRfCodeLabel8", "wzRfCodeLabel9", "wzRfCodeLabel10"},
        {"wzRfCode1", "wzRfCode2", "wzRfCode3", "wzRfCode4", "wzRfCode5", "wzRfCode6", "wzRfCode7", "wzRfCode8", "wzRfCode9", "wzRfCode10"},
    };
    // The codes go two to a line, because i / 2 drops the remainder: codes 1 and 2 are on row 12,
    // and codes 9 and 10 on row 16. Rows up to 11 of this panel are taken by the block above, so a
    // new line there means moving the 12 as well.
    for (int i = 0; i < 10; ++i) {
        r.push_back({kCodeNames[0][i], K::Label, "wzRfResult", 12 + i / 2, t(Wt::UserCodeNo)});
        r.push_back({kCodeNames[1][i], K::Edit, "wzRfResult", 12 + i / 2, kNone, 4});
    }
    // The cloud, finish and writing steps. The GPRS fields and the cloud details sit in panels of
    // their own, wzGprsPanel and wzCloudInfo, so each group can be shown or hidden through one
    // name, and their row numbers start again from 0.
    const std::vector<ControlRow> tail = {
        // cloud service
        {"wzCloudSentence",        K::Sentence,  "wzStep8",   0, t(Wt::CloudSentence)},
        {"wzCloudLabel",           K::Label,     "wzStep8",   1, t(Wt::CloudService)},
        {"wzCloudState",           K::Label,     "wzStep8",   1, kNone},
        {"wzCloudToggle",          K::Button,    "wzStep8",   1, t(Wt::Enable)},
        {"wzCloudIdLabel",         K::Label,     "wzStep8",   2, t(Wt::CloudId)},
        {"wzCloudId",              K::Label,     "wzStep8",   2, kNone},
        {"wzGprsPanel",            K::Panel,     "wzStep8",   3, kNone},
        {"wzApnLabel",             K::Label,     "wzGprsPanel", 0, t(Wt::Apn)},
        {"wzApn",                  K::Edit,      "wzGprsPanel", 0, kNone, 31},
        {"wzApnUserLabel",         K::Label,     "wzGprsPanel", 1, t(Wt::UserName)},
        {"wzApnUser",              K::Edit,      "wzGprsPanel", 1, kNone, 31},
        {"wzApnPasswordLabel",     K::Label,     "wzGprsPanel", 2, t(Wt::Password)},
        {"wzApnPassword",          K::Edit,      "wzGprsPanel", 2, kNone, 31},
        {"wzGsmOperator",          K::Label,     "wzGprsPanel", 3, kNone},
        {"wzGprsStatusLabel",      K::Label,     "wzGprsPanel", 4, t(Wt::GprsStatus)},
        {"wzGprsStatus",           K::Label,     "wzGprsPanel", 4, kNone},
        {"wzGprsTest",             K::Button,    "wzGprsPanel", 4, t(Wt::TestGprs)},
        {"wzGprsHint",             K::Label,     "wzGprsPanel", 5, kNone},
        // finish
        {"wzFinishSentence",       K::Sentence,  "wzStep9",   0, t(Wt::FinishSentence)},
        {"wzSave",                 K::Button,    "wzStep9",   1, t(Wt::SaveToDevice)},
        {"wzGoFull",               K::Button,    "wzStep9",   2, t(Wt::GoToFullConfiguration)},
        // writing
        {"wzWritingText",          K::Label,     "wzStep10",  0, kNone},
        {"wzWritingDetail",        K::Sentence,  "wzStep10",  1, t(Wt::WriteFailedDetail)},
        {"wzCloudInfo",            K::Panel,     "wzStep10",  2, kNone},
        {"wzCloudInfoIdLabel",     K::Label,     "wzCloudInfo", 0, t(Wt::CloudId)},
        {"wzCloudInfoId",          K::Label,     "wzCloudInfo", 0, kNone},
        {"wzCloudInfoCodeLabel",   K::Label,     "wzCloudInfo", 1, t(Wt::CloudUserCode)},
        {"wzCloudInfoCode",        K::Label,     "wzCloudInfo", 1, kNone},
        {"wzCloudInfoNotes",       K::Sentence,  "wzCloudInfo", 2, t(Wt::CloudNotes)},
        {"wzResultFull",           K::Button,    "wzStep10",  3, t(Wt::GoToFullConfiguration)},
        {"wzResultSecond",         K::Button,    "wzStep10",  3, t(Wt::Exit)},
    };
    r.insert(r.end(), tail.begin(), tail.end());
    return r;
}();

// Adds the number without padding, so 1 gives "wzUser1" and 10 gives "wzUser10", as the table
// spells them. Nothing checks that such a control exists.
QString numbered(const char* stem, int i) { return QString::fromLatin1(stem) + QString::number(i); }

} // namespace

// The span points straight into kRows. The vector is const and never grows, so the span stays
// valid while the program runs, but the rows exist only once this file's static initialisation is
// done; don't call this from another file's static initialiser.
std::span<const ControlRow> wizardControlRows() { return kRows; }

// Registers the step panels first and then the rows in table order. Kind and text are all it uses
// besides the name; panel, row and limit play no part here.
void declareWizardControls(MapControlAccess& controls) {
    // The table names wzStep0 to wzStep10 as parents, so kStepCount has to cover all eleven.
    for (int s = 0; s < kStepCount; ++s) controls.add(stepPanelName(Step(s)));
    for (const ControlRow& row : kRows) {
        const QString name = QString::fromLatin1(row.name);
        // A choice starts with an empty list, since the table holds no options for it.
        if (row.kind == ControlKind::Choice) controls.addChoice(name, {});
        else controls.add(name);
        // Runs after the control has been added under that name. Id 0 counts as a text too; only
        // kNone is passed over.
        if (row.text >= 0) controls.setText(name, wt(Wt(row.text)));
    }
}

// The table has headers for 1 to 8 only. Step 0, the intro, and steps 9 and 10 have panels but no
// header, so for them this gives a name that matches no row.
QString headerName(Step s) { return numbered("wzHeader", int(s)); }
QString stepPanelName(Step s) { return numbered("wzStep", int(s)); }
// This and the numbered functions below count from 1, up to the last one in the table: 10 users, 4
// zones, 2 outputs and 10 codes.
QString userBox(int i) { return numbered("wzUser", i); }
QString userRow(int i) { return numbered("wzUserRow", i); }
QString userPlus(int i) { return numbered("wzUserPlus", i); }
QString rfZoneBox(int i) { return numbered("wzRfZone", i); }
QString rfZoneLabel(int i) { return numbered("wzRfZoneLabel", i); }
QString rfOutputBox(int i) { return numbered("wzRfOutput", i); }
QString rfOutputLabel(int i) { return numbered("wzRfOutputLabel", i); }
QString rfCodeBox(int i) { return numbered("wzRfCode", i); }
QString rfCodeLabel(int i) { return numbered("wzRfCodeLabel", i); }
// Unlike its neighbours this counts from 0, in the order year, month, day, hour, minute:
// dateBox(0) is "wzYear" and dateBox(4) is "wzMinute". The index goes straight into the array, so
// callers must keep it within 0 to 4.
QString dateBox(int i) {
    static const char* const kNames[] = {"wzYear", "wzMonth", "wzDay", "wzHour", "wzMinute"};
    return QString::fromLatin1(kNames[i]);
}

} // namespace wizard
