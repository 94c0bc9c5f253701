/*
 * Runs the Lorvik and Dustan page logic without a window, against a map of named controls and a
 * fake host. A simulated device image is converted into MAIN and loaded onto the controls; a test
 * then edits controls and calls validation or a save, and looks at MAIN, the messages or the
 * controls. Both section objects work on the same controls and the same record, so a test first
 * reads an image for the one it uses. Several rules depend on the row in the record, which is why
 * the read helpers set it before loading. The last test checks on its own how event log records
 * become sorted table rows.
 */
#include "pages/gsm_controllers/lorvik_sections.h"

#include "devsim/models/lorvik_model.h"
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/gsm_controllers/lorvik_layouts.h"
#include "pages/gsm_controllers/ui/lorvik_controls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

namespace ln = lorvik_names;
using L = ConfigStructureLorvik_MAIN;
using D = ConfigStructureDustan_MAIN;

// The same text goes to the section environment and to the validation call, so both recognise the
// same entry as the factory password.
const QString kFactory = QStringLiteral("0000");

// The page's controls, headless: every control of the descriptor table, the choices filled.
class LorvikSectionsTest : public ::testing::Test {
protected:
    std::unique_ptr<L> lmain = std::make_unique<L>();
    std::unique_ptr<D> dmain = std::make_unique<D>();
    DevicePageRecord rec{};
    MapControlAccess c;
    FakePageHost host;
    QStringList tabsShown, tabsHidden, selected;
    // Stands in for the page's table: the environment writes rows here and reads them back from
    // here.
    std::vector<LorvikCidRow> cid;
    std::vector<std::pair<int, int>> logFills;
    // Read through a lambda at call time, so a test can switch to the remote page after the
    // sections have been built.
    bool usbPage = true;
    bool restart = false;
    // Declared last and therefore destroyed first, before the MAIN structs and the controls they
    // were built on.
    std::unique_ptr<LorvikPageSections> lorvik, dustan;

    void SetUp() override {
        for (const ControlDesc& d : lorvikSectionControls().rows) {
            // Combo boxes start with no choices and get them from fillLorvikLists, which therefore
            // has to run after this loop and before any image is loaded.
            if (d.kind == ControlKind::ComboBox) c.addChoice(QString::fromLatin1(d.name), {});
            else c.add(QString::fromLatin1(d.name));
        }
        fillLorvikLists(c);
        LorvikSectionEnv env;
        env.record = [this]() -> DevicePageRecord& { return rec; };
        env.fileLoading = [this] { return host.loadingConfig(); };
        env.usbPageShown = [this] { return usbPage; };
        env.nationalFormat = [] { return false; };
        env.showTab = [this](const QString& t, bool on) { (on ? tabsShown : tabsHidden) << t; };
        env.selectTab = [this](const QString& t) { selected << t; };
        env.setCidRows = [this](const std::vector<LorvikCidRow>& rows, bool) { cid = rows; };
        env.cidRows = [this] { return cid; };
        env.fillCidLog = [this](int list, int count) { logFills.push_back({list, count}); };
        env.factorySmsPassword = kFactory;
        env.restartNotification = &restart;
        lorvik = std::make_unique<LorvikPageSections>(*lmain, c, env);
        dustan = std::make_unique<LorvikPageSections>(*dmain, c, env);
        rec.ConnState = 1;
    }
    // A Lorvik image of the simulator read into MAIN and onto the controls.
    void readLorvik(int layout) {
        const QByteArray img = devsim::lorvikConfiguredImage(layout);
        // Clears what an earlier read left, so that fields the next layout does not carry are zero
        // rather than stale.
        std::memset(lmain.get(), 0, sizeof(L));
        lorvikImageToMain(layout, {reinterpret_cast<const std::uint8_t*>(img.constData()), std::size_t(img.size())}, *lmain);
        // The row must be in the record before loadAll, because how values are shown depends on
        // it: input delays use another unit on row 5 than on row 2.
        rec.LayoutIndex = layout;
        rec.HwVariant = 2;
        lorvik->loadAll();
    }
    void readDustan(int row) {
        // The image is of layout 3 whatever the row, so tests with different rows see the rules
        // change while the data stays the same.
        const QByteArray img = devsim::dustanConfiguredImage(3);
        std::memset(dmain.get(), 0, sizeof(D));
        dustanImageToMain(3, {reinterpret_cast<const std::uint8_t*>(img.constData()), std::size_t(img.size())}, *dmain);
        rec.LayoutIndex = row;
        dustan->loadAll();
    }
    bool validate(LorvikPageSections& s) {
        // Results of an earlier run are dropped first, so lastMessage() and the selected tabs
        // belong to this validation alone.
        host.messages.clear();
        selected.clear();
        return LorvikConfigValidation(s, c, host, [this](const QString& t) { selected << t; }, kFactory, "SMS Password");
    }
    // Returns an empty text when nothing was reported, since back() on an empty container is
    // undefined.
    QString lastMessage() const { return host.messages.empty() ? QString() : host.messages.back().text; }
};

TEST_F(LorvikSectionsTest, CounterGenerationRulesInTheirOrder) {
    readLorvik(2);
    // The unedited image has to pass first; otherwise a failure further down could come from the
    // image and not from the edit.
    ASSERT_TRUE(validate(*lorvik)) << lastMessage().toStdString();
    struct Case {
        const char* what;
        std::function<void(MapControlAccess&)> edit;
        QString tab, message, title;
    } cases[] = {
        {"both action-1 inputs Z3", [](MapControlAccess& m) { m.setText(ln::actionFirst(1), "Z3"); m.setText(ln::actionSecond(1), "Z3"); },
         lorvik_tabs::kCounter, "Zone identification numbers cannot be the same.", "Error"},
        {"action-1 value 0", [](MapControlAccess& m) { m.setText(ln::actionCounter(1), "0"); }, lorvik_tabs::kCounter,
         "Provided Counter value is not valid.", "Error"},
        {"period 0 days 0 hours", [](MapControlAccess& m) { m.setText(ln::kReportDays, "0"); m.setText(ln::kReportHours, "0"); },
         lorvik_tabs::kCounter, "Period Report settings is not valid.", "Error"},
        {"the clear-by-call user without a number", [](MapControlAccess& m) { m.setText(ln::user(2), "#"); },
         lorvik_tabs::kMain, "It is necessary to provide phone number for User2.", "Error"},
        {"a counting input without a value", [](MapControlAccess& m) { m.setText(ln::counterStatus(2), "0"); },
         ln::inputTab(2), "It is necessary to provide counter value.", "Error"},
    };
    for (const Case& k : cases) {
        // Reloading undoes the edit of the previous case, so each message has a single cause.
        readLorvik(2);
        k.edit(c);
        EXPECT_FALSE(validate(*lorvik)) << k.what;
        EXPECT_EQ(lastMessage(), k.message) << k.what;
        EXPECT_EQ(host.messages.back().title, k.title) << k.what;
        // value(0) returns an empty string when no tab was selected, so a missing selection fails
        // the comparison instead of reading out of bounds.
        EXPECT_EQ(selected.value(0), k.tab) << k.what;
    }
    // Hours above 23 are carried into days.
    readLorvik(2);
    c.setText(ln::kReportDays, "0");
    c.setText(ln::kReportHours, "30");
    // Validation also changes the controls: 0 days and 30 hours are written back as 1 day and 6
    // hours, since 30 = 24 + 6.
    EXPECT_TRUE(validate(*lorvik)) << lastMessage().toStdString();
    EXPECT_EQ(c.text(ln::kReportDays), "1");
    EXPECT_EQ(c.text(ln::kReportHours), "6");
}

// Row 0 accepts a microphone gain of 99 and a server of "x", while row 1 refuses the same gain.
TEST_F(LorvikSectionsTest, GainChecksFollowTheGeneration) {
    readDustan(0);
    c.setText(ln::kMicGain, "99");
    c.setText(ln::kRemoteServer, "x");
    EXPECT_TRUE(validate(*dustan)) << lastMessage().toStdString();
    readDustan(1);
    c.setText(ln::kMicGain, "99");
    // The message begins with the caption of the field's label, which has to be set here because
    // no real form supplies it.
    c.setText(QStringLiteral("lblLrvMicGain"), "Microphone Gain");
    EXPECT_FALSE(validate(*dustan));
    EXPECT_EQ(lastMessage(), "Microphone Gain: Provided value is out of range.");
    EXPECT_EQ(host.messages.back().icon, MsgIcon::Information);
    // An empty entry is reported as corrupted, not as out of range, so the text is checked for
    // being a number before its range matters.
    c.setText(ln::kMicGain, "");
    EXPECT_FALSE(validate(*dustan));
    EXPECT_EQ(lastMessage(), "Microphone Gain: Provided value is corrupted.");
}

// The text is in milliseconds, while the stored unit depends on the row. On row 2 it is 20 ms, so
// 1000 is stored as 50; on row 5 it is 100 ms, so the same 1000 is stored as 10.
TEST_F(LorvikSectionsTest, DelaysOfTheCounterGenerationAreTwentyMillisecondUnits) {
    readLorvik(2);
    EXPECT_EQ(c.text(ln::inputDelay(1)), "600");
    // An entry of 0 is not stored as 0: after the save the field holds 30, the same value the 600
    // ms shown before stood for.
    c.setText(ln::inputDelay(1), "0");
    c.setText(ln::inputDelay(2), "1000");
    lorvik->saveAll();
    EXPECT_EQ(+lmain->InputDelay[0], 30);
    EXPECT_EQ(+lmain->InputDelay[1], 50);
    readLorvik(5);
    EXPECT_EQ(c.text(ln::inputDelay(1)), "500");
    c.setText(ln::inputDelay(1), "1000");
    lorvik->saveAll();
    EXPECT_EQ(+lmain->InputDelay[0], 10);
}

TEST_F(LorvikSectionsTest, FactoryPasswordOnTheUsbPageClearsUser1) {
    readLorvik(5);
    c.setText(ln::kSmsPassword, kFactory);
    lorvik->saveMainSettings();
    // A leading '#' marks the number as empty in MAIN; the control shows an empty text for it.
    EXPECT_EQ(lmain->u.UserNumber[0][0], '#');
    EXPECT_EQ(c.text(ln::user(1)), "");
    EXPECT_EQ(+lmain->SetupState, 1);
    // On the remote page the entry is discarded.
    readLorvik(5);
    usbPage = false;
    c.setText(ln::kSmsPassword, kFactory);
    lorvik->saveMainSettings();
    EXPECT_STREQ(lmain->u.SmsPassword, "5678");
    EXPECT_STREQ(lmain->u.UserNumber[0], "+37060000001");
}

// The return value tells whether the answer was a counter answer at all, not whether it changed
// anything.
TEST_F(LorvikSectionsTest, LiveCounterAnswers) {
    readLorvik(2);
    EXPECT_TRUE(lorvik->counterAnswer("counter:3:125\r\n"));
    EXPECT_EQ(c.text(ln::liveCounter(3)), "125");
    // A counter number outside 0 to 7 or a value that is no number is still consumed with true,
    // but no box is updated.
    for (const char* ignored : {"counter:9:1", "counter:-1:4", "counter:2:abc"}) {
        EXPECT_TRUE(lorvik->counterAnswer(ignored));
        EXPECT_EQ(c.text(ln::liveCounter(2)), "") << ignored;
    }
    EXPECT_TRUE(lorvik->counterAnswer("clear\n"));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(c.text(ln::liveCounter(i)), "0");
    // "clearlog:ok" shares its beginning with "clear" but must be left to another handler, so a
    // plain prefix test would be wrong.
    EXPECT_FALSE(lorvik->counterAnswer("clearlog:ok"));
}

TEST_F(LorvikSectionsTest, ActionsKeepTheCounterBoxesConsistent) {
    readLorvik(2);
    // Just input 2 counts, so action 3 on Z2 and Z5 refers to one input that does not. That brings
    // up the warning and the apply button; applying ticks input 5 and hides the button again.
    for (int z = 1; z <= 5; ++z) c.setChecked(ln::counterEnabled(z), z == 2);
    c.setText(ln::actionFirst(3), "Z2");
    c.setText(ln::actionSecond(3), "Z5");
    lorvik->recheckAction(3);
    EXPECT_TRUE(c.visible(ln::actionApply(3)));
    EXPECT_TRUE(c.visible(ln::actionWarning(3)));
    lorvik->applyAction(3);
    EXPECT_TRUE(c.checked(ln::counterEnabled(2)));
    EXPECT_TRUE(c.checked(ln::counterEnabled(5)));
    EXPECT_FALSE(c.visible(ln::actionApply(3)));
    // Saving with action 1 on ticks its inputs even when the user unticked them.
    readLorvik(2);
    c.setChecked(ln::counterEnabled(1), false);
    c.setChecked(ln::counterEnabled(2), false);
    lorvik->saveAll();
    EXPECT_TRUE(c.checked(ln::counterEnabled(1)));
    // Control names count inputs from 1 and the array from 0, so input 2 is InputFlags[1]; bit 1
    // is its counting flag.
    EXPECT_EQ(lmain->e.InputFlags[1] & 2, 2);
}

TEST_F(LorvikSectionsTest, ReportModeCodesAndPeriodLimits) {
    readLorvik(2);
    c.setText(ln::kReportDays, "300");
    lorvik->saveCounter();
    // The entry must be limited before it is narrowed to a byte: a bare cast would have stored 300
    // - 256 = 44.
    EXPECT_EQ(std::uint8_t(lmain->c.ReportTimes[0]), 7);
    // Threshold only is code 2 both ways.
    c.setIndex(ln::kReportMode, 2);
    lorvik->saveCounter();
    EXPECT_EQ(+lmain->c.ReportMode, 2);
    lorvik->loadCounter();
    EXPECT_EQ(c.text(ln::kReportMode), "THRESHOLD ONLY");
    // An unknown code shows the empty choice and is kept.
    lmain->c.ReportMode = 3;
    lorvik->loadCounter();
    EXPECT_EQ(c.index(ln::kReportMode), -1);
    // With no choice selected, saving must leave the code alone; storing the index -1 would
    // destroy a value the page does not know.
    lorvik->saveCounter();
    EXPECT_EQ(+lmain->c.ReportMode, 3);
}

TEST_F(LorvikSectionsTest, MsLoaderRefillsOnlyTheListItShows) {
    // Marks the first record of all three lists, so that a list cleared by the loader can be told
    // from one it left alone.
    for (int list = 0; list < 3; ++list) rec.ContactIdLists[list][0].bytes[0] = 0x81;
    readLorvik(5);
    EXPECT_EQ(rec.ContactIdLists[0][0].bytes[0], 0);
    EXPECT_EQ(rec.ContactIdLists[1][0].bytes[0], 0x81);
    EXPECT_EQ(rec.ContactIdLists[2][0].bytes[0], 0x81);
    ASSERT_FALSE(logFills.empty());
    EXPECT_EQ(logFills.back(), std::make_pair(0, 100));
    ASSERT_EQ(cid.size(), 13u);
    EXPECT_EQ(cid[0].code, "130");
    EXPECT_EQ(cid[0].qualifier, "1");
    EXPECT_EQ(c.text("tbLrvUnitId"), "12ab");
    c.setText("tbLrvUnitId", "12AC");
    lorvik->saveAll();
    // The lowest digit comes first, so changing 12AB to 12AC alters UnitId[0]. Upper-case input is
    // accepted although the page shows lower case.
    EXPECT_EQ(+lmain->g.UnitId[0], 0x0C);
    EXPECT_EQ(+lmain->g.UnitId[3], 0x01);
}

// Builds a log record from its leading bytes and leaves the rest zero; the list must not be longer
// than bytes.
ContactIdLogRecord record(std::initializer_list<int> b) {
    ContactIdLogRecord r{};
    int i = 0;
    for (int v : b) r.bytes[i++] = std::uint8_t(v);
    return r;
}

// Bit 7 of the first byte means sent, the second byte is the zone, and bytes 4 to 9 hold year
// since 2000, month, day, hour, minute and second. Dated rows come oldest first, so the 2023
// record moves ahead of the 2024 one.
TEST(FillCIDdataTableLorvik, DateOrderUndatedLastAndEmptyRecords) {
    std::vector<ContactIdLogRecord> list = {
        record({0x81 + 1, 3, 1, 1, 24, 5, 2, 10, 0, 0}),  // 2024.05.02 10:00, sent
        record({0x80}),                                    // empty, sent
        record({0x02, 7, 3, 1, 23, 12, 31, 23, 59, 59}),   // 2023.12.31, not sent
        record({0x03, 2, 1, 1, 0, 0, 0, 0, 0, 0}),         // never dated
    };
    const auto rows = FillCIDdataTableLorvik(list, 4, 5);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].date, "2023.12.31 23:59:59");
    EXPECT_EQ(rows[0].status, "NOT SENT");
    EXPECT_EQ(rows[0].zone, "007");
    EXPECT_EQ(rows[1].date, "2024.05.02 10:00:00");
    EXPECT_EQ(rows[1].status, "SENT");
    // Undated records sort last; the empty one shows its marks.
    EXPECT_EQ(rows[2].status, "No data / Corrupted");
    EXPECT_EQ(rows[2].event, " -- ");
    EXPECT_EQ(rows[3].zone, "002");
    // The number is the record's place in the list counted from 1, not its place after sorting.
    EXPECT_EQ(rows[3].number, 4);
    // Event 2 reads its type as open/close.
    EXPECT_EQ(rows[3].type, "O");
    // A second run on the same list must give the same rows, including the order of the undated
    // ones, which have no date to sort by.
    const auto again = FillCIDdataTableLorvik(list, 4, 5);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(again[i].date, rows[i].date);
        EXPECT_EQ(again[i].status, rows[i].status);
    }
}

} // namespace
