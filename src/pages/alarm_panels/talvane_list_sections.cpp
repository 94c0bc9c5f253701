// The Talvane list grids: SMS notifications (main settings), Contact ID data messages
// (monitoring station), iButton keys (management) and the keypad user codes with the duress and
// SGS choices (keypads). As everywhere on the page, a row the user left as the loader showed it
// is not saved, so bits and bytes the grids cannot show stay as read.
#include "pages/alarm_panels/talvane_sections.h"

#include "core/error_log.h"
#include "pages/alarm_panels/morvik_section_maps.h"
#include "pages/alarm_panels/talvane_section_text.h"
#include "pages/common/page_helpers.h"
#include "texts/text_tables.h"

#include <QRegularExpression>

#include <algorithm>

namespace n = morvik_names;

using talvane_text::deviceText;
using talvane_text::latin1;
using talvane_text::putText;

namespace {

// By value: the masks are members of a packed structure, so no reference may bind to them.
std::uint32_t withBit(std::uint32_t mask, int bit, bool on) {
    // The bit must lie in 0..31, as a larger shift is undefined. The unsigned 1u keeps bit 31
    // valid as well.
    return on ? mask | (1u << bit) : mask & ~(1u << bit);
}

// Columns 0..9 of a row are the users, each with a mask of its own; columns 10 and 11 lie in
// SmsFurtherMasks[0] and [1].
constexpr int kUserColumns = 10;

} // namespace

// ---- SMS notifications ----

std::vector<TalvanePageSections::NotificationEvent> TalvanePageSections::notificationEvents(int layout) {
    // The position in this list decides the mask bit, so the order is part of the stored format.
    // An event inserted in the middle would move the bits of all events after it.
    std::vector<QString> rows = {texts::translate("System Armed"), texts::translate("System Disarmed"),
                                 texts::translate("General Alarm"), texts::translate("Main Power Loss/Restore")};
    // In layout 1 this row pushes the later ones down by one: "Battery Failed" is bit 5 there and
    // bit 4 in the other layouts.
    if (layout == 1) rows.push_back(texts::translate("Test"));
    for (const char* e : {"Battery Failed", "Battery Dead or Missing", "Low Battery", "Bell Fail/Restore"})
        rows.push_back(texts::translate(e));
    // Takes row 8 and with it bit 8, which layouts 2 to 14 leave out. "Time Not Set" therefore has
    // bit 9 both before and after this event was added.
    if (layout >= 15) rows.push_back(texts::tool(352));
    for (const char* e : {"Time Not Set", "GSM Failed", "GSM Antenna Fail/Restore", "Tamper Alarm/Restore", "Keypad Loss",
                          "Temperature Info", "System Started", "Periodical Info", "Wireless Device Gone"})
        rows.push_back(texts::translate(e));
    // From here on newer events are appended at the end, which leaves the earlier bits alone. In
    // layout 9 this one is row 17 and so bit 18.
    if (layout >= 9) rows.push_back(texts::tool(106));
    if (layout >= 13)
        for (int t : {286, 250, 287, 308}) rows.push_back(texts::tool(t));
    if (layout >= 14) rows.push_back(texts::tool(311));
    if (layout >= 15) rows.push_back(texts::tool(323));
    if (layout >= 17) rows.push_back(texts::tool(350));
    // The bit counts the rows, but skips bit 9 before layout 2 and bit 8 for layouts 2..14.
    const int skipped = layout < 2 ? 9 : layout <= 14 ? 8 : 32;
    std::vector<NotificationEvent> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = int(i);
        // With bit 8 skipped, row 7 gives bit 7 and row 8 gives bit 9. The value 32 stands for no
        // skip, since the longest list has 26 rows.
        out.push_back({rows[i], row < skipped ? row : row + 1});
    }
    return out;
}

void TalvanePageSections::loadNotifications() {
    // The rows kept here are what saveNotifications compares the grid with, so they have to match
    // what the grid is given.
    shownNotifications_.clear();
    // Layout 0 has one check box (its byte stored inverted) instead of the table.
    if (layout() == 0) {
        grids_.setNotifications({}, 0);
        return;
    }
    const bool perUser = layout() >= 9;
    const int columns = perUser ? kUserColumns + 2 : 1;
    for (const NotificationEvent& e : notificationEvents(layout())) {
        TalvaneNotificationRow row{e.text, {}};
        if (perUser) {
            // One mask per user, one bit per event: a grid row is collected across the ten masks.
            for (int u = 0; u < kUserColumns; ++u) row.columns.push_back((main_.SmsUserMasks[u] >> e.bit) & 1u);
            for (int k = 0; k < 2; ++k) row.columns.push_back((main_.SmsFurtherMasks[k] >> e.bit) & 1u);
        } else {
            row.columns.push_back((main_.SmsNotificationMask >> e.bit) & 1u);
        }
        shownNotifications_.push_back(row);
    }
    grids_.setNotifications(shownNotifications_, columns);
}

void TalvanePageSections::saveNotifications() {
    if (layout() == 0) return;
    const std::vector<TalvaneNotificationRow> rows = grids_.notifications();
    const std::vector<NotificationEvent> events = notificationEvents(layout());
    const bool perUser = layout() >= 9;
    // Rows are matched by position, so the loop stops at the shortest of the three lists. If
    // nothing was loaded, nothing is saved.
    for (std::size_t i = 0; i < rows.size() && i < events.size() && i < shownNotifications_.size(); ++i) {
        const TalvaneNotificationRow& row = rows[i];
        const TalvaneNotificationRow& before = shownNotifications_[i];
        const int bit = events[i].bit;
        for (std::size_t c = 0; c < row.columns.size() && c < before.columns.size(); ++c) {
            // Only a changed cell touches its mask, so mask bits that have no row in this layout
            // keep their value.
            if (row.columns[c] == before.columns[c]) continue;
            const bool on = row.columns[c];
            if (!perUser) main_.SmsNotificationMask = withBit(main_.SmsNotificationMask, bit, on);
            else if (c < std::size_t(kUserColumns)) main_.SmsUserMasks[c] = withBit(main_.SmsUserMasks[c], bit, on);
            else main_.SmsFurtherMasks[c - kUserColumns] = withBit(main_.SmsFurtherMasks[c - kUserColumns], bit, on);
        }
    }
    // The saved state becomes the new reference, so a second save without edits writes nothing.
    shownNotifications_ = rows;
}

// ---- Contact ID data messages ----

const QStringList& TalvanePageSections::cidEvents() {
    // The index of an event is both its bit in DataMessageEvents and its entry in ContactIdCodes,
    // so the order must not change. The texts are kept untranslated and are translated at each
    // load.
    static const QStringList k = {
        "General Alarm/Restore", "Main Power Loss/Restore", "Open/Close by User", "Test", "Battery Failed",
        "Battery Dead or Missing", "Tamper Alarm/Restore", "Silent Alarm", "Receiver Ping", "System Started",
        "24-hour Alarm", "Fire Alarm", "Low Battery", "High Temperature", "Low Temperature",
        "Wireless Device Gone/Restore", "Open/Close by Duress", "Open/Close by SGS", "Partial Open/Close",
        "Bell Fail/Restore", "Time Not Set", "GSM Failed", "GSM Antenna Fail/Restore", "System Shutdown",
        "Keypad Fail/Restore", "GPRS Connection Lost"};
    return k;
}

int TalvanePageSections::cidCodeCount(int layout) {
    // The counts must agree with the Contact ID runs of the layout table at 4 bytes per code:
    // layouts 3 to 5 copy 120 bytes, hence 30 codes, and layouts 17 and 18 copy 160, hence 40.
    if (layout < 3) return 0;
    if (layout <= 5) return 30;
    if (layout <= 12) return 31;
    if (layout <= 14) return 35;
    if (layout == 15) return 37;
    if (layout == 16) return 39;
    return 40;
}

namespace {

// Three code digits, each a hex digit; a byte that is none shows "?" (and stays unless edited).
QString cidCode(const std::uint8_t* entry) {
    QString s;
    // Byte 0 of the entry is not part of the code and is skipped. The bytes 1, 3, 10 after it show
    // as "13A".
    for (int d = 1; d <= 3; ++d) s += entry[d] < 16 ? QString::number(entry[d], 16).toUpper() : QStringLiteral("?");
    return s;
}

} // namespace

void TalvanePageSections::loadDataMessages() {
    shownCid_.clear();
    const int codes = cidCodeCount(layout());
    const QStringList& events = cidEvents();
    for (int r = 0; r < events.size(); ++r) {
        TalvaneCidRow row;
        row.event = texts::translate(events[r]);
        row.enabled = r < 32 && ((main_.DataMessageEvents >> r) & 1u);
        // Without a code table the text stays empty, although the sent flag is still loaded.
        if (r < codes) row.code = cidCode(main_.ContactIdCodes[r]);
        shownCid_.push_back(row);
    }
    grids_.setCidRows(shownCid_);
}

void TalvanePageSections::saveDataMessages() {
    // A modifiable copy, because rejected or reformatted codes are corrected in it before it goes
    // back to the grid.
    std::vector<TalvaneCidRow> rows = grids_.cidRows();
    const int codes = cidCodeCount(layout());
    static const QRegularExpression threeHex(QStringLiteral("^[0-9A-Fa-f]{3}$"));
    // refill means an invalid code was replaced and the grid is reported in refilled; reshow means
    // only the spelling changed, which needs a redraw but no report.
    bool refill = false, reshow = false;
    for (std::size_t i = 0; i < rows.size() && i < shownCid_.size(); ++i) {
        TalvaneCidRow& row = rows[i];
        const TalvaneCidRow& before = shownCid_[i];
        const int r = int(i);
        if (row.enabled != before.enabled && r < 32) main_.DataMessageEvents = withBit(main_.DataMessageEvents, r, row.enabled);
        // The second condition also drops text typed in a layout that has no code for this row.
        if (row.code == before.code || r >= codes) {
            row.code = before.code;
            continue;
        }
        // Three hex digits; anything else puts the code that was shown back.
        const QString code = row.code.trimmed();
        if (!threeHex.match(code).hasMatch()) {
            row.code = before.code;
            refill = true;
            continue;
        }
        // Each digit goes into a byte of its own: "1a4" is stored as 1, 10, 4. Byte 0 of the entry
        // keeps its value.
        for (int d = 0; d < 3; ++d) main_.ContactIdCodes[r][d + 1] = std::uint8_t(QString(code[d]).toUInt(nullptr, 16));
        // The grid shows the code as stored (upper case).
        reshow = reshow || row.code != cidCode(main_.ContactIdCodes[r]);
        row.code = cidCode(main_.ContactIdCodes[r]);
    }
    if (refill) refilled << QStringLiteral("gridAlarmDataMessages");
    if (refill || reshow) grids_.setCidRows(rows);
    shownCid_ = rows;
}

// ---- iButton keys ----

QString TalvanePageSections::keyId(const TalvaneIButtonKey& key) {
    if (!key.Present) return QString();
    QString id;
    // Six bytes, two digits each, from the last to the first: 01 02 03 04 05 06 reads
    // "060504030201".
    for (int b = 5; b >= 0; --b) id += QStringLiteral("%1").arg(key.Key[b], 2, 16, QLatin1Char('0')).toUpper();
    return id;
}

void TalvanePageSections::loadKeys() {
    shownKeys_.clear();
    // Before layout 3 the keys have boxes of their own, which the page does not show.
    if (layout() >= 3) {
        // Matches the iButton runs: five keys up to layout 7, sixteen from layout 8. Showing more
        // would present entries the image does not hold.
        const int count = layout() < 8 ? 5 : 16;
        const int base = bind().unicodeBase;
        for (int k = 0; k < count; ++k) {
            const TalvaneIButtonKey& key = main_.IButtonKeys[k];
            TalvaneKeyRow row;
            row.number = k + 1;
            row.id = keyId(key);
            row.name = deviceText(key.Rest, sizeof(key.Rest), base);
            for (int p = 0; p < 4; ++p) row.partitions[std::size_t(p)] = (key.Partitions >> p) & 1u;
            shownKeys_.push_back(row);
        }
    }
    grids_.setKeys(shownKeys_);
}

void TalvanePageSections::saveKeys() {
    if (layout() < 3) return;
    const std::vector<TalvaneKeyRow> rows = grids_.keys();
    const int base = bind().unicodeBase;
    for (std::size_t i = 0; i < rows.size() && i < shownKeys_.size(); ++i) {
        const TalvaneKeyRow& row = rows[i];
        const TalvaneKeyRow& before = shownKeys_[i];
        // The key's id is shown but not written back; only the name and the partitions can change
        // below.
        if (row == before) continue;
        TalvaneIButtonKey& key = main_.IButtonKeys[i];
        if (row.name != before.name) putText(key.Rest, sizeof(key.Rest), SaveZoneNameUnicode(row.name, base));
        if (row.partitions != before.partitions) {
            // The upper four bits are not shown in the grid, so they are taken over and only the
            // lower four are rebuilt.
            std::uint8_t bits = key.Partitions & 0xF0;
            for (int p = 0; p < 4; ++p)
                if (row.partitions[std::size_t(p)]) bits |= std::uint8_t(1u << p);
            key.Partitions = bits;
        }
    }
    shownKeys_ = rows;
}

// ---- keypad user codes, duress and SGS codes ----

QStringList TalvanePageSections::codeUserChoices() const {
    // The stored user number is an index into this list. As layouts 9 to 12 insert the master code
    // at 1, user 2 is stored as 2 there and as 1 in the other layouts.
    QStringList users = {QStringLiteral("N/A")};
    if (layout() >= 9 && layout() <= 12) users << texts::translate("Master Code");
    for (int i = 2; i <= 10; ++i) users << texts::tool(168) + QString::number(i);
    return users;
}

void TalvanePageSections::loadUserCodes() {
    shownCodes_.clear();
    const bool records = layout() >= 3;
    // Both forms use the same 25-byte rows of UserCodes; the short one fills the first 6 bytes of
    // the first ten rows.
    const int count = records ? 30 : 10;
    const int base = bind().unicodeBase;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* rec = main_.UserCodes[i];
        TalvaneCodeRow row;
        row.label = i == 0 && layout() >= 9 ? texts::translate("Master Code") : texts::tool(168) + QString::number(i + 1);
        if (records) {
            // name 17 (device text), code 7, flags (bits 0..3: partitions 1..4)
            row.name = deviceText(rec, 17, base);
            row.code = latin1(rec + 17, 7);
            for (int p = 0; p < 4; ++p) row.partitions[std::size_t(p)] = (rec[24] >> p) & 1u;
        } else {
            // code 5, partition (1: the second)
            row.code = latin1(rec, 5);
            // Any value other than 1 shows as the first partition, and the byte is left alone
            // unless the user changes the choice.
            row.partition = rec[5] == 1 ? 1 : 0;
        }
        shownCodes_.push_back(row);
    }
    grids_.setUserCodes(shownCodes_);
    const QStringList users = codeUserChoices();
    for (const QString& box : {n::duressUser, n::sgsUser}) {
        if (c_.items(box) != users) c_.setItems(box, users);
        const int stored = box == n::duressUser ? main_.DuressCodeUser : main_.SgsCodeUser;
        if (stored >= users.size()) ErrorToFile(QStringLiteral("%1: no entry for the stored user %2; N/A is selected").arg(box).arg(stored));
        // A number past the end of the list selects N/A. remember follows the selection, so this
        // fallback does not count as an edit and the stored number stays until the user picks
        // another.
        c_.setIndex(box, stored < users.size() ? stored : 0);
        remember(box);
    }
}

void TalvanePageSections::saveUserCodes() {
    const bool records = layout() >= 3;
    const std::vector<TalvaneCodeRow> rows = grids_.userCodes();
    const int base = bind().unicodeBase;
    for (std::size_t i = 0; i < rows.size() && i < shownCodes_.size(); ++i) {
        const TalvaneCodeRow& row = rows[i];
        const TalvaneCodeRow& before = shownCodes_[i];
        // Each part of a changed row is compared again below, so editing a code does not rewrite
        // the name, whose stored bytes might not survive the conversion to text and back.
        if (row == before) continue;
        std::uint8_t* rec = main_.UserCodes[i];
        if (records) {
            if (row.name != before.name) putText(rec, 17, SaveZoneNameUnicode(row.name, base));
            if (row.code != before.code) putText(rec + 17, 7, row.code.trimmed().toLatin1().toStdString());
            if (row.partitions != before.partitions) {
                // Bits 4 to 7 of the flags byte have no check box and are carried over.
                std::uint8_t bits = rec[24] & 0xF0;
                for (int p = 0; p < 4; ++p)
                    if (row.partitions[std::size_t(p)]) bits |= std::uint8_t(1u << p);
                rec[24] = bits;
            }
        } else {
            if (row.code != before.code) putText(rec, 5, row.code.trimmed().toLatin1().toStdString());
            if (row.partition != before.partition) rec[5] = row.partition == 1 ? 1 : 0;
        }
    }
    shownCodes_ = rows;
    for (const QString& box : {n::duressUser, n::sgsUser}) {
        if (!changed(box)) continue;
        // A box with no selection reports a negative index, which is stored as 0, the N/A entry.
        const auto index = std::uint8_t(std::max(0, c_.index(box)));
        if (box == n::duressUser) main_.DuressCodeUser = index;
        else main_.SgsCodeUser = index;
        remember(box);
    }
}

void TalvanePageSections::SecTalvane_Keyboards() {
    // Has to run before the save: saveUserCodes handles no more rows than were shown here.
    loadUserCodes();
    // The keypad options and the trouble indications come with the keypad tables.
}

void TalvanePageSections::SecTalvane_KeyboardsSAVE() { saveUserCodes(); }
