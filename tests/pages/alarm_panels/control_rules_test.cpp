// The Talvane control rules, schedulers, conditions and system control headless: a C19 image of
// the simulated panel with a few records set by hand, to MAIN, rows, an edit, back to an image;
// and the tiles' summaries against a small text table.
#include "pages/alarm_panels/control_rules_summary.h"
#include "pages/alarm_panels/control_rules_talvane.h"
#include "pages/alarm_panels/control_rules_tables.h"

#include "core/dataset/dataset_schema.h"

#include "devsim/models/talvane_image.h"
#include "pages/alarm_panels/talvane_layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace control_rules;

namespace {

using M = ConfigStructureMAIN_Talvane;

constexpr int kLayout = 18;  // C19
// Byte offsets of the tables in a C19 image. Record sizes are 40 for a rule, 7 for a scheduler, 5
// for a condition, 3 for system control and 28 for a sensor. The 16 rules end where the schedulers
// begin: 5084 + 16 * 40 = 5724.
constexpr int kRulesAt = 5084, kSchedulersAt = 5724, kConditionsAt = 6693, kSystemAt = 7782, kSensorsAt = 6784;

// Starts from the simulator's configured image and overwrites chosen records, some with values the
// rows cannot show exactly. Those odd bytes are what the later tests watch, because a save must
// not tidy them up.
QByteArray fixtureImage() {
    QByteArray img = devsim::talvaneConfiguredImage(kLayout);
    // Writes the first bytes of rule n, counted from 1, and leaves the rest of its 40 bytes as
    // they were. Rule 2 starts at 5084 + 40 = 5124.
    auto rule = [&](int n, std::initializer_list<int> head) {
        int k = 0;
        for (int b : head) img[kRulesAt + 40 * (n - 1) + k++] = char(b);
    };
    // Rule 1: enabled, ON, output byte 40 (not an output in use), event 0, scheduler byte 20.
    rule(1, {1, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20});
    // Rule 2: enabled, pulse 5 s, zone event 8, zone byte 3, partition 1.
    rule(2, {1, 3, 0, 0, 5, 0, 0, 0, 8, 0, 0, 0, 1});
    // Near its end a rule record holds the partition in byte 37, the zone or fault in byte 38 and
    // the sensor in byte 39.
    img[kRulesAt + 40 + 37] = 1;
    img[kRulesAt + 40 + 38] = 3;
    // Rule 3: temperature fall on sensor byte 2 ("#3"), an unknown fault code in its zone byte.
    rule(3, {1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0});
    img[kRulesAt + 80 + 38] = 8;
    img[kRulesAt + 80 + 39] = 2;
    // Rule 4: an action code no layout knows; rule 5 enabled.
    rule(4, {0, 5, 0, 0});
    rule(5, {1, 8, 1, 0});
    // Scheduler 2: 08:00:00-17:30:00 Monday and Tuesday; scheduler 3 every day.
    const char s2[] = {8, 0, 0, 17, 30, 0, 0x03};
    // A scheduler is start hour, minute and second, end hour, minute and second, then a day mask
    // with Monday in bit 0. 0x03 is therefore Monday and Tuesday, and 0x80 on the next line stands
    // for every day.
    for (int k = 0; k < 7; ++k) img[kSchedulersAt + 7 + k] = s2[k];
    img[kSchedulersAt + 14 + 6] = char(0x80);
    // Condition 1: rule 1, arm status, partition 1, armed; condition 2: rule 5, zone 4 violated.
    const char c1[] = {0, 1, 1, char(255), 1}, c2[] = {4, 2, char(255), 3, 1};
    // A condition is rule, type, partition, zone and state. Rules, partitions and zones count from
    // 0, so 4 means rule 5 and 3 means zone 4. 255 fills the field that the type does not use.
    for (int k = 0; k < 5; ++k) img[kConditionsAt + k] = c1[k], img[kConditionsAt + 5 + k] = c2[k];
    // System control: record 0 free, record 1 arms partition 2 on scheduler 2, record 2 disarms
    // all on scheduler 4.
    const char sc[] = {0, 0, 0, 1, 1, 1, 2, 3, char(255)};
    // Each record is action, scheduler and partition, the last two counted from 0. {2, 3, 255} is
    // disarm, scheduler 4, all partitions, and action 0 marks a free record.
    for (int k = 0; k < 9; ++k) img[kSystemAt + k] = sc[k];
    // Clears the action of records 3 to 7, so the base image cannot add rows to the two set above.
    for (int k = 9; k < 24; k += 3) img[kSystemAt + k] = 0;
    // Temperature sensors 1 and 2 are kind 5; sensor 3 is kind 0.
    img[kSensorsAt + 26] = 5;
    img[kSensorsAt + 28 + 26] = 5;
    img[kSensorsAt + 56 + 26] = 0;
    // Comes after every other write to the image. The comparisons below leave out these last 8
    // bytes.
    devsim::writeTalvaneTrailer(img, kLayout);
    return img;
}

// Holds one load of the fixture: MAIN filled from the image, and the rows as the user would first
// see them. save() changes MAIN, so each test or case that edits rows takes a new Rig.
struct Rig {
    std::unique_ptr<M> main = std::make_unique<M>();
    QByteArray image = fixtureImage();
    TalvaneControlContext ctx;
    TalvaneControlRows shown;

    Rig() {
        // Zeroed first so that anything the image does not fill has a known value.
        std::memset(main.get(), 0, sizeof(M));
        talvaneImageToMain(kLayout, std::span(reinterpret_cast<const std::uint8_t*>(image.constData()), std::size_t(image.size())), *main);
        ctx.layout = kLayout;
        // Only three outputs are in use, so rule 1's output byte 40 matches none of them and its
        // row falls back to "C1".
        ctx.outputList = {QStringLiteral("N/A"), QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3")};
        // Kept as the state before editing. Saving compares the edited rows with it to tell what
        // the user really changed.
        shown = talvaneControlRows(*main, ctx);
    }
    // Saves the rows and returns the image bytes that differ from the fixture, outside the trailer.
    std::vector<int> save(const TalvaneControlRows& edited) {
        // A row equal to its counterpart in shown keeps its stored bytes, and only a changed one
        // is encoded again. Without that comparison, output byte 40 would be replaced by the code
        // of "C1".
        saveTalvaneControlRows(*main, edited, shown, ctx);
        // Starts from zeros and not from the old image, so a byte that MAIN does not carry back
        // shows up as a difference if it was not zero.
        QByteArray out(image.size(), '\0');
        talvaneMainToImage(kLayout, *main, std::span(reinterpret_cast<std::uint8_t*>(out.data()), std::size_t(out.size())));
        saved = out;
        std::vector<int> diff;
        for (int i = 0; i < image.size() - 8; ++i)
            if (out[i] != image[i]) diff.push_back(i);
        return diff;
    }
    // Valid only after save(), which fills the bytes. The cast makes 0xFF compare as 255 where
    // char is signed.
    std::uint8_t at(int offset) const { return std::uint8_t(saved[offset]); }
    QByteArray saved;
};

TEST(TalvaneControlRows, LoadThenSaveKeepsEveryByte) {
    Rig rig;
    EXPECT_TRUE(rig.save(rig.shown).empty());
    // The rows only approximate some bytes; they show what the Part says.
    EXPECT_EQ(rig.shown.rules[0].output, "C1");
    // The stored byte is 20, which is no scheduler in the table, and the row shows 1. In the same
    // way fault code 8 is shown as 0 and action 5 as -1, while the bytes in the image stay.
    EXPECT_EQ(rig.shown.rules[0].scheduler, 1);
    EXPECT_EQ(rig.shown.rules[2].fault, 0);
    EXPECT_EQ(rig.shown.rules[3].action, -1);
    ASSERT_EQ(rig.shown.systemControl.size(), 2u);
    // Free record 0 gets no row, so the first row has to remember that it belongs to record 1.
    // Otherwise saving it would write to the wrong place.
    EXPECT_EQ(rig.shown.systemControl[0].record, 1);
    EXPECT_EQ(rig.shown.systemControl[1].partition, 255);
}

TEST(TalvaneControlRows, UneditedRowsKeepTheirBytesWhenOthersChange) {
    Rig rig;
    TalvaneControlRows edited = rig.shown;
    edited.rules[4].sms = QStringLiteral("Gate");  // rule 5 only
    const std::vector<int> diff = rig.save(edited);
    ASSERT_FALSE(diff.empty());
    // Rule 5 occupies offsets 160 to 199 of the rule table, 4 * 40 onwards, and no change may fall
    // outside it.
    for (int offset : diff) EXPECT_TRUE(offset >= kRulesAt + 160 && offset < kRulesAt + 200) << offset;
    EXPECT_EQ(rig.at(kRulesAt + 2), 40);  // rule 1's output byte 40 shown as "C1" stays 40
}

TEST(TalvaneControlRows, SaveRulesOfThePart) {
    Rig rig;
    struct Case {
        const char* what;
        std::function<void(TalvaneControlRows&)> edit;
        std::vector<std::pair<int, int>> bytes;  // offset, expected
        // The end is exclusive, as in {kRulesAt + 80, kRulesAt + 81}, which allows a single byte.
        std::pair<int, int> changedRange;        // every changed byte lies inside
    };
    // Offsets are table start, record and field: kRulesAt + 40 + 4 is the pulse time of rule 2.
    // For system control, a row that loses its action is freed in place: record 1 gets action 0 at
    // +3 and record 2 keeps its 2 at +6. Removing a row is different, since the rest is packed
    // from record 0: 2, 3, 255 move to the front and both old places become free.
    const Case cases[] = {
        {"a pulse of 0 stores 2",
         [](TalvaneControlRows& r) { r.rules[1].pulse = QStringLiteral("0"); },
         {{kRulesAt + 40 + 4, 2}},
         {kRulesAt + 40, kRulesAt + 80}},
        {"a temperature rule on a sensor of kind 0 is stored disabled, the rest unchanged",
         [](TalvaneControlRows& r) {
             // Sensor 3 has kind 0, so the rule is only switched off. The new output and event
             // made in the same edit are dropped, and the old output 0, event 4 and sensor 2 are
             // still expected.
             r.rules[2].sensor = 3;
             r.rules[2].output = QStringLiteral("C3");
             r.rules[2].event = EvTempRise;
         },
         {{kRulesAt + 80, 0}, {kRulesAt + 80 + 2, 0}, {kRulesAt + 80 + 8, 4}, {kRulesAt + 80 + 39, 2}},
         {kRulesAt + 80, kRulesAt + 81}},
        {"a temperature rule on a configured sensor stores partition 255 and zone 255",
         [](TalvaneControlRows& r) {
             // Turns the zone rule into a temperature rule. Sensor 2 is stored as 1, and the
             // partition and zone bytes, which no longer apply, become 255.
             r.rules[1].event = EvTempFall;
             r.rules[1].sensor = 2;
         },
         {{kRulesAt + 40 + 8, 4}, {kRulesAt + 40 + 37, 255}, {kRulesAt + 40 + 38, 255}, {kRulesAt + 40 + 39, 1}},
         {kRulesAt + 40, kRulesAt + 80}},
        {"a zone event on no zone stores zone 255",
         [](TalvaneControlRows& r) { r.rules[1].zone = 0; },
         {{kRulesAt + 40 + 38, 255}},
         {kRulesAt + 40, kRulesAt + 80}},
        {"every day with Monday stores 0x80",
         [](TalvaneControlRows& r) {
             // Every day wins over single days: the mask is 0x80 alone and not 0x81. Scheduler 5
             // starts at 4 * 7 = 28.
             r.schedulers[4].everyDay = true;
             r.schedulers[4].days[0] = true;
         },
         {{kSchedulersAt + 28 + 6, 0x80}},
         {kSchedulersAt, kSchedulersAt + 7 * 16}},
        {"a system-control row whose scheduler becomes always-on is stored free",
         [](TalvaneControlRows& r) { r.schedulers[1].everyDay = true; },
         {{kSchedulersAt + 7 + 6, 0x80}, {kSystemAt + 3, 0}, {kSystemAt + 6, 2}},
         {kSchedulersAt, kSystemAt + 24}},
        {"disabling rule 5 frees condition 2, condition 1 stays",
         [](TalvaneControlRows& r) {
             r.rules[4].enabled = false;
             // Releasing is a separate call next to disabling the rule. It returns the position
             // from 0, so 1 is condition 2, whose bytes then become 255, 0, 255, 255, 255.
             EXPECT_EQ(releaseCondition(r.conditions, 5), std::optional<int>(1));
         },
         {{kConditionsAt, 0}, {kConditionsAt + 1, 1}, {kConditionsAt + 5, 255}, {kConditionsAt + 6, 0},
          {kConditionsAt + 7, 255}, {kConditionsAt + 8, 255}, {kConditionsAt + 9, 255}, {kRulesAt + 160, 0}},
         {kRulesAt, kConditionsAt + 20}},
        {"an always-on system-control row stores action 0",
         [](TalvaneControlRows& r) { r.systemControl[0].scheduler = 3; },
         {{kSystemAt + 3, 0}, {kSystemAt + 6, 2}},
         {kSystemAt, kSystemAt + 24}},
        {"a removed system-control row moves the rest up",
         [](TalvaneControlRows& r) { r.systemControl.erase(r.systemControl.begin()); },
         {{kSystemAt, 2}, {kSystemAt + 1, 3}, {kSystemAt + 2, 255}, {kSystemAt + 3, 0}, {kSystemAt + 6, 0}},
         {kSystemAt, kSystemAt + 24}},
    };
    for (const Case& c : cases) {
        Rig r;
        TalvaneControlRows edited = r.shown;
        c.edit(edited);
        const std::vector<int> diff = r.save(edited);
        // Some listed bytes are the same as in the fixture. They are there to show that a
        // neighbouring value survived, while the loop after this one catches changes in unexpected
        // places.
        for (auto [offset, value] : c.bytes) EXPECT_EQ(r.at(offset), value) << c.what << " @" << offset;
        for (int offset : diff)
            EXPECT_TRUE(offset >= c.changedRange.first && offset < c.changedRange.second) << c.what << " changed @" << offset;
    }
}

TEST(TalvaneControlRows, ALanguageSwitchBetweenLoadAndSaveChangesNoByte) {
    Rig rig;
    // A reference to the texts in use, so the changes below reach any code that looks them up. The
    // rows must not depend on the wording: text that differs between load and save may not count
    // as an edit.
    texts::TextTables& t = texts::activeTexts();
    const QString before = t.field(QStringLiteral("sec_on"));
    t.setField(QStringLiteral("sec_on"), QStringLiteral("Apsaugota"));
    t.setField(QStringLiteral("TurnOn264_str"), QStringLiteral("Įjungti"));
    TalvaneControlRows reloaded = rig.shown;
    EXPECT_TRUE(rig.save(reloaded).empty());
    t.setField(QStringLiteral("sec_on"), before);
}

TEST(TalvaneControlSection, TheDataSetTablesCarryEveryRowUnchanged) {
    Rig rig;
    std::unique_ptr<DataSet> ds = buildNewDataSet();
    ControlTables tables(*ds);
    // Both contexts are passed as functions. The first refers to rig, which therefore has to
    // outlive the section.
    TalvaneControlSection section(*rig.main, tables, [&rig] { return rig.ctx; }, [] {
        SummaryContext c;
        c.talvane = true;
        c.partitions = {"P1", "P2", "P3", "P4"};
        return c;
    });
    // Fills the tables from MAIN. It has to come before the saves, which take their rows from
    // these tables.
    section.TalvaneControlTableUpdate();
    EXPECT_EQ(tables.rules(), rig.shown.rules);
    EXPECT_EQ(tables.schedulers(), rig.shown.schedulers);
    EXPECT_EQ(tables.conditions(), rig.shown.conditions);
    EXPECT_EQ(tables.systemControl(), rig.shown.systemControl);
    section.SaveControlTableTalvane();
    // Passing the unedited rows adds no change of its own, so any difference found here would come
    // from the section's save above.
    EXPECT_TRUE(rig.save(rig.shown).empty());
    // An edit through the table: the partition choice of the second system-control row.
    DataTable* t30 = tables.table("Table30");
    ASSERT_EQ(t30->rowCount(), 2);
    EXPECT_EQ(t30->value(0, "DescriptionT30").toString().isEmpty(), false);
    // Row 1 belongs to record 2, because record 0 is free. Its partition goes from 255, all, to 0,
    // the first one, and is stored at offset 2 * 3 + 2 = 8 of the table.
    t30->setCode(1, t30->columnIndex("PartitionT30"), 0);
    section.SaveControlTableTalvane();
    QByteArray out(rig.image.size(), '\0');
    talvaneMainToImage(kLayout, *rig.main, std::span(reinterpret_cast<std::uint8_t*>(out.data()), std::size_t(out.size())));
    EXPECT_EQ(std::uint8_t(out[kSystemAt + 6 + 2]), 0);
    // Apart from that single byte the whole image must match, so a trip through the tables loses
    // nothing in the other records.
    for (int i = 0; i < out.size() - 8; ++i)
        if (i != kSystemAt + 8) EXPECT_EQ(out[i], rig.image[i]) << i;
}

// ---- summaries ----

texts::TextTables summaryTexts() {
    texts::TextTables t;
    const std::pair<const char*, const char*> fields[] = {
        {"ON_check", "ON"}, {"OFF_check", "OFF"}, {"noAction_str", "No action"}, {"TurnOn264_str", "Turn ON"},
        {"TurnOff264_str", "Turn OFF"}, {"pulse_check", "PULSE"}, {"for_str", "for"}, {"sec_str", "sec."},
        {"pgmOutput_str", "output"}, {"when_str", "when"}, {"in_str", "in"}, {"sec_on", "Armed"},
        {"zone_open", "Zone Open"}, {"temp_fall", "Temp Falls"}, {"toLessThan_str", "below"},
        {"celcius_str", "oC"}, {"all_partitions", "All"}, {"always_str", "Always"},
        {"onCertainDaus_str", "Days"}, {"monday_str", "Mon"}, {"friday_str", "Fri"}, {"startAt_str", "from"},
        {"endsAt_str", "to"}, {"notUsed_str", "Not used"}, {"controlNo_str", "Rule"}, {"onlyIf_str", "only if"},
        {"zone_str", "zone"}, {"is_str", "is"}, {"enabled264_str", "on"}, {"disabled264_str", "off"},
        {"violated264_str", "violated"}, {"restored264_str", "restored"}, {"system_str", "system"},
        {"armed_str", "armed"}, {"disarmed_str", "disarmed"}, {"WrongTimeFormat_str", "Bad time"},
        {"EndTimeError", "End before start"},
    };
    for (auto [f, v] : fields) t.setField(QString::fromLatin1(f), QString::fromUtf8(v));
    // These two texts are looked up by number: the first opens the line of a pulse rule, and the
    // second describes an every-day scheduler in system control, where the scheduler list says
    // "Always".
    t.set(texts::Table::Tool, 247, QStringLiteral("PULSE ON"));
    t.set(texts::Table::Tool, 349, QStringLiteral("Always on"));
    return t;
}

SummaryContext summaryContext(const texts::TextTables& t) {
    SummaryContext c;
    // Only a pointer is kept, so the text table must live longer than the context. The tests
    // declare it first.
    c.texts = &t;
    c.talvane = true;
    c.layout = kLayout;
    c.partitions = {QStringLiteral("HOME"), QStringLiteral("SHOP"), QStringLiteral("P3"), QStringLiteral("P4")};
    // Gives "-5" only for the low limit of sensor 3. A summary that asks for another sensor or for
    // the high limit would show "?" and fail.
    c.temperatureLimit = [](int sensor, bool high) { return sensor == 3 && !high ? QStringLiteral("-5") : QStringLiteral("?"); };
    return c;
}

TEST(ControlSummaries, GoldenLines) {
    const texts::TextTables t = summaryTexts();
    const SummaryContext c = summaryContext(t);
    // Only the number is set. A disabled rule is summed up without output or event.
    RuleRow disabled;
    disabled.no = 4;
    RuleRow pulse;
    pulse.no = 2, pulse.enabled = true, pulse.action = ActionPulse, pulse.pulse = "5", pulse.output = "C2";
    pulse.event = EvZoneOpen, pulse.zone = 4;
    RuleRow temp;
    temp.no = 3, temp.enabled = true, temp.action = ActionOn, temp.output = "C1", temp.event = EvTempFall, temp.sensor = 3;
    RuleRow armed;
    // Partitions count from 0 and there are four, so 4 is the value after the last one and reads
    // as 'All'. The output "C7" is printed as it stands.
    armed.no = 1, armed.enabled = true, armed.action = ActionOff, armed.output = "C7", armed.event = EvArmed, armed.partition = 4;
    EXPECT_EQ(ruleSummary(disabled, c), "4: -OFF- No action");
    EXPECT_EQ(ruleSummary(pulse, c), "2: -ON- PULSE ON for 5 sec. output 'C2' when Zone Open: 4.");
    EXPECT_EQ(ruleSummary(temp, c), "3: -ON- Turn ON output 'C1' when Temp Falls below -5 oC.");
    EXPECT_EQ(ruleSummary(armed, c), "1: -ON- Turn OFF output 'C7' when Armed in 'All'.");

    SchedulerRow twoDays;
    twoDays.no = 2, twoDays.startHour = "08", twoDays.startMinute = "00", twoDays.startSecond = "00";
    twoDays.endHour = "17", twoDays.endMinute = "30", twoDays.endSecond = "00";
    twoDays.days[0] = twoDays.days[4] = true;
    // A copy that keeps its days and times. They vanish from the text because every day takes
    // precedence.
    SchedulerRow always = twoDays;
    always.no = 3, always.everyDay = true;
    EXPECT_EQ(schedulerSummary(twoDays, c), "2: Days - Mon; Fri; from 08:00:00; to 17:30:00");
    EXPECT_EQ(schedulerSummary(always, c), "3: Always");
    EXPECT_EQ(systemControlDescription(twoDays, c), "Days - Mon; Fri; from 08:00:00");
    EXPECT_EQ(systemControlDescription(always, c), "Always on");

    ConditionRow zone;
    // The same state is worded in two ways: "is on" in the condition list and "is violated" in the
    // rule's panel.
    zone.rule = "5", zone.type = 2, zone.zone = "3", zone.on = true;
    ConditionRow arm;
    // Partition 1 is the second name in the context, SHOP, while zone texts such as "3" are
    // printed unchanged.
    arm.rule = "5", arm.type = 1, arm.partition = 1, arm.on = false;
    ConditionRow unused;
    unused.rule = "N/A";
    EXPECT_EQ(conditionSummary(1, zone, c), "1: -Rule 5: only if zone '3' is on");
    EXPECT_EQ(conditionSummary(2, arm, c), "2: -Rule 5: only if system disarmed in 'SHOP'");
    EXPECT_EQ(conditionSummary(3, unused, c), "3: Not used");
    // The rule's panel: the first arm-status condition, else the last zone-status one.
    EXPECT_EQ(ruleConditionLine(5, {zone, arm, zone}, c), "2: only if system disarmed in SHOP");
    // The leading number is the position in the list counted from 1. With no arm-status condition
    // present, the third entry is taken and not the first. A rule without conditions gives "--".
    EXPECT_EQ(ruleConditionLine(5, {zone, unused, zone}, c), "3: only if zone 3 is violated");
    EXPECT_EQ(ruleConditionLine(6, {zone, arm}, c), "--");
}

TEST(ControlSummaries, SchedulerTimeWarnings) {
    const texts::TextTables t = summaryTexts();
    const SummaryContext c = summaryContext(t);
    SchedulerRow s;
    // The end lies one second before the start, the smallest step that must warn. Equal times, set
    // next, give no warning.
    s.startHour = "08", s.startMinute = "00", s.startSecond = "00", s.endHour = "07", s.endMinute = "59", s.endSecond = "59";
    EXPECT_EQ(schedulerTimeWarning(s, c), std::optional<QString>("End before start"));
    s.endHour = "08";
    s.endMinute = "00";
    s.endSecond = "00";
    EXPECT_EQ(schedulerTimeWarning(s, c), std::nullopt);
    // Covers text, an empty field, one past the last hour and a negative number. Hour 24 also lies
    // after the end at 08:00:00, yet the format warning is the one returned, so the format takes
    // precedence over the order.
    for (const char* bad : {"ab", "", "24", "-1"}) {
        SchedulerRow b = s;
        b.startHour = QString::fromLatin1(bad);
        EXPECT_EQ(schedulerTimeWarning(b, c), std::optional<QString>("Bad time")) << bad;
    }
}

TEST(ControlSummaries, ConditionRuleListFollowsEnablingInRuleOrder) {
    std::vector<RuleRow> rules(16);
    for (int i = 0; i < 16; ++i) rules[std::size_t(i)].no = i + 1;
    // Rule 10 is enabled before rule 3, but the choices follow the rule numbers. "N/A" stays in
    // front.
    rules[9].enabled = true;
    rules[2].enabled = true;
    EXPECT_EQ(conditionRuleChoices(rules), (QStringList{"N/A", "3", "10"}));
    rules[0].enabled = true;
    EXPECT_EQ(conditionRuleChoices(rules), (QStringList{"N/A", "1", "3", "10"}));
    std::vector<ConditionRow> conditions(4);
    conditions[1].rule = "3";
    conditions[3].rule = "3";
    // Two conditions use rule 3 and one call frees only the first of them, at position 1. The
    // other keeps its rule.
    EXPECT_EQ(releaseCondition(conditions, 3), std::optional<int>(1));
    EXPECT_EQ(conditions[1].rule, "N/A");
    EXPECT_EQ(conditions[3].rule, "3");
}

} // namespace
