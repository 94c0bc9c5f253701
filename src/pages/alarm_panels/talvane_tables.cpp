/*
 * Fills the zone, output and wireless grids from the MAIN record and writes back the cells that
 * changed since they were shown. A load takes a fresh environment, picks the records that belong
 * to the grid, builds rows through a table of column loaders and remembers the rows as the grid
 * returns them; the matching save compares the grid with that memory and runs the column's saver
 * for each difference. Edits that add or free records save the grid first, change the Module bytes
 * and load again, so typed text survives the rebuild. Settings of the wireless devices themselves
 * go through a second table, chosen by the first byte of the device id. Several helpers read the
 * environment left in env_ by the last load or save.
 */
#include "pages/alarm_panels/talvane_tables.h"

#include "core/helpers/device_text.h"
#include "pages/alarm_panels/morvik_tables.h"
#include "pages/common/control_map.h"
#include "pages/common/page_helpers.h"
#include "texts/text_tables.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace talvane_tables {

namespace {

using Main = ConfigStructureMAIN_Talvane;

// Position in zoneTypeChoices of the one type that uses EntryDelay. ZoneType is stored as that
// position, so reordering the list would attach the delay to another type.
constexpr int kTypeDelay = 3;

// Reads up to the first NUL or to the end of the field, so a field filled to its last byte without
// a terminator is still read within its bounds.
QString deviceText(const std::uint8_t* p, std::size_t size, int base) {
    std::size_t n = 0;
    while (n < size && p[n]) ++n;
    return ZoneNameUnicode(std::string_view(reinterpret_cast<const char*>(p), n), base);
}

// A 17-byte device text: at most 16 bytes and its end.
void saveDeviceText(std::uint8_t* p, const QString& text, int base) {
    const std::string s = SaveZoneNameUnicode(text, base);
    // The whole field is cleared first, so a shorter name leaves no tail of the longer one. The
    // copy stops at 16 encoded bytes, which keeps byte 16 as the terminator: an encoded text of 20
    // bytes loses its last 4. The cut counts bytes after encoding, not typed characters.
    std::memset(p, 0, 17);
    std::memcpy(p, s.data(), std::min<std::size_t>(s.size(), 16));
}

// A sensor-name record's 1-Wire id (bytes 2..9).
QByteArray oneWireIdOf(const std::uint8_t* record) { return QByteArray(reinterpret_cast<const char*>(record + 2), 8); }

bool typeHasEntryDelay(int type) { return type == kTypeDelay; }
// For types outside this set the cell shows the not-applicable text and the saver leaves the
// stored count alone, so the count comes back if the zone returns to one of these types.
bool typeHasAlarmCount(int type) { return type == 0 || type == 1 || type == 3 || type == 8; }

// The masks sit unaligned in the packed MAIN, so each word is copied out and back, never
// referenced in place.
bool maskBit(const void* words, int i) {
    // Bit i lives in 32-bit word i / 32: zone index 37 is bit 5 of the word at byte offset 4.
    std::uint32_t w;
    std::memcpy(&w, static_cast<const char*>(words) + (i / 32) * 4, 4);
    return (w >> (i % 32)) & 1u;
}
// Reads the word, changes one bit and writes the word back, so the other 31 zones in it keep their
// state.
void setMaskBit(void* words, int i, bool on) {
    char* at = static_cast<char*>(words) + (i / 32) * 4;
    std::uint32_t w;
    std::memcpy(&w, at, 4);
    const std::uint32_t bit = 1u << (i % 32);
    if (on) w |= bit;
    else w &= ~bit;
    std::memcpy(at, &w, 4);
}

// A text cell has no code, so choiceIndex falls back to looking its text up in the list.
GridCell text(const QString& t) { return {t, {}}; }
GridCell check(bool on) { return {on, {}}; }
GridCell choice(const QString& t, int code) { return {t, code}; }

bool yes(const GridCell& c) { return c.value.toBool(); }

// The index of a choice cell in its list: its code, else the position of its text.
int choiceIndex(const GridCell& c, const QStringList& items) {
    // A code wins when it lies inside the list, otherwise the text decides. With ON and OFF, code
    // 1 gives 1, while code 5 with the text "ON" gives 0. The result is -1 when neither fits; some
    // savers then leave the record alone and others take the first entry.
    bool ok = false;
    const int code = c.code.toInt(&ok);
    if (c.code.isValid() && ok && code >= 0 && code < items.size()) return code;
    return int(items.indexOf(c.value.toString()));
}

// Blanks around the number are dropped. A cell that does not parse gives no value, and each saver
// decides for itself whether to put the stored value back, store 0 or clamp.
std::optional<std::int64_t> number(const GridCell& c) { return parseDecimal(c.value.toString().trimmed()); }

// "Z12" -> 12; nothing when it is no letter and number.
std::optional<int> afterLetter(const QString& t, QChar letter) {
    // The limit of 255 keeps the result within a record byte. Number 0 passes, so callers that use
    // the result as a record number test for 1 or more before subtracting 1. The letter is
    // compared with its case.
    if (t.size() < 2 || t[0] != letter) return std::nullopt;
    const auto v = parseDecimal(t.mid(1));
    if (!v || *v < 0 || *v > 255) return std::nullopt;
    return int(*v);
}

QString suffixOf(ZoneGrid g) {
    // Indexed by the value of ZoneGrid, as the list in zoneTable is. A grid added to or moved
    // within the enum needs the same change in both lists.
    static const char* const k[] = {"T4", "T10", "T11", "T12", "T13", "T14", "T33", "T19", "T5"};
    return QString::fromLatin1(k[int(g)]);
}

// Groups the nine grids into six kinds: the four keypads share one, the two modules have one each.
// The result also picks the name in the six-entry lists of zoneColumnName, so the numbers must
// follow the order given there.
int gridKind(ZoneGrid g) {
    switch (g) {
    case ZoneGrid::OnBoard: return 0;
    case ZoneGrid::Keypad1: case ZoneGrid::Keypad2: case ZoneGrid::Keypad3: case ZoneGrid::Keypad4: return 1;
    case ZoneGrid::Module1: return 2;
    case ZoneGrid::Module2: return 3;
    case ZoneGrid::Virtual: return 4;
    case ZoneGrid::Wireless: return 5;
    }
    return 0;
}

bool isKeypad(ZoneGrid g) { return gridKind(g) == 1; }
// Relies on the four keypad grids being consecutive in the enum: Keypad3 gives 2, which is
// compared with the keypad index in a zone's Module[0].
int keypadOf(ZoneGrid g) { return int(g) - int(ZoneGrid::Keypad1); }

} // namespace

// The id in upper-case hex, two digits for each byte: 02 1A 00 0F gives "021A000F". A zero first
// byte marks a free slot and gives an empty string, as does a slot outside the array, so callers
// test emptiness to learn whether a slot is in use.
QString wirelessId(const Main& m, int slot) {
    if (slot < 0 || slot >= 32) return {};
    const std::uint8_t* id = m.WirelessDevices[slot];
    if (id[0] == 0) return {};
    return QStringLiteral("%1%2%3%4")
        .arg(id[0], 2, 16, QLatin1Char('0'))
        .arg(id[1], 2, 16, QLatin1Char('0'))
        .arg(id[2], 2, 16, QLatin1Char('0'))
        .arg(id[3], 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Outputs use this count too: the loops and range checks on main_.Outputs in this code are bounded
// by it.
int zoneCount(int layout) { return layout < 2 ? 44 : 76; }
int wirelessSlots(int layout) { return layout < 2 ? 16 : 32; }
// Zone numbers up to this count belong to the on-board grid whatever their Module bytes say, so a
// change of AtzMode moves zones 7 to 12 in or out of that grid.
int onBoardZones(const Main& main) { return main.AtzMode == 2 ? 12 : 6; }
// A stored count other than 12 is read as 4.
int onBoardOutputs(const Main& main) { return main.OnBoardOutputCount == 12 ? 12 : 4; }

QString zoneTable(ZoneGrid grid) {
    static const char* const k[] = {"Table4", "Table10", "Table11", "Table12", "Table13",
                                    "Table14", "Table33", "Table19", "Table5"};
    return QString::fromLatin1(k[int(grid)]);
}

QString outputTable(OutputGrid grid) {
    static const char* const k[] = {"Table7", "Table22", "Table34", "Table6"};
    return QString::fromLatin1(k[int(grid)]);
}

// An empty result means that the grid has no such column, and shows(), applyColumns and
// zoneTypeChanged rely on that. The suffix keeps column names distinct between grids: Track on the
// second module is "Track~" and becomes "TrackT33", while the on-board name "TrackNo" has no mark
// and stays as it is.
QString zoneColumnName(ZoneGrid grid, ZoneColumn column) {
    // Per column: the names on the on-board, keypad, module 1, module 2, virtual and wireless
    // grids; "~" is the grid's suffix.
    struct Names {
        ZoneColumn column;
        const char* name[6];
    };
    static const Names kNames[] = {
        {ZoneColumn::Number, {"Zone Number", "Zone Number", "Number", "NumberT33", "Number", "Zone Number"}},
        {ZoneColumn::DeviceId, {"", "", "", "", "", "Device ID"}},
        {ZoneColumn::Channel, {"", "", "", "", "", "Ch.No."}},
        {ZoneColumn::Name, {"Zone Name", "Zone Name", "Name", "NameT33", "Name", "Zone Name"}},
        {ZoneColumn::TamperName, {"Tamper Name", "Tamper Name", "Tamper", "TamperT33", "", "Tamper Name"}},
        {ZoneColumn::Status, {"Status", "Status", "Status", "StatusT33", "Status", "Status"}},
        {ZoneColumn::Type, {"Zone Type", "Zone Type", "Type", "TypeT33", "Type", "Zone Type"}},
        {ZoneColumn::DelayMs, {"Delay, mS", "", "Delay", "DelayT33", "", ""}},
        {ZoneColumn::Force, {"Force", "Force", "Force", "ForceT33", "Force", "Force"}},
        {ZoneColumn::EntryDelay, {"Entry Delay, s", "Entry Delay, s", "Entry", "EntryT33", "Pulse", "Entry Delay, s"}},
        {ZoneColumn::Partition, {"Partition", "Partition", "Partition", "PartitionT33", "Partition", "RFPartition"}},
        {ZoneColumn::Part1, {"Partition1~", "Partition1~", "Partition1~", "Partition1~", "Partition1~", "Partition1~"}},
        {ZoneColumn::Part2, {"Partition2~", "Partition2~", "Partition2~", "Partition2~", "Partition2~", "Partition2~"}},
        {ZoneColumn::Part3, {"Partition3~", "Partition3~", "Partition3~", "Partition3~", "Partition3~", "Partition3~"}},
        {ZoneColumn::Part4, {"Partition4~", "Partition4~", "Partition4~", "Partition4~", "Partition4~", "Partition4~"}},
        {ZoneColumn::Shared, {"Shared~", "Shared~", "Shared~", "Shared~", "Shared~", "Shared~"}},
        {ZoneColumn::Track, {"TrackNo", "Track~", "Track~", "Track~", "", "Track~"}},
        {ZoneColumn::TamperTrack, {"TTrack~", "TTrack~", "TTrack~", "TTrack~", "", "TTrack~"}},
        {ZoneColumn::AlarmCount, {"AlarmCount~", "AlarmCount~", "AlarmCount~", "AlarmCount~", "AlarmCount~", "AlarmCount~"}},
        {ZoneColumn::ConfirmZone,
         {"ConfirmZoneId~", "ConfirmZone~", "ConfirmZoneId~", "ConfirmZoneId~", "ConfirmZone~", "ConfirmZoneId~"}},
        {ZoneColumn::ConfirmTimeout,
         {"ConfirmTimeout~", "ConfirmTimeout~", "ConfirmTimeout~", "ConfirmTimeout~", "ConfirmTimeout19", "ConfirmTimeout~"}},
        {ZoneColumn::TamperState, {"TamperState", "TamperState~", "TamperState~", "TamperState~", "", "TamperState~"}},
        {ZoneColumn::Circuit, {"ZoneTypeT4", "", "", "", "", ""}},
        {ZoneColumn::Selected, {"", "Selected", "", "", "Remove", ""}},
    };
    for (const Names& n : kNames)
        if (n.column == column) {
            QString name = QString::fromLatin1(n.name[gridKind(grid)]);
            return name.replace(QLatin1Char('~'), suffixOf(grid));
        }
    return {};
}

// The position in this list is the stored ZoneType. The types of layout 13 are appended, so the
// codes of the older types stay the same in each layout.
QStringList zoneTypeChoices(int layout) {
    QStringList l = morvik_tables::zoneTypeTexts();
    if (layout >= 13) l << texts::tool(249) << texts::tool(293) << texts::tool(294);
    return l;
}

// The list with ATZ stands for the stored circuit codes 3 and 4, the other one for 0 to 2. The
// lengths must stay different, because saveZoneOptions recognises the ATZ list by its two entries.
QStringList circuitChoices(bool atz) {
    if (atz) return {texts::field("type4_check"), texts::field("type5_check")};
    return {texts::field("type1_check"), texts::field("type2_check"), texts::field("type3_check")};
}

// ---- the column table ----

struct TalvaneTables::ColumnRow {
    ZoneColumn column;
    // A column is offered while fromLayout <= layout < belowLayout. The single Partition column
    // has 0 and 3 and so serves layouts 0 to 2; the four partition ticks start at 3 and take its
    // place.
    int fromLayout;
    int belowLayout;  // 0: no upper bound
    // Plain function pointers, so the lambdas in the table cannot capture anything: the record,
    // the environment and the grid all arrive as arguments. The index i is the zone number minus
    // 1.
    GridCell (*load)(const Main&, int i, const TableEnv&, ZoneGrid);
    // Stores the cell; may put a corrected text back into it.
    void (*save)(Main&, int i, const TableEnv&, ZoneGrid, GridCell&);
};

namespace {

using Env = TableEnv;

// A stored track outside 1 to 16, or one missing from env.tracks, is shown as the none text. The
// byte itself stays until the cell is changed, since an untouched cell is not saved.
QString trackText(int track, const Env& env) {
    const QString t = QString::number(track);
    return track >= 1 && track <= 16 && env.tracks.contains(t) ? t : env.noneText;
}

QStringList trackChoices(const Env& env) { return QStringList{env.noneText} + env.tracks; }

// A cell without a number from 1 to 16 stores 0, which trackText shows as the none text again.
void saveTrack(std::uint8_t& byte, const GridCell& c) {
    const auto v = number(c);
    byte = v && *v >= 1 && *v <= 16 ? std::uint8_t(*v) : 0;
}

bool circuitAtz(const Main& m) { return m.AtzMode == 2; }

} // namespace

const std::vector<TalvaneTables::ColumnRow>& TalvaneTables::columnRows() {
    using C = ZoneColumn;
    // saveZones runs the savers in this order. Type has to stay before EntryDelay and AlarmCount,
    // because those two read the ZoneType in the record to decide whether they apply, and must see
    // a type changed in the same save.
    static const std::vector<ColumnRow> k = {
        {C::Name, 0, 0,
         [](const Main& m, int i, const Env& e, ZoneGrid) { return text(deviceText(m.Zones[i].Name, 17, e.unicodeBase)); },
         [](Main& m, int i, const Env& e, ZoneGrid, GridCell& c) { saveDeviceText(m.Zones[i].Name, c.value.toString(), e.unicodeBase); }},
        {C::TamperName, 9, 0,
         [](const Main& m, int i, const Env& e, ZoneGrid) {
             return text(deviceText(m.Zones[i].TamperName, 17, e.unicodeBase));
         },
         [](Main& m, int i, const Env& e, ZoneGrid, GridCell& c) {
             saveDeviceText(m.Zones[i].TamperName, c.value.toString(), e.unicodeBase);
         }},
        {C::Status, 0, 0,
         [](const Main& m, int i, const Env& e, ZoneGrid g) {
             // From layout 11 the Flags byte is shared: bit 0 is this status and bit 1 the tamper
             // state. Before that any nonzero byte means on. A byte of 2 is therefore off in
             // layout 11 and on in layout 10.
             const bool on = e.layout >= 11 ? (m.Zones[i].Flags & 1) != 0 : m.Zones[i].Flags != 0;
             if (g == ZoneGrid::Virtual) return choice(on ? QStringLiteral("ON") : QStringLiteral("OFF"), on ? 0 : 1);
             return check(on);
         },
         [](Main& m, int i, const Env& e, ZoneGrid g, GridCell& c) {
             // On the virtual grid the status is a choice with ON at position 0, the reverse of a
             // flag's value, so position 0 is translated to true here.
             const bool on = g == ZoneGrid::Virtual ? choiceIndex(c, {QStringLiteral("ON"), QStringLiteral("OFF")}) == 0 : yes(c);
             std::uint8_t& f = m.Zones[i].Flags;
             // Setting bit 0 alone keeps the tamper state in bit 1; overwriting the byte would
             // clear it.
             if (e.layout >= 11) f = std::uint8_t(on ? (f | 1) : (f & ~1));
             else f = on ? 1 : 0;
         }},
        {C::Type, 0, 0,
         [](const Main& m, int i, const Env& e, ZoneGrid) {
             const QStringList types = zoneTypeChoices(e.layout);
             // A type the layout does not know is shown as the first entry. The stored byte is
             // kept until the user picks another type.
             const int t = m.Zones[i].ZoneType;
             return t < types.size() ? choice(types[t], t) : choice(types[0], 0);
         },
         [](Main& m, int i, const Env& e, ZoneGrid, GridCell& c) {
             const int t = choiceIndex(c, zoneTypeChoices(e.layout));
             if (t >= 0) m.Zones[i].ZoneType = std::uint8_t(t);
         }},
        {C::DelayMs, 0, 0,
         [](const Main& m, int i, const Env&, ZoneGrid) { return text(QString::number(std::int64_t(m.Zones[i].Delay) * 100)); },
         [](Main& m, int i, const Env&, ZoneGrid, GridCell& c) {
             const auto v = number(c);
             // The record counts in steps of 100 ms and the division drops the rest: 250 typed
             // stores 2, which the next load shows as 200. The range is tested after the division,
             // so the largest accepted number is about a hundred times INT32_MAX. Rejected text is
             // replaced by the stored delay, widened to 64 bits before it is multiplied.
             if (v && *v >= 0 && *v / 100 <= INT32_MAX) m.Zones[i].Delay = std::int32_t(*v / 100);
             else c = text(QString::number(std::int64_t(m.Zones[i].Delay) * 100));
         }},
        {C::Force, 0, 0, [](const Main& m, int i, const Env&, ZoneGrid) { return check(maskBit(m.ZoneForceMasks, i)); },
         [](Main& m, int i, const Env&, ZoneGrid, GridCell& c) { setMaskBit(m.ZoneForceMasks, i, yes(c)); }},
        {C::EntryDelay, 0, 0,
         [](const Main& m, int i, const Env& e, ZoneGrid) {
             const int t = m.Zones[i].ZoneType;
             return text(t < zoneTypeChoices(e.layout).size() && typeHasEntryDelay(t) ? QString::number(m.Zones[i].EntryDelay)
                                                                                    : morvik_tables::kNotApplicable);
         },
         [](Main& m, int i, const Env&, ZoneGrid g, GridCell& c) {
             TalvaneZoneRecord& z = m.Zones[i];
             // For another type the stored delay is left as it is, so the not-applicable text in
             // the cell never overwrites it and the old delay can be shown again when the type is
             // changed back.
             if (!typeHasEntryDelay(z.ZoneType)) return;
             const auto v = number(c);
             // A number out of range falls through to the branches below, which put a valid text
             // back into the cell; saveZones notices the difference and refreshes the grid.
             if (v && *v >= 0 && *v <= INT32_MAX) z.EntryDelay = std::int32_t(*v);
             else if (isKeypad(g) && c.value.toString() == morvik_tables::kNotApplicable) {
                 // A keypad zone made a delay zone without a delay gets the panel's 15 s.
                 z.EntryDelay = 15;
                 c = text(QStringLiteral("15"));
             } else {
                 c = text(QString::number(z.EntryDelay));
             }
         }},
        {C::Partition, 0, 3,
         [](const Main& m, int i, const Env& e, ZoneGrid) {
             // These layouts hold a partition index here, not a bit mask. From layout 3 the same
             // byte has one bit for each partition, handled by the four tick columns.
             const int p = m.Zones[i].Partitions == 1 ? 1 : 0;
             return choice(e.partitionNames.value(p), p);
         },
         [](Main& m, int i, const Env& e, ZoneGrid, GridCell& c) {
             // Saved by its index: the second partition is 1, the first 0.
             m.Zones[i].Partitions = choiceIndex(c, e.partitionNames) == 1 ? 1 : 0;
         }},
#define TALVANE_PART_COLUMN(n)                                                                                     \
    {C::Part##n, 3, 0,                                                                                             \
     [](const Main& m, int i, const Env&, ZoneGrid) { return check((m.Zones[i].Partitions >> (n - 1)) & 1); },     \
     [](Main& m, int i, const Env&, ZoneGrid, GridCell& c) {                                                       \
         std::uint8_t& p = m.Zones[i].Partitions;                                                                  \
         p = std::uint8_t(yes(c) ? (p | (1u << (n - 1))) : (p & ~(1u << (n - 1))));                                \
     }}
        TALVANE_PART_COLUMN(1),
        TALVANE_PART_COLUMN(2),
        TALVANE_PART_COLUMN(3),
        TALVANE_PART_COLUMN(4),
#undef TALVANE_PART_COLUMN
        {C::Shared, 6, 0, [](const Main& m, int i, const Env&, ZoneGrid) { return check(maskBit(m.ZoneSharedMasks, i)); },
         [](Main& m, int i, const Env&, ZoneGrid, GridCell& c) { setMaskBit(m.ZoneSharedMasks, i, yes(c)); }},
        {C::Track, 7, 0,
         [](const Main& m, int i, const Env& e, ZoneGrid) {
             // The code is the position in the choice list, not the track number. With tracks 1
             // and 3, a stored 3 has the text "3" and code 2. The saver therefore reads the text.
             const QString t = trackText(m.AlarmVoiceTracks[i], e);
             return choice(t, int(trackChoices(e).indexOf(t)));
         },
         [](Main& m, int i, const Env&, ZoneGrid, GridCell& c) { saveTrack(m.AlarmVoiceTracks[i], c); }},
        {C::TamperTrack, 14, 0,
         [](const Main& m, int i, const Env& e, ZoneGrid) {
             const QString t = trackText(m.TamperVoiceTracks[i], e);
             return choice(t, int(trackChoices(e).indexOf(t)));
         },
         [](Main& m, int i, const Env&, ZoneGrid, GridCell& c) { saveTrack(m.TamperVoiceTracks[i], c); }},
        {C::AlarmCount, 13, 0,
         [](const Main& m, int i, const Env&, ZoneGrid) {
             const TalvaneZoneRecord& z = m.Zones[i];
             return text(typeHasAlarmCount(z.ZoneType) ? QString::number(z.AlarmCount) : morvik_tables::kNotApplicable);
         },
         [](Main& m, int i, const Env&, ZoneGrid, GridCell& c) {
             TalvaneZoneRecord& z = m.Zones[i];
             if (!typeHasAlarmCount(z.ZoneType)) return;
             const auto v = number(c);
             // Unlike the delays, bad input is not undone but brought into range: 300 becomes 255,
             // a negative number or other text becomes 0. The cell is then rewritten so that it
             // shows what was stored.
             z.AlarmCount = !v || *v < 0 ? 0 : std::uint8_t(std::min<std::int64_t>(*v, 255));
             c = text(QString::number(z.AlarmCount));
         }},
        {C::ConfirmZone, 11, 0,
         [](const Main& m, int i, const Env& e, ZoneGrid) {
             // In a confirmation pair byte 1 is the number of the confirming zone, with 0 for
             // none, and byte 0 is the time-out. A number beyond the layout's zones shows as none
             // without changing the byte.
             const int z = m.ZoneConfirmation[i][1];
             if (z < 1 || z > zoneCount(e.layout)) return choice(e.noneText, 0);
             return choice(QStringLiteral("Z%1").arg(z), z);
         },
         [](Main& m, int i, const Env& e, ZoneGrid, GridCell& c) {
             // Taken from the text, not the code, so the result does not depend on how the grid
             // fills the code after an edit. Text that is not a zone stores 0 and the cell goes
             // back to the none entry.
             const auto z = afterLetter(c.value.toString(), QLatin1Char('Z'));
             m.ZoneConfirmation[i][1] = z ? std::uint8_t(*z) : 0;
             if (!z || *z == 0) c = choice(e.noneText, 0);
         }},
        {C::ConfirmTimeout, 11, 0,
         [](const Main& m, int i, const Env&, ZoneGrid) { return text(QString::number(m.ZoneConfirmation[i][0])); },
         [](Main& m, int i, const Env&, ZoneGrid, GridCell& c) {
             const auto v = number(c);
             // Values above 255 are refused rather than clamped, because the time-out is one byte;
             // the cell then shows the stored value again.
             if (v && *v >= 0 && *v <= 255) m.ZoneConfirmation[i][0] = std::uint8_t(*v);
             else c = text(QString::number(m.ZoneConfirmation[i][0]));
         }},
        {C::TamperState, 11, 0, [](const Main& m, int i, const Env&, ZoneGrid) { return check((m.Zones[i].Flags >> 1) & 1); },
         [](Main& m, int i, const Env&, ZoneGrid, GridCell& c) {
             std::uint8_t& f = m.Zones[i].Flags;
             // Bit 1 alone changes here, so the zone's on state in bit 0 survives.
             f = std::uint8_t(yes(c) ? (f | 2) : (f & ~2));
         }},
        {C::Circuit, 13, 0,
         [](const Main& m, int i, const Env&, ZoneGrid) {
             const bool atz = circuitAtz(m);
             const QStringList l = circuitChoices(atz);
             // With ATZ the stored codes start at 3: a stored 4 becomes position 1. A code left
             // from the other mode falls outside the list, for example a stored 1 gives -2, and
             // the first entry is shown instead.
             const int code = int(m.Zones[i].CircuitType) - (atz ? 3 : 0);
             return code >= 0 && code < l.size() ? choice(l[code], code) : choice(l[0], 0);
         },
         [](Main& m, int i, const Env&, ZoneGrid, GridCell& c) {
             const bool atz = circuitAtz(m);
             const int code = choiceIndex(c, circuitChoices(atz));
             // Adds the same offset the loader took off, so AtzMode must not change between
             // showing the grid and saving it. ATZmode_SelectedTalvane saves before it switches
             // the mode for this reason.
             if (code >= 0) m.Zones[i].CircuitType = std::uint8_t(code + (atz ? 3 : 0));
         }},
    };
    return k;
}

TalvaneTables::TalvaneTables(Main& main, TalvaneTableGrids& grids, std::function<TableEnv()> env)
    : main_(main), grids_(grids), envFn_(std::move(env)) {}

void TalvaneTables::log(const QString& text) const {
    if (env_.log) env_.log(text);
}

// Two conditions must hold: the grid has a name for the column, and the layout lies in the
// column's range. Loader and saver both ask here, so a hidden column is neither filled nor stored.
bool TalvaneTables::shows(const ColumnRow& c, ZoneGrid grid) const {
    if (zoneColumnName(grid, c.column).isEmpty()) return false;
    return env_.layout >= c.fromLayout && (c.belowLayout == 0 || env_.layout < c.belowLayout);
}

// Decides which grid a zone belongs to from its number and its Module bytes: byte 0 is an index
// (keypad, module input or wireless slot), byte 1 the owner and byte 2 the kind. A record whose
// kind matches no grid is free and shown nowhere. logBounds is set by loadZones alone, so that
// plain queries do not repeat its messages.
bool TalvaneTables::inGrid(ZoneGrid grid, int zone, bool logBounds) const {
    const int i = zone - 1;
    if (i < 0 || i >= zoneCount(env_.layout)) return false;
    const int onBoard = onBoardZones(main_);
    if (grid == ZoneGrid::OnBoard) return zone <= onBoard;
    // The number decides before the Module bytes are looked at, so an on-board zone cannot appear
    // a second time in another grid.
    if (zone <= onBoard) return false;
    const TalvaneZoneRecord& z = main_.Zones[i];
    const std::uint8_t index = z.Module[0], owner = z.Module[1], kind = z.Module[2];
    auto outOfRange = [&](const char* what) {
        if (logBounds) log(QStringLiteral("Talvane zone %1: %2 %3 out of range, shown as free").arg(zone).arg(QLatin1String(what)).arg(index));
        return false;
    };
    switch (gridKind(grid)) {
    case 1:
        if (kind != KindKeypad) return false;
        // All four keypad grids meet the same bad record when they are loaded; reporting it for
        // Keypad1 alone gives one message instead of four.
        if (index >= kKeypads) return grid == ZoneGrid::Keypad1 ? outOfRange("keypad index") : false;
        return index == keypadOf(grid);
    case 2:
    case 3: {
        if (kind != KindModule) return false;
        const bool first = grid == ZoneGrid::Module1;
        if (index >= kModuleInputs) return first ? outOfRange("module input") : false;
        // Before layout 3 the owner byte is not consulted: each module input is listed under the
        // first module and the second module's grid stays empty.
        if (env_.layout < 3) return first;
        if (owner != kModule1Owner && owner != kModule2Owner) {
            if (first && logBounds) log(QStringLiteral("Talvane zone %1: module owner %2 out of range, shown as free").arg(zone).arg(owner));
            return false;
        }
        return owner == (first ? kModule1Owner : kModule2Owner);
    }
    case 4: return kind == KindVirtual;
    case 5:
        if (kind != KindWireless) return false;
        // The slot range is checked against the layout first. After that an empty id, meaning that
        // no device is registered in the slot, keeps the zone out of the grid as well.
        if (index >= wirelessSlots(env_.layout)) return outOfRange("wireless record");
        return !wirelessId(main_, index).isEmpty();
    }
    return false;
}

// Uses the layout already in env_ and returns the zone numbers in rising order.
std::vector<int> TalvaneTables::zonesOf(ZoneGrid grid) const {
    std::vector<int> out;
    for (int zone = 1; zone <= zoneCount(env_.layout); ++zone)
        if (inGrid(grid, zone, false)) out.push_back(zone);
    return out;
}

// Expects a zone that inGrid accepted for this grid; the record index and, for wireless zones, the
// slot are used without further checks.
GridRow TalvaneTables::zoneRow(ZoneGrid grid, int zone) const {
    GridRow row;
    const int i = zone - 1;
    row[zoneColumnName(grid, ZoneColumn::Number)] = text(QStringLiteral("Z%1").arg(zone));
    if (grid == ZoneGrid::Wireless) {
        const int slot = main_.Zones[i].Module[0];
        row[zoneColumnName(grid, ZoneColumn::DeviceId)] = text(wirelessId(main_, slot));
        row[zoneColumnName(grid, ZoneColumn::Channel)] = text(QString::number(slot + 1));
    }
    for (const ColumnRow& c : columnRows()) {
        if (!shows(c, grid)) continue;
        // A loader that throws costs one cell, not the row. The saver skips columns the row lacks,
        // so the bytes behind that cell stay untouched.
        try {
            row[zoneColumnName(grid, c.column)] = c.load(main_, i, env_, grid);
        } catch (const std::exception& e) {
            log(QStringLiteral("Talvane zone %1: %2").arg(zone).arg(QString::fromUtf8(e.what())));
        }
    }
    // The selection tick is no part of the record and has no entry in columnRows, so saveZones
    // never stores it; the delete functions read it from the grid.
    if (const QString sel = zoneColumnName(grid, ZoneColumn::Selected); !sel.isEmpty()) row[sel] = check(false);
    return row;
}

void TalvaneTables::applyColumns(ZoneGrid grid) const {
    const QString table = zoneTable(grid);
    for (const ColumnRow& c : columnRows()) {
        const QString name = zoneColumnName(grid, c.column);
        // A column the grid has but the layout lacks is hidden explicitly. Without this it could
        // stay visible after a configuration of another layout was shown.
        if (!name.isEmpty()) grids_.setColumnShown(table, name, shows(c, grid));
    }
    // The zone records hold no STAY byte: the column is not the Talvane's.
    for (const char* stay : {"STAY", "Stay", "StayT33"}) grids_.setColumnShown(table, QString::fromLatin1(stay), false);
    grids_.setChoices(table, zoneColumnName(grid, ZoneColumn::Type), zoneTypeChoices(env_.layout));
    grids_.setChoices(table, zoneColumnName(grid, ZoneColumn::Partition), env_.partitionNames);
    if (grid == ZoneGrid::Virtual) grids_.setChoices(table, zoneColumnName(grid, ZoneColumn::Status), {QStringLiteral("ON"), QStringLiteral("OFF")});
    for (ZoneColumn c : {ZoneColumn::Track, ZoneColumn::TamperTrack})
        if (const QString name = zoneColumnName(grid, c); !name.isEmpty()) grids_.setChoices(table, name, trackChoices(env_));
    // The none entry comes first and the zones follow without gaps, so a position in this list
    // equals the zone number, which is the code the ConfirmZone loader puts into its cell.
    QStringList confirm{env_.noneText};
    for (int z = 1; z <= zoneCount(env_.layout); ++z) confirm << QStringLiteral("Z%1").arg(z);
    grids_.setChoices(table, zoneColumnName(grid, ZoneColumn::ConfirmZone), confirm);
    if (grid == ZoneGrid::OnBoard)
        grids_.setChoices(table, zoneColumnName(grid, ZoneColumn::Circuit), circuitChoices(main_.AtzMode == 2));
}

void TalvaneTables::loadZones(ZoneGrid grid) {
    // Refreshed before anything else, because applyColumns, inGrid and the column loaders all work
    // with env_.
    env_ = envFn_();
    applyColumns(grid);
    std::vector<GridRow> rows;
    for (int zone = 1; zone <= zoneCount(env_.layout); ++zone) {
        if (!inGrid(grid, zone, true)) continue;
        try {
            rows.push_back(zoneRow(grid, zone));
        } catch (const std::exception& e) {
            log(QStringLiteral("Talvane zone %1: %2").arg(zone).arg(QString::fromUtf8(e.what())));
        }
    }
    grids_.setRows(zoneTable(grid), rows);
    // Taken after setRows, since the comparison must start from what the grid gives back, which
    // may differ in form from the rows handed to it.
    remember(zoneTable(grid), zoneColumnName(grid, ZoneColumn::Number), QLatin1Char('Z'));
}

// Rows are kept by the number after their letter, not by their position, so a grid that returns
// them in another order is still compared row by row correctly. A row without a readable number is
// left out.
void TalvaneTables::remember(const QString& table, const QString& numberColumn, QChar letter) {
    // What the grid holds, as it holds it: the saver compares the cells with these.
    QHash<int, GridRow>& shown = shown_[table];
    shown.clear();
    for (const GridRow& row : grids_.rows(table))
        if (const auto n = afterLetter(row.value(numberColumn).value.toString(), letter)) shown.insert(*n, row);
}

// Writes changed cells straight into MAIN. The row's zone number picks the record, and the Module
// bytes are not checked again, so callers that reassign zones must take stale rows out of the grid
// or accept that their cells are stored.
void TalvaneTables::saveZones(ZoneGrid grid) {
    env_ = envFn_();
    const QString table = zoneTable(grid);
    std::vector<GridRow> rows = grids_.rows(table);
    const QHash<int, GridRow>& shown = shown_[table];
    const QString numberColumn = zoneColumnName(grid, ZoneColumn::Number);
    const QString typeColumn = zoneColumnName(grid, ZoneColumn::Type);
    bool refilled = false;
    for (GridRow& row : rows) {
        const auto zone = afterLetter(row.value(numberColumn).value.toString(), QLatin1Char('Z'));
        if (!zone || *zone < 1 || *zone > zoneCount(env_.layout)) continue;
        const int i = *zone - 1;
        // A zone that was not remembered gives an empty row, and each column present then counts
        // as changed and is stored.
        const GridRow before = shown.value(*zone);
        auto changed = [&](const QString& column) { return !before.contains(column) || !(row.value(column) == before.value(column)); };
        const bool typeChanged = changed(typeColumn);
        bool partsChanged = false;
        for (const ColumnRow& c : columnRows()) {
            if (!shows(c, grid)) continue;
            const QString name = zoneColumnName(grid, c.column);
            if (!row.contains(name)) continue;
            const bool dependsOnType = c.column == ZoneColumn::EntryDelay || c.column == ZoneColumn::AlarmCount;
            // A new type can make an untouched cell matter. If a keypad zone goes from type 0 to
            // the delay type while its delay cell still shows the not-applicable text, the delay
            // saver has to run all the same, and it stores 15.
            if (!changed(name) && !(dependsOnType && typeChanged)) continue;
            // The saver works on a copy. If it corrects the text, the copy differs from the row
            // and replaces the cell, and the grid is refilled once after the loop.
            GridCell cell = row.value(name);
            c.save(main_, i, env_, grid, cell);
            if (!(cell == row.value(name))) {
                row[name] = cell;
                refilled = true;
            }
            if (c.column >= ZoneColumn::Part1 && c.column <= ZoneColumn::Part4) partsChanged = true;
        }
        // A zone left in no partition is in the first.
        if (partsChanged && env_.layout >= 3 && (main_.Zones[i].Partitions & 0x0F) == 0) {
            main_.Zones[i].Partitions |= 1;
            row[zoneColumnName(grid, ZoneColumn::Part1)] = check(true);
            refilled = true;
        }
    }
    // The grid is refilled only when a cell was corrected. The remembered rows are renewed in any
    // case, so the next save starts from the present state.
    if (refilled) grids_.setRows(table, rows);
    remember(table, numberColumn, QLatin1Char('Z'));
}

// Adjusts the cells that depend on the type as soon as the user picks one. MAIN is read but not
// written here; the record changes with the next save. The argument r is a row position in the
// grid, not a zone number.
void TalvaneTables::zoneTypeChanged(ZoneGrid grid, int r) {
    env_ = envFn_();
    const QString table = zoneTable(grid);
    const std::vector<GridRow> rows = grids_.rows(table);
    if (r < 0 || r >= int(rows.size())) return;
    const GridRow& row = rows[std::size_t(r)];
    const auto zone = afterLetter(row.value(zoneColumnName(grid, ZoneColumn::Number)).value.toString(), QLatin1Char('Z'));
    if (!zone || *zone < 1 || *zone > zoneCount(env_.layout)) return;
    const TalvaneZoneRecord& z = main_.Zones[*zone - 1];
    const int type = choiceIndex(row.value(zoneColumnName(grid, ZoneColumn::Type)), zoneTypeChoices(env_.layout));
    const QString na = morvik_tables::kNotApplicable;
    // A cell the type has shows what was typed there, or MAIN's value when it showed "--".
    auto follow = [&](const QString& column, bool applies, const QString& stored) {
        if (column.isEmpty() || !row.contains(column)) return;
        const QString now = row.value(column).value.toString();
        // With a stored delay of 20, a change from type 0 to the delay type turns the
        // not-applicable text into "20". A number already typed stays, and a type without a delay
        // brings the not-applicable text back.
        const QString want = !applies ? na : now == na ? stored : now;
        if (want != now) grids_.setCell(table, r, column, text(want));
    };
    follow(zoneColumnName(grid, ZoneColumn::EntryDelay), typeHasEntryDelay(type), QString::number(z.EntryDelay));
    if (env_.layout >= 13)
        follow(zoneColumnName(grid, ZoneColumn::AlarmCount), typeHasAlarmCount(type), QString::number(z.AlarmCount));
}

// ---- voice tracks ----

namespace {
// The grids that have track columns. The virtual grid is absent because both of its track column
// names are empty.
constexpr ZoneGrid kTrackGrids[] = {ZoneGrid::OnBoard, ZoneGrid::Wireless, ZoneGrid::Module1, ZoneGrid::Module2,
                                    ZoneGrid::Keypad1, ZoneGrid::Keypad2, ZoneGrid::Keypad3, ZoneGrid::Keypad4};
} // namespace

void TalvaneTables::setTrackChoices(const QStringList& numbers) {
    env_ = envFn_();
    // Replaces the list in this copy of the environment alone. The next load or save asks envFn_
    // again, so its source must supply the new numbers by then. Cells already showing a track are
    // not changed; clearTrack does that.
    env_.tracks = numbers;
    for (ZoneGrid g : kTrackGrids)
        for (ZoneColumn c : {ZoneColumn::Track, ZoneColumn::TamperTrack})
            grids_.setChoices(zoneTable(g), zoneColumnName(g, c), trackChoices(env_));
}

// Changes the cells and leaves MAIN alone. As the remembered rows still hold the old track, the
// next save sees a difference and stores 0.
void TalvaneTables::clearTrack(const QString& number) {
    env_ = envFn_();
    for (ZoneGrid g : kTrackGrids) {
        const QString table = zoneTable(g);
        const std::vector<GridRow> rows = grids_.rows(table);
        for (int r = 0; r < int(rows.size()); ++r)
            for (ZoneColumn c : {ZoneColumn::Track, ZoneColumn::TamperTrack}) {
                const QString column = zoneColumnName(g, c);
                if (rows[std::size_t(r)].value(column).value.toString() == number)
                    grids_.setCell(table, r, column, choice(env_.noneText, 0));
            }
    }
}

// Reads the grids rather than MAIN, so choices that are not saved yet count too. The numbers come
// in grid order, not sorted, and a zone using the track in both columns is listed once.
std::vector<int> TalvaneTables::zonesUsingTrack(const QString& number) const {
    std::vector<int> zones;
    for (ZoneGrid g : kTrackGrids)
        for (const GridRow& row : grids_.rows(zoneTable(g))) {
            const bool uses = row.value(zoneColumnName(g, ZoneColumn::Track)).value.toString() == number ||
                              row.value(zoneColumnName(g, ZoneColumn::TamperTrack)).value.toString() == number;
            const auto zone = afterLetter(row.value(zoneColumnName(g, ZoneColumn::Number)).value.toString(), QLatin1Char('Z'));
            if (uses && zone) zones.push_back(*zone);
        }
    return zones;
}

// ---- the sections ----

void TalvaneTables::SecTalvane_ZonesOnBoard() { loadZones(ZoneGrid::OnBoard); }
void TalvaneTables::SecTalvane_ZonesOnBoardSAVE() { saveZones(ZoneGrid::OnBoard); }
void TalvaneTables::SecTalvane_ZonesBelvun() {
    // The two modules are separate grids that share one kind byte; they are loaded and saved
    // together so that both follow a change of owner.
    loadZones(ZoneGrid::Module1);
    loadZones(ZoneGrid::Module2);
}
void TalvaneTables::SecTalvane_ZonesBelvunSAVE() {
    saveZones(ZoneGrid::Module1);
    saveZones(ZoneGrid::Module2);
}
void TalvaneTables::SecTalvane_ZonesKeyboards() {
    for (ZoneGrid g : {ZoneGrid::Keypad1, ZoneGrid::Keypad2, ZoneGrid::Keypad3, ZoneGrid::Keypad4}) loadZones(g);
}
void TalvaneTables::SecTalvane_ZonesKeyboardsSAVE() {
    for (ZoneGrid g : {ZoneGrid::Keypad1, ZoneGrid::Keypad2, ZoneGrid::Keypad3, ZoneGrid::Keypad4}) saveZones(g);
}
void TalvaneTables::SecTalvane_ZonesVirtual() { loadZones(ZoneGrid::Virtual); }
void TalvaneTables::SecTalvane_ZonesVirtualSAVE() { saveZones(ZoneGrid::Virtual); }
void TalvaneTables::SecTalvane_ZonesWireless() { loadZones(ZoneGrid::Wireless); }
void TalvaneTables::SecTalvane_ZonesWirelessSAVE() { saveZones(ZoneGrid::Wireless); }
void TalvaneTables::SecTalvane_OutputsOnBoard() { loadOutputs(OutputGrid::OnBoard); }
void TalvaneTables::SecTalvane_OutputsOnBoardSAVE() { saveOutputs(OutputGrid::OnBoard); }
void TalvaneTables::SecTalvane_OutputsBelvun() {
    loadOutputs(OutputGrid::Module1);
    loadOutputs(OutputGrid::Module2);
}
void TalvaneTables::SecTalvane_OutputsBelvunSAVE() {
    saveOutputs(OutputGrid::Module1);
    saveOutputs(OutputGrid::Module2);
}
void TalvaneTables::SecTalvane_OutputsWireless() { loadOutputs(OutputGrid::Wireless); }
void TalvaneTables::SecTalvane_OutputsWirelessSAVE() { saveOutputs(OutputGrid::Wireless); }

bool TalvaneTables::runSection(const QString& name) {
    // Maps a section's name to its method, built on the first call. The two wireless names lead to
    // functions that do more than one grid. A name that is not listed gives a null pointer and the
    // result false, so the caller can tell that nothing ran.
    static const QHash<QString, void (TalvaneTables::*)()> kSections = {
        {QStringLiteral("SecTalvane_ZonesOnBoard"), &TalvaneTables::SecTalvane_ZonesOnBoard},
        {QStringLiteral("SecTalvane_ZonesOnBoardSAVE"), &TalvaneTables::SecTalvane_ZonesOnBoardSAVE},
        {QStringLiteral("SecTalvane_ZonesBelvun"), &TalvaneTables::SecTalvane_ZonesBelvun},
        {QStringLiteral("SecTalvane_ZonesBelvunSAVE"), &TalvaneTables::SecTalvane_ZonesBelvunSAVE},
        {QStringLiteral("SecTalvane_ZonesKeyboards"), &TalvaneTables::SecTalvane_ZonesKeyboards},
        {QStringLiteral("SecTalvane_ZonesKeyboardsSAVE"), &TalvaneTables::SecTalvane_ZonesKeyboardsSAVE},
        {QStringLiteral("SecTalvane_ZonesVirtual"), &TalvaneTables::SecTalvane_ZonesVirtual},
        {QStringLiteral("SecTalvane_ZonesVirtualSAVE"), &TalvaneTables::SecTalvane_ZonesVirtualSAVE},
        {QStringLiteral("SecTalvane_ZonesWireless"), &TalvaneTables::SecTalvane_ZonesWireless},
        {QStringLiteral("SecTalvane_ZonesWirelessSAVE"), &TalvaneTables::SecTalvane_ZonesWirelessSAVE},
        {QStringLiteral("SecTalvane_OutputsOnBoard"), &TalvaneTables::SecTalvane_OutputsOnBoard},
        {QStringLiteral("SecTalvane_OutputsOnBoardSAVE"), &TalvaneTables::SecTalvane_OutputsOnBoardSAVE},
        {QStringLiteral("SecTalvane_OutputsBelvun"), &TalvaneTables::SecTalvane_OutputsBelvun},
        {QStringLiteral("SecTalvane_OutputsBelvunSAVE"), &TalvaneTables::SecTalvane_OutputsBelvunSAVE},
        {QStringLiteral("SecTalvane_OutputsWireless"), &TalvaneTables::SecTalvane_OutputsWireless},
        {QStringLiteral("SecTalvane_OutputsWirelessSAVE"), &TalvaneTables::SecTalvane_OutputsWirelessSAVE},
        {QStringLiteral("SecTalvane_Wireless"), &TalvaneTables::RFtablesRefreshTalvane},
        {QStringLiteral("SecTalvane_WirelessSAVE"), &TalvaneTables::SaveRFinfoTalvane},
    };
    const auto fn = kSections.value(name);
    if (!fn) return false;
    (this->*fn)();
    return true;
}

// ---- outputs ----

namespace {

struct OutputColumns {
    const char* number;
    const char* name;
    const char* state;
    const char* enabled;
};

OutputColumns outputColumns(OutputGrid g) {
    switch (g) {
    case OutputGrid::OnBoard: return {"Output Number", "Output Name", "Status", "EnabledT7"};
    case OutputGrid::Module1: return {"OutputNo", "OutputName", "Status", "EnabledT22"};
    case OutputGrid::Module2: return {"OutputNoT34", "OutputNameT34", "StatusT34", "EnabledT34"};
    case OutputGrid::Wireless: return {"Output Number", "Output Name", "Status", "EnabledT6"};
    }
    return {};
}

const QStringList& stateChoices() {
    static const QStringList k = {QStringLiteral("ON"), QStringLiteral("OFF")};
    return k;
}

// The one InitialState value shown as OFF; any other value is shown as ON.
constexpr std::uint8_t kStateOff = 8;

} // namespace

// Follows the same scheme as inGrid, with the on-board outputs decided by their number and the
// rest by the Module bytes, but reports nothing when an index is out of range. Such an output
// simply appears in no grid.
bool TalvaneTables::inOutputGrid(OutputGrid grid, int output) const {
    const int i = output - 1;
    if (i < 0 || i >= zoneCount(env_.layout)) return false;
    const int onBoard = onBoardOutputs(main_);
    if (grid == OutputGrid::OnBoard) return output <= onBoard;
    if (output <= onBoard) return false;
    const TalvaneOutputRecord& o = main_.Outputs[i];
    const std::uint8_t index = o.Module[0], owner = o.Module[1], kind = o.Module[2];
    switch (grid) {
    case OutputGrid::OnBoard: return false;
    case OutputGrid::Module1:
    case OutputGrid::Module2:
        if (kind != KindModule || index >= kModuleInputs) return false;
        // As with zones, the owner byte has no say before layout 3 and the first module takes each
        // output of the module kind.
        if (env_.layout < 3) return grid == OutputGrid::Module1;
        return owner == (grid == OutputGrid::Module1 ? kModule1Owner : kModule2Owner);
    case OutputGrid::Wireless:
        return kind == KindWireless && index < wirelessSlots(env_.layout) && !wirelessId(main_, index).isEmpty();
    }
    return false;
}

std::vector<int> TalvaneTables::outputsOf(OutputGrid grid) const {
    std::vector<int> out;
    for (int o = 1; o <= zoneCount(env_.layout); ++o)
        if (inOutputGrid(grid, o)) out.push_back(o);
    return out;
}

void TalvaneTables::applyOutputColumns(OutputGrid grid) const {
    const QString table = outputTable(grid);
    const OutputColumns c = outputColumns(grid);
    grids_.setChoices(table, QString::fromLatin1(c.state), stateChoices());
    // The enabled flag exists from layout 13; outputRow and saveOutputs use the same limit, so the
    // three must change together.
    grids_.setColumnShown(table, QString::fromLatin1(c.enabled), env_.layout >= 13);
    if (grid == OutputGrid::OnBoard) grids_.setColumnShown(table, QStringLiteral("Armed ON"), false);
    if (grid == OutputGrid::Wireless) {
        grids_.setColumnShown(table, QStringLiteral("Type"), false);
        grids_.setColumnShown(table, QStringLiteral("Channel No."), true);
    }
}

// Expects a number from outputsOf, which has already checked the range and, for wireless outputs,
// the slot. The channel number shown is the slot plus 1.
GridRow TalvaneTables::outputRow(OutputGrid grid, int output) const {
    const TalvaneOutputRecord& o = main_.Outputs[output - 1];
    const OutputColumns c = outputColumns(grid);
    GridRow row;
    row[QString::fromLatin1(c.number)] = text(QStringLiteral("C%1").arg(output));
    row[QString::fromLatin1(c.name)] = text(deviceText(o.Name, 17, env_.unicodeBase));
    const int off = o.InitialState == kStateOff ? 1 : 0;
    row[QString::fromLatin1(c.state)] = choice(stateChoices()[off], off);
    if (env_.layout >= 13) row[QString::fromLatin1(c.enabled)] = check(o.Flag != 0);
    if (grid == OutputGrid::Wireless) {
        row[QStringLiteral("Device ID")] = text(wirelessId(main_, o.Module[0]));
        row[QStringLiteral("Channel No.")] = text(QString::number(o.Module[0] + 1));
    }
    return row;
}

void TalvaneTables::loadOutputs(OutputGrid grid) {
    env_ = envFn_();
    applyOutputColumns(grid);
    std::vector<GridRow> rows;
    for (int o : outputsOf(grid)) rows.push_back(outputRow(grid, o));
    grids_.setRows(outputTable(grid), rows);
    remember(outputTable(grid), QString::fromLatin1(outputColumns(grid).number), QLatin1Char('C'));
}

void TalvaneTables::saveOutputs(OutputGrid grid) {
    env_ = envFn_();
    const QString table = outputTable(grid);
    const OutputColumns c = outputColumns(grid);
    const QString numberColumn = QString::fromLatin1(c.number), nameColumn = QString::fromLatin1(c.name),
                  stateColumn = QString::fromLatin1(c.state), enabledColumn = QString::fromLatin1(c.enabled);
    std::vector<GridRow> rows = grids_.rows(table);
    const QHash<int, GridRow>& shown = shown_[table];
    for (const GridRow& row : rows) {
        const auto output = afterLetter(row.value(numberColumn).value.toString(), QLatin1Char('C'));
        if (!output || *output < 1 || *output > zoneCount(env_.layout)) continue;
        TalvaneOutputRecord& o = main_.Outputs[*output - 1];
        const GridRow before = shown.value(*output);
        // A column missing from the row is not a change here, so nothing is read from a cell that
        // does not exist. A column present but not remembered does count as one.
        auto changed = [&](const QString& col) { return row.contains(col) && (!before.contains(col) || !(row.value(col) == before.value(col))); };
        if (changed(nameColumn)) saveDeviceText(o.Name, row.value(nameColumn).value.toString(), env_.unicodeBase);
        if (changed(stateColumn)) {
            // ON is stored as 0 only when the record was OFF. Another value that was already shown
            // as ON, say 3, stays 3 even if the cell counts as changed, because the list cannot
            // tell such values apart.
            const int off = choiceIndex(row.value(stateColumn), stateChoices());
            if (off == 1) o.InitialState = kStateOff;
            else if (off == 0 && o.InitialState == kStateOff) o.InitialState = 0;
        }
        if (env_.layout >= 13 && changed(enabledColumn)) o.Flag = yes(row.value(enabledColumn)) ? 1 : 0;
    }
    remember(table, numberColumn, QLatin1Char('C'));
}

// ---- Belvun modules ----

QStringList TalvaneTables::moduleEntries(bool outputs, int module) const {
    // Module 0 is the first module and any other number the second. The entries come from MAIN and
    // the layout in env_, not from the grid, so they are right even when the grid was never
    // filled.
    QStringList list;
    if (outputs) {
        for (int o : outputsOf(module == 0 ? OutputGrid::Module1 : OutputGrid::Module2)) list << QStringLiteral("C%1").arg(o);
    } else {
        for (int z : zonesOf(module == 0 ? ZoneGrid::Module1 : ZoneGrid::Module2)) list << QStringLiteral("Z%1").arg(z);
    }
    return list;
}

// Lists the module inputs that no record uses, by input number. The letter only tells inputs from
// outputs: "Z3" means input index 2, not zone 3. An index used by some zone of the module is left
// out.
QStringList TalvaneTables::moduleInactiveInputs(bool outputs, int module) const {
    std::array<bool, kModuleInputs> used{};
    for (const QString& e : moduleEntries(outputs, module)) {
        const int n = e.mid(1).toInt();
        const std::uint8_t index = outputs ? main_.Outputs[n - 1].Module[0] : main_.Zones[n - 1].Module[0];
        if (index < kModuleInputs) used[index] = true;
    }
    QStringList list;
    for (int input = 0; input < kModuleInputs; ++input)
        if (!used[std::size_t(input)]) list << QStringLiteral("%1%2").arg(outputs ? 'C' : 'Z').arg(input + 1);
    return list;
}

int TalvaneTables::removeModuleEntry(bool outputs, int module, const QString& entry) {
    if (!moduleEntries(outputs, module).contains(entry)) return 0;
    const int n = entry.mid(1).toInt();
    // Saved before the record is freed, because the load below rebuilds both module grids from
    // MAIN and would otherwise drop what was typed in them.
    outputs ? SecTalvane_OutputsBelvunSAVE() : SecTalvane_ZonesBelvunSAVE();
    std::uint8_t* m = outputs ? main_.Outputs[n - 1].Module : main_.Zones[n - 1].Module;
    // Index and kind are set to free while the owner byte stays. The kind is what inGrid and the
    // search for a free record look at, so the owner has no effect until restoreModuleInput writes
    // it anew.
    m[0] = kFree;
    m[2] = kFree;
    outputs ? SecTalvane_OutputsBelvun() : SecTalvane_ZonesBelvun();
    return 1;
}

int TalvaneTables::removeModuleEntries(bool outputs, int module) {
    // Collected before the first record is freed, since a freed record no longer belongs to the
    // module and would be missing from a later query. One save and one load then serve the whole
    // set.
    const QStringList entries = moduleEntries(outputs, module);
    if (entries.isEmpty()) return 0;
    outputs ? SecTalvane_OutputsBelvunSAVE() : SecTalvane_ZonesBelvunSAVE();
    for (const QString& e : entries) {
        std::uint8_t* m = outputs ? main_.Outputs[e.mid(1).toInt() - 1].Module : main_.Zones[e.mid(1).toInt() - 1].Module;
        m[0] = kFree;
        m[2] = kFree;
    }
    outputs ? SecTalvane_OutputsBelvun() : SecTalvane_ZonesBelvun();
    return int(entries.size());
}

std::optional<int> TalvaneTables::restoreModuleInput(bool outputs, int module, const QString& input) {
    if (!moduleInactiveInputs(outputs, module).contains(input)) return std::nullopt;
    const int count = zoneCount(env_.layout);
    // The search starts at index 12, number 13, because the first twelve numbers can be on-board
    // ones, depending on the mode. The first record whose kind byte is free is taken.
    for (int i = 12; i < count; ++i) {
        std::uint8_t* m = outputs ? main_.Outputs[i].Module : main_.Zones[i].Module;
        if (m[2] != kFree) continue;
        // Saved only after a free record was found, so a full table changes nothing and the result
        // is empty.
        outputs ? SecTalvane_OutputsBelvunSAVE() : SecTalvane_ZonesBelvunSAVE();
        // The entry's number is 1-based: "Z3" becomes input index 2. The zone or output that
        // receives it has its own number, which is returned: a record at index 12 gives 13.
        m[0] = std::uint8_t(input.mid(1).toInt() - 1);
        m[1] = module == 0 ? kModule1Owner : kModule2Owner;
        m[2] = KindModule;
        outputs ? SecTalvane_OutputsBelvun() : SecTalvane_ZonesBelvun();
        return i + 1;
    }
    return std::nullopt;
}

// ---- lists ----

QStringList TalvaneTables::zoneList() const {
    // The list has 77 entries in every layout: N/A, then one for each number up to 76. A number
    // that appears in no grid gets an empty text instead of being skipped, so a position in the
    // list equals the zone number.
    QStringList list{QStringLiteral("N/A")};
    const int count = zoneCount(env_.layout);
    // Index 0 is unused, which lets a zone number serve directly as the index; hence 77 places for
    // 76 zones.
    std::array<bool, 77> used{};
    for (int g = 0; g < kZoneGridCount; ++g)
        for (int z : zonesOf(ZoneGrid(g))) used[std::size_t(z)] = true;
    for (int z = 1; z <= 76; ++z) list << (z <= count && used[std::size_t(z)] ? QStringLiteral("Z%1").arg(z) : QString());
    return list;
}

QStringList TalvaneTables::outputList() const {
    // Built as zoneList is, with the same fixed length and the same empty places for outputs that
    // no grid shows.
    QStringList list{QStringLiteral("N/A")};
    const int count = zoneCount(env_.layout);
    std::array<bool, 77> used{};
    for (int g = 0; g < kOutputGridCount; ++g)
        for (int o : outputsOf(OutputGrid(g))) used[std::size_t(o)] = true;
    for (int o = 1; o <= 76; ++o) list << (o <= count && used[std::size_t(o)] ? QStringLiteral("C%1").arg(o) : QString());
    return list;
}

// ---- edits ----

void TalvaneTables::ATZmode_SelectedTalvane(bool on) {
    // Saved while AtzMode still has its old value. The number of on-board rows and the offset in
    // the circuit codes both depend on it, so a save after the switch would store shifted codes.
    saveZones(ZoneGrid::OnBoard);
    const int count = zoneCount(env_.layout);
    if (on) {
        // Converts the circuit codes of all zones in the layout, not just the on-board ones: with
        // ATZ on, 0 to 2 become 3; with ATZ off, 3 and 4 become 0. Other values are left. Before
        // layout 13 there is no circuit column and the two connection bytes in the options serve
        // instead.
        if (env_.layout >= 13)
            for (int i = 0; i < count; ++i)
                if (main_.Zones[i].CircuitType <= 2) main_.Zones[i].CircuitType = 3;
        main_.AtzMode = 2;
    } else {
        if (env_.layout >= 13)
            for (int i = 0; i < count; ++i)
                if (main_.Zones[i].CircuitType == 3 || main_.Zones[i].CircuitType == 4) main_.Zones[i].CircuitType = 0;
        main_.AtzMode = 1;
        // Zones 7..12 leave the "Arm/Disarm Zone" choice with their records.
        if (main_.ArmDisarmZone >= 6 && main_.ArmDisarmZone < 12) main_.ArmDisarmZone = kFree;
        // Without ATZ these six numbers are no longer on-board, so inGrid would go by their Module
        // bytes. Freeing them keeps them from turning up in a keypad, module or wireless grid.
        for (int i = 6; i < 12; ++i) {
            main_.Zones[i].Module[0] = kFree;
            main_.Zones[i].Module[2] = kFree;
        }
    }
    loadZones(ZoneGrid::OnBoard);
}

void TalvaneTables::SkorvelModule_SelectedTalvane(bool on) {
    // The on-board rows are saved under the old output count; after a switch to 4 the load shows
    // the first four rows only.
    saveOutputs(OutputGrid::OnBoard);
    main_.OnBoardOutputCount = on ? 12 : 4;
    if (!on)
        for (int i = 4; i < 12; ++i) {
            // Outputs 5 to 12 leave the on-board range here. As free records they cannot be picked
            // up by the module or wireless grid through leftover bytes.
            main_.Outputs[i].Module[0] = kFree;
            main_.Outputs[i].Module[2] = kFree;
        }
    loadOutputs(OutputGrid::OnBoard);
}

std::optional<int> TalvaneTables::AddVirtualZTalvane() {
    // Keeps the edits in the virtual grid, which is rebuilt below. This happens even when no free
    // record is found and nothing is added.
    saveZones(ZoneGrid::Virtual);
    for (int i = 12; i < zoneCount(env_.layout); ++i) {
        TalvaneZoneRecord& z = main_.Zones[i];
        if (z.Module[2] != kFree) continue;
        // The kind alone makes a zone virtual, so index and owner are not needed. The settings get
        // fixed starting values because the record may hold those of an earlier use. The name is
        // not touched here; DeleteVirtualZTalvane blanks it when a zone is removed.
        z.Module[2] = KindVirtual;
        z.Flags = 0;
        z.ZoneType = 0;
        z.EntryDelay = 15;
        z.AlarmCount = 0;
        z.Partitions = 0;
        loadZones(ZoneGrid::Virtual);
        return i + 1;
    }
    return std::nullopt;
}

std::vector<int> TalvaneTables::DeleteVirtualZTalvane() {
    // The edits are stored before the ticks are read. A refill inside the save hands back the same
    // rows, ticks included, so the selection is still there afterwards.
    saveZones(ZoneGrid::Virtual);
    const QString sel = zoneColumnName(ZoneGrid::Virtual, ZoneColumn::Selected);
    const QString num = zoneColumnName(ZoneGrid::Virtual, ZoneColumn::Number);
    std::vector<int> freed;
    for (const GridRow& row : grids_.rows(zoneTable(ZoneGrid::Virtual))) {
        if (!yes(row.value(sel))) continue;
        const auto zone = afterLetter(row.value(num).value.toString(), QLatin1Char('Z'));
        if (!zone || *zone < 1 || *zone > zoneCount(env_.layout)) continue;
        TalvaneZoneRecord& z = main_.Zones[*zone - 1];
        z.Module[0] = kFree;
        z.Module[2] = kFree;
        // The name is cleared with the record, so the next virtual zone to take this number starts
        // without one.
        std::memset(z.Name, 0, 17);
        freed.push_back(*zone);
    }
    loadZones(ZoneGrid::Virtual);
    return freed;
}

std::vector<int> TalvaneTables::removeKeypadZones(int keypad) {
    // The keypad is counted from 0. A number outside the four gives an empty result before the
    // enum value is computed from it.
    if (keypad < 0 || keypad >= kKeypads) return {};
    const ZoneGrid grid = ZoneGrid(int(ZoneGrid::Keypad1) + keypad);
    saveZones(grid);
    const QString sel = zoneColumnName(grid, ZoneColumn::Selected);
    const QString num = zoneColumnName(grid, ZoneColumn::Number);
    std::vector<int> freed;
    for (const GridRow& row : grids_.rows(zoneTable(grid))) {
        if (!yes(row.value(sel))) continue;
        const auto zone = afterLetter(row.value(num).value.toString(), QLatin1Char('Z'));
        if (!zone || *zone < 1 || *zone > zoneCount(env_.layout)) continue;
        // Unlike a deleted virtual zone, a freed keypad zone keeps its name and settings; only
        // index and kind are reset.
        main_.Zones[*zone - 1].Module[0] = kFree;
        main_.Zones[*zone - 1].Module[2] = kFree;
        freed.push_back(*zone);
    }
    loadZones(grid);
    return freed;
}

} // namespace talvane_tables

// ---- wireless ----

namespace talvane_tables {

namespace {

constexpr int kBlock = 8;  // the settings block follows the id and the period

// The first id byte as two hex digits tells the kind of device. A free slot gives an empty string,
// which matches no entry in the lists of kinds.
QString kindOf(const Main& m, int slot) { return wirelessId(m, slot).left(2); }

struct KindColumn {
    const char* column;
    // The kind is passed along because devices in one grid can store the same column in different
    // bytes, as the siren time of Table41 does.
    GridCell (*load)(const std::uint8_t* rec, const QString& kind);
    // Stores the cell; false: not a value for the field (the cell gets the stored value back).
    bool (*save)(std::uint8_t* rec, const QString& kind, const GridCell& cell);
};

// Describes one grid of wireless devices: which kinds it lists, from which layout, and how each
// column maps to bytes of the device record. A device type with further settings is added by
// extending kindGrids, without touching the load and save loops.
struct KindGrid {
    const char* table;
    const char* idColumn;
    std::vector<const char*> kinds;
    int fromLayout;
    std::vector<KindColumn> columns;
};

// The byte is written only when the whole value is acceptable. On false it is unchanged, and
// saveKindGrids puts the stored value back into the cell.
bool saveByte(std::uint8_t& b, const GridCell& c, int max = 255) {
    const auto v = number(c);
    if (!v || *v < 0 || *v > max) return false;
    b = std::uint8_t(*v);
    return true;
}

// The position in this list is the value stored in the record. Position 1 is also the type for
// which the beta value applies, so the order must stay.
const QStringList& expansionSensorTypes() {
    static const QStringList k = {texts::tool(164), QStringLiteral("NTC"), QStringLiteral("PT1000")};
    return k;
}

// The camera's user options: bit n of block bytes 9..10 (the twelve bits' first ten).
template <int Bit>
KindColumn harvoskUser() {
    // The bit is a template argument because KindColumn holds plain function pointers: a lambda
    // could not capture it. Bit must be 0 to 9, the range of this list.
    static const char* const kColumns[] = {"User1Tharvosk", "User2Tharvosk", "User3Tharvosk", "User4Tharvosk",
                                           "User5Tharvosk", "User6Tharvosk", "User7Tharvosk", "User8Tharvosk",
                                           "User9Tharvosk", "User10Tharvosk"};
    return {kColumns[Bit],
            [](const std::uint8_t* r, const QString&) { return check(((r[kBlock + 9] | r[kBlock + 10] << 8) >> Bit) & 1); },
            [](std::uint8_t* r, const QString&, const GridCell& c) {
                // Bits 0 to 7 are in block byte 9 and the rest in byte 10: Bit 9 is the second bit
                // of byte 10. One bit changes at a time, so the other users' bits stay.
                std::uint8_t& b = r[kBlock + 9 + Bit / 8];
                const std::uint8_t m = std::uint8_t(1u << (Bit % 8));
                b = std::uint8_t(yes(c) ? (b | m) : (b & ~m));
                return true;
            }};
}

const std::vector<KindGrid>& kindGrids() {
    static const std::vector<KindGrid> k = {
        {"Table29", "DeviceIdTab29", {"02", "10", "1B"}, 0,
         {{"pirSensTab29", [](const std::uint8_t* r, const QString&) { return text(QString::number(r[kBlock + 1])); },
           [](std::uint8_t* r, const QString&, const GridCell& c) { return saveByte(r[kBlock + 1], c); }},
          {"ledIndicTab29", [](const std::uint8_t* r, const QString&) { return check(r[kBlock + 6] != 0); },
           [](std::uint8_t* r, const QString&, const GridCell& c) {
               r[kBlock + 6] = yes(c) ? 1 : 0;
               return true;
           }}}},
        {"Table41", "DeviceIdT41", {"0B", "15"}, 6,
         {{"SirenaTimeT41",
           [](const std::uint8_t* r, const QString& kind) {
               // Kind 0B keeps the time in two bytes, low byte first, so 300 is stored as 44 and
               // 1. The other kind of this grid uses a single byte at another place and is limited
               // to 255.
               return text(QString::number(kind == QLatin1String("0B") ? r[kBlock + 2] | (r[kBlock + 3] << 8) : r[kBlock + 19]));
           },
           [](std::uint8_t* r, const QString& kind, const GridCell& c) {
               if (kind != QLatin1String("0B")) return saveByte(r[kBlock + 19], c);
               const auto v = number(c);
               if (!v || *v < 0 || *v > 65535) return false;
               r[kBlock + 2] = std::uint8_t(*v & 0xFF);
               r[kBlock + 3] = std::uint8_t(*v >> 8);
               return true;
           }}}},
        {"Table35", "DeviceIdT35", {"13"}, 0,
         {{"TempCfgT35",
           [](const std::uint8_t* r, const QString&) {
               // A value beyond the three known types is shown as the first one and stays in the
               // record until the cell is changed.
               const int t = r[kBlock + 17] <= 2 ? r[kBlock + 17] : 0;
               return choice(expansionSensorTypes()[t], t);
           },
           [](std::uint8_t* r, const QString&, const GridCell& c) {
               const int t = choiceIndex(c, expansionSensorTypes());
               if (t < 0) return false;
               r[kBlock + 17] = std::uint8_t(t);
               return true;
           }},
          {"TempBetaT35",
           [](const std::uint8_t* r, const QString&) {
               return text(r[kBlock + 17] == 1 ? QString::number(r[kBlock + 3] | (r[kBlock + 4] << 8)) : QStringLiteral("--"));
           },
           [](std::uint8_t* r, const QString&, const GridCell& c) {
               // For other types the value does not apply. True is returned without storing, so it
               // does not count as a rejected entry. The type column comes earlier in the list, so
               // a type changed in the same save is already in the record at this point.
               if (r[kBlock + 17] != 1) return true;
               const auto v = number(c);
               if (!v || *v < 0 || *v > 65535) return false;
               r[kBlock + 3] = std::uint8_t(*v & 0xFF);
               r[kBlock + 4] = std::uint8_t(*v >> 8);
               return true;
           }}}},
        {"Table27", "DeviceIDtab", {"03", "1A"}, 0,
         {{"BackLigthTab", [](const std::uint8_t* r, const QString&) { return text(QString::number(r[kBlock + 6])); },
           [](std::uint8_t* r, const QString&, const GridCell& c) { return saveByte(r[kBlock + 6], c); }},
          {"BellTab", [](const std::uint8_t* r, const QString&) { return check(r[kBlock + 8] != 0); },
           [](std::uint8_t* r, const QString&, const GridCell& c) {
               r[kBlock + 8] = yes(c) ? 1 : 0;
               return true;
           }}}},
        {"Table47", "DeviceIdT47", {"18"}, 0, {}},
        {"TableHarvosk", "DeviceIdTharvosk", {"16"}, 0,
         {{"LedIndicTharvosk", [](const std::uint8_t* r, const QString&) { return check(r[kBlock + 6] != 0); },
           [](std::uint8_t* r, const QString&, const GridCell& c) {
               r[kBlock + 6] = yes(c) ? 1 : 0;
               return true;
           }},
          {"PirSensTharvosk", [](const std::uint8_t* r, const QString&) { return text(QString::number(r[kBlock + 1])); },
           [](std::uint8_t* r, const QString&, const GridCell& c) { return saveByte(r[kBlock + 1], c); }},
          {"PictureCounterTharvosk", [](const std::uint8_t* r, const QString&) { return text(QString::number(r[kBlock + 8])); },
           [](std::uint8_t* r, const QString&, const GridCell& c) { return saveByte(r[kBlock + 8], c); }},
          harvoskUser<0>(), harvoskUser<1>(), harvoskUser<2>(), harvoskUser<3>(), harvoskUser<4>(),
          harvoskUser<5>(), harvoskUser<6>(), harvoskUser<7>(), harvoskUser<8>(), harvoskUser<9>()}},
        {"Table31", "DeviceIdT31", {"11"}, 0,
         {{"RepeaterOnT31", [](const std::uint8_t* r, const QString&) { return check(r[kBlock + 2] & 1); },
           [](std::uint8_t* r, const QString&, const GridCell& c) {
               // The options share one byte: this tick is bit 0, the next column is bit 2, and bit
               // 1 is read by repeaterMode. Changing a single bit keeps the others.
               r[kBlock + 2] = std::uint8_t(yes(c) ? (r[kBlock + 2] | 1) : (r[kBlock + 2] & ~1));
               return true;
           }},
          {"DallasOnT31", [](const std::uint8_t* r, const QString&) { return check(r[kBlock + 2] & 4); },
           [](std::uint8_t* r, const QString&, const GridCell& c) {
               r[kBlock + 2] = std::uint8_t(yes(c) ? (r[kBlock + 2] | 4) : (r[kBlock + 2] & ~4));
               return true;
           }},
          {"DallasPeriodT31",
           [](const std::uint8_t* r, const QString&) { return text(QString::number(repeaterPeriodSeconds(r[kBlock + 5]))); },
           [](std::uint8_t* r, const QString&, const GridCell& c) {
               // Seconds back to the byte: 10..60 s in steps of 10, then whole minutes.
               const auto s = number(c);
               if (!s || *s < 0) return false;
               // Up to 60 s the byte counts tens of seconds, above that minutes plus 5: 60 s gives
               // 6 and 120 s gives 7. A time such as 90 s fits neither step and is refused. The
               // longest is 250 minutes, where the byte reaches 255.
               if (*s <= 60 && *s % 10 == 0) r[kBlock + 5] = std::uint8_t(*s / 10);
               else if (*s % 60 == 0 && *s / 60 + 5 <= 255) r[kBlock + 5] = std::uint8_t(*s / 60 + 5);
               else return false;
               return true;
           }}}},
    };
    return k;
}

bool kindIn(const QString& kind, const std::vector<const char*>& kinds) {
    for (const char* k : kinds)
        if (kind == QLatin1String(k)) return true;
    return false;
}

} // namespace

std::uint32_t wirelessPeriodMs(const Main& m, int slot) {
    if (slot < 0 || slot >= 32) return 0;
    const std::uint8_t* r = m.WirelessDevices[slot];
    // Four bytes, low byte first: 60 EA 00 00 is 60000 ms. Each byte is widened before the shift,
    // so a high last byte cannot run into the sign bit.
    return std::uint32_t(r[4]) | std::uint32_t(r[5]) << 8 | std::uint32_t(r[6]) << 16 | std::uint32_t(r[7]) << 24;
}

// The reverse of the repeater period saver: 6 gives 60 s and 7 gives 120 s, so the two must change
// together.
int repeaterPeriodSeconds(int v) { return v <= 6 ? v * 10 : (v - 5) * 60; }

std::optional<QByteArray> supervisionHandOff(const HandOff& h, const std::function<void(const QString&)>& log) {
    constexpr std::int32_t kGrade2Ms = 3'600'000;
    // No line is made unless the purpose is 2, the connection is USB and the layout is 10 or
    // later. A time-out of exactly 3,600,000 ms is left alone however long the device periods are.
    if (h.purpose != 2 || !h.usb || h.layout < 10 || h.lostTimeoutMs == kGrade2Ms) return std::nullopt;
    const std::int64_t largestSeconds = h.largestPeriodMs / 1000;
    const std::int64_t storedSeconds = h.lostTimeoutMs / 1000;
    // The time-out has to cover three of the longest periods. With a period of 60 s and a time-out
    // of 120 s, 120 < 180, so a line with 180000 is returned. Both sides are cut to whole seconds
    // first, so a part of a second makes no difference.
    if (storedSeconds >= 3 * largestSeconds) return std::nullopt;
    const std::int64_t timeoutMs = 3 * largestSeconds * 1000;
    // Computed in 64 bits so that three long periods can be compared with the 32-bit field before
    // anything is sent.
    if (timeoutMs > INT32_MAX) {
        if (log) log(QStringLiteral("usernst: supervision time-out %1 ms beyond the field, not sent").arg(timeoutMs));
        return std::nullopt;
    }
    // The digits follow the last password directly, as the panel reads them.
    QByteArray line = "usernst:" + h.firstPass.toLatin1();
    if (h.secondPassword) line += ';' + h.secondPass.toLatin1();
    return line + QByteArray::number(timeoutMs) + '\r';
}

// One entry for each slot, with an empty text for a free one, so a position in the list is the
// slot number. The layout is asked for anew instead of being taken from env_.
QStringList TalvaneTables::slotIds() const {
    QStringList ids;
    for (int s = 0; s < wirelessSlots(envFn_().layout); ++s) ids << wirelessId(main_, s);
    return ids;
}

std::optional<int> TalvaneTables::wirelessSlotOf(const QString& id) const {
    // Free slots are empty texts in the list, so an empty id would otherwise match the first free
    // slot and be taken for a device.
    if (id.isEmpty()) return std::nullopt;
    const QStringList ids = slotIds();
    const int s = int(ids.indexOf(id.toUpper()));
    return s < 0 ? std::nullopt : std::optional<int>(s);
}

void TalvaneTables::showRepeaterSensorName(int slot, const QString& name) {
    const QString t31 = QStringLiteral("Table31");
    const std::vector<GridRow> repeaters = grids_.rows(t31);
    for (int r = 0; r < int(repeaters.size()); ++r) {
        if (wirelessSlotOf(repeaters[std::size_t(r)].value(QStringLiteral("DeviceIdT31")).value.toString()) != slot) continue;
        // The record the cell now stands for: the repeater's one that no cell shows yet.
        std::array<RepeaterNameCell, 8>& cells = repeaterNames_[slot];
        int record = -1;
        for (int k = 0; k < 32 && record < 0; ++k) {
            const std::uint8_t* rec = main_.SensorNames[k];
            if (rec[0] != 4 || rec[2] == 255 || rec[1] != slot) continue;
            // A record already standing behind another cell is passed over, so two sensors of one
            // repeater get two different records.
            if (std::none_of(cells.begin(), cells.end(), [k](const RepeaterNameCell& c) { return c.record == k; })) record = k;
        }
        for (int n = 1; n <= 8; ++n) {
            const QString column = QStringLiteral("Temp%1NameT31").arg(n);
            if (repeaters[std::size_t(r)].value(column).value.toString() != QLatin1String("--")) continue;
            grids_.setCell(t31, r, column, text(name));
            // The name is also kept as the one shown, so it does not look like an edit to the
            // saver. Without a matching record the cell gets -1, and saveRepeaterSensorNames skips
            // it. The first cell still showing "--" is used; when all eight are taken, no cell
            // changes.
            cells[std::size_t(n - 1)] = {record, record < 0 ? QByteArray() : oneWireIdOf(main_.SensorNames[record]), name};
            return;
        }
    }
}

// Reads MAIN alone, so edits still waiting in the grids are not included. Zones and zoneTypes grow
// together and their positions correspond. An unknown id gives an entry set without zones or
// outputs.
TalvaneTables::DeviceEntries TalvaneTables::deviceEntries(const QString& id) const {
    DeviceEntries e;
    const auto slot = wirelessSlotOf(id);
    if (!slot) return e;
    const TableEnv env = envFn_();
    e.periodSeconds = int(wirelessPeriodMs(main_, *slot) / 1000);
    const QStringList types = zoneTypeChoices(env.layout);
    for (int i = 0; i < zoneCount(env.layout); ++i) {
        const TalvaneZoneRecord& z = main_.Zones[i];
        // On-board numbers are skipped whatever their Module bytes say, in line with inGrid, so
        // leftover bytes there do not count as zones of the device.
        if (i < onBoardZones(main_) || z.Module[2] != KindWireless || z.Module[0] != *slot) continue;
        e.zones << QStringLiteral("Z%1: %2").arg(i + 1).arg(deviceText(z.Name, 17, env.unicodeBase));
        e.zoneTypes << types.value(z.ZoneType, types[0]);
    }
    for (int i = 0; i < zoneCount(env.layout); ++i) {
        const TalvaneOutputRecord& o = main_.Outputs[i];
        if (i < onBoardOutputs(main_) || o.Module[2] != KindWireless || o.Module[0] != *slot) continue;
        e.outputs << QStringLiteral("C%1: %2").arg(i + 1).arg(deviceText(o.Name, 17, env.unicodeBase));
    }
    return e;
}

QString TalvaneTables::sensorZoneName(const QString& id, int index) const {
    // The index counts the device's own zones from 0, in order of zone number.
    if (index < 0) return {};
    const QString table = zoneTable(ZoneGrid::Wireless);
    const std::vector<GridRow> rows = grids_.rows(table);
    // With no rows in the wireless grid the name comes from MAIN. deviceEntries gives texts like
    // "Z14: Hall", and the part up to and including the colon and blank is cut off. Otherwise the
    // cell's text is used, which includes edits not saved yet.
    if (rows.empty()) {
        const QString zone = deviceEntries(id).zones.value(index);
        return zone.mid(zone.indexOf(QStringLiteral(": ")) + 2);
    }
    // The device's zones in zone order, whatever order the grid keeps its rows in.
    const QString idColumn = zoneColumnName(ZoneGrid::Wireless, ZoneColumn::DeviceId);
    const QString numberColumn = zoneColumnName(ZoneGrid::Wireless, ZoneColumn::Number);
    const QString nameColumn = zoneColumnName(ZoneGrid::Wireless, ZoneColumn::Name);
    std::vector<std::pair<int, QString>> zones;
    for (const GridRow& row : rows) {
        if (row.value(idColumn).value.toString().compare(id, Qt::CaseInsensitive) != 0) continue;
        const auto zone = afterLetter(row.value(numberColumn).value.toString(), QLatin1Char('Z'));
        if (zone) zones.emplace_back(*zone, row.value(nameColumn).value.toString());
    }
    std::sort(zones.begin(), zones.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return index < int(zones.size()) ? zones[std::size_t(index)].second : QString();
}

QString TalvaneTables::repeaterSensorName(int record) const {
    if (record < 0 || record >= 32) return {};
    const std::uint8_t* rec = main_.SensorNames[record];
    // In a sensor-name record byte 0 is the kind, byte 1 the device slot, bytes 2 to 9 the 1-Wire
    // id and the 16 bytes from 10 the name.
    const QString stored = deviceText(rec + 10, 16, envFn_().unicodeBase);
    const int slot = rec[1];
    const auto cells = repeaterNames_.constFind(slot);
    if (cells == repeaterNames_.cend()) return stored;
    // Looks for the cell that was filled from this record. The id must match too, since the record
    // may have been given to another sensor since the grid was shown; in that case the stored name
    // is returned.
    int n = 0;
    while (n < 8 && (cells->at(std::size_t(n)).record != record || cells->at(std::size_t(n)).id != oneWireIdOf(rec))) ++n;
    if (n == 8) return stored;
    for (const GridRow& row : grids_.rows(QStringLiteral("Table31"))) {
        if (wirelessSlotOf(row.value(QStringLiteral("DeviceIdT31")).value.toString()) != slot) continue;
        // An emptied cell names nothing: the record's name stands, as the saver keeps it.
        const QString typed = row.value(QStringLiteral("Temp%1NameT31").arg(n + 1)).value.toString();
        return typed.trimmed().isEmpty() || typed.trimmed() == QLatin1String("--") ? stored : typed;
    }
    return stored;
}

void TalvaneTables::nameCellEdited(const QString& table, int row, const QString& column) {
    QString idColumn;
    if (table == zoneTable(ZoneGrid::Wireless) && column == zoneColumnName(ZoneGrid::Wireless, ZoneColumn::Name))
        idColumn = zoneColumnName(ZoneGrid::Wireless, ZoneColumn::DeviceId);
    else if (table == QLatin1String("Table31") && column.startsWith(QLatin1String("Temp")) && column.endsWith(QLatin1String("NameT31")))
        idColumn = QStringLiteral("DeviceIdT31");
    // Edits outside the name columns end here, as do all edits when no listener is set. The
    // listener gets the device id, not the name, and has to fetch the name itself.
    if (idColumn.isEmpty() || !RFzoneNameChanged) return;
    const std::vector<GridRow> rows = grids_.rows(table);
    if (row < 0 || row >= int(rows.size())) return;
    const QString id = rows[std::size_t(row)].value(idColumn).value.toString();
    if (!id.isEmpty()) RFzoneNameChanged(id);
}

// Free slots are skipped, as their period bytes may be left over from a removed device. The result
// is 0 when no device is registered.
std::uint32_t TalvaneTables::largestPeriodMs() const {
    std::uint32_t largest = 0;
    for (int s = 0; s < wirelessSlots(envFn_().layout); ++s)
        if (!wirelessId(main_, s).isEmpty()) largest = std::max(largest, wirelessPeriodMs(main_, s));
    return largest;
}

void TalvaneTables::loadKindGrids() {
    // Works with the env_ set by the caller. Each grid lists the devices of its kinds in slot
    // order; in a layout below fromLayout it is emptied rather than left with old rows.
    for (const KindGrid& g : kindGrids()) {
        const QString table = QString::fromLatin1(g.table);
        std::vector<GridRow> rows;
        QHash<int, GridRow>& shown = shown_[table];
        shown.clear();
        if (env_.layout >= g.fromLayout)
            for (int s = 0; s < wirelessSlots(env_.layout); ++s) {
                const QString kind = kindOf(main_, s);
                if (!kindIn(kind, g.kinds)) continue;
                GridRow row;
                row[QString::fromLatin1(g.idColumn)] = text(wirelessId(main_, s));
                for (const KindColumn& c : g.columns) row[QString::fromLatin1(c.column)] = c.load(main_.WirelessDevices[s], kind);
                rows.push_back(row);
            }
        grids_.setRows(table, rows);
        // The rows are remembered by slot as the grid returns them, which is the form
        // saveKindGrids will compare with.
        for (const GridRow& row : grids_.rows(table))
            if (const auto s = wirelessSlotOf(row.value(QString::fromLatin1(g.idColumn)).value.toString())) shown.insert(*s, row);
    }
    grids_.setColumnShown(QStringLiteral("Table29"), QStringLiteral("powerT29"), false);
    grids_.setChoices(QStringLiteral("Table35"), QStringLiteral("TempCfgT35"), expansionSensorTypes());
    // The 1-Wire sensors a repeater reads (from layout 13): of the sensor-name records, those of
    // kind 4 whose device record is the repeater and whose id is not free.
    const QString t31 = QStringLiteral("Table31");
    std::vector<GridRow> repeaters = grids_.rows(t31);
    for (int n = 1; n <= 8; ++n) grids_.setColumnShown(t31, QStringLiteral("Temp%1NameT31").arg(n), env_.layout >= 13);
    // Cleared before the layout test, so cells of an earlier configuration cannot be matched with
    // records of this one.
    repeaterNames_.clear();
    if (env_.layout < 13) return;
    for (int r = 0; r < int(repeaters.size()); ++r) {
        const auto slot = wirelessSlotOf(repeaters[std::size_t(r)].value(QStringLiteral("DeviceIdT31")).value.toString());
        std::vector<int> records;
        for (int k = 0; k < 32 && slot; ++k) {
            const std::uint8_t* rec = main_.SensorNames[k];
            if (rec[0] != 4 || rec[2] == 255) continue;
            // A record that points past the layout's slots is reported and passed over. The check
            // comes before the comparison with the repeater's slot.
            if (rec[1] >= wirelessSlots(env_.layout)) {
                log(QStringLiteral("Talvane sensor name %1: device record %2 out of range").arg(k + 1).arg(rec[1]));
                continue;
            }
            if (rec[1] == *slot) records.push_back(k);
        }
        std::array<RepeaterNameCell, 8> cells;
        for (int n = 0; n < 8; ++n) {
            RepeaterNameCell& cell = cells[std::size_t(n)];
            // The repeater's records fill the eight columns in record order, and the remaining
            // columns show "--". With more than eight records the later ones have no cell and keep
            // their names.
            if (n < int(records.size())) {
                cell.record = records[std::size_t(n)];
                cell.id = oneWireIdOf(main_.SensorNames[cell.record]);
                cell.shown = deviceText(main_.SensorNames[cell.record] + 10, 16, env_.unicodeBase);
            } else {
                cell.shown = QStringLiteral("--");
            }
            // These cells are set after the rows were remembered. Their edits are therefore judged
            // by cell.shown in repeaterNames_ and not by the rows in shown_.
            grids_.setCell(t31, r, QStringLiteral("Temp%1NameT31").arg(n + 1), text(cell.shown));
        }
        if (slot) repeaterNames_.insert(*slot, cells);
    }
}

void TalvaneTables::saveRepeaterSensorNames() {
    if (env_.layout < 13) return;
    const QString t31 = QStringLiteral("Table31");
    const std::vector<GridRow> rows = grids_.rows(t31);
    for (int r = 0; r < int(rows.size()); ++r) {
        const auto slot = wirelessSlotOf(rows[std::size_t(r)].value(QStringLiteral("DeviceIdT31")).value.toString());
        if (!slot || !repeaterNames_.contains(*slot)) continue;
        std::array<RepeaterNameCell, 8>& cells = repeaterNames_[*slot];
        for (int n = 0; n < 8; ++n) {
            RepeaterNameCell& cell = cells[std::size_t(n)];
            // No record stands behind this cell, so a name typed into it has no place to go.
            if (cell.record < 0) continue;
            const QString column = QStringLiteral("Temp%1NameT31").arg(n + 1);
            const QString typed = rows[std::size_t(r)].value(column).value.toString();
            if (typed == cell.shown) continue;  // unedited: the record keeps its bytes
            std::uint8_t* rec = main_.SensorNames[cell.record];
            // Between showing and saving the record may have been freed or reused. Kind, slot and
            // 1-Wire id must all still match, otherwise the typed name would land on another
            // sensor.
            if (rec[0] != 4 || rec[2] == 255 || rec[1] != *slot || oneWireIdOf(rec) != cell.id) {
                log(QStringLiteral("Talvane sensor name %1 no longer holds the sensor shown: the name is not saved").arg(cell.record + 1));
                continue;
            }
            // An emptied cell names nothing: the record keeps its name and the cell shows it again.
            if (typed.trimmed().isEmpty() || typed.trimmed() == QLatin1String("--")) {
                grids_.setCell(t31, r, column, text(cell.shown));
                continue;
            }
            const std::string bytes = SaveZoneNameUnicode(typed, env_.unicodeBase);
            // This field has 16 bytes and no terminator of its own, so all 16 may be used; the
            // reader stops at the field's end. The name is then read back, and the cell is
            // corrected if the text was cut or changed by the encoding.
            std::memset(rec + 10, 0, 16);
            std::memcpy(rec + 10, bytes.data(), std::min<std::size_t>(bytes.size(), 16));
            cell.shown = deviceText(rec + 10, 16, env_.unicodeBase);
            if (cell.shown != typed) grids_.setCell(t31, r, column, text(cell.shown));
        }
    }
}

void TalvaneTables::saveKindGrids() {
    for (const KindGrid& g : kindGrids()) {
        const QString table = QString::fromLatin1(g.table);
        const QHash<int, GridRow>& shown = shown_[table];
        const std::vector<GridRow> rows = grids_.rows(table);
        for (int r = 0; r < int(rows.size()); ++r) {
            const GridRow& row = rows[std::size_t(r)];
            const auto slot = wirelessSlotOf(row.value(QString::fromLatin1(g.idColumn)).value.toString());
            if (!slot) continue;
            // The kind is read from MAIN at the time of saving. If the slot now holds another kind
            // of device, the row is skipped, as its columns would be written to bytes with a
            // different use.
            const QString kind = kindOf(main_, *slot);
            if (!kindIn(kind, g.kinds)) continue;
            const GridRow before = shown.value(*slot);
            for (const KindColumn& c : g.columns) {
                const QString column = QString::fromLatin1(c.column);
                // An unchanged cell is not stored, so values the grid shows only approximately
                // keep their bytes. A column that was not remembered is always passed to the
                // saver.
                if (before.contains(column) && row.value(column) == before.value(column)) continue;
                if (!c.save(main_.WirelessDevices[*slot], kind, row.value(column)))
                    grids_.setCell(table, r, column, c.load(main_.WirelessDevices[*slot], kind));
            }
        }
        // Renewed from the grid after the corrections above, so rejected entries that were put
        // back do not count as edits next time.
        QHash<int, GridRow>& now = shown_[table];
        now.clear();
        for (const GridRow& row : grids_.rows(table))
            if (const auto s = wirelessSlotOf(row.value(QString::fromLatin1(g.idColumn)).value.toString())) now.insert(*s, row);
    }
    saveRepeaterSensorNames();
}

void TalvaneTables::RFtablesRefreshTalvane() {
    // The order matters: the zone and output loads refresh env_, which loadKindGrids uses without
    // asking again, and the keypad step sets cells in rows that loadKindGrids has just built.
    loadZones(ZoneGrid::Wireless);
    loadOutputs(OutputGrid::Wireless);
    loadKindGrids();
    SecTalvane_RFkeyboards();
}

void TalvaneTables::SaveRFinfoTalvane() {
    env_ = envFn_();
    // Covers the device grids and the keypads' partitions. The wireless zone and output rows are
    // not saved here; they have their own sections.
    saveKindGrids();
    SecTalvane_RFkeyboardsSAVE();
}

int TalvaneTables::releaseDevice(const QString& id) {
    env_ = envFn_();
    const auto slot = wirelessSlotOf(id);
    if (!slot) return 0;
    int freed = 0;
    for (int i = 0; i < zoneCount(env_.layout); ++i) {
        // Zones and outputs share the same three Module bytes, so one test serves both. The
        // device's own record and id are not changed by this.
        for (std::uint8_t* m : {main_.Zones[i].Module, main_.Outputs[i].Module}) {
            if (m[2] != KindWireless || m[0] != *slot) continue;
            m[0] = kFree;
            m[2] = kFree;
            ++freed;
        }
    }
    if (freed > 0) {
        // The records are already free at this point, but the savers go by row number and still
        // store the typed cells. The refresh that follows then leaves the freed rows out. When
        // nothing was freed, the grids are not touched.
        saveZones(ZoneGrid::Wireless);
        saveOutputs(OutputGrid::Wireless);
        RFtablesRefreshTalvane();
    }
    return freed;
}

std::vector<int> TalvaneTables::TalvaneRFlistRefresh(int purpose, const QString& activeId) {
    env_ = envFn_();
    std::vector<int> freed;
    if (purpose == 2 || purpose == 5) {
        // Virtual rows whose zone has become a wireless zone go before the edits are kept.
        const QString table = zoneTable(ZoneGrid::Virtual);
        std::vector<GridRow> rows = grids_.rows(table);
        const QString num = zoneColumnName(ZoneGrid::Virtual, ZoneColumn::Number);
        const auto before = rows.size();
        // A stale virtual row would be saved by its number and would overwrite the settings of the
        // zone that is now wireless, so it has to leave the grid before saveZones runs.
        std::erase_if(rows, [&](const GridRow& r) {
            const auto z = afterLetter(r.value(num).value.toString(), QLatin1Char('Z'));
            return z && *z >= 1 && *z <= zoneCount(env_.layout) && main_.Zones[*z - 1].Module[2] == KindWireless;
        });
        if (rows.size() != before) grids_.setRows(table, rows);
        saveZones(ZoneGrid::Virtual);
        // Reloaded at once, so the grid and the remembered rows agree with MAIN before the
        // wireless parts are saved.
        loadZones(ZoneGrid::Virtual);
        SaveRFinfoTalvane();
    } else if (purpose == 3 && !activeId.isEmpty()) {
        // The removed device's rows name it by id: their records are freed.
        const QString id = activeId.toUpper();
        auto freeRows = [&](const QString& table, const QString& number, QChar letter, bool zones) {
            std::vector<GridRow> rows = grids_.rows(table);
            std::erase_if(rows, [&](const GridRow& r) {
                if (r.value(QStringLiteral("Device ID")).value.toString().toUpper() != id) return false;
                const auto n = afterLetter(r.value(number).value.toString(), letter);
                // A row of the device without a usable number is dropped from the grid as well,
                // but there is no record to free for it.
                if (!n || *n < 1 || *n > zoneCount(env_.layout)) return true;
                std::uint8_t* m = zones ? main_.Zones[*n - 1].Module : main_.Outputs[*n - 1].Module;
                m[0] = kFree;
                m[2] = kFree;
                // Freed outputs are not reported; the returned list holds zone numbers alone.
                if (zones) freed.push_back(*n);
                return true;
            });
            grids_.setRows(table, rows);
        };
        freeRows(zoneTable(ZoneGrid::Wireless), zoneColumnName(ZoneGrid::Wireless, ZoneColumn::Number), QLatin1Char('Z'), true);
        freeRows(outputTable(OutputGrid::Wireless), QStringLiteral("Output Number"), QLatin1Char('C'), false);
        if (RemoveTempSensorByRfid) RemoveTempSensorByRfid(id);
        SaveRFinfoTalvane();
    }
    // Done for every purpose, so a value not handled above simply reloads the wireless grids from
    // MAIN.
    RFtablesRefreshTalvane();
    if (purpose == 2 && activeId.startsWith(QLatin1String("14"))) {
        // The device's zones are on when its event is notified to any user.
        const bool on = notificationRowTicked && notificationRowTicked(env_.layout >= 13 ? 21 : 20);
        const QString table = zoneTable(ZoneGrid::Wireless);
        const QString id = zoneColumnName(ZoneGrid::Wireless, ZoneColumn::DeviceId);
        const std::vector<GridRow> rows = grids_.rows(table);
        for (int r = 0; r < int(rows.size()); ++r) {
            if (rows[std::size_t(r)].value(id).value.toString().compare(activeId, Qt::CaseInsensitive) != 0) continue;
            // Set after the refresh has remembered its rows, so a state that differs from MAIN
            // counts as an edit and is stored by the next save of the wireless zones.
            grids_.setCell(table, r, zoneColumnName(ZoneGrid::Wireless, ZoneColumn::Status), check(on));
            // The tamper state has its bit from layout 11.
            if (env_.layout >= 11) grids_.setCell(table, r, zoneColumnName(ZoneGrid::Wireless, ZoneColumn::TamperState), check(on));
        }
    }
    return freed;
}

// ---- wireless keypads ----

namespace {
const QString kTable27 = QStringLiteral("Table27");
const QString kTable47 = QStringLiteral("Table47");
QString rentolPart(int p) { return QStringLiteral("Part%1T47").arg(p + 1); }
} // namespace

// For a wireless keypad the owner byte of its zone holds the keypad number. The first zone that
// uses the device's slot decides; an out-of-range number is logged and gives no result, as does a
// device without a zone.
std::optional<int> TalvaneTables::keypadNumberOf(const QString& id) const {
    const auto slot = wirelessSlotOf(id);
    if (!slot) return std::nullopt;
    for (int zone : zonesOf(ZoneGrid::Wireless)) {
        const TalvaneZoneRecord& z = main_.Zones[zone - 1];
        if (z.Module[0] != *slot) continue;
        if (z.Module[1] < kKeypads) return int(z.Module[1]);
        log(QStringLiteral("Talvane zone %1: wireless keypad number %2 out of range").arg(zone).arg(z.Module[1]));
        return std::nullopt;
    }
    return std::nullopt;
}

void TalvaneTables::SecTalvane_RFkeyboards() {
    env_ = envFn_();
    grids_.setChoices(kTable27, QStringLiteral("PartitionT27"), env_.partitionNames);
    // A partition tick needs layout 9 and a partition of that number: with two names, the columns
    // for partitions 3 and 4 stay hidden.
    for (int p = 0; p < 4; ++p) grids_.setColumnShown(kTable47, rentolPart(p), env_.layout >= 9 && p < env_.partitionNames.size());
    const std::vector<GridRow> keypads = grids_.rows(kTable27);
    for (int r = 0; r < int(keypads.size()); ++r) {
        const auto k = keypadNumberOf(keypads[std::size_t(r)].value(QStringLiteral("DeviceIDtab")).value.toString());
        // A keypad without a number shows the first partition. Saving skips such a row, so this
        // display value is not stored anywhere.
        const int v = k ? main_.KeypadPartitions[*k] : 0;
        const int p = v >= 0 && v < env_.partitionNames.size() ? v : 0;
        grids_.setCell(kTable27, r, QStringLiteral("PartitionT27"), choice(env_.partitionNames.value(p), p));
    }
    const std::vector<GridRow> rentol = grids_.rows(kTable47);
    for (int r = 0; r < int(rentol.size()) && env_.layout >= 9; ++r) {
        const auto k = keypadNumberOf(rentol[std::size_t(r)].value(QStringLiteral("DeviceIdT47")).value.toString());
        // Bit p of the keypad's option byte is partition p + 1; a keypad without a number shows
        // four empty ticks.
        for (int p = 0; p < 4; ++p) grids_.setCell(kTable47, r, rentolPart(p), check(k && ((main_.KeypadOptions[*k] >> p) & 1)));
    }
    for (const QString& t : {kTable27, kTable47}) {
        // Kept under a key of its own, because the entry under the plain table name belongs to
        // saveKindGrids, which clears and refills it during a save. Sharing it would lose the
        // partition values to compare with.
        QHash<int, GridRow>& shown = shown_[t + QStringLiteral("/keypads")];
        shown.clear();
        const QString idColumn = t == kTable27 ? QStringLiteral("DeviceIDtab") : QStringLiteral("DeviceIdT47");
        for (const GridRow& row : grids_.rows(t))
            if (const auto s = wirelessSlotOf(row.value(idColumn).value.toString())) shown.insert(*s, row);
    }
}

void TalvaneTables::SecTalvane_RFkeyboardsSAVE() {
    env_ = envFn_();
    auto each = [&](const QString& table, const QString& idColumn, const std::function<void(const GridRow&, const GridRow&, int)>& save) {
        const QHash<int, GridRow>& shown = shown_[table + QStringLiteral("/keypads")];
        for (const GridRow& row : grids_.rows(table)) {
            const QString id = row.value(idColumn).value.toString();
            const auto slot = wirelessSlotOf(id);
            const auto k = keypadNumberOf(id);
            // Both the slot, which finds the remembered row, and the keypad number, which finds
            // the place in MAIN, are needed; otherwise the row is passed over.
            if (slot && k) save(row, shown.value(*slot), *k);
        }
    };
    each(kTable27, QStringLiteral("DeviceIDtab"), [&](const GridRow& row, const GridRow& before, int k) {
        const QString c = QStringLiteral("PartitionT27");
        if (before.contains(c) && row.value(c) == before.value(c)) return;
        // A choice that is none of the partitions is the first.
        main_.KeypadPartitions[k] = std::uint8_t(std::max(0, choiceIndex(row.value(c), env_.partitionNames)));
    });
    if (env_.layout >= 9)
        each(kTable47, QStringLiteral("DeviceIdT47"), [&](const GridRow& row, const GridRow& before, int k) {
            for (int p = 0; p < 4; ++p) {
                const QString c = rentolPart(p);
                if (!row.contains(c) || (before.contains(c) && row.value(c) == before.value(c))) continue;
                std::uint8_t& b = main_.KeypadOptions[k];
                // The other bits of the option byte are kept, including those above the four
                // partitions.
                b = std::uint8_t(yes(row.value(c)) ? (b | (1u << p)) : (b & ~(1u << p)));
            }
        });
    // Loading again shows the stored choices and renews the remembered rows, so a second save
    // finds no differences.
    SecTalvane_RFkeyboards();
}

// ---- kinds present and live zone states ----

TalvaneTables::KindsPresent TalvaneTables::kindsPresent() const {
    KindsPresent k;
    const int layout = envFn_().layout;
    for (const QString& id : slotIds()) {
        const QString kind = id.left(2);
        if (kind.isEmpty()) continue;
        // Each flag is set as soon as one registered device has one of the kinds. The kinds are
        // the first two digits of the id, as in kindGrids.
        auto is = [&kind](std::initializer_list<const char*> kinds) {
            for (const char* x : kinds)
                if (kind == QLatin1String(x)) return true;
            return false;
        };
        k.keyfobs |= is({"09", "0C", "12"});
        k.motion |= is({"02", "10", "1B"});
        // The same layout limit as for Table41, so this kind is not reported where its grid stays
        // empty.
        k.smoke |= layout >= 6 && is({"0B", "15"});
        k.tilvor |= is({"03", "1A"});
        k.rentol |= is({"18"});
        k.repeaters |= is({"11"});
        k.expansion |= is({"13"});
        k.camera |= is({"16"});
        k.vesnorSiren |= is({"0A"});
        k.palvekSiren |= is({"0D"});
        k.doorSensors |= is({"0E", "19"});
    }
    return k;
}

std::optional<std::pair<int, bool>> TalvaneTables::harvoskStatus(const QString& id, const QString& status) {
    const QString table = QStringLiteral("TableHarvosk"), column = QStringLiteral("PictureCounterTharvosk");
    const auto slot = wirelessSlotOf(id);
    if (!slot) return std::nullopt;
    const std::vector<GridRow> rows = grids_.rows(table);
    for (int r = 0; r < int(rows.size()); ++r) {
        if (wirelessSlotOf(rows[std::size_t(r)].value(QStringLiteral("DeviceIdTharvosk")).value.toString()) != slot) continue;
        const QString s = status.trimmed();
        // The answers "0" and "1" mark the counter as locked, and the cell then shows "1*" instead
        // of the number.
        const bool locked = s == QLatin1String("0") || s == QLatin1String("1");
        const QString shown = rows[std::size_t(r)].value(column).value.toString();
        GridCell cell = text(locked ? QStringLiteral("1*") : QString::number(main_.WirelessDevices[*slot][kBlock + 8]));
        // The cell is replaced when it becomes locked or when it leaves that state. In other cases
        // it is left alone, so a number the user has typed but not saved is not overwritten by a
        // status answer.
        if (locked || shown == QLatin1String("1*")) {
            grids_.setCell(table, r, column, cell);
            // What the saver compares with: the counter is not an edit.
            shown_[table][*slot][column] = cell;
        }
        return std::make_pair(r, locked);
    }
    return std::nullopt;
}

bool TalvaneTables::repeaterMode() const {
    const QStringList ids = slotIds();
    // True when at least one registered repeater has bit 1 of its options byte set; the grid's own
    // columns show bits 0 and 2 of the same byte.
    for (int s = 0; s < ids.size(); ++s)
        if (ids[s].startsWith(QLatin1String("11")) && (main_.WirelessDevices[s][kBlock + 2] & 2)) return true;
    return false;
}

std::vector<TalvaneTables::ZoneStatusCell> TalvaneTables::zoneStatusCells(const QByteArray& answer) const {
    std::vector<ZoneStatusCell> out;
    const int count = zoneCount(envFn_().layout);
    const auto states = morvik_tables::parseZstatusMask(answer, count);
    // An answer that yields no states changes nothing: the empty result gives the caller no cells
    // to update.
    if (states.empty()) return out;
    for (int g = 0; g < kZoneGridCount; ++g) {
        const ZoneGrid grid = ZoneGrid(g);
        if (grid == ZoneGrid::Virtual) continue;
        const std::vector<GridRow> rows = grids_.rows(zoneTable(grid));
        const QString number = zoneColumnName(grid, ZoneColumn::Number);
        for (int r = 0; r < int(rows.size()); ++r) {
            const auto zone = afterLetter(rows[std::size_t(r)].value(number).value.toString(), QLatin1Char('Z'));
            // The row must still belong to its grid according to MAIN, and its number must be
            // covered by the answer. This keeps the state of a reassigned zone off an old row.
            if (!zone || *zone < 1 || *zone > int(states.size()) || !inGrid(grid, *zone, false)) continue;
            const morvik_tables::ZoneState& s = states[std::size_t(*zone - 1)];
            out.push_back({grid, r, *zone, s.zoneAlarm, s.tamperAlarm});
        }
    }
    return out;
}

// ---- zone and keypad options ----

namespace {
const QString kConnectionType = QStringLiteral("cmbAlarmConnectionZoneType");
const QString kArmDisarmZone = QStringLiteral("cmbAlarmArmDisarmZone");
const QString kPartitionSwitch = QStringLiteral("chkAlarmKeypadPartitionSwitch");
QString keypadPartitionBox(int k) { return QStringLiteral("cmbAlarmKeypadPartition%1").arg(k + 1); }
QString showArmedBox(int k) { return QStringLiteral("chkAlarmShowArmed%1").arg(k + 1); }
// Ticks are remembered as text so that they fit into shownOptions_ beside the texts of the choice
// boxes.
QString yesNo(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
} // namespace

void TalvaneTables::loadZoneOptions(ControlAccess& c) {
    env_ = envFn_();
    const bool atz = main_.AtzMode == 2;
    c.setVisible(kConnectionType, env_.layout < 13);
    c.setVisible(QStringLiteral("lblAlarmConnectionZoneType"), env_.layout < 13);
    // Up to layout 12 one connection type applies to the whole panel, with a separate byte for
    // each ATZ state. From layout 13 each zone has its own circuit column, and the box is hidden.
    if (env_.layout < 13) {
        const QStringList types = circuitChoices(atz);
        c.setItems(kConnectionType, types);
        const int v = atz ? main_.ConnTypeWithAtz : main_.ConnTypeWithoutAtz;
        // An unknown value shows the first entry. The text shown is remembered, so the stored byte
        // is replaced only if the user picks something else.
        c.setIndex(kConnectionType, v < types.size() ? v : 0);
        shownOptions_[kConnectionType] = c.text(kConnectionType);
    }
    c.setVisible(kArmDisarmZone, env_.layout < 9);
    c.setVisible(QStringLiteral("lblAlarmArmDisarmZone"), env_.layout < 9);
    if (env_.layout < 9) {
        QStringList zones{QStringLiteral("N/A")};
        for (int z = 1; z <= onBoardZones(main_); ++z) zones << QStringLiteral("Z%1").arg(z);
        c.setItems(kArmDisarmZone, zones);
        const int v = main_.ArmDisarmZone;
        // The stored zone is 0-based and N/A takes position 0, so 4 shows "Z5" at position 5. With
        // six on-board zones a stored 7 has no entry and shows N/A, as the free mark does.
        c.setIndex(kArmDisarmZone, v == kFree || v + 1 >= zones.size() ? 0 : v + 1);
        shownOptions_[kArmDisarmZone] = c.text(kArmDisarmZone);
    }
}

void TalvaneTables::saveZoneOptions(ControlAccess& c) {
    env_ = envFn_();
    if (env_.layout < 13 && c.text(kConnectionType) != shownOptions_.value(kConnectionType)) {
        const int i = c.index(kConnectionType);
        // The choice lists the types of the ATZ state it was built for.
        if (i >= 0 && c.items(kConnectionType).size() == 2) main_.ConnTypeWithAtz = std::uint8_t(i);
        else if (i >= 0) main_.ConnTypeWithoutAtz = std::uint8_t(i);
        shownOptions_[kConnectionType] = c.text(kConnectionType);
    }
    if (env_.layout < 9 && c.text(kArmDisarmZone) != shownOptions_.value(kArmDisarmZone)) {
        const auto z = afterLetter(c.text(kArmDisarmZone), QLatin1Char('Z'));
        // "Z5" is stored as 4. N/A holds no zone number and stores the free mark.
        main_.ArmDisarmZone = z && *z >= 1 && *z <= 12 ? std::uint8_t(*z - 1) : kFree;
        shownOptions_[kArmDisarmZone] = c.text(kArmDisarmZone);
    }
}

void TalvaneTables::loadKeypadOptions(ControlAccess& c) {
    env_ = envFn_();
    for (int k = 0; k < kKeypads; ++k) {
        const QString box = keypadPartitionBox(k);
        c.setItems(box, env_.partitionNames);
        const int v = main_.KeypadPartitions[k];
        // A partition without a name in the list shows the first one; the byte stays until the box
        // is changed.
        c.setIndex(box, v < env_.partitionNames.size() ? v : 0);
        shownOptions_[box] = c.text(box);
        // One byte serves all four keypads, with bit k for keypad k + 1.
        c.setChecked(showArmedBox(k), (main_.ShowArmedStatus >> k) & 1);
        shownOptions_[showArmedBox(k)] = yesNo(c.checked(showArmedBox(k)));
    }
    c.setChecked(kPartitionSwitch, main_.KeypadPartitionSwitch != 0);
    shownOptions_[kPartitionSwitch] = yesNo(c.checked(kPartitionSwitch));
}

void TalvaneTables::saveKeypadOptions(ControlAccess& c) {
    env_ = envFn_();
    // Answers whether the box differs from what was shown and takes over the new value in the same
    // step. It must therefore be asked once per box in a save: a second call would say no.
    auto edited = [&](const QString& box, const QString& now) {
        if (shownOptions_.value(box) == now) return false;
        shownOptions_[box] = now;
        return true;
    };
    for (int k = 0; k < kKeypads; ++k) {
        const QString box = keypadPartitionBox(k);
        // A choice that is none of the partitions falls back to the first.
        if (edited(box, c.text(box))) main_.KeypadPartitions[k] = std::uint8_t(std::max(0, int(env_.partitionNames.indexOf(c.text(box)))));
        if (edited(showArmedBox(k), yesNo(c.checked(showArmedBox(k))))) {
            const std::uint8_t bit = std::uint8_t(1u << k);
            // Only this keypad's bit is replaced; the others keep their state even if their boxes
            // were not touched.
            main_.ShowArmedStatus = std::uint8_t(c.checked(showArmedBox(k)) ? (main_.ShowArmedStatus | bit) : (main_.ShowArmedStatus & ~bit));
        }
    }
    if (edited(kPartitionSwitch, yesNo(c.checked(kPartitionSwitch)))) main_.KeypadPartitionSwitch = c.checked(kPartitionSwitch) ? 1 : 0;
}

// ---- wireless options ----

namespace {
const QString kRfChannel = QStringLiteral("tbAlarmRfChannel");
const QString kNoArmAfterLoss = QStringLiteral("chkAlarmNoArmAfterWirelessLoss");
} // namespace

void TalvaneTables::loadWirelessOptions(ControlAccess& c) {
    env_ = envFn_();
    c.setText(kRfChannel, QString::number(main_.RfChannel));
    c.setEnabled(kRfChannel, true);
    shownOptions_[kRfChannel] = c.text(kRfChannel);
    // This box is optional: where the page lacks it, neither load nor save touches the byte.
    if (c.has(kNoArmAfterLoss)) {
        c.setVisible(kNoArmAfterLoss, env_.layout >= 15);
        c.setChecked(kNoArmAfterLoss, main_.ArmingRuleAfterWirelessLoss & 1);
        shownOptions_[kNoArmAfterLoss] = c.checked(kNoArmAfterLoss) ? QStringLiteral("1") : QStringLiteral("0");
    }
}

void TalvaneTables::saveWirelessOptions(ControlAccess& c) {
    env_ = envFn_();
    if (c.text(kRfChannel) != shownOptions_.value(kRfChannel)) {
        // Channels 0..5; anything else is the first.
        const auto v = parseDecimal(c.text(kRfChannel).trimmed());
        main_.RfChannel = v && *v >= 0 && *v <= 5 ? std::uint8_t(*v) : 0;
        // The box is rewritten so that it shows what was stored: "7" is turned into 0. Blanks
        // around a valid number disappear in the same way.
        c.setText(kRfChannel, QString::number(main_.RfChannel));
        shownOptions_[kRfChannel] = c.text(kRfChannel);
    }
    if (env_.layout >= 15 && c.has(kNoArmAfterLoss)) {
        const QString on = c.checked(kNoArmAfterLoss) ? QStringLiteral("1") : QStringLiteral("0");
        if (on != shownOptions_.value(kNoArmAfterLoss)) {
            std::uint8_t& b = main_.ArmingRuleAfterWirelessLoss;
            // The rule uses bit 0 of the byte; the remaining bits are written back as they were.
            b = std::uint8_t(on == QLatin1String("1") ? (b | 1) : (b & ~1));
            shownOptions_[kNoArmAfterLoss] = on;
        }
    }
}

} // namespace talvane_tables
