// End to end through the main window: the start-up wizard on a page read from a simulated
// Tundel or Velmora. The wizard fills its steps from the page, passes every value back, sets the
// clock and writes; the simulator's image holds what was typed.
#include "core/site_settings.h"
#include "devsim/models/tundel_image.h"
#include "devsim/models/tundel_model.h"
#include "devsim/models/wireless_model.h"
#include "devsim/sim_hid_backend.h"
#include "features/wizard/ui/quick_start_wizard.h"
#include "form1_sim_support.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/status/status_pump_binding.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using namespace wizard;

class Form1Wizard : public form1test::WindowTest<> {
protected:
    std::unique_ptr<devsim::SimHidBackend> sim;
    std::unique_ptr<form1test::SimServer> server;
    std::unique_ptr<Form1> w;
    QStringList wizardQuestions;
    Answer wizardAnswer = Answer::No;
    std::function<void(devsim::SimDevice&)> prepare;  // the image before the device is served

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
        auto* e = qobject_cast<QLineEdit*>(wizard().control(name));
        ASSERT_NE(e, nullptr) << name.toStdString();
        e->setText(text);
        emit e->textEdited(text);
    }
    void read(const char* model, int code) {
        sim = std::make_unique<devsim::SimHidBackend>(devsim::createSimModel(model));
        if (prepare) locked([this](devsim::SimDevice& d) {
            prepare(d);
            return 0;
        });
        server = std::make_unique<form1test::SimServer>(*sim, folder.path());
        ASSERT_TRUE(server->listening());
        setWizardQuestionHookForTests([this](const QString& title, const QString& text) {
            wizardQuestions << title + ": " + text;
            return wizardAnswer;
        });
        w = std::make_unique<Form1>();
        w->show();
        ASSERT_TRUE(form1test::waitFor([&] { return rec().ConfigPresent == 1 && rec().DeviceCode == code; }, 20000))
            << messages.join("\n").toStdString();
        ASSERT_TRUE(form1test::waitFor(
            [&] { return w->windowState().FlagReadOrWrite == 0 && !w->statusPump().timers().isActive(TimerId::FollowUp); },
            8000));
        if (!prepare) EXPECT_FALSE(w->startupWizard()->wizardVisible());  // a changed password: no start
        w->dispatch().commands().ShowUSBdeviceTab();
        ASSERT_EQ(rec().PageDeviceCode, code);
        ASSERT_NE(w->startupWizard(), nullptr);
    }
    void TearDown() override {
        setWizardQuestionHookForTests({});
        w.reset();
        server.reset();
        form1test::WindowTest<>::TearDown();
    }
    void next(Step until) {
        for (int i = 0; i < 12 && guide().currentStep() != until; ++i) guide().NextClicked();
        ASSERT_EQ(guide().currentStep(), until) << messages.join("\n").toStdString();
    }
    bool writeSucceeded() {
        return form1test::waitFor([&] { return c().text(wzn::kWritingText) == "Finished writing settings successfully!"; },
                                  40000);
    }
};

TEST_F(Form1Wizard, EveryStepFilledThenSaveWritesThePagesValuesToTheDevice) {
    read("tundel", 19);
    w->dispatch().commands().CommandWIZARD();
    ASSERT_TRUE(wizard().wizardVisible());
    EXPECT_EQ(guide().currentStep(), Step::Language);
    EXPECT_EQ(c().text(wzn::kSmsPassword), "4321");
    EXPECT_EQ(rec().WizardActive, 1);
    next(Step::Passwords);
    type(wzn::kSmsPassword, "2468");
    type(wzn::kAdminPassword, "1470");
    next(Step::Users);
    type(userBox(1), "37061234567");
    next(Step::Info);
    c().setChecked(wzn::kInfoHours, false);
    c().setChecked(wzn::kInfoDays, true);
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
    const QByteArray image = locked([](devsim::SimDevice& d) { return d.image; });
    EXPECT_EQ(image.mid(2754, 4), "2468");
    EXPECT_EQ(image.mid(4602, 4), "1470");
    EXPECT_EQ(image.mid(2759, 11), "37061234567");
    EXPECT_EQ(int(std::uint8_t(image[2745])), 3);
    EXPECT_EQ(int(std::uint8_t(image[2746])), 14);
    EXPECT_FALSE(guide().IsConfigChanged);
}

TEST_F(Form1Wizard, ARefusedWriteOffersTryAgainAndSucceedsOnlyAfterAGoodSecondWrite) {
    read("tundel", 19);
    w->RunWizardNew(false);
    next(Step::Passwords);
    type(wzn::kSmsPassword, "2468");
    next(Step::Finish);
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
    EXPECT_NE(locked([](devsim::SimDevice& d) { return d.image; }).mid(2754, 4), "2468");
    guide().resultSecondClicked();
    ASSERT_TRUE(writeSucceeded()) << messages.join("\n").toStdString();
    EXPECT_EQ(locked([](devsim::SimDevice& d) { return d.image; }).mid(2754, 4), "2468");
}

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
    EXPECT_EQ(wizardQuestions,
              QStringList{"Quick Start Guide: The configuration has been modified. Do You want to save the changes to device?"});
    EXPECT_FALSE(wizard().wizardVisible());
    EXPECT_EQ(rec().WizardActive, 0);
    form1test::waitFor([] { return false; }, 300);
    const QList<QByteArray> sent = locked([](devsim::SimDevice& d) { return d.receivedCommands(); });
    for (const QByteArray& l : sent) EXPECT_FALSE(l.startsWith("PFW:")) << l.toStdString();
    w->RunWizardNew(false);
    EXPECT_EQ(c().text(wzn::kSmsPassword), "2468");  // the page kept it
}

TEST_F(Form1Wizard, TheFactorySmsPasswordStartsTheWizardWithItsIntroOnce) {
    const QByteArray factory = SiteSettings::instance().value("SmsPassDefault").toLatin1();
    prepare = [factory](devsim::SimDevice& d) {
        d.image.replace(2754, 4, factory);
        devsim::tundelSeal(d.image, 10);
    };
    read("tundel", 19);
    ASSERT_TRUE(form1test::waitFor([&] { return wizard().wizardVisible(); }, 5000));
    EXPECT_EQ(guide().currentStep(), Step::Intro);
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
    box->setText("");
    w->RunWizardNew(false);
    const QString factory = SiteSettings::instance().value("SmsPassDefault");
    EXPECT_EQ(c().text(wzn::kSmsPassword), factory);
    EXPECT_EQ(c().text(wzn::kSmsPasswordHint), "It is necessary to change default password to a new 4-digit password.");
    next(Step::Passwords);
    messages.clear();
    guide().NextClicked();
    EXPECT_EQ(guide().currentStep(), Step::Passwords);
    EXPECT_EQ(messages, QStringList{"Warning: It is necessary to change default password to a new 4-digit password."});
}

TEST_F(Form1Wizard, OnAVelmoraFiveUsersShowAndTheDateStepSendsOneClockLine) {
    read("velmora", 6);
    w->RunWizardNew(false);
    EXPECT_EQ(c().items(wzn::kUserCount).size(), 5);
    for (int i = 6; i <= 10; ++i) EXPECT_FALSE(c().visible(userBox(i))) << i;
    next(Step::Date);
    type(dateBox(0), "2024");
    type(dateBox(1), "02");
    type(dateBox(2), "29");
    type(dateBox(3), "23");
    type(dateBox(4), "59");
    locked([](devsim::SimDevice& d) {
        d.clearReceived();
        return 0;
    });
    guide().NextClicked();
    EXPECT_EQ(guide().currentStep(), Step::Info);
    ASSERT_TRUE(form1test::waitFor([&] { return !locked([](devsim::SimDevice& d) { return d.receivedCommands(); }).isEmpty(); }, 3000));
    QList<QByteArray> clock;
    for (const QByteArray& l : locked([](devsim::SimDevice& d) { return d.receivedCommands(); }))
        if (l.startsWith("setclock")) clock << l;
    EXPECT_EQ(clock, QList<QByteArray>{"setclock2024.2.29 23:59"});
}

struct CloudCase {
    const char* model;
    int code;
    int cloudByte;
};

class Form1WizardCloud : public Form1Wizard, public ::testing::WithParamInterface<CloudCase> {};

TEST_P(Form1WizardCloud, EnableSetsTheCloudByteTicksThePageAndTheGprsTestRuns) {
    const CloudCase k = GetParam();
    read(k.model, k.code);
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
    EXPECT_TRUE(c().enabled(stepPanelName(Step::Cloud)));
    // The cloud id answer reaches the step.
    EXPECT_TRUE(form1test::waitFor([&] { return c().text(wzn::kCloudId) == "C0DE-1234-ABCD-5678"; }, 5000));
    // The operator comes with the extended status (the Tundel's poll asks it while the step shows).
    locked([](devsim::SimDevice& d) {
        d.answer("EXTCOMAND=7,1,0,0,0,0,0,0,Telia LT,0");
        return 0;
    });
    ASSERT_TRUE(form1test::waitFor([&] { return c().text(wzn::kGsmOperator) == "GSM Operator: Telia LT"; }, 10000));
    EXPECT_TRUE(c().enabled(wzn::kGprsTest));
    // A ";" in the GPRS password is refused before anything is sent.
    type(wzn::kApnPassword, "pa;ss");
    messages.clear();
    guide().gprsTestClicked();
    EXPECT_EQ(messages, QStringList{"Warning: APN, user name and password can not hold \";\" or line breaks"});
    type(wzn::kApnPassword, "secret");
    guide().gprsTestClicked();
    ASSERT_TRUE(form1test::waitFor([&] { return c().text(wzn::kGprsStatus) == "GPRS TEST SUCCEDED"; }, 10000))
        << c().text(wzn::kGprsStatus).toStdString();
    auto* model = dynamic_cast<devsim::TundelModel*>(locked([](devsim::SimDevice& d) { return &d.model(); }));
    auto* panel = dynamic_cast<devsim::WirelessPanelModel*>(locked([](devsim::SimDevice& d) { return &d.model(); }));
    const QByteArray lastTest = locked([&](devsim::SimDevice&) {
        return model ? model->cloud.lastGprsTest : panel ? panel->cloud.lastGprsTest : QByteArray();
    });
    EXPECT_TRUE(lastTest.startsWith("gprstest:")) << lastTest.toStdString();
    EXPECT_TRUE(lastTest.endsWith(";secret")) << lastTest.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Panels, Form1WizardCloud,
                         ::testing::Values(CloudCase{"tundel", 19, 4592}, CloudCase{"velmora", 6, 4374}),
                         [](const auto& info) { return std::string(info.param.model); });

} // namespace

