/*
 * Converts keyfob bindings between the stored tables and a flat list, and maintains the keyfob
 * slots beside them. A binding is a link that joins one event row to one action row, and several
 * links may share a row. bindingsOf flattens the tables, replacePart exchanges the rows of one
 * button in that list, and confirmBindings builds fresh tables from it. DataValidation works on
 * the tables directly. saveKeyfobs finally hands the tables to the store and updates the slots,
 * checking each against the id read earlier by keyfobsOf.
 */
#include "features/wireless/keyfob_actions.h"

#include "features/wireless/rf_tile.h"

#include <algorithm>
#include <cstring>

namespace keyfob {

namespace {

using Row = std::uint8_t[5];

// Type 0 marks a row as free. The other four bytes become 255, so fields a type does not use are
// equal in all rows, which the bytewise comparison in sameRow relies on.
void clearRow(Row& r, std::uint8_t type = 0) {
    r[0] = type;
    std::memset(r + 1, kNone, 4);
}

bool sameRow(const Row& a, const Row& b) { return std::memcmp(a, b, 5) == 0; }

void eventRow(const Binding& b, Row& r) {
    clearRow(r, std::uint8_t(b.keyfobSlot < 0 ? EventAllKeyfobs : EventOneKeyfob));
    // For all keyfobs this byte stays 255, and bindingOf turns any type but EventOneKeyfob back
    // into slot -1.
    if (b.keyfobSlot >= 0) r[1] = std::uint8_t(b.keyfobSlot);
    r[2] = std::uint8_t(b.button);
}

void actionRow(const Binding& b, bool partitionSelection, Row& r) {
    clearRow(r, std::uint8_t(b.action));
    switch (b.action) {
    case ActionOutput:
        // Outputs and zones are 1-based in a Binding and 0-based in the row: output 1 is stored as
        // 0.
        r[1] = std::uint8_t(b.output - 1);
        r[2] = b.on ? 0 : 8;
        break;
    case ActionArm:
        // Without partition selection the byte stays 255, which bindingOf reads as stay being
        // false.
        if (partitionSelection) r[2] = b.stay ? 1 : 0;
        break;
    case ActionToggle: r[1] = std::uint8_t(b.output - 1); break;
    case ActionPulse:
        r[1] = std::uint8_t(b.output - 1);
        r[2] = std::uint8_t(b.pulseSeconds);
        break;
    case ActionVirtualAlarm: r[1] = std::uint8_t(b.zone - 1); break;
    case ActionPartitions:
        // Only the low four bits are kept: 5 means partitions 1 and 3.
        r[1] = std::uint8_t(b.partitions & 0x0F);
        r[2] = b.stay ? 1 : 0;
        break;
    default: break;
    }
}

Binding bindingOf(const Row& e, const Row& a) {
    Binding b;
    b.keyfobSlot = std::int8_t(e[0]) == EventOneKeyfob ? e[1] : -1;
    b.button = e[2];
    b.action = std::int8_t(a[0]);
    switch (b.action) {
    case ActionOutput:
        b.output = a[1] + 1;
        b.on = a[2] == 0;
        break;
    case ActionArm: b.stay = a[2] == 1; break;
    case ActionToggle: b.output = a[1] + 1; break;
    case ActionPulse:
        b.output = a[1] + 1;
        b.pulseSeconds = a[2];
        break;
    case ActionVirtualAlarm: b.zone = a[1] + 1; break;
    case ActionPartitions:
        b.partitions = a[1] & 0x0F;
        b.stay = a[2] == 1;
        break;
    default: break;
    }
    return b;
}

// The row equal to `r`, else the first unused one; -1 when neither.
int placeRow(Row (&table)[kRows], const Row& r) {
    // The whole table is searched for an equal row before a free one is taken; otherwise a gap
    // ahead of the match would produce a duplicate.
    for (int i = 0; i < kRows; ++i)
        if (table[i][0] != 0 && sameRow(table[i], r)) return i;
    for (int i = 0; i < kRows; ++i)
        if (table[i][0] == 0) {
            std::memcpy(table[i], r, 5);
            return i;
        }
    return -1;
}

} // namespace

Tables emptyTables() {
    Tables t;
    for (int i = 0; i < kRows; ++i) {
        clearRow(t.actions[i]);
        clearRow(t.events[i]);
        t.links[i][0] = t.links[i][1] = kNone;
    }
    return t;
}

QString buttonName(int code, bool brivel) {
    if (brivel) return code == 2 ? QStringLiteral("B1") : QString();
    switch (code) {
    case 3: return QStringLiteral("B1");
    case 0: return QStringLiteral("B2");
    case 1: return QStringLiteral("B3");
    case 2: return QStringLiteral("B4");
    default: return QString();
    }
}

std::optional<int> buttonCode(const QString& name, bool brivel) {
    if (brivel) return name == QLatin1String("B1") ? std::optional<int>(2) : std::nullopt;
    // Searches through buttonName, so the two directions cannot drift apart. An unknown or empty
    // name matches no code.
    for (int code = 0; code < 4; ++code)
        if (buttonName(code, false) == name) return code;
    return std::nullopt;
}

std::vector<Binding> bindingsOf(const Tables& t) {
    std::vector<Binding> out;
    // The bound test also skips unused links, as 255 is not below 20.
    for (const auto& l : t.links)
        if (l[0] < kRows && l[1] < kRows) out.push_back(bindingOf(t.events[l[0]], t.actions[l[1]]));
    return out;
}

int DataValidation(Tables& t, const Offer& offer) {
    // Rows are only marked at first. Links are judged against these marks, and the rows are wiped
    // last, so each link to a shared row is found and counted.
    bool eventGone[kRows] = {}, actionGone[kRows] = {};
    for (int i = 0; i < kRows; ++i) {
        const Row& e = t.events[i];
        if (std::int8_t(e[0]) == EventOneKeyfob && !offer.keyfobSlots.contains(e[1])) eventGone[i] = true;
        const Row& a = t.actions[i];
        const int type = std::int8_t(a[0]);
        if (type == ActionOutput && !offer.outputs.contains(a[1] + 1)) actionGone[i] = true;
        if (type == ActionVirtualAlarm && !offer.zones.contains(a[1] + 1)) actionGone[i] = true;
    }
    int cleared = 0;
    for (auto& l : t.links) {
        if (l[0] == kNone && l[1] == kNone) continue;
        const bool outside = l[0] >= kRows || l[1] >= kRows;
        // The range test must stay first: it keeps the two array lookups from running with an
        // index of 20 or more.
        if (outside || eventGone[l[0]] || actionGone[l[1]]) {
            l[0] = l[1] = kNone;
            ++cleared;
        }
    }
    for (int i = 0; i < kRows; ++i) {
        if (eventGone[i]) clearRow(t.events[i]);
        if (actionGone[i]) clearRow(t.actions[i]);
    }
    return cleared;
}

std::optional<Tables> confirmBindings(const std::vector<Binding>& rows, bool partitionSelection) {
    if (rows.size() > std::size_t(kRows)) return std::nullopt;
    Tables t = emptyTables();
    // Advances only for used bindings, so the links are packed from the start of the table without
    // gaps.
    int next = 0;
    for (const Binding& b : rows) {
        if (b.action == ActionUnused) continue;
        Row e, a;
        eventRow(b, e);
        actionRow(b, partitionSelection, a);
        const int ei = placeRow(t.events, e);
        const int ai = placeRow(t.actions, a);
        // A failure here drops the whole result; the caller never gets partly filled tables.
        if (ei < 0 || ai < 0) return std::nullopt;
        t.links[next][0] = std::uint8_t(ei);
        t.links[next][1] = std::uint8_t(ai);
        ++next;
    }
    return t;
}

std::vector<Binding> replacePart(const std::vector<Binding>& all, int keyfobSlot, int button,
                                 const std::vector<Binding>& keyfobRows, const std::vector<Binding>& sharedRows) {
    std::vector<Binding> out;
    // Keeps bindings of other buttons, and of this button those belonging to another single
    // keyfob. For slot 3 and button 0, a row of slot 5 with button 0 stays, while those of slot 3
    // and slot -1 go.
    for (const Binding& b : all)
        if (b.button != button || (b.keyfobSlot != keyfobSlot && b.keyfobSlot != -1)) out.push_back(b);
    for (Binding b : keyfobRows) {
        // Slot and button are overwritten, so the rows passed in need not carry correct ones.
        b.keyfobSlot = keyfobSlot;
        b.button = button;
        out.push_back(b);
    }
    for (Binding b : sharedRows) {
        b.keyfobSlot = -1;
        b.button = button;
        out.push_back(b);
    }
    return out;
}

std::uint32_t nextSlotTimeWord(std::uint32_t word) { return word == 60000 ? 61000 : 60000; }

bool brivelListed(int version) { return version < 1 || version >= 9; }

int ParseRfnode(const QByteArray& payload) { return rf::parseNodeInfo(payload).ver; }

QString slotId(const std::uint8_t* slot) {
    // The first id byte is also the kind, and 0 there means an empty slot. Otherwise bytes 12 0A
    // FF 01 (hex) give "120AFF01", with each byte padded to two digits.
    if (slot[0] == 0) return QString();
    return QStringLiteral("%1%2%3%4")
        .arg(slot[0], 2, 16, QLatin1Char('0'))
        .arg(slot[1], 2, 16, QLatin1Char('0'))
        .arg(slot[2], 2, 16, QLatin1Char('0'))
        .arg(slot[3], 2, 16, QLatin1Char('0'))
        .toUpper();
}

bool isKeyfobKind(std::uint8_t kind) { return kind == 0x09 || kind == 0x0C || kind == 0x12; }

std::vector<KeyfobSettings> keyfobsOf(KeyfobStore& store) {
    std::vector<KeyfobSettings> out;
    for (int i = 0; i < store.slotCount(); ++i) {
        const std::uint8_t* s = store.slot(i);
        if (!isKeyfobKind(s[0])) continue;
        // The version is not in the slot, so it keeps its default of -1 here.
        KeyfobSettings k;
        k.slot = i;
        k.id = slotId(s);
        k.partition = s[kSlotBlock + 1];
        k.buzzer = s[kSlotBlock + 2] != 0;
        k.delayTenths = s[kSlotBlock + 3];
        out.push_back(k);
    }
    return out;
}

void saveKeyfobs(KeyfobStore& store, const Tables& t, const std::vector<KeyfobSettings>& keyfobs) {
    store.setTables(t);
    for (const KeyfobSettings& k : keyfobs) {
        if (k.slot < 0 || k.slot >= store.slotCount()) continue;
        std::uint8_t* s = store.slot(k.slot);
        // A slot skipped here keeps its time word as well as its settings.
        if (slotId(s) != k.id) continue;  // the slot changed since the window was filled
        s[kSlotBlock + 1] = std::uint8_t(k.partition);
        // For the other kinds block bytes 2 and 3 keep their contents.
        if (k.brivel()) {
            s[kSlotBlock + 2] = k.buzzer ? 1 : 0;
            s[kSlotBlock + 3] = std::uint8_t(std::clamp(k.delayTenths, 0, 255));
        }
        // The time word is little-endian in bytes 4 to 7: 60000 is stored as 60 EA 00 00 (hex).
        // The top byte is widened to unsigned before its shift so that it cannot run into an int's
        // sign bit.
        const std::uint32_t word = std::uint32_t(s[4] | s[5] << 8 | s[6] << 16) | std::uint32_t(s[7]) << 24;
        const std::uint32_t next = nextSlotTimeWord(word);
        for (int b = 0; b < 4; ++b) s[4 + b] = std::uint8_t(next >> (8 * b));
    }
}

} // namespace keyfob
