// The wizard's logic on headless controls, a recording page and a fake clock: loading, the
// refused steps, the clock, the enrolment countdown and results, writing, closing and the
// cloud-service step with its GPRS test.
#include "fake_wizard_page.h"
#include "features/wireless/rf_kinds.h"
#include "features/wizard/quick_start_guide.h"

#include <gtest/gtest.h>

namespace {

using namespace wizard;
using wizardtest::FakeWizardPage;

// Takes the place of the window: it keeps what the guide would show and answers its questions at
// once from answer, so no dialog can block a test. Colours are kept by control name, the last one
// winning.
struct RecordingView : WizardView {
    QStringList messages;
    QStringList questions;
    Answer answer = Answer::No;
    int closedCount = 0, exits = 0;
    QMap<QString, Colour> colours;
    QList<Step> steps;
    void stepShown(Step s) override { steps << s; }
    void colour(const QString& c, Colour col) override { colours[c] = col; }
    void message(const QString& title, const QString& text) override { messages << title + ": " + text; }
    Answer question(const QString& title, const QString& text) override {
        questions << title + ": " + text;
        return answer;
    }
    void closed() override { ++closedCount; }
    void exitProgram() override { ++exits; }
};

// The fixture wires one guide to headless controls, a recording view and the fake page. g is
// declared last and so destroyed first, while everything it was given still exists.
class GuideTest : public ::testing::Test {
protected:
    FakeClock clock;
    usb::FakeTimerHub hub{clock};
    MapControlAccess c;
    RecordingView view;
    FakeWizardPage page;
    // The offset is in seconds, two hours here. It agrees with the time zone "14" in the fake
    // page's parameters, as the time zone test at the end shows.
    int pcOffset = 2 * 3600;
    // The last day of February in a leap year, two minutes before midnight: one short advance is
    // enough to carry through minute, hour, day and month.
    QDateTime pcNow = QDateTime(QDate(2024, 2, 29), QTime(23, 58));
    std::unique_ptr<QuickStartGuide> g;

    void SetUp() override {
        declareWizardControls(c);
        g = std::make_unique<QuickStartGuide>(c, view, hub, WizardClock{[this] { return pcNow; }, [this] { return pcOffset; }});
        g->setPage(&page);
    }
    void show(bool intro = false) {
        g->IsIntroRequired(intro);
        g->ShowWizard();
    }
    void type(const QString& name, const QString& text) { c.setText(name, text); }
    // Walks forward with Next, as a user would, so every step on the way has to accept its values.
    // If a step refuses, the assertion ends the walk with the messages shown so far; without it
    // the loop would never end. It can't cross a step that waits for an outside answer.
    void goTo(Step s) {
        while (g->currentStep() != s) {
            const Step before = g->currentStep();
            g->NextClicked();
            ASSERT_NE(g->currentStep(), before) << view.messages.join("\n").toStdString();
        }
    }
};

TEST_F(GuideTest, LoadingFillsEveryStepFromThePage) {
    show();
    EXPECT_EQ(g->currentStep(), Step::Language);
    EXPECT_EQ(c.items(wzn::kLanguage), (QStringList{"lt", "ru", "en"}));
    // SelectedLang is a place in the list counted from zero, so 2 selects "en".
    EXPECT_EQ(c.index(wzn::kLanguage), 2);
    EXPECT_EQ(c.text(wzn::kSmsPassword), "4321");
    EXPECT_EQ(c.text(wzn::kAdminPassword), "1357");
    // 4321 differs from the factory password 1111, so there is nothing to warn about.
    EXPECT_FALSE(c.visible(wzn::kSmsPasswordHint));
    EXPECT_TRUE(c.checked(wzn::kInternational));  // every number had "+": shown without it
    EXPECT_EQ(c.text(userBox(1)), "37060012345");
    EXPECT_EQ(c.index(wzn::kUserCount), 1);       // two users
    EXPECT_TRUE(c.visible(userBox(2)));
    EXPECT_FALSE(c.visible(userBox(3)));
    EXPECT_TRUE(c.checked(wzn::kInfoHours));
    EXPECT_EQ(c.text(wzn::kInfoHoursBox), "6");
    EXPECT_EQ(c.text(wzn::kAlarmMessage), "Zone 1");
    EXPECT_TRUE(g->cloudStepPresent());
    EXPECT_EQ(page.wizardActive, QList<bool>{true});
    EXPECT_EQ(view.colours[headerName(Step::Language)], Colour::White);
    EXPECT_EQ(view.colours[headerName(Step::Passwords)], Colour::Grey);
}

TEST_F(GuideTest, AnEmptySmsPasswordShowsTheFactoryValueAndNextIsRefusedWithItsHint) {
    page.params["SMSPass"] = "";
    show();
    EXPECT_EQ(c.text(wzn::kSmsPassword), "1111");
    EXPECT_TRUE(c.visible(wzn::kSmsPasswordHint));
    EXPECT_EQ(c.text(wzn::kSmsPasswordHint), "It is necessary to change default password to a new 4-digit password.");
    g->NextClicked();
    ASSERT_EQ(g->currentStep(), Step::Passwords);
    // The first Next left the language step; this one is the attempt that the password step
    // refuses.
    g->NextClicked();
    EXPECT_EQ(g->currentStep(), Step::Passwords);
    EXPECT_EQ(view.messages.last(), "Warning: It is necessary to change default password to a new 4-digit password.");
    // Four characters, but one is a letter: the length alone is not enough. The hint changes as
    // well, since this is no longer the factory value.
    type(wzn::kSmsPassword, "12a4");
    g->smsPasswordChanged();
    g->NextClicked();
    EXPECT_EQ(view.messages.last(), "Warning: Only 4-digit password is accepted");
    EXPECT_FALSE(page.setParams.contains(kParamSmsPassword));  // an invalid password never reaches the page
    type(wzn::kSmsPassword, "9876");
    // A change handler passes a valid value to the page at once, without waiting for Next.
    g->smsPasswordChanged();
    EXPECT_EQ(page.setParams.value(kParamSmsPassword), "9876");
    g->NextClicked();
    EXPECT_EQ(g->currentStep(), Step::Users);
    EXPECT_TRUE(c.text(headerName(Step::Passwords)).endsWith('*'));
}

TEST_F(GuideTest, TheAdminPasswordIsAskedOnlyWhereThePageHasOne) {
    page.params["AdminPassOn"] = 0;
    page.params["AdminPass"] = "";
    show();
    EXPECT_FALSE(c.visible(wzn::kAdminPassword));
    g->NextClicked();
    g->NextClicked();
    EXPECT_EQ(g->currentStep(), Step::Users);  // the hidden factory value does not block
}

TEST_F(GuideTest, FiveUsersHideUsersSixToTenWhateverTheCount) {
    // This page code comes with five users and the international box locked, where the default
    // page offers ten.
    page.pageInfo.pageCode = 6;
    page.params["UserCount"] = 5;
    page.params["User6"] = "+37069999999";
    show();
    EXPECT_EQ(c.items(wzn::kUserCount).size(), 5);
    EXPECT_FALSE(c.enabled(wzn::kInternational));
    c.setIndex(wzn::kUserCount, 9);  // out of its list: none
    g->userCountChanged();
    for (int i = 6; i <= 10; ++i) EXPECT_FALSE(c.visible(userBox(i))) << i;
    // The page did supply a sixth number. It must not linger in the hidden box, from where it
    // could be written back.
    EXPECT_EQ(c.text(userBox(6)), "");
    c.setIndex(wzn::kUserCount, 4);
    g->userCountChanged();
    EXPECT_TRUE(c.visible(userBox(5)));
    EXPECT_FALSE(c.visible(userBox(6)));
}

TEST_F(GuideTest, UserNumbersReachThePageInTheInternationalForm) {
    show();
    goTo(Step::Users);
    // With the international box checked the "+" is left out on screen and put back on the way to
    // the page. Boxes count from 1 and page positions from 0, so box 2 lands at position 1.
    type(userBox(2), "37061111111");
    g->userChanged(2);
    EXPECT_EQ(page.telNumbers.value(1), "+37061111111");
    // Unchecking rewrites the boxes with their "+". From then on a number goes to the page just as
    // typed, so the local form 061111111 gets no "+".
    c.setChecked(wzn::kInternational, false);
    g->internationalToggled();
    EXPECT_EQ(c.text(userBox(1)), "+37060012345");
    type(userBox(2), "061111111");
    g->userChanged(2);
    EXPECT_EQ(page.telNumbers.value(1), "061111111");
    type(userBox(1), "");
    g->userChanged(1);
    g->NextClicked();
    EXPECT_EQ(view.messages.last(), "Warning: It is necessary to provide at least one phone number");
}

TEST_F(GuideTest, TheDateStepFillsFromThePcAndSendsTheOneClockLine) {
    show();
    goTo(Step::Date);
    EXPECT_EQ(c.text(dateBox(0)), "2024");
    EXPECT_EQ(c.text(dateBox(4)), "58");
    // The edit makes the sent minute, 59, differ from the PC's 58, which proves that the boxes are
    // sent and not the PC clock.
    type(dateBox(4), "59");
    g->dateEdited();
    g->NextClicked();
    EXPECT_EQ(page.clocks, (QList<QList<int>>{{2024, 2, 29, 23, 59}}));
    EXPECT_EQ(g->currentStep(), Step::Info);  // USB page: on at once
}

TEST_F(GuideTest, TheMinuteTickerCarriesIntoTheDate) {
    show();
    goTo(Step::Date);
    // pcNow stays fixed at 23:58, so any further change in the boxes comes from the ticker
    // counting on from the edited time: 23:59 on 29 February becomes 00:00 on 1 March.
    type(dateBox(4), "59");
    g->dateEdited();
    hub.advance(60000);
    EXPECT_EQ(c.text(dateBox(1)), "03");
    EXPECT_EQ(c.text(dateBox(2)), "01");
    EXPECT_EQ(c.text(dateBox(3)), "00");
    EXPECT_EQ(c.text(dateBox(4)), "00");
    hub.advance(60000);
    EXPECT_EQ(c.text(dateBox(4)), "01");
}

TEST_F(GuideTest, AnImpossibleDateIsRefused) {
    show();
    goTo(Step::Date);
    type(dateBox(1), "02");
    // 31 is a possible day in itself; it is the pair with February that makes the date invalid. No
    // clock may reach the device then.
    type(dateBox(2), "31");
    g->dateEdited();
    g->NextClicked();
    EXPECT_EQ(view.messages.last(), "Warning: Corrupted date and time");
    EXPECT_TRUE(page.clocks.isEmpty());
}

TEST_F(GuideTest, OnTheRemotePageTheClockAnswerMovesTheStepOn) {
    page.pageInfo.connection = 1;
    show();
    goTo(Step::Users);
    // From users to the date step. The second Next sends the clock, and the guide stays put with
    // Next locked until ClockSetFinished arrives, which is why goTo isn't used here.
    g->NextClicked();
    g->NextClicked();
    EXPECT_EQ(g->currentStep(), Step::Date);
    EXPECT_FALSE(c.enabled(wzn::kNext));
    // A failed answer unlocks Next on the same step, so the user can send the clock again.
    g->ClockSetFinished(false);
    EXPECT_EQ(g->currentStep(), Step::Date);
    EXPECT_TRUE(c.enabled(wzn::kNext));
    g->NextClicked();
    g->ClockSetFinished(true);
    EXPECT_EQ(g->currentStep(), Step::Info);
}

TEST_F(GuideTest, WithoutADeviceTheClockIsNotSet) {
    page.pageInfo.connState = 0;
    show();
    // The walk passes the date step, so a missing device skips the clock without blocking the
    // guide.
    goTo(Step::Info);
    EXPECT_TRUE(page.clocks.isEmpty());
}

TEST_F(GuideTest, InfoChangesReachThePageAtOnce) {
    show();
    goTo(Step::Info);
    c.setChecked(wzn::kInfoHours, false);
    c.setChecked(wzn::kInfoDays, true);
    // The day list starts at one day, so index 2 means 3 days; the hour list starts at 0, so index
    // 14 is passed on as 14.
    c.setIndex(wzn::kInfoDaysBox, 2);
    c.setIndex(wzn::kInfoHourList, 14);
    g->infoChanged();
    EXPECT_EQ(page.infoAlarms.last(), qMakePair(3, 14));
    c.setChecked(wzn::kInfoDays, false);
    c.setChecked(wzn::kInfoNo, true);
    g->infoChanged();
    // Without info messages both values go out as 0, whatever the lists still show.
    EXPECT_EQ(page.infoAlarms.last(), qMakePair(0, 0));
}

TEST_F(GuideTest, AnEnrolmentLeftAloneEndsAfter180TicksWithOneTimeOut) {
    show();
    goTo(Step::Wireless);
    EXPECT_TRUE(g->IsRFInfoRequired());
    ASSERT_TRUE(g->StartedAddON("0b123456", 0));
    EXPECT_EQ(g->rfState(), RfState::Adding);
    EXPECT_EQ(c.text(wzn::kRfRemaining), "up to 3 minutes");
    // Next is locked and the headers are grey while enrolling, so the user can't leave the step in
    // the middle of it.
    EXPECT_FALSE(c.enabled(wzn::kNext));
    EXPECT_EQ(view.colours[headerName(Step::Language)], Colour::Grey);
    hub.advance(1000);
    EXPECT_EQ(c.text(wzn::kRfRemaining), "up to 2 minutes 59 seconds");
    // 1 and 178 seconds make 179 ticks, one short of the limit. The next second posts the
    // time-out, and the ten after it prove that it is posted once.
    hub.advance(178000);
    EXPECT_TRUE(page.states.isEmpty());
    hub.advance(1000);
    EXPECT_EQ(page.states, QList<int>{10});
    hub.advance(10000);
    EXPECT_EQ(page.states, QList<int>{10});
}

TEST_F(GuideTest, AnEnrolledMotionSensorsZoneNameGoesToThePageOnOk) {
    show();
    goTo(Step::Wireless);
    // The kind is picked by its settings, one zone and no door, so the test does not depend on a
    // particular kind in the table.
    const rf::RfKind* pir = nullptr;
    for (const rf::RfKind& k : rf::rfKindTable())
        if (rfSettingsOf(k.type).zones == 1 && !rfSettingsOf(k.type).door) {
            pir = &k;
            break;
        }
    ASSERT_NE(pir, nullptr);
    // An id is the kind as two upper-case hex digits followed by six more characters: a kind of 11
    // would give 0B123456.
    const QString id = QStringLiteral("%1").arg(int(pir->kind), 2, 16, QLatin1Char('0')).toUpper() + "123456";
    page.zoneNames[FakeWizardPage::key(id, 0)] = "Zone 3";
    g->StartedAddON(id, 0);
    ASSERT_TRUE(g->FinishedAddON(id, 1));
    EXPECT_EQ(c.text(wzn::kRfResultText), "Wireless Device Installation Succeeded");
    EXPECT_EQ(view.colours[wzn::kRfResultText], Colour::Green);
    EXPECT_EQ(c.text(wzn::kNext), "OK");
    EXPECT_EQ(g->rftype, 1) << id.toStdString();
    EXPECT_EQ(c.text(rfZoneBox(1)), "Zone 3");
    EXPECT_TRUE(c.visible(rfZoneBox(1)));
    EXPECT_FALSE(c.visible(rfZoneBox(2)));
    // No change handler is called after typing. The name on the result panel reaches the page when
    // OK is clicked, and the first box stands for zone 0 there.
    type(rfZoneBox(1), "Hall");
    g->NextClicked();  // OK
    EXPECT_EQ(page.zoneNames.value(FakeWizardPage::key(id, 0)), "Hall");
    EXPECT_EQ(g->rfState(), RfState::Overview);
    EXPECT_EQ(c.text(wzn::kNext), "Next");
    EXPECT_EQ(view.colours[headerName(Step::Language)], Colour::White);
    // Longer than the whole 180 second countdown, so a timer still running would have posted its
    // time-out.
    hub.advance(200000);
    EXPECT_TRUE(page.states.isEmpty());  // the countdown stopped
}

// Value 3: the wireless window asked for an enrolled device's settings. No countdown runs; the
// result panel offers OK only; an enrolled door sensor shows door entrance only for zone type 3,
// a new one always; OK writes the chosen place as the zone type.
struct DoorCase {
    int value;        // 3: settings of an enrolled device; 1: just enrolled
    int zoneType;     // the page's zone type before
    const char* shown;
    const char* chosen;
    int written;      // the zone type after OK
};
// The type written depends on the chosen place alone: entrance gives 3, window 1 and other 0,
// whatever the zone had before.
const DoorCase kDoorCases[] = {
    {3, 3, "entrance", "window", 1}, {3, 1, "other", "window", 1},  {3, 0, "other", "entrance", 3},
    {1, 0, "entrance", "entrance", 3}, {1, 1, "entrance", "other", 0},
};

TEST_F(GuideTest, TheSettingsOfAnEnrolledDeviceShowWithoutACountdownAndOkWritesThem) {
    const rf::RfKind* door = nullptr;
    for (const rf::RfKind& k : rf::rfKindTable())
        if (rfSettingsOf(k.type).door) {
            door = &k;
            break;
        }
    ASSERT_NE(door, nullptr);
    const QString id = QStringLiteral("%1").arg(int(door->kind), 2, 16, QLatin1Char('0')).toUpper() + "00ABCD";
    const QMap<QString, QString> boxes = {{"entrance", wzn::kRfDoorEntrance}, {"window", wzn::kRfWindow}, {"other", wzn::kRfOther}};
    show();
    goTo(Step::Wireless);
    // The cases run on one guide, so each must end in the overview with its headers white again,
    // or the next could not start.
    for (const DoorCase& k : kDoorCases) {
        SCOPED_TRACE(testing::Message() << k.value << " " << k.zoneType);
        page.zoneTypes[FakeWizardPage::key(id, 0)] = k.zoneType;
        page.zoneNames[FakeWizardPage::key(id, 0)] = "Front door";
        // The id comes in lower case, while activeRfid and the page's keys are upper case: the
        // guide has to convert it before it reads or writes anything.
        ASSERT_TRUE(g->StartedAddON(id.toLower(), k.value));
        EXPECT_EQ(g->AddOnIsActive, k.value != 3);
        EXPECT_EQ(view.colours[headerName(Step::Language)], Colour::Grey);
        EXPECT_FALSE(c.enabled(wzn::kNext));
        ASSERT_TRUE(g->FinishedAddON(id.toLower(), k.value));
        EXPECT_EQ(g->rfState(), RfState::Result);
        EXPECT_EQ(g->activeRfid, id);
        EXPECT_EQ(c.text(wzn::kNext), "OK");
        EXPECT_TRUE(c.enabled(wzn::kNext));
        EXPECT_FALSE(c.visible(wzn::kBack));
        EXPECT_EQ(c.text(rfZoneBox(1)), "Front door");
        for (auto it = boxes.begin(); it != boxes.end(); ++it) {
            EXPECT_TRUE(c.visible(it.value()));
            EXPECT_EQ(c.checked(it.value()), it.key() == QLatin1String(k.shown)) << it.key().toStdString();
        }
        // Each box is set outright, so the test does not rely on the headless controls clearing
        // the others.
        for (auto it = boxes.begin(); it != boxes.end(); ++it) c.setChecked(it.value(), it.key() == QLatin1String(k.chosen));
        g->NextClicked();  // OK
        EXPECT_EQ(page.zoneTypes.value(FakeWizardPage::key(id, 0)), k.written);
        EXPECT_EQ(g->rfState(), RfState::Overview);
        EXPECT_EQ(c.text(wzn::kNext), "Next");
        EXPECT_EQ(view.colours[headerName(Step::Language)], Colour::White);
    }
    hub.advance(200000);
    EXPECT_TRUE(page.states.isEmpty());  // no countdown was left running
    // With no enrolment running, only value 3 is taken.
    EXPECT_FALSE(g->FinishedAddON(id, 1));
}

TEST_F(GuideTest, AFailedEnrolmentOffersTryAgainWhichEnrolsTheSameIdAgain) {
    show();
    goTo(Step::Wireless);
    EXPECT_FALSE(g->FinishedAddON("0B123456", 0));  // no enrolment active: ignored
    g->StartedAddON("0B123456", 0);
    // A result of 0 means failure, and it counts only because an enrolment is active; the same
    // call before StartedAddON was ignored.
    ASSERT_TRUE(g->FinishedAddON("0B123456", 0));
    EXPECT_EQ(g->rfState(), RfState::Failed);
    EXPECT_EQ(c.text(wzn::kRfResultText), "Wireless Device Installation Failed");
    EXPECT_EQ(c.text(wzn::kNext), "Try Again");
    EXPECT_EQ(c.text(wzn::kBack), "Cancel");
    // Next has become "Try Again" here. It hands the same id to the page and starts again with the
    // full 180 seconds.
    g->NextClicked();
    EXPECT_EQ(page.enrolAgain, QStringList{"0B123456"});
    EXPECT_EQ(g->rfState(), RfState::Adding);
    EXPECT_EQ(g->leftTime, 180);
}

TEST_F(GuideTest, KeypadCodesAreReadAndWrittenWithCodeOneChecked) {
    show();
    goTo(Step::Wireless);
    const rf::RfKind* keypad = nullptr;
    for (const rf::RfKind& k : rf::rfKindTable())
        if (rfSettingsOf(k.type).keypad) {
            keypad = &k;
            break;
        }
    ASSERT_NE(keypad, nullptr);
    const QString id = QStringLiteral("%1").arg(int(keypad->kind), 2, 16, QLatin1Char('0')).toUpper() + "000001";
    page.keypad[2] = "5555";
    // No StartedAddON comes first: value 3 is accepted by itself.
    g->FinishedAddON(id, 3);  // settings of an enrolled keypad
    // Codes 1 and 3 are set and 2 is empty, so three boxes are needed to reach the last code, and
    // index 2 stands for three.
    EXPECT_EQ(c.index(wzn::kRfCodeCount), 2);  // up to the last code
    EXPECT_EQ(c.text(wzn::kRfCodeHint), "It is recommended to change default User Code No.1");
    type(rfCodeBox(1), "12");
    // A refused OK leaves the page's codes as they were, so the 12 is not stored.
    g->NextClicked();
    EXPECT_EQ(view.messages.last(), "Warning: Only 4-digit User code is accepted");
    EXPECT_EQ(page.keypad[0], "1234");
    type(rfCodeBox(1), "2468");
    g->NextClicked();
    EXPECT_EQ(page.keypad[0], "2468");
    // The third code is written back unchanged along with the first, although only the first was
    // typed.
    EXPECT_EQ(page.keypad[2], "5555");
}

TEST_F(GuideTest, WritingShowsFailureWithTryAgainAndSuccessOnlyAfterAGoodWrite) {
    show();
    goTo(Step::Finish);
    EXPECT_FALSE(c.visible(wzn::kNext));
    EXPECT_TRUE(c.enabled(wzn::kSave));
    g->SaveConfigToDev();
    EXPECT_EQ(c.text(wzn::kWritingText), "Writing settings to device...");
    EXPECT_FALSE(c.enabled(wzn::kClose));
    // Saving just shows the progress text and locks Close; the page's write is started by a short
    // timer, so the test has to advance the clock before it counts one.
    EXPECT_EQ(page.writes, 0);
    hub.advance(10);
    EXPECT_EQ(page.writes, 1);
    EXPECT_EQ(page.setParams.value(kParamSmsPassword), "4321");  // every value passed before the write
    EXPECT_EQ(page.telNumbers.value(0), "+37060012345");
    g->WritingSettingsFinished(false);
    EXPECT_EQ(c.text(wzn::kWritingText), "Writing settings FAILED!");
    EXPECT_TRUE(c.visible(wzn::kWritingDetail));
    EXPECT_EQ(c.text(wzn::kResultSecond), "Try Again");
    // One button has two roles: after a failure it writes again, after a success it exits the
    // program.
    g->resultSecondClicked();
    hub.advance(10);
    EXPECT_EQ(page.writes, 2);
    EXPECT_EQ(c.text(wzn::kWritingText), "Writing settings to device...");
    g->WritingSettingsFinished(true);
    EXPECT_EQ(c.text(wzn::kWritingText), "Finished writing settings successfully!");
    EXPECT_EQ(view.colours[wzn::kWritingText], Colour::Green);
    EXPECT_EQ(c.text(wzn::kResultSecond), "Exit");
    g->resultSecondClicked();
    EXPECT_EQ(view.exits, 1);
}

TEST_F(GuideTest, SavingShowsTheFirstFailingStep) {
    show();
    goTo(Step::Finish);
    // The alarm text is emptied first, but users come earlier in the guide, so that step is the
    // one shown. The order of the steps decides, not the order of the edits.
    type(wzn::kAlarmMessage, "");
    type(userBox(1), "");
    g->SaveConfigToDev();
    EXPECT_EQ(g->currentStep(), Step::Users);
    EXPECT_EQ(page.writes, 0);
}

TEST_F(GuideTest, ALostConnectionEndsTheWriteAsFailed) {
    show();
    goTo(Step::Finish);
    g->SaveConfigToDev();
    hub.advance(10);
    // No result can arrive once the link is gone. The guide ends the write as failed and unlocks
    // Close, so the user isn't left stuck on the progress text.
    g->ConnectionLostEvent();
    EXPECT_EQ(c.text(wzn::kWritingText), "Writing settings FAILED!");
    EXPECT_TRUE(c.enabled(wzn::kClose));
}

TEST_F(GuideTest, ClosingWithChangesAskedNoPassesTheValuesWithoutWriting) {
    show();
    type(wzn::kAlarmMessage, "Burglar");
    // The change handler is what marks the configuration as modified; without a change there would
    // be nothing to ask about.
    g->alarmMessageChanged();
    view.answer = Answer::No;
    g->CloseClicked();
    EXPECT_EQ(view.questions,
              QStringList{"Quick Start Guide: The configuration has been modified. Do You want to save the changes to device?"});
    // No refuses the write to the device, but the page still takes the values, so the edits are
    // not lost.
    EXPECT_EQ(page.setParams.value(kParamAlarmMessage), "Burglar");
    EXPECT_EQ(page.writes, 0);
    EXPECT_EQ(view.closedCount, 1);
    EXPECT_EQ(page.wizardActive, (QList<bool>{true, false}));
}

TEST_F(GuideTest, CancelKeepsTheWizardAndYesWrites) {
    show();
    type(wzn::kAlarmMessage, "Burglar");
    g->alarmMessageChanged();
    view.answer = Answer::Cancel;
    g->CloseClicked();
    EXPECT_EQ(view.closedCount, 0);
    view.answer = Answer::Yes;
    // Cancel left the change pending, so closing asks again. Yes leads to the writing step, and
    // the guide stays open to show the result.
    g->CloseClicked();
    hub.advance(10);
    EXPECT_EQ(page.writes, 1);
    EXPECT_EQ(g->currentStep(), Step::Writing);
}

TEST_F(GuideTest, TheIntroRunsTheGuideOrClosesIt) {
    show(true);
    EXPECT_EQ(g->currentStep(), Step::Intro);
    EXPECT_FALSE(c.visible(wzn::kNext));
    EXPECT_TRUE(g->CheckTimeZoneOn);
    // The intro has no Next button; this click is the way into the first real step.
    g->RunGuideClicked();
    EXPECT_EQ(g->currentStep(), Step::Language);
    EXPECT_TRUE(c.visible(wzn::kNext));
    g->ViewFullClicked();
    EXPECT_EQ(view.closedCount, 1);
}

TEST_F(GuideTest, AGreyHeaderSaysTheStepIsNotActive) {
    show();
    // A header leads only to a step that has been reached. One that is still ahead gives a message
    // and the guide stays where it is.
    g->headerClicked(Step::Alarm);
    EXPECT_EQ(view.messages.last(), "Information: This step is not active yet.");
    EXPECT_EQ(g->currentStep(), Step::Language);
    g->NextClicked();
    g->headerClicked(Step::Language);
    EXPECT_EQ(g->currentStep(), Step::Language);
}

// ---- cloud service ----

class CloudTest : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        // The parameters are changed before show(), since the guide reads them while loading.
        page.params["PlumetOn"] = true;
        show();
        goTo(Step::Cloud);
        // Opening the cloud step sends a line of its own, the request for the id. It is removed so
        // that the tests can compare the whole list with what they cause.
        page.sent.clear();
    }
    void testGprs() {
        g->gprsTestClicked();
        // APN, user name and password are joined with semicolons. The last two are empty in the
        // fake page, hence the two semicolons after "internet".
        ASSERT_EQ(page.sent, QList<QByteArray>{"gprstest:internet;;\r"});
    }
};

TEST_F(CloudTest, AKnownOperatorEnablesTheTestAndAnEmptyOneDisablesIt) {
    EXPECT_EQ(c.text(wzn::kCloudState), "ENABLED");
    EXPECT_EQ(c.text(wzn::kCloudToggle), "Disable");
    EXPECT_TRUE(g->IsExtInfoRequired());
    // The operator is the ninth field, counted by commas. An empty ninth field means that no
    // operator is known, and the test button is then locked.
    g->ParseExtCommandMsg("EXTCOMAND=7,1,2,3,4,5,6,7,Telia,9");
    EXPECT_EQ(c.text(wzn::kGsmOperator), "GSM Operator: Telia");
    EXPECT_EQ(c.text(wzn::kGprsStatus), "--");
    EXPECT_EQ(c.text(wzn::kGprsHint), "Check if provided GPRS settings is valid");
    EXPECT_TRUE(c.enabled(wzn::kGprsTest));
    g->ParseExtCommandMsg("EXTCOMAND=7,1,2,3,4,5,6,7,,9");
    EXPECT_EQ(c.text(wzn::kGsmOperator), "GSM Operator: Unknown (SIM card is not inserted yet or still identifying)");
    EXPECT_EQ(c.text(wzn::kGprsStatus), "Not available");
    EXPECT_FALSE(c.enabled(wzn::kGprsTest));
}

TEST_F(CloudTest, RunningKeepsTheTestAndSilenceEndsItInNotResponding) {
    testGprs();
    EXPECT_EQ(c.text(wzn::kGprsStatus), "Loading settings...");
    EXPECT_TRUE(g->IsGPRStestOn);
    EXPECT_FALSE(g->IsExtInfoRequired());
    EXPECT_FALSE(c.enabled(wzn::kApn));
    hub.advance(4000);
    // "1" says that the test is running. The time-out of 90,000 ms is counted from this answer and
    // not from the click, 4 seconds earlier.
    g->ParseGPRStestMsg("gprstest:1\r\n");
    EXPECT_EQ(c.text(wzn::kGprsStatus), "Running Test...");
    hub.advance(89999);
    EXPECT_TRUE(g->IsGPRStestOn);
    g->ParseGPRStestMsg("gprstest:what\r\n");  // ignored: the time-out still runs
    hub.advance(1);
    EXPECT_EQ(c.text(wzn::kGprsStatus), "Not responding");
    EXPECT_EQ(view.colours[wzn::kGprsStatus], Colour::Firebrick);
    EXPECT_FALSE(g->IsGPRStestOn);
    EXPECT_TRUE(c.enabled(wzn::kApn));
}

struct GprsResultCase {
    const char* answer;
    const char* status;
    Colour colour;
};
const GprsResultCase kResults[] = {
    {"gprstest:fail\r\n", "GPRS TEST FAILED", Colour::Firebrick},
    {"gprstest:success\r\n", "GPRS TEST SUCCEDED", Colour::Green},
    {"gprstest:2\r\n", "Settings is corrupted!!", Colour::Firebrick},
    {"gprstest:7\r\n", "Settings is corrupted!!", Colour::Firebrick},
};

TEST_F(CloudTest, FinalAnswersShowTheirTexts) {
    for (const auto& r : kResults) {
        // testGprs compares the whole list, so the line of the previous round has to go first.
        page.sent.clear();
        testGprs();
        g->ParseGPRStestMsg(r.answer);
        EXPECT_EQ(c.text(wzn::kGprsStatus), r.status) << r.answer;
        EXPECT_EQ(view.colours[wzn::kGprsStatus], r.colour) << r.answer;
        EXPECT_FALSE(g->IsGPRStestOn);
        // 100 seconds is more than the 90 second time-out, so a timer left running would have
        // replaced the result with "Not responding".
        hub.advance(100000);
        EXPECT_EQ(c.text(wzn::kGprsStatus), r.status);  // the time-out was stopped
    }
}

TEST_F(CloudTest, ASemicolonInTheGprsPasswordIsRefusedBeforeAnythingIsSent) {
    // The semicolon separates the fields of the test command, so one inside a value would shift
    // the fields after it.
    type(wzn::kApnPassword, "pa;ss");
    g->gprsEdited();
    g->gprsTestClicked();
    EXPECT_TRUE(page.sent.isEmpty());
    EXPECT_EQ(view.messages.last(), "Warning: APN, user name and password can not hold \";\" or line breaks");
    EXPECT_FALSE(g->IsGPRStestOn);
}

TEST_F(CloudTest, TheRemotePageHasNoGprsTest) {
    // The connection changes after loading and still counts: the guide asks the page for it at the
    // moment of the click.
    page.pageInfo.connection = 1;
    g->gprsTestClicked();
    EXPECT_TRUE(page.sent.isEmpty());
    EXPECT_EQ(view.messages.last(), "Information: Not available for Remote Configuration.");
}

TEST_F(CloudTest, EnableNeedsADeviceAndWritesTheSwitch) {
    page.pageInfo.connState = 0;
    g->cloudToggleClicked();
    EXPECT_TRUE(page.cloudWrites.isEmpty());
    EXPECT_EQ(view.messages.last(), "Information: Comunication with Board Not Set! Check connection.");
    page.pageInfo.connState = 1;
    g->cloudToggleClicked();
    // The service was on, so the toggle asks for the opposite, false. The panel stays locked until
    // the write has finished.
    EXPECT_EQ(page.cloudWrites, QList<bool>{false});
    EXPECT_FALSE(c.enabled(stepPanelName(Step::Cloud)));
    g->WritingSettingsFinished(true);
    EXPECT_TRUE(c.enabled(stepPanelName(Step::Cloud)));
    // The finished write unlocks the panel; the new state and its parameters come in this separate
    // call, which also hides the GPRS settings.
    g->cloudServiceWritten(false, page.params);
    EXPECT_EQ(c.text(wzn::kCloudState), "DISABLED");
    EXPECT_FALSE(c.visible(wzn::kGprsPanel));
}

TEST_F(CloudTest, TheCloudIdIsAskedOnOpening) {
    // Going back and forward enters the cloud step a second time, and the id is requested again on
    // this entry.
    g->BackClicked();
    g->NextClicked();
    EXPECT_EQ(page.sent, QList<QByteArray>{"smart id\r"});
    g->PlumetImei("ABCD-1234");
    EXPECT_EQ(c.text(wzn::kCloudId), "ABCD-1234");
}

TEST(GuideTimeZone, APcTimeZoneEqualToTheIndexIsKeptAnotherReplaced) {
    // The PC offset of 7200 seconds corresponds to index 14. A page already at 14 is left alone,
    // while one at 12 is set to 14.
    for (auto [tz, replaced] : {std::pair{"14", false}, std::pair{"12", true}}) {
        // Everything is built anew for each pass, so a time zone written in one can't show up in
        // the other.
        FakeClock clock;
        usb::FakeTimerHub hub{clock};
        MapControlAccess c;
        declareWizardControls(c);
        RecordingView view;
        FakeWizardPage page;
        page.params["PlumetOn"] = true;
        page.params["TimeZone"] = tz;
        QuickStartGuide g(c, view, hub, WizardClock{[] { return QDateTime::currentDateTime(); }, [] { return 7200; }});
        g.setPage(&page);
        // The test goes through the intro because showing the guide that way switches the time
        // zone check on.
        g.IsIntroRequired(true);
        g.ShowWizard();
        g.RunGuideClicked();
        EXPECT_EQ(page.setParams.contains(kParamTimeZone), replaced) << tz;
        if (replaced) {
            EXPECT_EQ(page.setParams.value(kParamTimeZone).toInt(), 14);
        }
    }
}

} // namespace
