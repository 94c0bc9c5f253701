/*
 * Translates between a Morvik panel's configuration structure and the rows that page tables show,
 * and decodes two forms of zone status answer. Most of the code works in pairs: one function
 * copies stored fields into display rows, putting defaults in place of values it cannot show, and
 * its save counterpart writes edited rows back into the same structure. Rows find their record by
 * a 1-based number, while the arrays count from 0. The layout number in the context decides which
 * fields take part, so a change to a layout limit usually concerns both halves of a pair. Zone and
 * output records point to keypads, modules or wireless slots through ModuleKind and ModuleIndex,
 * and kFree there marks a record as unassigned.
 */
#include "pages/alarm_panels/morvik_tables.h"

#include "core/helpers/device_text.h"
#include "pages/common/control_map.h"
#include "pages/common/page_helpers.h"

#include <QByteArray>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace morvik_tables {

namespace {

template <std::size_t N>
QString deviceText(const std::uint8_t (&field)[N], int base) {
    // The text ends at the first zero byte or at the end of the field, so a name that fills the
    // whole array without a terminator is still read within bounds.
    std::size_t n = 0;
    while (n < N && field[n]) ++n;
    return ZoneNameUnicode(std::string_view(reinterpret_cast<const char*>(field), n), base);
}

template <std::size_t N>
void saveDeviceText(std::uint8_t (&field)[N], const QString& text, int base) {
    const std::string s = SaveZoneNameUnicode(text, base);
    // Clearing the whole field first removes the tail of a longer old name. The copy then takes at
    // most N - 1 bytes, so the last byte stays zero and the stored text is always terminated;
    // longer text is cut by bytes, not by characters.
    std::memset(field, 0, N);
    std::memcpy(field, s.data(), std::min(s.size(), N - 1));
}

// Type numbers are positions in zoneTypeTexts(), where 3 is "Delay". Both predicates have to
// follow if that list is reordered.
bool typeHasEntryDelay(int type) { return type == 3; }
bool typeHasAlarmCount(int type) { return type == 0 || type == 1 || type == 3; }

bool isModuleRecord(const MorvikZoneRecord& z) { return z.ModuleKind == KindModule && z.ModuleIndex != kFree; }
bool isModuleRecord(const MorvikOutputRecord& o) { return o.ModuleKind == OutKindModule && o.ModuleIndex != kFree; }

// A zone or output record no table holds.
template <typename Record>
void freeRecord(Record& r) {
    // Both fields are reset because the searches for a free record differ: createVirtualZone looks
    // at ModuleKind alone, restoreModuleInput wants both to be kFree. Name, type and the other
    // settings stay in the record.
    r.ModuleIndex = kFree;
    r.ModuleKind = kFree;
}

// The meaning of arg depends on the table: the number of on-board zones for OnBoard, the keypad's
// ModuleIndex for Keypad, and unused for the rest. The limit of 16 for Wireless matters to
// zoneRows, which uses ModuleIndex as an index into WirelessDevices right after this test.
bool inTable(const MorvikZoneRecord& z, int zone, ZoneTable table, int arg) {
    switch (table) {
    case ZoneTable::OnBoard: return zone <= arg;
    case ZoneTable::Keypad: return z.ModuleKind == KindKeypad && z.ModuleIndex == arg;
    case ZoneTable::Module: return isModuleRecord(z);
    case ZoneTable::Virtual: return z.ModuleKind == KindVirtual;
    case ZoneTable::Wireless: return z.ModuleKind == KindWireless && z.ModuleIndex < 16;
    }
    return false;
}

// A 1-based number after a leading letter ("Z12", "C3"); nothing when it does not parse.
std::optional<int> numberAfterLetter(const QString& text) {
    // The letter itself is not checked here; entryNumber does that where it matters. A text
    // shorter than two characters, such as a blank list entry, gives nothing.
    if (text.size() < 2) return std::nullopt;
    const auto v = parseDecimal(text.mid(1));
    if (!v) return std::nullopt;
    return int(*v);
}

} // namespace

// The position in this list is the stored ZoneType number, 0 to 5, so the order is part of the
// data format and new texts can only go at the end.
const QStringList& zoneTypeTexts() {
    static const QStringList k = {QStringLiteral("Follow"), QStringLiteral("Instant"), QStringLiteral("24H"),
                                  QStringLiteral("Delay"),  QStringLiteral("Fire"),    QStringLiteral("Silent")};
    return k;
}

namespace {
// The kind is the first ID byte as two uppercase hex digits, so an ID of "0B012CFF" has kind "0B".
// An unused slot has an empty ID and therefore an empty kind, which matches neither group below.
QString kindOf(const MorvikWirelessDevice& d) { return wirelessId(d).left(2); }
bool motionKind(const QString& kind) { return kind == QLatin1String("02") || kind == QLatin1String("10"); }
bool smokeKind(const QString& kind) { return kind == QLatin1String("0B") || kind == QLatin1String("15"); }
} // namespace

std::vector<SensorSettingsRow> motionSensorRows(const ConfigStructureMAIN_Morvik& main) {
    std::vector<SensorSettingsRow> rows;
    for (const MorvikWirelessDevice& d : main.WirelessDevices)
        if (motionKind(kindOf(d))) rows.push_back({wirelessId(d), QString::number(d.Settings[1]), d.Settings[6] != 0});
    return rows;
}

std::vector<SensorSettingsRow> smokeSensorRows(const ConfigStructureMAIN_Morvik& main, int layoutIndex) {
    std::vector<SensorSettingsRow> rows;
    // Smoke settings take part from layout 12 on; saveSensorRows stops at the same limit, so both
    // must change together.
    if (layoutIndex < 12) return rows;
    for (const MorvikWirelessDevice& d : main.WirelessDevices) {
        const QString kind = kindOf(d);
        // The two smoke kinds keep their value in different places. Kind 0B uses two bytes, low
        // byte first: Settings[2] = 0x2C and Settings[3] = 0x01 give 0x012C, shown as 300. Kind 15
        // uses the single byte Settings[19].
        if (kind == QLatin1String("0B"))
            rows.push_back({wirelessId(d), QString::number(d.Settings[2] | (d.Settings[3] << 8)), false});
        else if (kind == QLatin1String("15"))
            rows.push_back({wirelessId(d), QString::number(d.Settings[19]), false});
    }
    return rows;
}

void saveSensorRows(ConfigStructureMAIN_Morvik& main, const std::vector<SensorSettingsRow>& motion,
                    const std::vector<SensorSettingsRow>& smoke, int layoutIndex) {
    // Rows are matched to devices by ID and not by position, so they may come in any order. The
    // kind is checked as well, which keeps a motion row from writing into a smoke detector's
    // settings; a row without a matching device is skipped.
    auto device = [&](const QString& id, bool (*kindOk)(const QString&)) -> MorvikWirelessDevice* {
        for (MorvikWirelessDevice& d : main.WirelessDevices)
            if (!id.isEmpty() && wirelessId(d) == id && kindOk(kindOf(d))) return &d;
        return nullptr;
    };
    for (const SensorSettingsRow& r : motion) {
        MorvikWirelessDevice* d = device(r.deviceId, motionKind);
        if (!d) continue;
        // Text that is no number or does not fit into one byte leaves the stored setting as it
        // was.
        if (auto v = parseDecimal(r.value); v && *v >= 0 && *v <= 255) d->Settings[1] = std::uint8_t(*v);
        // The byte is written only when on and off really differ, so a stored non-zero value other
        // than 1 survives a save that did not touch the LED.
        if ((d->Settings[6] != 0) != r.led) d->Settings[6] = r.led ? 1 : 0;
    }
    if (layoutIndex < 12) return;
    for (const SensorSettingsRow& r : smoke) {
        MorvikWirelessDevice* d = device(r.deviceId, smokeKind);
        if (!d) continue;
        const auto v = parseDecimal(r.value);
        if (kindOf(*d) == QLatin1String("0B")) {
            // Splits the value in the order motionSensorRows' smoke counterpart joins it: 300 is
            // 0x012C, so Settings[2] gets 0x2C and Settings[3] gets 0x01.
            if (v && *v >= 0 && *v <= 65535) d->Settings[2] = std::uint8_t(*v & 0xFF), d->Settings[3] = std::uint8_t(*v >> 8);
        } else if (v && *v >= 0 && *v <= 255) {
            d->Settings[19] = std::uint8_t(*v);
        }
    }
}

// A zero first byte marks the slot as unused and gives an empty string, which callers test with
// isEmpty(). Otherwise the result has exactly eight digits, each byte padded to two. The uppercase
// form matters, because kinds are compared with literals such as "0B".
QString wirelessId(const MorvikWirelessDevice& d) {
    if (d.Id[0] == 0) return {};
    return QStringLiteral("%1%2%3%4")
        .arg(d.Id[0], 2, 16, QLatin1Char('0'))
        .arg(d.Id[1], 2, 16, QLatin1Char('0'))
        .arg(d.Id[2], 2, 16, QLatin1Char('0'))
        .arg(d.Id[3], 2, 16, QLatin1Char('0'))
        .toUpper();
}

std::vector<ZoneRow> zoneRows(const ConfigStructureMAIN_Morvik& main, ZoneTable table, int arg,
                              const TableContext& ctx) {
    std::vector<ZoneRow> rows;
    for (int i = 0; i < kZones; ++i) {
        const MorvikZoneRecord& z = main.Zones[i];
        const int zone = i + 1;
        if (!inTable(z, zone, table, arg)) continue;
        // A zone can still point to a slot whose device is gone; such a zone is left out of the
        // wireless table.
        if (table == ZoneTable::Wireless && wirelessId(main.WirelessDevices[z.ModuleIndex]).isEmpty()) continue;
        ZoneRow r;
        r.zone = zone;
        if (table == ZoneTable::Wireless) r.deviceId = wirelessId(main.WirelessDevices[z.ModuleIndex]);
        r.name = deviceText(z.Name, ctx.unicodeBase);
        r.tamperName = deviceText(z.TamperName, ctx.unicodeBase);
        r.status = z.Status != 0;
        // An unknown stored type is shown as 0, "Follow". The cells below go by this shown type
        // and not by the raw byte.
        r.type = z.ZoneType <= 5 ? z.ZoneType : 0;
        r.entryDelay = typeHasEntryDelay(r.type) ? QString::number(z.EntryDelay) : kNotApplicable;
        // The record counts in steps of 100 ms, so a stored 5 is shown as "500". Widening to 64
        // bits first keeps the product from overflowing for large stored values.
        r.delayMs = QString::number(std::int64_t(z.Delay) * 100);
        r.stay = z.Stay != 0;
        r.force = ctx.layout > 8 && IsForceEnabled(main.ZoneForce, i);
        r.partition = ctx.layout >= 4 && z.Partition == 1 ? 1 : 0;
        r.alarmCount = typeHasAlarmCount(r.type) ? QString::number(z.AlarmCount) : kNotApplicable;
        rows.push_back(r);
    }
    return rows;
}

// Each row is written to the record its own zone number names, so a partial table is enough and
// records without a row are not touched. Numbers outside 1..kZones are skipped before they can
// index the array.
void saveZoneRows(ConfigStructureMAIN_Morvik& main, const std::vector<ZoneRow>& rows, const TableContext& ctx) {
    for (const ZoneRow& r : rows) {
        if (r.zone < 1 || r.zone > kZones) continue;
        MorvikZoneRecord& z = main.Zones[r.zone - 1];
        saveDeviceText(z.Name, r.name, ctx.unicodeBase);
        // A null name means the row carries no tamper name and the stored one stays. An empty but
        // non-null string does clear it.
        if (!r.tamperName.isNull()) saveDeviceText(z.TamperName, r.tamperName, ctx.unicodeBase);
        z.Status = r.status ? 1 : 0;
        z.ZoneType = std::uint8_t(std::clamp(r.type, 0, 5));
        // A delay cell that holds no number within the field's range keeps the stored value.
        if (r.type == 3) {
            if (auto v = parseDecimal(r.entryDelay); v && *v >= 0 && *v <= INT32_MAX) z.EntryDelay = std::int32_t(*v);
        }
        // Back from milliseconds to steps of 100 ms, rounding down: "550" is stored as 5 and comes
        // back as "500".
        if (auto v = parseDecimal(r.delayMs); v && *v >= 0 && *v / 100 <= INT32_MAX) z.Delay = std::int32_t(*v / 100);
        // The stay flag is written only for rows that say they carry it, so a table without that
        // column cannot reset it.
        if (r.hasStay) z.Stay = r.stay ? 1 : 0;
        if (ctx.layout >= 4) z.Partition = r.partition == 1 ? 1 : 0;
        if (ctx.layout >= 9) {
            const int i = r.zone - 1;
            // The force flags are packed 32 to a word. Zone 33 has i = 32, which is bit 0 of
            // ZoneForce[1]. Only this one bit changes, so the other zones in the word keep theirs.
            const std::uint32_t bit = 1u << (i % 32);
            if (r.force) main.ZoneForce[i / 32] |= bit;
            else main.ZoneForce[i / 32] &= ~bit;
        }
        if (ctx.layout >= 17 && typeHasAlarmCount(r.type)) {
            const auto v = parseDecimal(r.alarmCount);
            // Unlike the delays, a count that does not parse or is negative is stored as 0, and a
            // larger one is capped, so "300" becomes 255.
            z.AlarmCount = !v || *v < 0 ? 0 : std::int32_t(std::min<std::int64_t>(*v, 255));
        }
    }
}

// Works out the two type-dependent cells after the type of a row changes. A cell that does not
// apply shows kNotApplicable; when it applies again and still holds that marker, the value comes
// from the record, and otherwise the text already in the cell is kept. Nothing is written to the
// record.
ZoneTypeCells zoneTypeCells(const MorvikZoneRecord& record, int type, const QString& entryDelay,
                            const QString& alarmCount) {
    ZoneTypeCells c;
    c.entryEditable = typeHasEntryDelay(type);
    c.entryDelay = !c.entryEditable                ? kNotApplicable
                   : entryDelay == kNotApplicable ? QString::number(record.EntryDelay)
                                                  : entryDelay;
    c.alarmEditable = typeHasAlarmCount(type);
    c.alarmCount = !c.alarmEditable                ? kNotApplicable
                   : alarmCount == kNotApplicable ? QString::number(record.AlarmCount)
                                                  : alarmCount;
    return c;
}

// Frees the records of the selected rows and returns their zone numbers in row order. Only the
// assignment is cleared, see freeRecord.
std::vector<int> removeSelectedZones(ConfigStructureMAIN_Morvik& main, const std::vector<ZoneRow>& rows) {
    std::vector<int> freed;
    for (const ZoneRow& r : rows) {
        if (!r.selected || r.zone < 1 || r.zone > kZones) continue;
        freeRecord(main.Zones[r.zone - 1]);
        freed.push_back(r.zone);
    }
    return freed;
}

std::optional<int> createVirtualZone(ConfigStructureMAIN_Morvik& main) {
    // The search starts at index 12, zone 13, so the first twelve zones are never turned into
    // virtual ones. The first record with a free kind is taken, and nothing is returned when there
    // is none.
    for (int i = 12; i < kZones; ++i) {
        MorvikZoneRecord& z = main.Zones[i];
        if (z.ModuleKind != kFree) continue;
        // The kind alone puts a zone into the virtual table, so ModuleIndex needs no value here.
        // The name is not reset either, so a reused record shows its earlier name.
        z.ModuleKind = KindVirtual;
        z.Status = 0;
        z.ZoneType = 0;
        z.EntryDelay = 15;
        z.AlarmCount = 0;
        return i + 1;
    }
    return std::nullopt;
}

// The list position equals the zone number: entry 0 is "N/A" and entry 5 belongs to zone 5. Unused
// zones therefore add an empty string instead of being dropped, and the list always has 77
// entries.
QStringList zoneList(const ConfigStructureMAIN_Morvik& main, int onBoardCount) {
    QStringList list;
    list << QStringLiteral("N/A");
    for (int zone = 1; zone <= 76; ++zone) {
        bool used = zone <= onBoardCount;
        // The list runs to 76 whatever kZones is, so this check keeps the loop from reading past
        // the records.
        if (!used && zone <= kZones) {
            const std::uint8_t kind = main.Zones[zone - 1].ModuleKind;
            // The range test relies on the numeric order of the kind constants: each kind from
            // KindWireless to KindVirtual counts as used.
            used = zone > 12 && kind != kFree && kind >= KindWireless && kind <= KindVirtual;
        }
        list << (used ? QStringLiteral("Z%1").arg(zone) : QString());
    }
    return list;
}

// Built like zoneList, with the output number as the list position and empty strings for outputs
// that cannot be chosen.
QStringList outputList(const ConfigStructureMAIN_Morvik& main, int onBoardCount) {
    QStringList list;
    list << QStringLiteral("N/A");
    for (int out = 1; out <= 76; ++out) {
        bool used = out <= onBoardCount;
        if (!used && out <= kOutputs) {
            const MorvikOutputRecord& o = main.Outputs[out - 1];
            used = out > 12 && o.ModuleIndex != kFree &&
                   (o.ModuleKind == OutKindModule || o.ModuleKind == OutKindWireless);
            // The outputs of sirens and of kind 17 are not offered for the choice lists.
            if (used && o.ModuleKind == OutKindWireless && o.ModuleIndex < 16) {
                static const QStringList kNotOffered = {"06", "0A", "0D", "17"};
                used = !kNotOffered.contains(wirelessId(main.WirelessDevices[o.ModuleIndex]).left(2));
            }
        }
        list << (used ? QStringLiteral("C%1").arg(out) : QString());
    }
    return list;
}

// ---- expansion-module inputs ----

namespace {

QChar letterOf(ModulePart part) { return part == ModulePart::Zones ? QLatin1Char('Z') : QLatin1Char('C'); }

// Calls f(record, number) for every zone or output record (const or not, as MAIN is).
template <typename Main, typename F>
void forEachRecord(Main& main, ModulePart part, F&& f) {
    // Both branches are compiled for each callback, so f has to accept zone and output records
    // alike; that is why the callers pass generic lambdas. The walk cannot be stopped early, so a
    // caller that wants just one record has to ignore the rest itself.
    if (part == ModulePart::Zones)
        for (int i = 0; i < kZones; ++i) f(main.Zones[i], i + 1);
    else
        for (int i = 0; i < kOutputs; ++i) f(main.Outputs[i], i + 1);
}

// The entry's letter and a number in 1..limit.
std::optional<int> entryNumber(const QString& entry, ModulePart part, int limit) {
    // The letter must fit the part, so "C5" is refused for zones, and a lowercase letter is
    // refused too.
    if (!entry.startsWith(letterOf(part))) return std::nullopt;
    const auto n = numberAfterLetter(entry);
    if (!n || *n < 1 || *n > limit) return std::nullopt;
    return n;
}

} // namespace

// The numbers here are record numbers, while moduleInactiveInputs lists input numbers on the
// module. If zone record 20 is tied to module input 3, this list has "Z20"; once it is freed, the
// other list gains "Z3".
QStringList moduleEntries(const ConfigStructureMAIN_Morvik& main, ModulePart part) {
    QStringList list;
    forEachRecord(main, part, [&](const auto& r, int number) {
        if (isModuleRecord(r)) list << QStringLiteral("%1%2").arg(letterOf(part)).arg(number);
    });
    return list;
}

QStringList moduleInactiveInputs(const ConfigStructureMAIN_Morvik& main, ModulePart part) {
    // One element more than there are inputs, so the 1-based input number can be the index
    // directly; element 0 stays unused.
    std::array<bool, kModuleInputs + 1> used{};
    forEachRecord(main, part, [&](const auto& r, int) {
        // The range check protects the array, since a stored ModuleIndex may be larger than
        // kModuleInputs.
        if (isModuleRecord(r) && r.ModuleIndex >= 1 && r.ModuleIndex <= kModuleInputs) used[r.ModuleIndex] = true;
    });
    QStringList list;
    for (int input = 1; input <= kModuleInputs; ++input)
        if (!used[std::size_t(input)]) list << QStringLiteral("%1%2").arg(letterOf(part)).arg(input);
    return list;
}

// Takes a record label as moduleEntries produces it. The result is false when the label does not
// parse or when the record is not a module record, so an on-board or wireless entry cannot be
// freed by this way.
bool freeModuleEntry(ConfigStructureMAIN_Morvik& main, ModulePart part, const QString& entry) {
    const auto number = entryNumber(entry, part, part == ModulePart::Zones ? kZones : kOutputs);
    if (!number) return false;
    bool freed = false;
    forEachRecord(main, part, [&](auto& r, int n) {
        if (n != *number || !isModuleRecord(r)) return;
        freeRecord(r);
        freed = true;
    });
    return freed;
}

int freeModuleEntries(ConfigStructureMAIN_Morvik& main, ModulePart part) {
    int freed = 0;
    forEachRecord(main, part, [&](auto& r, int) {
        if (!isModuleRecord(r)) return;
        freeRecord(r);
        ++freed;
    });
    return freed;
}

std::optional<int> wirelessSlotOf(const ConfigStructureMAIN_Morvik& main, const QString& id) {
    // The given ID may be in either case, as it is raised to uppercase like the slot IDs. Unused
    // slots are passed over, so an empty ID finds nothing instead of the first unused slot.
    for (int s = 0; s < kWirelessSlots; ++s)
        if (const QString slotId = wirelessId(main.WirelessDevices[s]); !slotId.isEmpty() && slotId == id.toUpper()) return s;
    return std::nullopt;
}

int freeWirelessSlot(ConfigStructureMAIN_Morvik& main, int slot) {
    int freed = 0;
    for (ModulePart part : {ModulePart::Zones, ModulePart::Outputs})
        forEachRecord(main, part, [&](auto& r, int) {
            if (r.ModuleKind != KindWireless || r.ModuleIndex != slot) return;
            freeRecord(r);
            ++freed;
        });
    return freed;
}

// The zones and zoneTypes lists grow together, so the same position in both describes the same
// zone. Zones without a valid type get the text of type 0, as in zoneRows.
WirelessEntries wirelessSlotEntries(const ConfigStructureMAIN_Morvik& main, int slot, const TableContext& ctx) {
    WirelessEntries e;
    for (int i = 0; i < kZones; ++i) {
        const MorvikZoneRecord& z = main.Zones[i];
        if (z.ModuleKind != KindWireless || z.ModuleIndex != slot) continue;
        e.zones << QStringLiteral("Z%1: ").arg(i + 1) + deviceText(z.Name, ctx.unicodeBase);
        e.zoneTypes << zoneTypeTexts().value(z.ZoneType <= 5 ? z.ZoneType : 0);
    }
    for (int i = 0; i < kOutputs; ++i) {
        const MorvikOutputRecord& o = main.Outputs[i];
        if (o.ModuleKind == OutKindWireless && o.ModuleIndex == slot)
            e.outputs << QStringLiteral("C%1: ").arg(i + 1) + deviceText(o.Name, ctx.unicodeBase);
    }
    return e;
}

// Ties a module input to the first wholly free record. The argument is an input label from
// moduleInactiveInputs, but the result is the number of the record taken: restoring "Z3" may
// return 20. Nothing comes back when the label is bad, the input is in use or no record is free.
std::optional<int> restoreModuleInput(ConfigStructureMAIN_Morvik& main, ModulePart part, const QString& input) {
    const auto n = entryNumber(input, part, kModuleInputs);
    // Without this test a second record could be tied to an input that already has one.
    if (!n || !moduleInactiveInputs(main, part).contains(input)) return std::nullopt;
    std::optional<int> taken;
    forEachRecord(main, part, [&](auto& r, int number) {
        // Once a record is taken the remaining calls do nothing, since forEachRecord visits them
        // all.
        if (taken || r.ModuleIndex != kFree || r.ModuleKind != kFree) return;
        r.ModuleIndex = std::uint8_t(*n);
        r.ModuleByte2 = kModuleOwner1;
        r.ModuleKind = part == ModulePart::Zones ? std::uint8_t(KindModule) : std::uint8_t(OutKindModule);
        taken = number;
    });
    return taken;
}

std::vector<OutputRow> outputRows(const ConfigStructureMAIN_Morvik& main, OutputTable table, int onBoardCount,
                                  const TableContext& ctx) {
    std::vector<OutputRow> rows;
    // Layout 0 keeps its on-board outputs in separate arrays with Latin-1 names and an additional
    // armed state, so they never reach the loop over Outputs below.
    if (table == OutputTable::OnBoard && ctx.layout == 0) {
        for (int i = 0; i < 12 && i < onBoardCount; ++i) {
            OutputRow r;
            r.output = i + 1;
            r.name = QString::fromLatin1(reinterpret_cast<const char*>(main.L0OutputNames[i]),
                                         int(strnlen(reinterpret_cast<const char*>(main.L0OutputNames[i]), 12)));
            // The stored states are inverted: 0 means on, and any other value is shown as off.
            r.on = main.L0OutputInitialStates[i] == 0;
            r.armedOn = main.L0OutputFlags[i] == 0;
            rows.push_back(r);
        }
        return rows;
    }
    for (int i = 0; i < kOutputs; ++i) {
        const MorvikOutputRecord& o = main.Outputs[i];
        // For wireless outputs the order of the tests matters: ModuleIndex is known to be below 16
        // before it indexes WirelessDevices. Outputs whose slot has no device are left out.
        const bool in = table == OutputTable::OnBoard ? i < onBoardCount
                        : table == OutputTable::Module
                            ? isModuleRecord(o)
                            : o.ModuleKind == OutKindWireless && o.ModuleIndex < 16 &&
                                  !wirelessId(main.WirelessDevices[o.ModuleIndex]).isEmpty();
        if (!in) continue;
        OutputRow r;
        r.output = i + 1;
        if (table == OutputTable::Wireless) r.deviceId = wirelessId(main.WirelessDevices[o.ModuleIndex]);
        r.name = deviceText(o.Name, ctx.unicodeBase);
        r.on = o.InitialState == 0;
        rows.push_back(r);
    }
    return rows;
}

void saveOutputRows(ConfigStructureMAIN_Morvik& main, const std::vector<OutputRow>& rows, const TableContext& ctx) {
    for (const OutputRow& r : rows) {
        if (ctx.layout == 0) {
            if (r.output < 1 || r.output > 12) continue;
            const int i = r.output - 1;
            // The 12-byte name is cleared and at most 11 bytes are copied, so the last byte
            // remains a zero terminator.
            std::memset(main.L0OutputNames[i], 0, 12);
            const QByteArray b = r.name.toLatin1().left(11);
            std::memcpy(main.L0OutputNames[i], b.constData(), std::size_t(b.size()));
            main.L0OutputInitialStates[i] = r.on ? 0 : 8;
            main.L0OutputFlags[i] = r.armedOn ? 0 : 8;
            continue;
        }
        if (r.output < 1 || r.output > kOutputs) continue;
        MorvikOutputRecord& o = main.Outputs[r.output - 1];
        saveDeviceText(o.Name, r.name, ctx.unicodeBase);
        // Any other non-zero state shows OFF and is saved as OFF.
        o.InitialState = r.on ? 0 : 8;
    }
}

std::vector<RuleRow> ruleRows(const ConfigStructureMAIN_Morvik& main, const TableContext& ctx) {
    std::vector<RuleRow> rows;
    for (int i = 0; i < 16; ++i) {
        const MorvikControlRule& c = main.ControlRules[i];
        RuleRow r;
        r.no = i + 1;
        r.enabled = c.Enabled != 0;
        // An action the code does not know is shown as ActionOn, and saving the row then stores
        // ActionOn.
        r.action = c.Action == ActionOff ? ActionOff : c.Action == ActionPulse ? ActionPulse : ActionOn;
        r.pulse = r.action == ActionPulse ? QString::number(c.PulseDuration) : kNotApplicable;
        // Events 8 and 9 exist from layout 8 on. They are also the ones that use the zone field,
        // while other events show zone 1 as a placeholder.
        const int maxEvent = ctx.layout >= 8 ? 9 : 7;
        r.event = c.Event >= 0 && c.Event <= maxEvent ? c.Event : 0;
        if (ctx.layout >= 8) {
            r.partition = c.Partition <= 2 ? c.Partition : 0;
            r.zone = (r.event == 8 || r.event == 9) && c.Zone < kZones ? c.Zone + 1 : 1;
        }
        // Output, zone and scheduler are stored from 0 and shown from 1, so a stored Output of 12
        // reads "C13". A scheduler number beyond 16 is shown as 1.
        r.output = QStringLiteral("C%1").arg(int(c.Output) + 1);
        r.scheduler = c.Scheduler + 1 <= 16 ? c.Scheduler + 1 : 1;
        r.sms = deviceText(c.SmsText, ctx.unicodeBase);
        rows.push_back(r);
    }
    return rows;
}

void saveRuleRows(ConfigStructureMAIN_Morvik& main, const std::vector<RuleRow>& rows, const TableContext& ctx) {
    for (const RuleRow& r : rows) {
        if (r.no < 1 || r.no > 16) continue;
        MorvikControlRule& c = main.ControlRules[r.no - 1];
        c.Action = std::uint8_t(r.action == ActionOff ? ActionOff : r.action == ActionPulse ? ActionPulse : ActionOn);
        // The duration is touched only for a pulse action, so switching a rule to on or off keeps
        // the stored pulse length.
        if (r.action == ActionPulse) {
            // A pulse of 0 or a text that is not a number stores 2 seconds.
            const auto v = parseDecimal(r.pulse);
            c.PulseDuration = !v || *v <= 0 || *v > INT32_MAX ? 2 : std::int32_t(*v);
        }
        c.Enabled = r.enabled ? 1 : 0;
        // Too high an event is clamped to the highest one, whereas ruleRows shows an unknown
        // stored event as 0.
        c.Event = std::clamp(r.event, 0, ctx.layout >= 8 ? 9 : 7);
        if (ctx.layout >= 8) {
            // Events 4 and 5 always store partition 2, whatever the row says. The zone is kept for
            // events 8 and 9 alone, counted from 0, and is kFree for every other event.
            c.Partition = std::uint8_t(r.event == 4 || r.event == 5 ? 2 : std::clamp(r.partition, 0, 2));
            c.Zone = r.event == 8 || r.event == 9 ? (r.zone >= 1 && r.zone <= kZones ? std::uint8_t(r.zone - 1) : kFree)
                                                  : kFree;
        }
        // A zero in the first byte is enough for deviceText to read the text as empty; the bytes
        // behind it are left as they are.
        if (r.sms.isEmpty()) c.SmsText[0] = 0;
        else saveDeviceText(c.SmsText, r.sms, ctx.unicodeBase);
        // A choice without a usable number, such as a blank entry, keeps the stored output. "C13"
        // is stored as 12.
        if (auto o = numberAfterLetter(r.output); o && *o >= 1 && *o <= kOutputs) c.Output = std::uint8_t(*o - 1);
        if (r.scheduler >= 1 && r.scheduler <= 16) c.Scheduler = std::uint8_t(r.scheduler - 1);
    }
}

std::vector<SchedulerRow> schedulerRows(const ConfigStructureMAIN_Morvik& main) {
    std::vector<SchedulerRow> rows;
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    for (int i = 0; i < 16; ++i) {
        const MorvikScheduler& s = main.Schedulers[i];
        SchedulerRow r;
        r.no = i + 1;
        r.startHour = two(s.StartHour);
        r.startMinute = two(s.StartMinute);
        r.startSecond = two(s.StartSecond);
        r.endHour = two(s.EndHour);
        r.endMinute = two(s.EndMinute);
        r.endSecond = two(s.EndSecond);
        // Bits 0 to 6 stand for the seven entries of days and bit 7 for every day. A Days value of
        // 0x05 sets days[0] and days[2].
        for (int d = 0; d < 7; ++d) r.days[std::size_t(d)] = (s.Days >> d) & 1u;
        r.everyDay = (s.Days & 0x80u) != 0;
        rows.push_back(r);
    }
    return rows;
}

void saveSchedulerRows(ConfigStructureMAIN_Morvik& main, const std::vector<SchedulerRow>& rows) {
    // Writes a time part only when it is a number from 0 up to and including the given limit;
    // otherwise the stored part stays. Each field is judged alone, so one bad cell does not hold
    // back the others.
    auto put = [](std::uint8_t& field, const QString& text, int highest) {
        if (auto v = parseDecimal(text); v && *v >= 0 && *v <= highest) field = std::uint8_t(*v);
    };
    for (const SchedulerRow& r : rows) {
        if (r.no < 1 || r.no > 16) continue;
        MorvikScheduler& s = main.Schedulers[r.no - 1];
        put(s.StartHour, r.startHour, 23);
        put(s.StartMinute, r.startMinute, 59);
        put(s.StartSecond, r.startSecond, 59);
        put(s.EndHour, r.endHour, 23);
        put(s.EndMinute, r.endMinute, 59);
        put(s.EndSecond, r.endSecond, 60);
        if (r.everyDay) {
            // Every day replaces the single day bits, so the days ticked in the row are not kept
            // and come back unticked on the next read.
            s.Days = 0x80;
        } else {
            std::uint8_t d = 0;
            for (int i = 0; i < 7; ++i)
                if (r.days[std::size_t(i)]) d |= std::uint8_t(1u << i);
            s.Days = d;
        }
    }
}

std::vector<ConditionRow> conditionRows(const ConfigStructureMAIN_Morvik& main) {
    std::vector<ConditionRow> rows;
    for (const MorvikCondition& c : main.Conditions) {
        ConditionRow r;
        // Rules are stored from 0 and shown from 1; kFree means that the condition belongs to no
        // rule.
        r.rule = c.Rule == kFree ? QStringLiteral("N/A") : QString::number(c.Rule + 1);
        if (c.Kind == 1) {
            r.type = 1;
            // The same stored field holds a partition for kind 1 and a zone counted from 0 for
            // kind 2, so it can only be read together with Kind.
            r.partition = c.PartitionOrZone != 0 ? 1 : 0;
        } else if (c.Kind == 2) {
            r.type = 2;
            r.zone = c.PartitionOrZone == kFree ? QStringLiteral("1") : QString::number(c.PartitionOrZone + 1);
        }
        // The state counts only for the two known kinds, because saveConditionRows puts kFree into
        // State when there is no kind, and that must not show as on.
        r.on = (c.Kind == 1 || c.Kind == 2) && c.State != 0;
        rows.push_back(r);
    }
    return rows;
}

void saveConditionRows(ConfigStructureMAIN_Morvik& main, const std::vector<ConditionRow>& rows) {
    // Conditions carry no number of their own: row i is written to condition i, and rows after the
    // fourth are ignored. The order from conditionRows has to be kept.
    for (std::size_t i = 0; i < rows.size() && i < 4; ++i) {
        const ConditionRow& r = rows[i];
        MorvikCondition& c = main.Conditions[i];
        // Choosing "N/A" resets the whole condition, whatever type, zone or state the row still
        // holds.
        if (r.rule == QLatin1String("N/A")) {
            c.Rule = kFree;
            c.Kind = 0;
            c.PartitionOrZone = kFree;
            c.State = kFree;
            continue;
        }
        const auto rule = parseDecimal(r.rule);
        c.Rule = rule && *rule >= 1 && *rule <= 16 ? std::uint8_t(*rule - 1) : kFree;
        if (r.type == 1) {
            c.Kind = 1;
            c.PartitionOrZone = r.partition == 1 ? 1 : 0;
            c.State = r.on ? 1 : 0;
        } else if (r.type == 2) {
            c.Kind = 2;
            const auto z = parseDecimal(r.zone);
            // The limit of 76 matches the zone numbers zoneList covers. A zone text outside 1..76
            // is stored as kFree, which conditionRows shows as "1".
            c.PartitionOrZone = z && *z >= 1 && *z <= 76 ? std::uint8_t(*z - 1) : kFree;
            c.State = r.on ? 1 : 0;
        } else {
            c.Kind = 0;
            c.PartitionOrZone = kFree;
            c.State = kFree;
        }
    }
}

namespace {

// Two hex digits (no sign, no blank: "-1" or " 1" is not a byte).
std::optional<int> hexByte(const QByteArray& t, qsizetype at) {
    if (at < 0 || at + 2 > t.size()) return std::nullopt;
    if (!std::isxdigit(static_cast<unsigned char>(t[at])) || !std::isxdigit(static_cast<unsigned char>(t[at + 1])))
        return std::nullopt;
    return t.mid(at, 2).toInt(nullptr, 16);
}

// Returns what follows the first colon, without the line ends. An answer with no colon gives an
// empty payload, from which both parsers return an empty list.
QByteArray payload(const QByteArray& answer) {
    const qsizetype colon = answer.indexOf(':');
    if (colon < 0) return {};
    QByteArray p = answer.mid(colon + 1);
    while (!p.isEmpty() && (p.endsWith('\n') || p.endsWith('\r'))) p.chop(1);
    return p;
}

} // namespace

// Reads records of three hex bytes: slot, zone state, tamper state. The record "050100" gives slot
// 5 with the zone flag set and the tamper flag clear. At most 64 records are read.
std::vector<ZoneState> parseZstatusRecords(const QByteArray& answer) {
    std::vector<ZoneState> out;
    const QByteArray p = payload(answer);
    const qsizetype count = p.size() / 6;  // whole records only
    for (qsizetype i = 0; i < count && i < 64; ++i) {
        const auto slot = hexByte(p, i * 6), zone = hexByte(p, i * 6 + 2), tamper = hexByte(p, i * 6 + 4);
        // A bad record is skipped and the following ones are still read, since each has a fixed
        // place in the text. State bytes other than 00 and 01 count as bad.
        if (!slot || !zone || !tamper || *zone > 1 || *tamper > 1) continue;
        out.push_back(ZoneState{*slot, *zone == 1, *tamper == 1});
    }
    return out;
}

std::vector<ZoneState> parseZstatusMask(const QByteArray& answer, int maxZones) {
    const QByteArray p = payload(answer);
    // Eight hex digits make one word, and an incomplete word at the end is dropped. The limit
    // below leaves room for one extra word: with maxZones 32, three words pass because 32 is less
    // than 48, and four fail because 48 is not.
    const qsizetype words = p.size() / 8;
    // 16 zone bits per word: more words than the zones need (or none) is not an answer we know.
    if (words == 0 || maxZones <= 0 || (words - 1) * 16 >= maxZones + 16) return {};
    std::vector<std::uint32_t> w;
    for (qsizetype k = 0; k < words; ++k) {
        const QByteArray word = p.mid(k * 8, 8);
        // The digits are checked first because toUInt returns 0 on failure, which would read as
        // zones with nothing set. One bad word discards the whole answer, as half a mask cannot be
        // told apart from a full one.
        if (!std::all_of(word.begin(), word.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            return {};
        const std::uint32_t v = word.toUInt(nullptr, 16);
        w.push_back(v);
    }
    // Bits are counted from the lowest bit of the first word, so bit 36 is bit 4 of the second
    // word. Positions past the last word read as clear.
    auto bit = [&](qsizetype n) { return n / 32 < qsizetype(w.size()) && ((w[std::size_t(n / 32)] >> (n % 32)) & 1u); };
    std::vector<ZoneState> out;
    // The first half of all bits holds the zones and the second half their tampers. With two words
    // zone 5 uses bit 4 and its tamper bit 32 + 4 = 36; with one word the split falls inside it
    // and the tamper of zone 1 is bit 16. Zones the mask does not cover are left out of the
    // result.
    const qsizetype zoneBits = 16 * words;
    for (int z = 1; z <= maxZones && z <= zoneBits; ++z)
        out.push_back(ZoneState{z, bit(z - 1), bit(zoneBits + z - 1)});
    return out;
}

} // namespace morvik_tables
