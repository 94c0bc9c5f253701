#pragma once
// The start-up wizard's own controls, one descriptor row each: objectName, kind, the panel it
// sits on, its row on that panel (controls of one row sit side by side), the caption text and the
// longest text it takes. The dialog builds its widgets from this table; tests declare the same
// names headless. The logic reaches every control by these names through ControlAccess.
#include "features/wizard/wizard_texts.h"

#include <QString>

#include <span>

class MapControlAccess;

namespace wizard {

enum class Step : int { Intro = 0, Language, Passwords, Users, Date, Info, Alarm, Wireless, Cloud, Finish, Writing };
inline constexpr int kStepCount = 11;

enum class ControlKind { Label, Header, Sentence, Edit, Password, Choice, Check, Radio, Button, Panel, Progress };

struct ControlRow {
    const char* name;
    ControlKind kind;
    const char* panel;  // "wzStep<n>" of a step, a sub-panel, or "" for the frame
    int row;
    int text;           // Wt index of the caption, -1: none
    int maxLength = 0;  // 0: no limit
};

std::span<const ControlRow> wizardControlRows();
// Headless copies of every control (choices as choices).
void declareWizardControls(MapControlAccess& controls);

// Names used by the logic.
QString headerName(Step s);        // "wzHeader<n>" for the steps Language .. Cloud
QString stepPanelName(Step s);     // "wzStep<n>"
QString userBox(int i);            // "wzUser1" .. "wzUser10"
QString userRow(int i);            // the row's "User No." label
QString userPlus(int i);           // the row's "+" label
QString rfZoneBox(int i);          // "wzRfZone1" .. 4
QString rfZoneLabel(int i);
QString rfOutputBox(int i);        // "wzRfOutput1" .. 2
QString rfOutputLabel(int i);
QString rfCodeBox(int i);          // "wzRfCode1" .. 10
QString rfCodeLabel(int i);
QString dateBox(int i);            // year, month, day, hour, minute

namespace wzn {
inline const QString kSteps = QStringLiteral("wzSteps");
inline const QString kBack = QStringLiteral("button1");
inline const QString kNext = QStringLiteral("button2");
inline const QString kClose = QStringLiteral("wzClose");
inline const QString kHeaderStrip = QStringLiteral("wzHeaderStrip");
inline const QString kRunGuide = QStringLiteral("wzRunGuide");
inline const QString kViewFull = QStringLiteral("wzViewFull");
inline const QString kLanguage = QStringLiteral("wzLanguage");
inline const QString kSmsPassword = QStringLiteral("wzSmsPassword");
inline const QString kSmsPasswordHint = QStringLiteral("wzSmsPasswordHint");
inline const QString kAdminPassword = QStringLiteral("wzAdminPassword");
inline const QString kAdminPasswordLabel = QStringLiteral("wzAdminPasswordLabel");
inline const QString kAdminPasswordHint = QStringLiteral("wzAdminPasswordHint");
inline const QString kUserCount = QStringLiteral("wzUserCount");
inline const QString kInternational = QStringLiteral("wzInternational");
inline const QString kUser1Hint = QStringLiteral("wzUser1Hint");
inline const QString kDateHint = QStringLiteral("wzDateHint");
inline const QString kInfoNo = QStringLiteral("wzInfoNo");
inline const QString kInfoHours = QStringLiteral("wzInfoHours");
inline const QString kInfoHoursBox = QStringLiteral("wzInfoHoursBox");
inline const QString kInfoDays = QStringLiteral("wzInfoDays");
inline const QString kInfoDaysBox = QStringLiteral("wzInfoDaysBox");
inline const QString kInfoHourList = QStringLiteral("wzInfoHourList");
inline const QString kAlarmSentence = QStringLiteral("wzAlarmSentence");
inline const QString kAlarmMessage = QStringLiteral("wzAlarmMessage");
inline const QString kAlarmHint = QStringLiteral("wzAlarmHint");
inline const QString kRfStack = QStringLiteral("wzRfStack");      // overview, adding, result
inline const QString kRfOverview = QStringLiteral("wzRfOverview");
inline const QString kRfDevice = QStringLiteral("wzRfDevice");
inline const QString kRfNote = QStringLiteral("wzRfNote");
inline const QString kRfKeyfob = QStringLiteral("wzRfKeyfob");
inline const QString kRfWhere = QStringLiteral("wzRfWhere");
inline const QString kRfRemaining = QStringLiteral("wzRfRemaining");
inline const QString kRfProgress = QStringLiteral("wzRfProgress");
inline const QString kRfResultText = QStringLiteral("wzRfResultText");
inline const QString kRfResultDetail = QStringLiteral("wzRfResultDetail");
inline const QString kRfDoorLabel = QStringLiteral("wzRfDoorLabel");
inline const QString kRfDoorEntrance = QStringLiteral("wzRfDoorEntrance");
inline const QString kRfWindow = QStringLiteral("wzRfWindow");
inline const QString kRfOther = QStringLiteral("wzRfOther");
inline const QString kRfCodesLabel = QStringLiteral("wzRfCodesLabel");
inline const QString kRfCodeCount = QStringLiteral("wzRfCodeCount");
inline const QString kRfCodeHint = QStringLiteral("wzRfCodeHint");
inline const QString kCloudState = QStringLiteral("wzCloudState");
inline const QString kCloudToggle = QStringLiteral("wzCloudToggle");
inline const QString kCloudId = QStringLiteral("wzCloudId");
inline const QString kGprsPanel = QStringLiteral("wzGprsPanel");
inline const QString kApn = QStringLiteral("wzApn");
inline const QString kApnUser = QStringLiteral("wzApnUser");
inline const QString kApnPassword = QStringLiteral("wzApnPassword");
inline const QString kGsmOperator = QStringLiteral("wzGsmOperator");
inline const QString kGprsStatus = QStringLiteral("wzGprsStatus");
inline const QString kGprsHint = QStringLiteral("wzGprsHint");
inline const QString kGprsTest = QStringLiteral("wzGprsTest");
inline const QString kSave = QStringLiteral("wzSave");
inline const QString kGoFull = QStringLiteral("wzGoFull");
inline const QString kWritingText = QStringLiteral("wzWritingText");
inline const QString kWritingDetail = QStringLiteral("wzWritingDetail");
inline const QString kResultFull = QStringLiteral("wzResultFull");
inline const QString kResultSecond = QStringLiteral("wzResultSecond");
inline const QString kCloudInfo = QStringLiteral("wzCloudInfo");
inline const QString kCloudInfoId = QStringLiteral("wzCloudInfoId");
inline const QString kCloudInfoCode = QStringLiteral("wzCloudInfoCode");
} // namespace wzn

} // namespace wizard
