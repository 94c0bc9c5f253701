// End to end through the main window: the start-up wizard on a page read from a simulated
// Tundel or Velmora. The wizard fills its steps from the page, passes every value back, sets the
// clock and writes; the simulator's image holds what was typed.
#include "core/site_settings.h"
#include "devsim/models/tundel_image.h"
#include "devsim/models/tundel_model.h"
#include "devsim/models/wireless_model.h"
#include "devsim/remote/sim_remote_servers.h"
#include "devsim/sim_hid_backend.h"
#include "features/wizard/ui/quick_start_wizard.h"
#include "features/wizard/ui/wizard_pictures.h"
#include "pages/wireless_panels/sokira_main.h"
#include "pages/wireless_panels/wireless_layouts.h"
#include "core/clock.h"
#include "link/remote/remote_manager.h"
#include "form1_sim_support.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/status/status_pump_binding.h"

#include "features/wireless/ui/rf_management.h"
#include "features/wireless/ui/wireless_windows.h"

#include <QAbstractButton>
#include <QTest>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using namespace wizard;

// Runs the main window in the test process against a simulated device that a SimServer serves. A
// test calls read() first, because the accessors below dereference the window, the simulator and
// the wizard without a check. Then it moves through the wizard with next() and type(), and
// compares the simulator's image or received commands with what was typed.
class Form1Wizard : public form1test::WindowTest<> {
protected:
    // The server refers to this backend, so the backend has to outlive it. The declaration order
    // sim, server, w gives that, since members are destroyed in reverse.
    std::unique_ptr<devsim::SimHidBackend> sim;
    std::unique_ptr<form1test::SimServer> server;
    std::unique_ptr<Form1> w;
    QStringList wizardQuestions;
    Answer wizardAnswer = Answer::No;
    // Has to be set before read(). When it is set, read() also drops its check that the wizard
    // stays hidden after identification.
    std::function<void(devsim::SimDevice&)> prepare;  // the image before the device is served

    // Runs fn under the simulator's mutex, because the device is also used while it is being
    // served. The result is returned by value, so an image or a command list is a snapshot that
    // can be examined after the lock is released. A pointer taken this way needs the lock again
    // for each use.
    template <class Fn>
    auto locked(Fn fn) {
        std::lock_guard lock(sim->mutex());
        return fn(sim->device());
    }
    DevicePageRecord& rec() { return w->buffer().records[kUsbRecord]; }
    QuickStartWizard& wizard() { return *w->startupWizard(); }
    QuickStartGuide& guide() { return wizard().guide(); }
    ControlAccess& c() { return wizard().controls(); }
    // A user's typing into one of the wizard's boxes.
    void type(const QString& name, const QString& text) {
        // setText() alone emits textChanged but not textEdited, which Qt keeps for a user's input.
        // The signal is therefore emitted by hand, or the wizard would not take the text for
        // typing.
        auto* e = qobject_cast<QLineEdit*>(wizard().control(name));
        ASSERT_NE(e, nullptr) << name.toStdString();
        e->setText(text);
        emit e->textEdited(text);
    }
    // Builds the simulator, its server and the window in that order, then waits until the page is
    // read and the link is idle. A failed ASSERT in here ends only this helper, not the test that
    // called it.
    void read(const char* model, int code) {
        sim = std::make_unique<devsim::SimHidBackend>(devsim::createSimModel(model));
        // The image is changed before the server exists, so the window's first read already sees
        // the changed bytes.
        if (prepare) locked([this](devsim::SimDevice& d) {
            prepare(d);
            return 0;
        });
        server = std::make_unique<form1test::SimServer>(*sim, folder.path());
        ASSERT_TRUE(server->listening());
        // Replaces the wizard's question box, which would otherwise wait for a user. The answer is
        // looked up when the question comes, so a test can still set wizardAnswer after read().
        setWizardQuestionHookForTests([this](const QString& title, const QString& text) {
            wizardQuestions << title + ": " + text;
            return wizardAnswer;
        });
        w = std::make_unique<Form1>();
        w->show();
        ASSERT_TRUE(form1test::waitFor([&] { return rec().ConfigPresent == 1 && rec().DeviceCode == code; }, 20000))
            << messages.join("\n").toStdString();
        // The page being present does not mean the link has finished. Both the read/write flag and
        // the follow-up timer have to be at rest before a test starts its own transfer.
        ASSERT_TRUE(form1test::waitFor(
            [&] { return w->windowState().FlagReadOrWrite == 0 && !w->statusPump().timers().isActive(TimerId::FollowUp); },
            8000));
        if (!prepare) EXPECT_FALSE(w->startupWizard()->wizardVisible());  // a changed password: no start
        // The USB page has to be the shown one before the wizard is opened; the page's own device
        // code then confirms that it was set up for this model.
        w->dispatch().commands().ShowUSBdeviceTab();
        ASSERT_EQ(rec().PageDeviceCode, code);
        ASSERT_NE(w->startupWizard(), nullptr);
    }
    // The hook goes first because it captures this fixture. The window goes before the server it
    // talks to, and the simulator stays until the fixture itself is destroyed.
    void TearDown() override {
        setWizardQuestionHookForTests({});
        w.reset();
        server.reset();
        form1test::WindowTest<>::TearDown();
    }
    void next(Step until) {
        // Clicks nothing if the step is already reached. The limit of 12 ends the loop when a step
        // refuses Next, and the assert then prints the messages that explain the refusal.
        for (int i = 0; i < 12 && guide().currentStep() != until; ++i) guide().NextClicked();
        ASSERT_EQ(guide().currentStep(), until) << messages.join("\n").toStdString();
    }
    // The passwords step's two new passwords and user 1's number, as a user types them.
    void passwordsAndUserOne() {
        // Ends on the Users step with the number typed but not yet passed on; the caller's next
        // click on Next does that.
        next(Step::Passwords);
        type(wzn::kSmsPassword, "2468");
        type(wzn::kAdminPassword, "1470");
        next(Step::Users);
        type(userBox(1), "37061234567");
    }
    // 29.02.2024 23:59 typed into the date step, then Next: the clock lines the device got.
    QList<QByteArray> clockLinesOfNext() {
        // A leap day in the last minute of the day, typed with a leading zero in the month. The
        // device should get the month as 2, so the tests see that the numbers are sent and not the
        // typed text.
        const QStringList date = {"2024", "02", "29", "23", "59"};
        for (int i = 0; i < 5; ++i) type(dateBox(i), date[i]);
        // Forgets what was sent up to here, so a clock line found below can only come from this
        // click on Next.
        locked([](devsim::SimDevice& d) {
            d.clearReceived();
            return 0;
        });
        guide().NextClicked();
        const auto received = [&] { return locked([](devsim::SimDevice& d) { return d.receivedCommands(); }); };
        // The result is not checked here: after a timeout the returned list is empty and the
        // caller's comparison fails.
        form1test::waitFor([&] { return !received().isEmpty(); }, 3000);
        // Other commands can arrive in the same period, so only lines that begin with setclock are
        // kept. Their number counts too, as the callers expect exactly one.
        QList<QByteArray> clock;
        for (const QByteArray& l : received())
            if (l.startsWith("setclock")) clock << l;
        return clock;
    }
    // Judges the end of the write by the text the wizard shows, and gives false if that text has
    // not come within 40 seconds. A refused write shows another text and so also runs into the
    // timeout.
    bool writeSucceeded() {
        return form1test::waitFor([&] { return c().text(wzn::kWritingText) == "Finished writing settings successfully!"; },
                                  40000);
    }
};

// Follows values from the wizard's boxes through the page and the write into the simulator's
// image, where they are checked byte by byte.
TEST_F(Form1Wizard, EveryStepFilledThenSaveWritesThePagesValuesToTheDevice) {
    read("tundel", 19);
    w->dispatch().commands().CommandWIZARD();
    ASSERT_TRUE(wizard().wizardVisible());
    EXPECT_EQ(guide().currentStep(), Step::Language);
    // This is the password in the simulated image, which shows that the step was filled from the
    // page that was read.
    EXPECT_EQ(c().text(wzn::kSmsPassword), "4321");
    EXPECT_EQ(rec().WizardActive, 1);
    passwordsAndUserOne();
    next(Step::Info);
    // These controls are set by code and not by a user, so infoChanged() is called afterwards to
    // make the wizard take them over.
    c().setChecked(wzn::kInfoHours, false);
    c().setChecked(wzn::kInfoDays, true);
    // The days list counts from zero while the device stores the number of days: index 2 is stored
    // as 3. The hour list needs no shift, so index 14 is stored as 14.
    c().setIndex(wzn::kInfoDaysBox, 2);
    c().setIndex(wzn::kInfoHourList, 14);
    guide().infoChanged();
    next(Step::Finish);
    locked([](devsim::SimDevice& d) {
        d.clearReceived();
        return 0;
    });
    guide().SaveConfigToDev();
    ASSERT_TRUE(writeSucceeded()) << messages.join("\n").toStdString() << " state " << rec().PageState;
    EXPECT_EQ(c().text(wzn::kResultSecond), "Exit");
    EXPECT_TRUE(c().visible(wzn::kResultSecond));
    // One copy serves the checks below. The four SMS password characters are at 2754 to 2757 and
    // the first user's eleven digits start at 2759; the days and the hour are single bytes at 2745
    // and 2746.
    const QByteArray image = locked([](devsim::SimDevice& d) { return d.image; });
    EXPECT_EQ(image.mid(2754, 4), "2468");
    EXPECT_EQ(image.mid(4602, 4), "1470");
    EXPECT_EQ(image.mid(2759, 11), "37061234567");
    // The cast to an unsigned byte keeps the value from turning negative where char is signed, and
    // int makes a failure print a number instead of a character.
    EXPECT_EQ(int(std::uint8_t(image[2745])), 3);
    EXPECT_EQ(int(std::uint8_t(image[2746])), 14);
    EXPECT_FALSE(guide().IsConfigChanged);
}

// The simulator is told to fail one write, so the first save fails and the retry, with the same
// typed password, goes through.
TEST_F(Form1Wizard, ARefusedWriteOffersTryAgainAndSucceedsOnlyAfterAGoodSecondWrite) {
    read("tundel", 19);
    w->RunWizardNew(false);
    next(Step::Passwords);
    type(wzn::kSmsPassword, "2468");
    next(Step::Finish);
    // The pointer stays valid after the lock is released because the fixture owns the simulator,
    // but the model's fields are still changed under the lock.
    auto* tundel = dynamic_cast<devsim::TundelModel*>(locked([](devsim::SimDevice& d) { return &d.model(); }));
    ASSERT_NE(tundel, nullptr);
    locked([tundel](devsim::SimDevice&) {
        tundel->writeErrors = 1;
        return 0;
    });
    guide().SaveConfigToDev();
    ASSERT_TRUE(form1test::waitFor([&] { return c().text(wzn::kWritingText) == "Writing settings FAILED!"; }, 40000))
        << messages.join("\n").toStdString() << " state " << rec().PageState;
    EXPECT_EQ(c().text(wzn::kResultSecond), "Try Again");
    // A failed write must not leave the new password in the device.
    EXPECT_NE(locked([](devsim::SimDevice& d) { return d.image; }).mid(2754, 4), "2468");
    // The same button carries "Exit" after a good write and "Try Again" after a failed one. Here
    // its click starts the write again.
    guide().resultSecondClicked();
    ASSERT_TRUE(writeSucceeded()) << messages.join("\n").toStdString();
    EXPECT_EQ(locked([](devsim::SimDevice& d) { return d.image; }).mid(2754, 4), "2468");
}

// Answering No only declines the write to the device: the values already passed to the page stay
// there.
TEST_F(Form1Wizard, ClosingWithChangesAnsweredNoKeepsThePageValuesAndWritesNothing) {
    read("tundel", 19);
    w->RunWizardNew(false);
    next(Step::Passwords);
    type(wzn::kSmsPassword, "2468");
    locked([](devsim::SimDevice& d) {
        d.clearReceived();
        return 0;
    });
    wizardAnswer = Answer::No;
    guide().CloseClicked();
    // Comparing the whole list also proves that the question was asked once and that no other came
    // with it.
    EXPECT_EQ(wizardQuestions,
              QStringList{"Quick Start Guide: The configuration has been modified. Do You want to save the changes to device?"});
    EXPECT_FALSE(wizard().wizardVisible());
    EXPECT_EQ(rec().WizardActive, 0);
    // The condition can not come true, so this is a plain wait of 300 ms that gives an unwanted
    // write time to reach the device before the commands are examined.
    form1test::waitFor([] { return false; }, 300);
    const QList<QByteArray> sent = locked([](devsim::SimDevice& d) { return d.receivedCommands(); });
    for (const QByteArray& l : sent) EXPECT_FALSE(l.startsWith("PFW:")) << l.toStdString();
    // Opening the wizard again fills its boxes from the page, which makes the kept value visible.
    w->RunWizardNew(false);
    EXPECT_EQ(c().text(wzn::kSmsPassword), "2468");  // the page kept it
}

// A device that still has the factory password opens the wizard without a command from the user,
// and only the first time its page is shown after identification.
TEST_F(Form1Wizard, TheFactorySmsPasswordStartsTheWizardWithItsIntroOnce) {
    const QByteArray factory = SiteSettings::instance().value("SmsPassDefault").toLatin1();
    prepare = [factory](devsim::SimDevice& d) {
        // Four bytes are swapped for the configured text, so the image keeps its length only while
        // that setting has four characters.
        d.image.replace(2754, 4, factory);
        devsim::tundelSeal(d.image, 10);
    };
    read("tundel", 19);
    // The start follows identification with a delay, so it is waited for and not expected at once.
    ASSERT_TRUE(form1test::waitFor([&] { return wizard().wizardVisible(); }, 5000));
    EXPECT_EQ(guide().currentStep(), Step::Intro);
    // The start uses up this flag; showing the tab again further down then leaves the wizard
    // closed.
    EXPECT_FALSE(w->IsWizardAutoRunEnabled);
    guide().ViewFullClicked();
    EXPECT_FALSE(wizard().wizardVisible());
    w->dispatch().commands().ShowUSBdeviceTab();
    EXPECT_FALSE(wizard().wizardVisible());  // once per identification
}

TEST_F(Form1Wizard, AnEmptySmsPasswordShowsTheFactoryValueAndNextIsRefused) {
    read("tundel", 19);
    auto* box = w->findChild<QLineEdit*>("tbWlSmsPassword");
    ASSERT_NE(box, nullptr);
    // The page's box is emptied before the wizard opens, because the wizard takes its values from
    // the page when it starts.
    box->setText("");
    w->RunWizardNew(false);
    const QString factory = SiteSettings::instance().value("SmsPassDefault");
    EXPECT_EQ(c().text(wzn::kSmsPassword), factory);
    EXPECT_EQ(c().text(wzn::kSmsPasswordHint), "It is necessary to change default password to a new 4-digit password.");
    next(Step::Passwords);
    // Clears what earlier steps reported, so the comparison below accepts exactly one warning, the
    // one from this click.
    messages.clear();
    guide().NextClicked();
    EXPECT_EQ(guide().currentStep(), Step::Passwords);
    EXPECT_EQ(messages, QStringList{"Warning: It is necessary to change default password to a new 4-digit password."});
}

// The user count list follows the model: a Velmora offers 5, and the wizard's boxes 6 to 10 exist
// but stay hidden.
TEST_F(Form1Wizard, OnAVelmoraFiveUsersShowAndTheDateStepSendsOneClockLine) {
    read("velmora", 6);
    w->RunWizardNew(false);
    EXPECT_EQ(c().items(wzn::kUserCount).size(), 5);
    for (int i = 6; i <= 10; ++i) EXPECT_FALSE(c().visible(userBox(i))) << i;
    next(Step::Date);
    EXPECT_EQ(clockLinesOfNext(), QList<QByteArray>{"setclock2024.2.29 23:59"});
    EXPECT_EQ(guide().currentStep(), Step::Info);
}

// A Sokira read from the simulator, through every step: ten users, the date step's one clock
// line, the info message, then the write; the image the panel keeps holds what was typed. From
// the Writing step Back returns to the cloud step, whose switch is written off and on again.
TEST_F(Form1Wizard, OnASokiraEveryStepReachesTheDeviceAndTheCloudSwitchIsWritten) {
    read("sokira", 16);
    w->RunWizardNew(false);
    EXPECT_EQ(c().items(wzn::kUserCount).size(), 10);
    ASSERT_TRUE(guide().cloudStepPresent());
    passwordsAndUserOne();
    next(Step::Date);
    EXPECT_EQ(clockLinesOfNext(), QList<QByteArray>{"setclock2024.2.29 23:59"});
    EXPECT_EQ(guide().currentStep(), Step::Info);
    c().setChecked(wzn::kInfoNo, false);
    c().setChecked(wzn::kInfoHours, false);
    c().setChecked(wzn::kInfoDays, true);
    c().setIndex(wzn::kInfoDaysBox, 2);
    c().setIndex(wzn::kInfoHourList, 14);
    guide().infoChanged();
    next(Step::Finish);
    guide().SaveConfigToDev();
    ASSERT_TRUE(writeSucceeded()) << messages.join("\n").toStdString() << " state " << rec().PageState;
    // Reads the device's current image on each call and decodes it into the panel's structure, so
    // the checks go by field and not by offset. The local image has to live through the decoding
    // because the span only points into it.
    auto kept = [&] {
        const QByteArray image = locked([](devsim::SimDevice& d) { return d.image; });
        auto m = std::make_unique<ConfigStructureMAIN_Sokira>();
        sokiraImageToMain(3, std::span(reinterpret_cast<const std::uint8_t*>(image.constData()), std::size_t(image.size())), *m);
        return m;
    };
    {
        const auto m = kept();
        // The length of 4 is given because the password is compared as four characters. The phone
        // number is read up to its terminating zero instead.
        EXPECT_EQ(QByteArray(m->SmsPassword, 4), "2468");
        EXPECT_EQ(QByteArray(m->AdminPassword, 4), "1470");
        EXPECT_EQ(QByteArray(m->UserPhones[0]), "37061234567");
        EXPECT_EQ(int(m->TestDays), 3);
        EXPECT_EQ(int(m->TestHours), 14);
        EXPECT_EQ(int(m->CloudEnabled), 1);
    }
    guide().BackClicked();
    ASSERT_EQ(guide().currentStep(), Step::Cloud);
    auto* box = w->findChild<QAbstractButton*>("checkBox14");
    ASSERT_NE(box, nullptr);
    // The switch starts on, so it is turned off first. In the other order the text would already
    // read "ENABLED" and the wait would pass before anything was written.
    for (const bool on : {false, true}) {
        guide().cloudToggleClicked();
        ASSERT_TRUE(form1test::waitFor([&] { return c().text(wzn::kCloudState) == (on ? "ENABLED" : "DISABLED"); }, 40000))
            << messages.join("\n").toStdString() << " state " << rec().PageState;
        // Checks both ends of the toggle: the byte the device kept and the box on the page behind
        // the wizard.
        EXPECT_EQ(int(kept()->CloudEnabled), on ? 1 : 0);
        EXPECT_EQ(box->isChecked(), on);
    }
}

// The wireless step shows the page's wireless window in its wizard form; a double click on the
// enrolled device's tile shows that device's settings, and OK puts the typed zone name in the
// page's zone table and the wireless window's tile.
TEST_F(Form1Wizard, ADoubleClickOnAnEnrolledTileShowsItsSettingsAndOkKeepsThem) {
    read("tundel", 19);
    w->RunWizardNew(false);
    next(Step::Passwords);
    type(wzn::kSmsPassword, "2468");
    type(wzn::kAdminPassword, "1470");
    next(Step::Wireless);
    RFManagement* rf = w->wirelessWindows()->window(19, kUsbRecord);
    ASSERT_NE(rf, nullptr);
    EXPECT_EQ(rf->manager().viewMode, rf::ViewMode::Wizard);
    // The wizard does not build a second window: the page's own wireless window now sits inside
    // the overview panel.
    EXPECT_TRUE(wizard().control(wzn::kRfOverview)->isAncestorOf(rf));
    QString id;
    // Takes the last tile whose connection is 1; the assert after the loop makes sure the
    // simulated panel has at least one.
    for (const rf::RfTile& t : rf->manager().tiles())
        if (t.connection == 1) id = t.id;
    ASSERT_FALSE(id.isEmpty());
    RfTileWidget* tile = rf->tileWidget(id);
    ASSERT_NE(tile, nullptr);
    QTest::mouseDClick(tile, Qt::LeftButton);
    ASSERT_EQ(guide().rfState(), RfState::Result);
    EXPECT_EQ(guide().activeRfid, id);
    EXPECT_FALSE(guide().AddOnIsActive);  // no countdown for settings
    EXPECT_EQ(c().text(wzn::kNext), "OK");
    // The number of zone boxes depends on the kind of device, and the test needs at least one to
    // type into.
    const int zones = rfSettingsOf(guide().rftype).zones;
    ASSERT_GE(zones, 1) << guide().rftype;
    type(rfZoneBox(1), "Hall window");
    // While a device's settings show, the Next button serves as OK: it stores the names and
    // returns to the overview instead of going to the next step.
    guide().NextClicked();  // OK
    EXPECT_EQ(guide().rfState(), RfState::Overview);
    ASSERT_NE(guide().page(), nullptr);
    // The wizard numbers a device's zone boxes from 1 and the page from 0, so box 1 is read back
    // as zone 0. On the panel that zone is number 3, hence the "Z3" in the tile.
    EXPECT_EQ(guide().page()->GetZoneNameForRf(id, 0), "Hall window");
    EXPECT_TRUE(rf->manager().tile(id)->zones.contains("Z3: Hall window")) << rf->manager().tile(id)->zones.join(',').toStdString();
}

// The pictures: the panel of the shown model on the intro (the Tundel's own), the enrolled
// device's kind beside a busy ring that turns while the enrolment runs and goes when it ends.
TEST_F(Form1Wizard, ThePicturesFollowTheModelAndTheEnrolment) {
    // Runs the intro check for both models but the enrolment only for the Tundel, as the loop is
    // left after the Velmora's panel picture.
    for (const auto& [model, code] : {std::pair{"tundel", 19}, std::pair{"velmora", 6}}) {
        SCOPED_TRACE(model);
        read(model, code);
        w->RunWizardNew(true);
        auto* panel = w->findChild<WizardPicture*>("wzPanelPicture0");
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->tundel(), code == 19);
        if (code != 19) break;
        guide().RunGuideClicked();
        next(Step::Wireless);
        auto* device = w->findChild<WizardPicture*>("wzRfPicture");
        auto* busy = w->findChild<WizardPicture*>("wzRfBusy");
        ASSERT_NE(device, nullptr);
        ASSERT_NE(busy, nullptr);
        // The two ids differ only in their first two digits, so it is those that make the wizard
        // choose the motion detector or the keyfob.
        struct {
            const char* id;
            WizardPicture::Device shown;
        } const kinds[] = {{"02123456", WizardPicture::Device::Motion}, {"09123456", WizardPicture::Device::Keyfob}};
        for (const auto& k : kinds) {
            guide().StartedAddON(k.id, 0);
            EXPECT_TRUE(device->isVisible());
            EXPECT_EQ(device->device(), k.shown) << k.id << " type " << guide().rftype;
            EXPECT_TRUE(busy->isVisible());
            // One repaint is not enough to show that the ring turns: from frame 5, for example, it
            // has to get to at least 8 within 3 seconds.
            const int frame = busy->frame();
            EXPECT_TRUE(form1test::waitFor([&] { return busy->frame() > frame + 2; }, 3000));
            guide().FinishedAddON(k.id, 0);
            EXPECT_FALSE(busy->isVisible());
            // Leaves the finished enrolment, so the next kind starts from the overview again.
            guide().BackClicked();  // Cancel
        }
        // Needed before the next read(), which replaces the simulator first: a server still
        // running would refer to the destroyed one.
        w.reset();
        server.reset();
    }
}

// One panel model, the code it identifies with, and the offset in its image of the byte that holds
// the cloud switch.
struct CloudCase {
    const char* model;
    int code;
    int cloudByte;
};

// Keeps the wizard fixture's read() and helpers and adds only the parameter, which is why it takes
// WithParamInterface and not TestWithParam.
class Form1WizardCloud : public Form1Wizard, public ::testing::WithParamInterface<CloudCase> {};

TEST_P(Form1WizardCloud, EnableSetsTheCloudByteTicksThePageAndTheGprsTestRuns) {
    const CloudCase k = GetParam();
    read(k.model, k.code);
    // The toggles below rely on the switch being on at the start, so this is checked first.
    ASSERT_EQ(locked([&](devsim::SimDevice& d) { return int(d.image[k.cloudByte]); }), 1);
    w->RunWizardNew(false);
    ASSERT_TRUE(guide().cloudStepPresent());
    next(Step::Cloud);
    EXPECT_EQ(c().text(wzn::kCloudState), "ENABLED");
    auto* box = w->findChild<QAbstractButton*>("checkBox14");
    ASSERT_NE(box, nullptr);
    // Disable, then Enable: each writes the switch and the page's box follows.
    for (const bool on : {false, true}) {
        guide().cloudToggleClicked();
        ASSERT_TRUE(form1test::waitFor([&] { return c().text(wzn::kCloudState) == (on ? "ENABLED" : "DISABLED"); }, 40000))
            << messages.join("\n").toStdString() << " state " << rec().PageState;
        EXPECT_EQ(locked([&](devsim::SimDevice& d) { return int(d.image[k.cloudByte]); }), on ? 1 : 0);
        EXPECT_EQ(box->isChecked(), on);
    }
    // The step has to be usable again once the second write has ended.
    EXPECT_TRUE(c().enabled(stepPanelName(Step::Cloud)));
    // The cloud id answer reaches the step.
    EXPECT_TRUE(form1test::waitFor([&] { return c().text(wzn::kCloudId) == "C0DE-1234-ABCD-5678"; }, 5000));
    // The operator comes with the extended status (the Tundel's poll asks it while the step shows).
    locked([](devsim::SimDevice& d) {
        // Puts a status line into the device's answers by hand; the operator's name is its last
        // field but one.
        d.answer("EXTCOMAND=7,1,0,0,0,0,0,0,Telia LT,0");
        return 0;
    });
    ASSERT_TRUE(form1test::waitFor([&] { return c().text(wzn::kGsmOperator) == "GSM Operator: Telia LT"; }, 10000));
    EXPECT_TRUE(c().enabled(wzn::kGprsTest));
    // A ";" in the GPRS password is refused before anything is sent.
    type(wzn::kApnPassword, "pa;ss");
    // Only the refusal of the next click may be in the list.
    messages.clear();
    guide().gprsTestClicked();
    EXPECT_EQ(messages, QStringList{"Warning: APN, user name and password can not hold \";\" or line breaks"});
    type(wzn::kApnPassword, "secret");
    guide().gprsTestClicked();
    ASSERT_TRUE(form1test::waitFor([&] { return c().text(wzn::kGprsStatus) == "GPRS TEST SUCCEDED"; }, 10000))
        << c().text(wzn::kGprsStatus).toStdString();
    // The two panels have unrelated model classes, so one of these casts gives null in each case.
    // If both did, the command would come out empty and the prefix check below would fail.
    auto* model = dynamic_cast<devsim::TundelModel*>(locked([](devsim::SimDevice& d) { return &d.model(); }));
    auto* panel = dynamic_cast<devsim::WirelessPanelModel*>(locked([](devsim::SimDevice& d) { return &d.model(); }));
    const QByteArray lastTest = locked([&](devsim::SimDevice&) {
        return model ? model->cloud.lastGprsTest : panel ? panel->cloud.lastGprsTest : QByteArray();
    });
    EXPECT_TRUE(lastTest.startsWith("gprstest:")) << lastTest.toStdString();
    // The password is the last field of the command and is set off by a ";", which is why a ";"
    // inside it had to be refused above.
    EXPECT_TRUE(lastTest.endsWith(";secret")) << lastTest.toStdString();
}

// The model name becomes the end of the test's name, so it has to be unique here and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Panels, Form1WizardCloud,
                         ::testing::Values(CloudCase{"tundel", 19, 4592}, CloudCase{"velmora", 6, 4374}),
                         [](const auto& info) { return std::string(info.param.model); });

// The remote page: the wizard on a Sokira read over the relay. The date step's clock goes out as
// the remote clock request and the step waits, disabled, for the device's answer: OK moves on,
// ERROR stays for another try. The Sokira's cloud step can not ask the id remotely and says so;
// the remote id answer still reaches the shown step.
struct RemoteCase {
    const char* name;
    bool refused;  // the device answers the clock request with an error
};

// Runs the window against a relay and a remote device inside the test, without the USB simulator.
// The window is declared last and reset first in TearDown, because its link uses the relay and
// holds a pointer to the clock.
class Form1WizardRemote : public form1test::WindowTest<>, public ::testing::WithParamInterface<RemoteCase> {
protected:
    devsim::SimRelayServer relay;
    // The id and password the device answers to; the test connects with the same two values.
    devsim::SimRemoteDevice device{"123456789012345", "4680"};
    FakeClock clock;
    std::unique_ptr<Form1> w;

    void TearDown() override {
        w.reset();
        form1test::WindowTest<>::TearDown();
    }
    DevicePageRecord& rec() { return w->buffer().records[kRemoteRecord]; }
    QuickStartGuide& guide() { return w->startupWizard()->guide(); }
    ControlAccess& c() { return w->startupWizard()->controls(); }
    // Gives the device's requests without the one zero byte that may end them, so they can be
    // compared with plain text.
    QList<QByteArray> commands() const {
        QList<QByteArray> out;
        for (const QByteArray& r : device.requests) out << (r.endsWith('\0') ? r.chopped(1) : r);
        return out;
    }
    int count(const QByteArray& prefix) const {
        int n = 0;
        for (const QByteArray& r : commands()) n += r.startsWith(prefix) ? 1 : 0;
        return n;
    }
};

TEST_P(Form1WizardRemote, TheClockAndTheCloudIdGoThroughTheRemoteLink) {
    const RemoteCase k = GetParam();
    device.serveSokira();
    // Set before the connection, so the device already answers the first clock request the way the
    // case wants.
    device.clockRefused = k.refused;
    ASSERT_TRUE(relay.listen());
    relay.attach(device);
    w = std::make_unique<Form1>();
    w->show();
    ConnectionManagement::RemoteManager* m = w->remoteManager();
    ASSERT_NE(m, nullptr);
    // The device has to be known to the relay before the window asks for it.
    ASSERT_TRUE(form1test::waitFor([&] { return relay.attachedDevices() == 1; }));
    ConnectionManagement::RemoteOptions o;
    // The port is known only once the relay listens, so the options are filled in after listen()
    // and before the connection is made.
    o.relayPort = relay.toolPort();
    o.clock = &clock;
    m->setOptions(o);
    m->RemoteServerIp("127.0.0.1");
    m->Password("4680");
    ASSERT_TRUE(m->ConnectToRemoteServer("123456789012345"));
    ASSERT_TRUE(form1test::waitFor([&] { return rec().ConfigPresent == 1 && rec().PageDeviceCode == 16; }, 20000))
        << commands().join(' ').toStdString() << messages.join("\n").toStdString();
    ASSERT_TRUE(form1test::waitFor([&] { return rec().StateChanged == 0; }, 5000));
    // The wizard is meant to open on the remote page, so that page has to be the selected one.
    ASSERT_EQ(w->windowState().SelectedDevicePage, kRemoteRecord);

    w->RunWizardNew(false);
    ASSERT_TRUE(w->startupWizard()->wizardVisible());
    EXPECT_TRUE(guide().IsDeviceConnected);
    EXPECT_EQ(rec().WizardActive, 1);
    // Fills a step just before leaving it, as the passwords and users steps can refuse Next. Six
    // clicks are the limit, so a refusal ends in the assert below and not in an endless loop.
    for (int i = 0; i < 6 && guide().currentStep() != Step::Date; ++i) {
        if (guide().currentStep() == Step::Passwords) {
            c().setText(wzn::kSmsPassword, "2468");
            c().setText(wzn::kAdminPassword, "1470");
        }
        if (guide().currentStep() == Step::Users && c().text(userBox(1)).isEmpty()) c().setText(userBox(1), "37061234567");
        guide().NextClicked();
    }
    ASSERT_EQ(guide().currentStep(), Step::Date) << messages.join("\n").toStdString();
    const QStringList date = {"2024", "02", "29", "23", "59"};
    for (int i = 0; i < 5; ++i) c().setText(dateBox(i), date[i]);
    // Text set by code does not count as an edit, so the step is told about the new date before
    // Next reads it.
    guide().dateEdited();
    guide().NextClicked();
    // The step waits, disabled, for the device's answer.
    EXPECT_EQ(guide().currentStep(), Step::Date);
    EXPECT_FALSE(c().enabled(wzn::kNext));
    // Next becoming usable again marks the arrival of the answer, whether it is OK or ERROR; the
    // step reached then tells the two apart.
    ASSERT_TRUE(form1test::waitFor([&] { return c().enabled(wzn::kNext); }, 10000)) << commands().join(' ').toStdString();
    EXPECT_EQ(count("setclock:"), 1);
    // The remote request separates its parts with colons, where the USB line has dots and a space.
    // Here too the typed 02 goes out as 2.
    EXPECT_TRUE(commands().contains("setclock:2024:2:29:23:59")) << commands().join(' ').toStdString();
    EXPECT_EQ(guide().currentStep(), k.refused ? Step::Date : Step::Info);
    if (k.refused) {
        guide().NextClicked();  // a second try goes out again
        // The count alone would be met as soon as the request is out, with the answer still to
        // come, so the button is waited for as well.
        ASSERT_TRUE(form1test::waitFor([&] { return count("setclock:") == 2 && c().enabled(wzn::kNext); }, 10000));
        EXPECT_EQ(guide().currentStep(), Step::Date);
        // A refused clock keeps the wizard on the date step, so the cloud part below runs only in
        // the accepted case.
        return;
    }

    // The cloud step: the service is on; the id can not be asked from a remote Sokira.
    for (int i = 0; i < 6 && guide().currentStep() != Step::Cloud; ++i) guide().NextClicked();
    ASSERT_EQ(guide().currentStep(), Step::Cloud) << messages.join("\n").toStdString();
    EXPECT_TRUE(guide().IsPlumetOn);
    EXPECT_EQ(c().text(wzn::kCloudId), "-Can not obtain-");
    // The text shown above has to come from the wizard itself, without a request to the device.
    EXPECT_EQ(count("smart id"), 0);
    // The remote id request (a remote Tundel's) and its answer reach the shown step.
    ASSERT_TRUE(w->remoteGetSmartId());
    ASSERT_TRUE(form1test::waitFor([&] { return c().text(wzn::kCloudId) == "C0DE-1234-ABCD-5678"; }, 10000))
        << c().text(wzn::kCloudId).toStdString() << " " << commands().join(' ').toStdString();
    EXPECT_EQ(count("smart id"), 1);
    // A GPRS test is not for the remote page.
    messages.clear();
    guide().gprsTestClicked();
    EXPECT_EQ(messages, QStringList{"Information: Not available for Remote Configuration."});
    // The refusal has to come before anything is sent, so the device must not have seen a test
    // command.
    EXPECT_EQ(count("gprstest:"), 0);
}

INSTANTIATE_TEST_SUITE_P(Panels, Form1WizardRemote,
                         ::testing::Values(RemoteCase{"ClockSet", false}, RemoteCase{"ClockRefused", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
