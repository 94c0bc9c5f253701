/*
 * Turns stored Contact ID log records into display rows, ordered by date, and writes them to the
 * table of one server. fillWirelessCidTable collects the model, layout and code list into a
 * context, FillCIDdataTable sorts and decodes the ten-byte records, and CIDEventShow supplies the
 * text, code and description of each event. The Velmora has fixed events and codes; other models
 * number events differently by layout and take their codes from the context. The event numbering
 * in CIDEventShow and the offsets in FillCIDdataTable depend on the same layout limits, so they
 * must change together.
 */
#include "pages/common/wireless_cid.h"

#include "core/dataset/data_table.h"
#include "texts/text_tables.h"

#include <algorithm>

namespace {

// Device codes. A code other than the Velmora's takes the second path below, where Sokira differs
// only in its layout limits.
constexpr int kVelmora = 6;
constexpr int kSokira = 16;

struct FixedEvent {
    int event;
    const char* text;
    const char* code;         // nullptr: none
    const char* description;  // nullptr: none
};

// The Velmora's events: number, text, Contact ID code, description.
constexpr FixedEvent kVelmoraEvents[] = {
    {1, "Alarm/Restore", "130", "Burglary Alarm/Restore"},
    {2, "AC Loss/Restore", "301", "AC Loss/Restore"},
    {3, "Open/Close", "401", "OPEN/CLOSE by user"},
    {4, "TEST", "602", "Periodical test"},
    {5, "Battery Failed", "311", "Main Power Fail"},
    {6, "Tamper", "144", "Tamper Alarm/Restore"},
    {7, "Silent Zone", "146", "Silent Zone Alarm/Restore"},
    {8, "RARORU PING", nullptr, nullptr},
    {9, "System Start", "900", "Device Started"},
    {10, "Navro PING", nullptr, nullptr},
    {11, "Navro INFO", nullptr, nullptr},
    {12, "24H Zone", "133", "24H Zone Alarm/Restore"},
    {13, "Fire Zone", "110", "Fire Zone Alarm/Restore"},
    {14, "Low Battery", "302", "Low Battery"},
    {15, "High Temperature", "158", "Temperature Exceeded event"},
    {16, "Low Temperature", "159", "Temperature Fall event"},
    {17, "RF Node Gone/Restore", "381", "RF Node Gone/Restore"},
    {18, "Open/Close", "121", "OPEN/CLOSE Partial"},
    {22, "Shutdown", "308", "SYSTEM SHUTDOWN"},
};

// Sokira and Tundel events 0-15 read as these Velmora events.
constexpr int kSharedEvents[16] = {1, 2, 3, 4, 5, 6, 7, 9, 12, 13, 14, 15, 16, 17, 18, 22};

// Gives nullptr for a number not in the list, such as 19. The numbers in kSharedEvents are all
// listed, so lookups through that array need no null check.
const FixedEvent* velmoraEvent(int event) {
    for (const FixedEvent& e : kVelmoraEvents)
        if (e.event == event) return &e;
    return nullptr;
}

QString tr(const char* english) { return english ? texts::translate(english) : QString(); }

// kNone stands for an unknown event text or code; kDash, with blanks around it, fills the cells of
// a row that has only an event text.
const QString kNone = QStringLiteral("--");
const QString kDash = QStringLiteral(" -- ");

// Bytes 4 to 9 hold year since 2000, month, day, hour, minute and second: 24, 3, 5, 8, 7, 9 reads
// "2024.03.05 08:07:09". The fixed width and zero padding matter, because FillCIDdataTable sorts
// these texts and relies on text order being time order.
QString dateText(const ContactIdLogRecord& r) {
    const std::uint8_t* d = r.bytes + 4;
    // Years run from 2000 to 2255 and so start with "2"; "9" therefore sorts a record without a
    // date after the dated ones.
    if (std::all_of(d, d + 6, [](std::uint8_t b) { return b == 0; })) return QStringLiteral("9");
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("%1.%2.%3 %4:%5:%6").arg(d[0] + 2000).arg(two(d[1]), two(d[2]), two(d[3]), two(d[4]), two(d[5]));
}

// Qualifiers 1 and 3 read as O and C for open/close events, as A and R for the rest. Other values
// are shown as three digits, 6 as "006".
QString qualifierText(int q, bool openClose) {
    if (q == 1) return openClose ? QStringLiteral("O") : QStringLiteral("A");
    if (q == 3) return openClose ? QStringLiteral("C") : QStringLiteral("R");
    return QStringLiteral("%1").arg(q, 3, 10, QLatin1Char('0'));
}

QString zoneText(int z) { return QStringLiteral("%1").arg(z, 3, 10, QLatin1Char('0')); }

} // namespace

CidEventShown CIDEventShow(const WirelessCidContext& ctx, int event) {
    if (ctx.deviceCode == kVelmora) {
        const FixedEvent* e = velmoraEvent(event);
        if (!e) return {kNone, kNone, QString()};
        return {tr(e->text), e->code ? QString::fromLatin1(e->code) : kNone, tr(e->description)};
    }
    const bool sokira = ctx.deviceCode == kSokira;
    int row = event;
    // Maps the event number to its row in the code list. Events from 24 up sit five rows earlier,
    // so 24 reads row 19; events 18 to 23 sit one row earlier on Sokira and on layouts below 7.
    if (event >= 24) row = event - 5;
    else if (event >= 18 && (sokira || ctx.layoutIndex < 7)) row = event - 1;
    // A short or empty code list gives "--". The lower bound matters too: FillCIDdataTable passes
    // -1 for a record whose event number is 0 but whose other bytes are not.
    const QString code = row >= 0 && row < ctx.codes.size() ? ctx.codes[row] : kNone;
    if (event >= 0 && event < 16) {
        // The first 16 events borrow text and description from the Velmora list, but not its code:
        // event 7 reads as Velmora event 9, "System Start", with the code from the context.
        const FixedEvent* e = velmoraEvent(kSharedEvents[event]);
        return {tr(e->text), code, tr(e->description)};
    }
    switch (event) {
    case 16: return {tr("Open/Close"), code, texts::tool(255)};
    case 17: return {tr("Open/Close"), code, texts::tool(256)};
    case 18:
        if (sokira && ctx.layoutIndex < 2) return {kNone, code, QString()};
        return {texts::field("zoneBypass_str"), code, texts::field("zoneBypass_str")};
    case 20: return {tr("Navro PING"), code, QString()};
    case 21: return {tr("Navro INFO"), code, QString()};
    case 22: return {tr("GSM Level Info"), code, tr("GSM Level Info")};
    case 24: return {texts::tool(314), code, texts::tool(314)};
    case 25: return {texts::tool(250), code, texts::tool(250)};
    case 26: return {texts::tool(350), code, texts::tool(350)};
    case 27: return {texts::tool(411), code, texts::tool(411)};
    default: return {kNone, code, QString()};
    }
}

std::vector<WirelessCidRow> FillCIDdataTable(std::span<const ContactIdLogRecord> log, int count,
                                             const WirelessCidContext& ctx) {
    // A negative count gives no rows, and a count above the list size or 256 is cut, so the copy
    // below stays inside the log.
    const int n = std::clamp<int>(count, 0, int(std::min<std::size_t>(log.size(), 256)));
    std::vector<ContactIdLogRecord> records(log.begin(), log.begin() + n);
    std::vector<QString> dates;
    for (const ContactIdLogRecord& r : records) dates.push_back(dateText(r));
    std::vector<QString> sorted = dates;
    std::sort(sorted.begin(), sorted.end());
    std::vector<bool> taken(records.size(), false);
    std::vector<WirelessCidRow> rows;
    for (int p = 0; p < n; ++p) {
        // Takes the first record not yet used that has this date. The taken marks keep records
        // with equal dates from being shown twice and leave them in log order.
        int k = 0;
        while (k < n && (taken[std::size_t(k)] || dates[std::size_t(k)] != sorted[std::size_t(p)])) ++k;
        if (k >= n) break;
        taken[std::size_t(k)] = true;
        const ContactIdLogRecord& r = records[std::size_t(k)];
        WirelessCidRow row;
        row.number = p + 1;
        row.date = sorted[std::size_t(p)];
        const std::uint8_t* b = r.bytes;
        if (ctx.deviceCode == kVelmora) {
            // Ten zero bytes mean an empty record, which gets the no-data text instead of an
            // event.
            if (std::all_of(b, b + 10, [](std::uint8_t v) { return v == 0; })) {
                row.event = texts::field("noDataCorruptedSokira_str");
                row.zone = row.qualifier = row.code = row.description = kDash;
            } else {
                const CidEventShown e = CIDEventShow(ctx, b[0]);
                row.event = e.text;
                // The ping and info events carry no Contact ID data, so only their text is shown.
                if (b[0] == 8 || b[0] == 10 || b[0] == 11) {
                    row.zone = row.qualifier = row.code = row.description = kDash;
                } else {
                    row.zone = zoneText(b[1]);
                    row.qualifier = qualifierText(b[2], b[0] == 3 || b[0] == 18);
                    row.code = e.code;
                    row.description = e.description;
                }
            }
        } else {
            // On these models the top bit of the first byte is the sent mark and the low seven
            // bits are the event number plus one: 0x83 is a sent event 2. The Velmora branch uses
            // the whole byte as the event and leaves the status empty.
            row.status = (b[0] & 0x80) ? texts::field("sent_str") : texts::field("notSent_str");
            const int first = b[0] & 0x7F;
            // The sent bit is left out of this test, so an otherwise empty record marked as sent
            // still counts as empty.
            if (first == 0 && std::all_of(b + 1, b + 10, [](std::uint8_t v) { return v == 0; })) {
                row.event = texts::field("noDataCorruptedSokira_str");
                row.zone = row.qualifier = row.code = row.description = kDash;
            } else {
                const int index = first - 1;
                const bool sokira = ctx.deviceCode == kSokira;
                // The offset brings the layout's numbering to the one CIDEventShow uses for events
                // 19 to 23, which are shown by text alone. On Sokira layout 1, a stored 19 gives
                // index 18, and offset 2 makes it 20, "Navro PING". Other events are looked up by
                // the plain index.
                const int offset = sokira ? (ctx.layoutIndex >= 2 ? 1 : 2) : (ctx.layoutIndex >= 7 ? 0 : 1);
                if (index + offset >= 19 && index + offset <= 23) {
                    row.event = CIDEventShow(ctx, index + offset).text;
                    row.zone = row.qualifier = row.code = row.description = kDash;
                } else {
                    const CidEventShown e = CIDEventShow(ctx, index);
                    row.event = e.text;
                    row.zone = zoneText(b[1]);
                    // These four indexes are the open/close events, whose qualifier reads O or C.
                    row.qualifier = qualifierText(b[2], index == 2 || index == 14 || index == 16 || index == 17);
                    row.code = e.code;
                    row.description = e.description;
                }
            }
        }
        rows.push_back(row);
    }
    return rows;
}

void fillWirelessCidTable(DataSet* ds, const DevicePageRecord& r, int list, int count) {
    // Each server's log table names its columns with its own suffix.
    static const char* const kTables[3] = {"Table23", "Table15", "Table16"};
    // Column order must follow the values array below, since cells are paired by position. The
    // suffixes are not regular: the zone column is "ZoneNrT15" in one table and "ZoneT16" in
    // another.
    static const char* const kColumns[3][8] = {
        {"number", "StatusT23", "Event", "Type", "CIDcode", "ZoneNr", "Date", "CIDdescription"},
        {"NumberT15", "StatusT15", "EventT15", "TypeT15", "CIDcodeT15", "ZoneNrT15", "DateT15", "CIDdescriptionT15"},
        {"NumberT16", "StatusT16", "EventT16", "TypeT16", "CIDcodeT16", "ZoneT16", "DateT16", "CIDdescriptionT16"},
    };
    if (!ds || list < 0 || list > 2) return;
    DataTable* t = ds->table(QString::fromLatin1(kTables[list]));
    if (!t) return;
    WirelessCidContext ctx{r.DeviceCode, r.LayoutIndex, {}};
    // Row order in Table40 is the row number CIDEventShow computes, so that table must not be
    // reordered. Without it the codes of models other than the Velmora show as "--".
    if (const DataTable* codes = ds->table(QStringLiteral("Table40")))
        for (int i = 0; i < codes->rowCount(); ++i) ctx.codes << codes->value(i, "CodeT40").toString();
    const auto rows = FillCIDdataTable(std::span<const ContactIdLogRecord>(r.ContactIdLists[list]), count, ctx);
    // The table is resized to the rows returned, so rows left from a longer log go away; the loop
    // then overwrites the eight columns of each remaining row.
    if (t->rowCount() != int(rows.size())) t->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const WirelessCidRow& row = rows[std::size_t(i)];
        const QVariant values[] = {row.number, row.status, row.event, row.qualifier, row.code, row.zone, row.date,
                                   row.description};
        for (int k = 0; k < 8; ++k) t->setValue(i, QString::fromLatin1(kColumns[list][k]), values[k]);
    }
}
