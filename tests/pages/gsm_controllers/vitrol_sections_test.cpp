/*
 * Runs the page sections without any widgets: loading moves MAIN into named controls held in a
 * map, and saving moves the controls back into MAIN. The tests set MAIN or the controls, call one
 * load or save, and look at the other side. The layout row in the device record must fit the data,
 * so fill() sets both together. Hooks into the fixture supply the page state, such as a file being
 * loaded or the USB page being shown.
 */
#include "pages/gsm_controllers/vitrol_sections.h"

#include "devsim/models/vitrol_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

namespace vn = vitrol_names;
using M = ConfigStructureVitrol_MAIN;

// Stores the rows as given and hands them back, so that a load followed by a save returns the same
// schedulers.
struct FakeSchedulers : VitrolSchedulerRows {
    std::vector<VitrolSchedulerRow> stored;
    void setRows(const std::vector<VitrolSchedulerRow>& r) override { stored = r; }
    std::vector<VitrolSchedulerRow> rows() const override { return stored; }
};

// The sections headless: every control of the maps and hooks in a map.
class VitrolSectionsTest : public ::testing::Test {
protected:
    std::unique_ptr<M> main = std::make_unique<M>();
    DevicePageRecord rec{};
    MapControlAccess c;
    FakeSchedulers schedulers;
    bool loading = false, usbPage = true;
    QString firstPass;
    int refills = 0;
    // Declared last, since it works on main, the controls and the schedulers above, and is
    // therefore destroyed before them.
    std::unique_ptr<VitrolPageSections> s;

    void SetUp() override {
        std::memset(main.get(), 0, sizeof(M));
        // Takes the control names from the maps themselves, so a control added to a map is present
        // here without a change to the test.
        for (auto rows : {VitrolPageSections::mainRows(), VitrolPageSections::ioRows(), VitrolPageSections::gprsRows(),
                          VitrolPageSections::systemRows()})
            for (const ControlMapRow& r : rows) c.add(r.control);
        // Controls handled by code of their own are not in the maps and have to be named by hand.
        for (const QString& n : {vn::kSmsPassword, vn::kTestDisabled, vn::kTestHourly, vn::kTestHours, vn::kTestDaily,
                                 vn::kTestDays, vn::kCallBackPeriod, vn::kOutputPulse, vn::kDns1, vn::kDns2,
                                 vn::kGprsSession, vn::kConfigServer, vn::kCloudServer, vn::kTimeSyncFrequency})
            c.add(n);
        for (int z = 1; z <= 3; ++z) {
            c.add(vn::inputDelay(z));
            c.addChoice(vn::inputState(z), {"Disabled", "Enabled"});
        }
        c.addChoice(vn::kOutputStartup, {"ON", "OFF"});
        QStringList hours, zones;
        for (int h = 0; h < 24; ++h) hours << QString::number(h);
        // The list starts at -12, so index = zone + 12: index 0 is -12, index 12 is 0 and index 25
        // is 13.
        for (int z = -12; z <= 13; ++z) zones << QString::number(z);
        c.addChoice(vn::kTestHour, hours);
        c.addChoice(vn::kCloudTimeZone, zones);
        c.addChoice(vn::kLanguage, {"a", "b", "c"});
        // The hooks read the fixture's members at the time of the call. A test can therefore
        // change loading or usbPage between two saves without building the sections again.
        VitrolSectionEnv env;
        env.record = [this]() -> DevicePageRecord& { return rec; };
        env.fileLoading = [this] { return loading; };
        env.usbPageShown = [this] { return usbPage; };
        env.nationalFormat = [] { return false; };
        env.setFirstPassword = [this](const QString& p) { firstPass = p; };
        env.refillLanguages = [this](int) { ++refills; };
        env.factorySmsPassword = "3333";
        s = std::make_unique<VitrolPageSections>(*main, c, schedulers, env);
    }
    // Goes through the real image reader rather than setting fields one by one, so MAIN holds what
    // a device of this row would have delivered.
    void fill(int row) {
        const QByteArray img = devsim::vitrolConfiguredImage(row);
        vitrolImageToMain(row, std::span(reinterpret_cast<const std::uint8_t*>(img.constData()), std::size_t(img.size())),
                          *main);
        rec.LayoutIndex = row;
    }
};

// MAIN is a packed structure: the checks compare copies (+field), never references to its members.
TEST_F(VitrolSectionsTest, LoadThenSaveLeavesTheImageAsItWas) {
    for (int row : {3, 7, 10}) {
        fill(row);
        s->loadAll();
        // No control is touched between load and save, so a byte that differs was changed by the
        // conversion into a control and back.
        s->saveAll();
        std::vector<std::uint8_t> out(*vitrolLayoutSize(row));
        vitrolMainToImage(row, *main, out);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(out.size())),
                  devsim::vitrolConfiguredImage(row))
            << "row " << row;
    }
}

TEST_F(VitrolSectionsTest, ThePasswordSaver) {
    fill(10);
    s->loadAll();
    EXPECT_EQ(firstPass, "4321");
    // The cases build on each other: the refused entries must bring back "9876", which the first
    // case stored. The factory value is refused from the remote page but accepted on the USB page,
    // where it sets the setup state to 1 although an administrator is present.
    struct Case {
        QString entry;
        bool usb;
        QString stored;
        int setup;
    } cases[] = {
        {"9876", true, "9876", 3},  // Admin1 is set
        {"987", true, "9876", 3},   // another length: the stored password comes back
        {"12,4", true, "9876", 3},  // a separator the commands cannot carry
        {"3333", false, "9876", 3}, // the factory value from the remote page
        {"3333", true, "3333", 1},
    };
    for (const Case& k : cases) {
        usbPage = k.usb;
        c.setText(vn::kSmsPassword, k.entry);
        s->saveMainSettings();
        EXPECT_STREQ(main->SmsPassword, k.stored.toLatin1().constData()) << k.entry.toStdString();
        EXPECT_EQ(+main->SetupState, k.setup) << k.entry.toStdString();
        // The box is rewritten after a refusal, so the user sees the password that is really
        // stored.
        EXPECT_EQ(c.text(vn::kSmsPassword), k.stored) << k.entry.toStdString();
        EXPECT_EQ(fieldText(rec.TypedPassword), k.stored.toStdString());
    }
    // With a changed password but no administrator the setup state is 2. The empty number is
    // stored as "#".
    c.setText(vn::admin(1), "");
    c.setText(vn::kSmsPassword, "5555");
    s->saveMainSettings();
    EXPECT_EQ(+main->SetupState, 2);
    EXPECT_STREQ(main->AdminNumber[0], "#");
}

// Days win over hours: 3 and 14 show as daily with 3. Values out of range fall back to a default,
// so 40 hours show as 11 and 200 days as 1.
TEST_F(VitrolSectionsTest, PeriodicTestChoices) {
    struct Case {
        int days, hours;
        const char* radio;
        QString shown;
    } cases[] = {{0, 0, "rbVitrolTestDisabled", "11"}, {0, 6, "rbVitrolTestHourly", "6"}, {0, 40, "rbVitrolTestHourly", "11"},
                 {3, 14, "rbVitrolTestDaily", "3"}, {200, 9, "rbVitrolTestDaily", "1"}};
    fill(7);
    for (const Case& k : cases) {
        main->PeriodicTestDays = std::uint8_t(k.days);
        main->PeriodicTestHours = std::uint8_t(k.hours);
        // Both boxes are emptied so that the text checked below comes from this load and not from
        // the case before.
        c.setText(vn::kTestHours, "");
        c.setText(vn::kTestDays, "");
        s->loadMainSettings();
        EXPECT_TRUE(c.checked(k.radio)) << k.days << "/" << k.hours;
        EXPECT_EQ(c.text(k.days ? vn::kTestDays : vn::kTestHours), k.shown) << k.days << "/" << k.hours;
    }
    // The days box still holds "1" from the last case. The zeros must follow from the chosen radio
    // button, not from the boxes.
    c.setChecked(vn::kTestDaily, false);
    c.setChecked(vn::kTestDisabled, true);
    s->saveMainSettings();
    EXPECT_EQ(+main->PeriodicTestDays, 0);
    EXPECT_EQ(+main->PeriodicTestHours, 0);
}

TEST_F(VitrolSectionsTest, SystemValuesAreKeptInRange) {
    fill(7);
    s->loadAll();
    // Too large a period is cut to 127, while a frequency of 0 becomes 7. Both boxes are corrected
    // along with MAIN.
    c.setText(vn::kCallBackPeriod, "300");
    c.setText(vn::kTimeSyncFrequency, "0");
    s->saveSystem();
    EXPECT_EQ(+main->CallBackPeriod, 127);
    EXPECT_EQ(c.text(vn::kCallBackPeriod), "127");
    EXPECT_EQ(+main->TimeSyncFrequency, 7);
    EXPECT_EQ(c.text(vn::kTimeSyncFrequency), "7");

    // Moves to a row whose layout has the cloud time zone.
    rec.LayoutIndex = 4;
    main->CloudTimeZone = -12;
    s->loadSystem();
    EXPECT_EQ(c.index(vn::kCloudTimeZone), 0);
    c.setIndex(vn::kCloudTimeZone, 1);
    c.setChecked(vn::kCloudEnabled, true);
    std::memcpy(main->CloudServer, "cloud.x", 8);
    // This address is not taken over: the server already in MAIN stays.
    c.setText(vn::kCloudServer, "0.0.0.0");
    s->saveSystem();
    EXPECT_EQ(+main->CloudTimeZone, -11);
    EXPECT_STREQ(main->CloudServer, "cloud.x");
    // 40 is outside the list, so index 12 is selected, which is zone 0.
    main->CloudTimeZone = 40;
    s->loadSystem();
    EXPECT_EQ(c.index(vn::kCloudTimeZone), 12);
}

TEST_F(VitrolSectionsTest, InputsOutputsAndGprsRules) {
    fill(10);
    s->loadAll();
    EXPECT_EQ(c.text(vn::inputDelay(1)), "500");
    EXPECT_EQ(c.index(vn::kOutputStartup), 1);
    // Delays are shown in units of 100 and cut down when stored: 1250 / 100 gives 12, not 13. The
    // text "x" is no number and ends as 10.
    c.setText(vn::inputDelay(1), "1250");
    c.setText(vn::inputDelay(2), "x");
    c.setText(vn::kOutputPulse, "");
    c.setIndex(vn::kOutputStartup, 0);
    c.setText(vn::kDns1, "1.2");      // too short: left as it was
    c.setText(vn::kDns2, "");         // empty: stored
    s->saveInputsOutputs();
    s->saveGprs();
    EXPECT_EQ(+main->InputDelay[0], 12);
    EXPECT_EQ(+main->InputDelay[1], 10);
    EXPECT_EQ(+main->OutputPulseDuration, 2);
    EXPECT_EQ(+main->OutputStartup, 0);
    EXPECT_STREQ(main->Dns1, "8.8.8.8");
    EXPECT_STREQ(main->Dns2, "");
}

// The same load is run twice and only the loading flag differs. From a file, the first password,
// the language list and the refill must not happen, since they belong to the connected device.
TEST_F(VitrolSectionsTest, ALoadedFileLeavesPasswordAndLanguagesAlone) {
    fill(10);
    loading = true;
    s->loadAll();
    EXPECT_TRUE(firstPass.isEmpty());
    EXPECT_EQ(refills, 0);
    EXPECT_EQ(fieldText(rec.SmsLanguageList), "");
    loading = false;
    s->loadAll();
    EXPECT_EQ(fieldText(rec.SmsLanguageList), ":lt,ru,en,ee,de,fr,sk,pt,cz");
    EXPECT_EQ(refills, 1);
}

} // namespace
