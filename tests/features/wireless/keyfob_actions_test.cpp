// The keyfob tables: bindings read and built back (identical rows shared), the clean-up of what
// the page does not offer, the per-keyfob slot settings and the slot's time word.
#include "features/wireless/keyfob_actions.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace keyfob;

// Checks how keyfob bindings turn into three tables and back. confirmBindings writes event rows,
// action rows and links that join them by row index, and yields nothing when the bindings do not
// fit; bindingsOf reads the list out again in the same order. DataValidation then clears links the
// panel's offer does not support, so the offer has to be complete first. The last tests save
// keyfob settings straight into slot memory through a fake store. The helpers here build bindings
// whose remaining fields keep their defaults, which the equality checks rely on.
Binding arm(int slot, int button) {
    Binding b;
    b.keyfobSlot = slot;
    b.button = button;
    b.action = ActionArm;
    return b;
}

Binding output(int slot, int button, int out, bool on) {
    Binding b;
    b.keyfobSlot = slot;
    b.button = button;
    b.action = ActionOutput;
    b.output = out;
    b.on = on;
    return b;
}

// A row whose first byte is 0 counts as free. Taking the array by reference keeps its size, so the
// loop covers all kRows rows.
int usedRows(const std::uint8_t (&table)[kRows][5]) {
    int n = 0;
    for (const auto& r : table) n += r[0] != 0;
    return n;
}

TEST(Keyfob, AllKeyfobRowsShareOneEventAndOneActionInTwoBindings) {
    const auto t = confirmBindings({arm(-1, 3), arm(-1, 3)}, false);
    ASSERT_TRUE(t);
    EXPECT_EQ(usedRows(t->events), 1);
    EXPECT_EQ(usedRows(t->actions), 1);
    // Button 3 sits in byte 2, and slot -1, meaning all keyfobs, becomes 255, the byte form of -1.
    const std::uint8_t event[5] = {4, 255, 3, 255, 255};
    const std::uint8_t action[5] = {3, 255, 255, 255, 255};
    EXPECT_EQ(std::memcmp(t->events[0], event, 5), 0);
    EXPECT_EQ(std::memcmp(t->actions[0], action, 5), 0);
    EXPECT_EQ(t->links[0][0], 0);
    EXPECT_EQ(t->links[0][1], 0);
    EXPECT_EQ(t->links[1][0], 0);
    EXPECT_EQ(t->links[1][1], 0);
    // An unused link needs its own marker because 0 is a real index: it names the first row.
    EXPECT_EQ(t->links[2][0], kNone);
    EXPECT_EQ(bindingsOf(*t).size(), 2u);
}

TEST(Keyfob, EveryActionTypeRoundTripsThroughItsRows) {
    Binding pulse = output(2, 0, 7, true);
    pulse.action = ActionPulse;
    pulse.pulseSeconds = 9;
    pulse.on = true;
    Binding toggle = output(2, 1, 3, true);
    toggle.action = ActionToggle;
    Binding alarm;
    alarm.keyfobSlot = 5;
    alarm.button = 2;
    alarm.action = ActionVirtualAlarm;
    alarm.zone = 40;
    Binding parts;
    parts.action = ActionPartitions;
    parts.partitions = 0b1010;
    parts.stay = true;
    Binding stayArm = arm(1, 3);
    stayArm.stay = true;
    Binding disarm = arm(-1, 0);
    disarm.action = ActionDisarm;
    const std::vector<Binding> rows = {output(0, 3, 12, true), output(0, 3, 12, false), pulse, toggle, alarm,
                                       parts, stayArm, disarm};
    const auto t = confirmBindings(rows, true);
    ASSERT_TRUE(t);
    EXPECT_EQ(bindingsOf(*t), rows);
    // Switch off is stored 8; any non-zero value reads as off.
    EXPECT_EQ(t->actions[1][2], 8);
    Tables odd = *t;
    odd.actions[1][2] = 3;
    EXPECT_FALSE(bindingsOf(odd)[1].on);
    // Without partition selection the arm's stay flag is not stored.
    EXPECT_FALSE(bindingsOf(*confirmBindings({stayArm}, false))[0].stay);
}

TEST(Keyfob, ATwentyFirstBindingIsRefused) {
    std::vector<Binding> rows;
    // All these bindings use the same slot and button and differ in the output, so they share one
    // event row. It is the actions and links that fill up, and a free event row does not help the
    // next binding.
    for (int i = 0; i < kRows; ++i) rows.push_back(output(0, 3, i + 1, true));
    EXPECT_TRUE(confirmBindings(rows, false));
    rows.push_back(arm(-1, 3));
    EXPECT_FALSE(confirmBindings(rows, false));
    EXPECT_STREQ(kTooManyBindings, "No more actions for keyfobs is allowed.");
}

TEST(Keyfob, ValidationClearsWhatThePageDoesNotOfferAndOnlyThat) {
    // Slot 0 and 3 hold keyfobs; a Morvik offers outputs 1-44 and virtual zone 30.
    Offer morvik;
    morvik.keyfobSlots = {0, 3};
    for (int o = 1; o <= 44; ++o) morvik.outputs.insert(o);
    morvik.zones = {30};
    Binding z30;
    z30.keyfobSlot = 3;
    z30.action = ActionVirtualAlarm;
    z30.zone = 30;
    Binding z31 = z30;
    z31.zone = 31;
    const std::vector<Binding> rows = {output(0, 3, 44, true), output(0, 0, 45, true), output(1, 3, 2, true),
                                       z30, z31, arm(-1, 3)};
    Tables t = *confirmBindings(rows, false);
    // Link 10 lies beyond the six in use, so this damage adds one more link to clear without
    // spoiling a valid binding.
    t.links[10][0] = 25;  // an index outside the table
    t.links[10][1] = 0;
    // The four are output 45, which is not offered, slot 1, which holds no keyfob, zone 31, and
    // the link with the bad index.
    EXPECT_EQ(DataValidation(t, morvik), 4);
    EXPECT_EQ(bindingsOf(t), (std::vector<Binding>{output(0, 3, 44, true), z30, arm(-1, 3)}));
    EXPECT_EQ(t.links[10][0], kNone);

    // Run before the page added its outputs and zones, it would clear valid bindings: the
    // window runs it after them.
    Tables early = *confirmBindings(rows, false);
    Offer nothingYet;
    nothingYet.keyfobSlots = {0, 3};
    DataValidation(early, nothingYet);
    EXPECT_EQ(bindingsOf(early), (std::vector<Binding>{arm(-1, 3)}));
}

TEST(Keyfob, PartViewReplacesOnlyItsKeyfobAndButton) {
    const std::vector<Binding> all = {output(0, 3, 1, true), output(0, 0, 2, true), arm(-1, 3), arm(1, 3)};
    const auto out = replacePart(all, 0, 3, {output(9, 9, 5, false)}, {});
    // The new row takes slot 0 and button 3 from the call, not its own 9 and 9. The arm for all
    // keyfobs on button 3 is dropped too, since it also covers slot 0 and nothing in the call puts
    // it back.
    EXPECT_EQ(out, (std::vector<Binding>{output(0, 0, 2, true), arm(1, 3), output(0, 3, 5, false)}));
}

TEST(Keyfob, ButtonNamesAndCodes) {
    const struct {
        int code;
        bool brivel;
        const char* name;
    } kCases[] = {{3, false, "B1"}, {0, false, "B2"}, {1, false, "B3"}, {2, false, "B4"}, {2, true, "B1"}, {3, true, ""}};
    for (const auto& c : kCases) {
        EXPECT_EQ(buttonName(c.code, c.brivel), QString::fromLatin1(c.name));
        // An empty name means the keyfob has no such button, so there is no code to look up in
        // return.
        if (*c.name) EXPECT_EQ(buttonCode(QString::fromLatin1(c.name), c.brivel), c.code);
    }
}

struct FakeStore : KeyfobStore {
    Tables t = emptyTables();
    std::uint8_t area[16][32] = {};
    Tables tables() const override { return t; }
    void setTables(const Tables& n) override { t = n; }
    int slotCount() const override { return 16; }
    // Hands out the live bytes, so a save changes area directly, whereas tables() returns a copy.
    std::uint8_t* slot(int i) override { return area[i]; }
};

std::uint32_t timeWord(const std::uint8_t* s) { return std::uint32_t(s[4] | s[5] << 8 | s[6] << 16 | s[7] << 24); }

TEST(Keyfob, SavingFlipsEachKeyfobSlotsTimeWordAndWritesItsBlock) {
    FakeStore store;
    const std::uint8_t brivel[4] = {0x12, 0xA0, 0x00, 0x01}, pir[4] = {0x02, 0x11, 0x22, 0x33};
    std::memcpy(store.area[2], brivel, 4);
    std::memcpy(store.area[3], pir, 4);
    // Low byte first, as timeWord reads it: 60000 is 0xEA60 and is stored as 60 EA 00 00.
    for (int b = 0; b < 4; ++b) store.area[2][4 + b] = std::uint8_t(60000u >> (8 * b));
    store.area[3][4] = 0x60;
    auto keyfobs = keyfobsOf(store);
    ASSERT_EQ(keyfobs.size(), 1u);
    EXPECT_EQ(keyfobs[0].id, "12A00001");
    EXPECT_EQ(keyfobs[0].version, -1);
    keyfobs[0].buzzer = true;
    keyfobs[0].delayTenths = 5;
    saveKeyfobs(store, store.t, keyfobs);
    EXPECT_EQ(timeWord(store.area[2]), 61000u);
    EXPECT_EQ(store.area[2][10], 1);
    EXPECT_EQ(store.area[2][11], 5);
    // The settings are unchanged, yet the word goes back from 61000 to 60000: the flip happens on
    // every save, not only on a change.
    saveKeyfobs(store, store.t, keyfobs);
    EXPECT_EQ(timeWord(store.area[2]), 60000u);
    EXPECT_EQ(store.area[3][4], 0x60) << "other devices' slots stay";
}

TEST(Keyfob, BrivelListAndNodeVersion) {
    // Versions 1 to 8 are the unlisted range; -1, the value a keyfob has before its version is
    // known, must stay listed.
    const struct {
        int version;
        bool listed;
    } kCases[] = {{-1, true}, {0, true}, {1, false}, {5, false}, {8, false}, {9, true}, {12, true}};
    for (const auto& c : kCases) EXPECT_EQ(brivelListed(c.version), c.listed) << c.version;
    EXPECT_EQ(ParseRfnode("Bat=3;Ver=5;RSSI=-70dBm"), 5);
    EXPECT_FALSE(brivelListed(ParseRfnode("Ver=5")));
}

} // namespace
