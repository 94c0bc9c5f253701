// The door-sensor block: the flood period and resistances, the shock sensor's periods, the
// presets of both sensors, the zone-2 choices a panel offers and the bytes a store keeps.
#include "features/wireless/door_sensor.h"

#include "core/device_code.h"

#include <gtest/gtest.h>

namespace {

using namespace door;

// Follows the door sensor's settings between the view a page edits and the block of bytes that is
// stored. A typical test fills a View, calls storeView and checks both sides, because that call
// encodes the block and also writes the values really kept back into the view. The presets are
// read back through viewOf and presetOf as well, and the zone-2 choices are asked per panel code
// and layout.
TEST(DoorSensor, NumbersTypedAreStoredAndShownAsTheRulesSay) {
    // The rows fit a byte that counts tens of seconds up to 6 and above that minutes plus 5: 300 s
    // is 5 minutes, stored as 10, and 255 gives 250 minutes, or 15000 s. A value between two steps
    // falls to the lower one, so 90 s becomes 60.
    const struct {
        const char* what;
        int typed;
        int stored;
        int shown;
    } kCases[] = {
        {"flood period 90 s", 90, 6, 60},   {"flood period 300 s", 300, 10, 300},
        {"flood period 60 s", 60, 6, 60},   {"flood period 5 s", 5, 1, 10},
        {"flood period 10 h", 36000, 255, 15000},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Block b{};
        View v;
        v.zone2 = Zone2::FloodSensor;
        v.periodSeconds = c.typed;
        storeView(v, b, false, false);
        EXPECT_EQ(b[3], c.stored);
        EXPECT_EQ(v.periodSeconds, c.shown);
    }
}

TEST(DoorSensor, ShockPeriodsAreRaisedForLongDurations) {
    // The stored period covers the time the counted shocks take, in whole seconds rounded up: 10
    // shocks of 2550 ms last 25.5 s, so 5 is raised to 26. At 500 ms the product is exactly 5 and
    // the typed period stays. The last row overflows one byte and stops at 255.
    const struct {
        int durationMs, alarmCount, alarmPeriod;
        int storedPeriod;
    } kCases[] = {{2550, 10, 5, 26}, {100, 10, 5, 5}, {500, 10, 5, 5}, {510, 10, 5, 6}, {9999, 255, 1, 255}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.durationMs);
        Block b{};
        View v;
        // Presets 0 to 2 bring their own counts and periods; with 3 the typed ones count.
        v.preset = 3;
        v.durationMs = c.durationMs;
        v.alarmCount = c.alarmCount;
        v.alarmPeriod = c.alarmPeriod;
        storeView(v, b, false, false);
        EXPECT_EQ(b[9], c.storedPeriod);
        EXPECT_EQ(v.alarmPeriod, c.storedPeriod);
    }
}

TEST(DoorSensor, PresetsOfBothModes) {
    const struct {
        bool accelerometer;
        int preset;
        std::array<int, 5> bytes6to10;  // byte 6, alarm count, restore count, alarm period, restore period
    } kCases[] = {
        {false, 0, {10, 30, 10, 5, 30}}, {false, 1, {10, 20, 10, 10, 30}}, {false, 2, {10, 10, 10, 10, 30}},
        {true, 0, {162, 5, 5, 5, 15}},   {true, 1, {82, 5, 5, 5, 15}},     {true, 2, {161, 5, 5, 5, 15}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.preset + (c.accelerometer ? 10 : 0));
        Block b{};
        // Set beforehand, so the check below proves that the store removes the option rather than
        // finding it absent.
        b[1] = AccelCustom;
        View v;
        v.preset = c.preset;
        storeView(v, b, false, c.accelerometer);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(b[6 + i], c.bytes6to10[i]) << i;
        EXPECT_EQ(b[1] & AccelCustom, 0) << "a preset clears the custom option";
        EXPECT_EQ(presetOf(c.accelerometer, b), c.preset);
        EXPECT_EQ(viewOf(b, false, c.accelerometer).preset, c.preset);
    }
    // A Porvel answering version 12 has the accelerometer presets; version 9 and a Taskor not.
    EXPECT_TRUE(accelerometerMode(false, 12));
    EXPECT_FALSE(accelerometerMode(false, 9));
    EXPECT_FALSE(accelerometerMode(true, 12));
    EXPECT_EQ(presetValues(accelerometerMode(false, 12), 0).byte6, 162);
}

TEST(DoorSensor, ZoneTwoChoicesThePanelOffers) {
    // A refused choice turns into NotUsed, not into another sensor. The layout matters as much as
    // the panel: EolZone on a Talvane is refused at 14 and offered at 15.
    const struct {
        Zone2 choice;
        std::uint8_t code;
        int layout;
        Zone2 result;
    } kCases[] = {
        {Zone2::EolZone, devcode::Talvane, 14, Zone2::NotUsed},  {Zone2::EolZone, devcode::Talvane, 15, Zone2::EolZone},
        {Zone2::DigitalZone, devcode::Tundel, 9, Zone2::NotUsed}, {Zone2::ExternalSensor, devcode::Tundel, 10, Zone2::ExternalSensor},
        {Zone2::ExternalSensor, devcode::Morvik, 18, Zone2::NotUsed}, {Zone2::FloodSensor, devcode::Morvik, 18, Zone2::NotUsed},
        {Zone2::FloodSensor, devcode::Talvane, 3, Zone2::FloodSensor}, {Zone2::ShockSensor, devcode::Morvik, 18, Zone2::ShockSensor},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(zone2Text(c.choice).toStdString() + " " + std::to_string(c.code) + "/" + std::to_string(c.layout));
        EXPECT_EQ(offeredZone2(c.choice, c.code, c.layout), c.result);
    }
    EXPECT_EQ(zone2Text(offeredZone2(Zone2::EolZone, devcode::Talvane, 14)), "N/A");
    EXPECT_EQ(zone2Row(Zone2::FloodSensor), Zone2Row::Silent);
    EXPECT_EQ(zone2Row(Zone2::EolZone), Zone2Row::Instant);
    EXPECT_EQ(zone2Row(Zone2::NotUsed), Zone2Row::Disabled);
}

TEST(DoorSensor, StoreKeepsUnshownBytesButFixesByteZeroAndTaskorReserve) {
    Block b;
    // Each byte gets a value that reveals its index, so an untouched byte differs from a rewritten
    // or zeroed one.
    for (int i = 0; i < kTaskorBlock; ++i) b[std::size_t(i)] = std::uint8_t(0x40 + i);
    View v = viewOf(b, true, false);
    v.zone2 = Zone2::ShockSensor;
    v.preset = 0;
    v.checkSeconds = 500;
    storeView(v, b, true, false);
    EXPECT_EQ(b[0], 0);
    for (int i = 2; i <= 5; ++i) EXPECT_EQ(b[std::size_t(i)], 0x40 + i) << "flood bytes are not shown for a shock sensor";
    EXPECT_EQ(b[11], 120);
    EXPECT_EQ(v.checkSeconds, 120);
    for (int i = 12; i < kTaskorBlock; ++i) EXPECT_EQ(b[std::size_t(i)], 0) << i;
}

TEST(DoorSensor, FloodResistancesAreClampedAndOrderedByContact) {
    // Resistances are stored in tens, within 1 to 255. With nc the alarm value ends up the lower
    // of the pair, without it the higher, so 500 and 200 with nc are swapped to 20 and 50. Typed 0
    // and 9000 clamp to 1 and 255, and without nc the swap then gives 255 and 1.
    const struct {
        bool nc;
        int alarm, restore;
        int storedAlarm, storedRestore;
    } kCases[] = {{true, 500, 200, 20, 50}, {false, 200, 500, 50, 20}, {true, 100, 300, 10, 30}, {false, 0, 9000, 255, 1}};
    for (const auto& c : kCases) {
        Block b{};
        View v;
        v.zone2 = Zone2::FloodSensor;
        v.nc = c.nc;
        v.alarmResistance = c.alarm;
        v.restoreResistance = c.restore;
        v.resistanceStep = 5;
        storeView(v, b, false, false);
        EXPECT_EQ(b[4], c.storedAlarm);
        EXPECT_EQ(b[5], c.storedRestore);
        EXPECT_EQ(b[2], 2) << "the step is at least 2";
        EXPECT_EQ(b[1] & (Zone2Flood | NcChosen), Zone2Flood | (c.nc ? NcChosen : 0));
    }
}

} // namespace
