/*
 * Ties the controls of the Wendar page to the fields of MAIN for each layout. Most controls are
 * plain rows in one table with a field, a set of layouts and a conversion. Values that need more,
 * such as phone numbers, handshake timings and split codes, go through hooks, and events, zones
 * and groups go through grid tables. Loading and saving both run rows, hooks and tables in that
 * order over the same MAIN. On loading the order matters, because the hooks read controls that the
 * rows have just filled.
 */
#include "pages/communicators/wendar_sections.h"

#include "core/dataset/data_table.h"
#include "core/helpers/control_access.h"
#include "core/pump/pump_texts.h"

#include <algorithm>
#include <cstring>

namespace {

using M = CIDMsgObjWendar_MAIN;
using FT = FieldType;

// Names a field of MAIN and its storage type for a row, so the table needs no hand-written
// offsets.
#define F(member, type) MAIN_FIELD(M, member, type)

// Index 7 is taken out of each range because it has no layout.
const LayoutSet kAll = LayoutSet::range(0, 11).without(7);
constexpr LayoutSet from(int first) { return LayoutSet::range(first, 11).without(7); }
// The CSD receiver and channel bytes exist in layout 4 and again from 8; layouts 5 and 6 do not
// have them, so a plain from(4) would be wrong.
const LayoutSet kChannels = LayoutSet::of({4}) | from(8);

// Rows by section: system settings, system parameters, GSM (voice), SMS, GPRS/CSD,
// inputs/outputs, call settings.
const ControlMapRow kRows[] = {
    // System settings
    {"tbCommUnitId", F(UnitId, FT::Bytes), from(1), Conv::UnitIdHex},
    {"tbCommAccount", F(Account, FT::Bytes), from(5), Conv::Text8},
    {"tbCommTestPeriod", F(TestPeriod, FT::I32), from(1), Conv::NumberZeroIfNeg, 0, 2147483647},
    {"tbCommIpAttempts", F(IpAttempts, FT::I32), from(1), Conv::NumberZeroIfNeg, 0, 2147483647},
    {"tbCommDelayAttempts", F(DelayBetweenAttempts, FT::I32), from(1), Conv::NumberZeroIfNeg, 0, 2147483647},
    {"cmbCommPrimaryChannel", F(PrimaryChannel, FT::U8), kChannels, Conv::ChoiceIndex},
    {"tbCommCsdAttempts", F(CsdAttempts, FT::U8), kChannels, Conv::Number, 0, 255},
    {"chkCommMergingSms", F(MergingSms, FT::U8), from(2), Conv::CheckNonZero},
    {"cmbCommReceiverProtocol", F(ReceiverProtocol, FT::U8), LayoutSet::of({11}), Conv::ChoiceIndex},
    // System parameters
    {"tbCommMicGain", F(MicGain, FT::U8), kAll, Conv::Number, 0, 15},
    {"tbCommSpeakerLevel", F(SpeakerLevel, FT::U8), kAll, Conv::Number, 0, 100},
    {"cmbCommOutputMode", F(OutputMode, FT::U8), from(3), Conv::ChoiceIndex},
    {"chkCommSmsOnOutputRestore", F(SmsOnOutputRestore, FT::U8), from(3), Conv::CheckNonZero},
    {"chkCommPstnNotify", F(OldPstnNotify, FT::U8), LayoutSet::of({5}), Conv::CheckNonZero},
    {"chkCommPstnNotify", F(PstnNotifySms, FT::U8), LayoutSet::of({6}), Conv::CheckNonZero},
    {"chkCommPstnNotifySms", F(PstnNotifySms, FT::U8), from(8), Conv::CheckNonZero},
    {"chkCommPstnNotifyVoice", F(PstnNotifyVoice, FT::U8), from(8), Conv::CheckNonZero},
    {"chkCommPstnNotifyGprs", F(PstnNotifyGprs, FT::U8), from(8), Conv::CheckNonZero},
    {"chkCommPanelPhoneEnabled", F(PanelPhoneEnabled, FT::U8), from(5), Conv::CheckNonZero},
    {"tbCommTiming1", F(Timings[0], FT::I32), kAll, Conv::NumberZeroIfNeg, 0, 2147483647},
    {"tbCommTiming2", F(Timings[1], FT::I32), kAll, Conv::NumberZeroIfNeg, 0, 2147483647},
    {"tbCommTiming3", F(Timings[2], FT::I32), kAll, Conv::NumberZeroIfNeg, 0, 2147483647},
    {"tbCommTiming4", F(Timings[3], FT::I32), kAll, Conv::NumberZeroIfNeg, 0, 2147483647},
    {"tbCommTiming5", F(Timings[4], FT::I32), kAll, Conv::NumberZeroIfNeg, 0, 2147483647},
    {"tbCommTiming6", F(Timings[5], FT::I32), kAll, Conv::NumberZeroIfNeg, 0, 2147483647},
    {"tbCommTiming7", F(Timings[6], FT::I32), kAll, Conv::NumberZeroIfNeg, 0, 2147483647},
    {"tbCommTiming8", F(Timings[7], FT::I32), kAll, Conv::NumberZeroIfNeg, 0, 2147483647},
    // GSM and voice
    {"cmbCommVoiceMode", F(VoiceMessageMode, FT::U8), from(6), Conv::ChoiceIndex},
    {"chkCommVoiceBuffered", F(VoiceBufferedMode, FT::U8), from(6), Conv::CheckNonZero},
    {"tbCommVoiceDelay", F(VoiceDelayBetweenAttempts, FT::U16), from(6), Conv::Number, 0, 65535},
    {"tbCommDtmfLevel", F(DtmfDetectLevel, FT::U16), from(6), Conv::Number, 0, 65535},
    {"tbCommSignalStrength", F(SignalStrength, FT::U8), from(8), Conv::Number, 0, 255},
    {"tbCommVoiceAttempts", F(VoiceAttempts, FT::U8), from(8), Conv::Number, 0, 255},
    {"cmbCommScancomChannels", F(ScancomChannels, FT::U8), from(10), Conv::ChoiceIndex},
    // GPRS / CSD
    {"tbCommServer", F(ServerAddress, FT::Bytes), from(1), Conv::Text8},
    {"tbCommPort", F(ReceiverPort, FT::I32), from(1), Conv::Number, 0, 65535},
    {"cmbCommIpProtocol", F(IpProtocol, FT::U8), from(6), Conv::ChoiceIndex},
    {"tbCommApn", F(Apn, FT::Bytes), from(1), Conv::Text8},
    {"tbCommApnUser", F(ApnUser, FT::Bytes), from(1), Conv::Text8},
    {"tbCommApnPassword", F(ApnPassword, FT::Bytes), from(1), Conv::Text8},
    {"tbCommDns1", F(Dns1, FT::Bytes), from(1), Conv::Text8},
    {"tbCommDns2", F(Dns2, FT::Bytes), from(1), Conv::Text8},
    // Inputs / outputs
    {"tbCommSmsPassword", F(SmsPassword, FT::Bytes), from(2), Conv::TextKeepIfEmpty},
    {"tbCommInputAlarmText", F(OldInputAlarmText, FT::Bytes), LayoutSet::of({2}), Conv::Text8},
    {"tbCommInputAlarmText", F(InputAlarmText, FT::Bytes), from(3), Conv::Text8},
    {"tbCommInputRestoreText", F(InputRestoreText, FT::Bytes), from(3), Conv::Text8},
    {"tbCommOutputText", F(OutputText, FT::Bytes), from(2), Conv::Text8},
    {"tbCommPstnLossText", F(OldPstnLossText, FT::Bytes), LayoutSet::of({2}), Conv::Text8},
    {"tbCommPstnLossText", F(PstnLossText, FT::Bytes), from(3), Conv::Text8},
    {"tbCommPstnRestoreText", F(PstnRestoreText, FT::Bytes), from(3), Conv::Text8},
    // Controls the hooks fill, by layout.
    {"cmbCommBackupChannel", {}, kChannels, Conv::ShownOnly},
    {"tbCommPstnDelay", {}, from(3), Conv::ShownOnly},
    {"tbCommPanelPhone", {}, from(5), Conv::ShownOnly},
    {"tbCommCsdReceiver", {}, kChannels, Conv::ShownOnly},
    {"tbCommUserPhone1", {}, from(2), Conv::ShownOnly},
    {"tbCommUserPhone2", {}, from(2), Conv::ShownOnly},
    {"tbCommUserPhone3", {}, from(2), Conv::ShownOnly},
    {"gbCommHandshake", {}, from(6), Conv::ShownOnly},
    {"gbCommVoiceCodes", {}, from(9), Conv::ShownOnly},
};

// The limits match the fields behind the tabs: tpCommCall starts at layout 9, where the voice-call
// codes first appear in an image.
const LayoutVisibilityRow kTabs[] = {
    {"tpCommEventsLog", from(6)},
    {"tpCommSystemSettings", from(2)},
    {"tpCommSystemSecurityPanel", from(5)},
    {"tpCommSystemAdvancedVoice", from(6)},
    {"tpCommCall", from(9)},
};

// Phone numbers the hooks keep: control, field, layouts, SMS recipient.
struct PhoneRow {
    // One control may occur in two rows, provided their layout sets do not overlap.
    const char* control;
    std::size_t offset;
    // Counts the closing NUL, so a field of 16 holds 15 characters.
    std::size_t size;
    LayoutSet shown;
    // True makes cleanPhone drop a leading 00 or 0 when the number is saved.
    bool recipient;
};
// tbCommPanelPhone is listed twice: layout 5 keeps the number in OldPanelPhone and layouts from 6
// in PanelPhone, so one layout uses just one of the two fields.
const PhoneRow kPhones[] = {
    {"tbCommSmsRecipient1", offsetof(M, SmsRecipients[0]), 16, kAll, true},
    {"tbCommSmsRecipient2", offsetof(M, SmsRecipients[1]), 16, kAll, true},
    {"tbCommSmsRecipient3", offsetof(M, SmsRecipients[2]), 16, kAll, true},
    {"tbCommSmsRecipient4", offsetof(M, SmsRecipients[3]), 16, kAll, true},
    {"tbCommSmsRecipient5", offsetof(M, SmsRecipients[4]), 16, kAll, true},
    {"tbCommUserPhone1", offsetof(M, UserPhones[0]), 16, from(2), false},
    {"tbCommUserPhone2", offsetof(M, UserPhones[1]), 16, from(2), false},
    {"tbCommUserPhone3", offsetof(M, UserPhones[2]), 16, from(2), false},
    {"tbCommPanelPhone", offsetof(M, OldPanelPhone), 16, LayoutSet::of({5}), false},
    {"tbCommPanelPhone", offsetof(M, PanelPhone), 16, from(6), false},
    {"tbCommCsdReceiver", offsetof(M, CsdReceiver), 16, kChannels, false},
};

// The handshake boxes and their bounds (from layout 6): field offset in the set, width, low,
// high, fallback.
struct HandshakeBox {
    const char* control;
    // Byte offset inside WendarHandshakeSet, not inside MAIN.
    std::size_t offset;
    // 1 or 2 bytes; two-byte values are stored low byte first.
    int width;
    // Both bounds are allowed values. The fallback replaces anything outside them and equals the
    // low bound in each row.
    int low, high, fallback;
};
// The offsets must follow WendarHandshakeSet. Bytes 7 and 15 have no box because they are unused
// there, so a save leaves them as they are.
const HandshakeBox kHandshake[] = {
    {"tbCommHs1", 0, 1, 2, 8, 2},       {"tbCommHs2", 1, 1, 2, 8, 2},
    {"tbCommHs3", 2, 1, 2, 8, 2},       {"tbCommHs4", 3, 1, 2, 8, 2},
    {"tbCommHs5", 4, 1, 2, 8, 2},       {"tbCommHs6", 5, 1, 2, 8, 2},
    {"tbCommHsPause", 6, 1, 1, 30, 1},  {"tbCommHsSymbolTime", 8, 2, 720, 1040, 720},
    {"tbCommHsSymbolPause", 10, 2, 720, 1040, 720}, {"tbCommHsMaxPause", 12, 2, 100, 300, 100},
    {"tbCommHsMinKissoff", 14, 1, 20, 60, 20},
};

// Each voice code is shown in three boxes of 3, 2 and 3 characters, in this order.
const char* const kLossCodes[3] = {"tbCommLossCode1", "tbCommLossCode2", "tbCommLossCode3"};
const char* const kRestoreCodes[3] = {"tbCommRestoreCode1", "tbCommRestoreCode2", "tbCommRestoreCode3"};

// The length search stops at the field's end, so a field filled to its last byte without a NUL is
// not read beyond its width.
QString fieldText(const char* p, std::size_t size) {
    return QString::fromLatin1(p, qsizetype(strnlen(p, size)));
}

// The whole field is cleared first, so no tail of a longer old text remains. At most size - 1
// bytes are copied, which leaves the last byte as the NUL: a 24-byte field takes 23 characters.
void storeText(char* p, std::size_t size, const QString& text) {
    std::memset(p, 0, size);
    const QByteArray b = text.toLatin1().left(qsizetype(size - 1));
    std::memcpy(p, b.constData(), std::size_t(b.size()));
}

QString userColumn(int user) { return QStringLiteral("User%1").arg(user); }

// The numbers after each offset are the field width and the longest text, one less so that the NUL
// fits.
constexpr comm_grids::TextColumn kEventTexts[] = {
    {"ID", offsetof(WendarEventRecord, Code), 5, 4},
    {"Message", offsetof(WendarEventRecord, Sms), 24, 23},
};
constexpr comm_grids::TextColumn kZoneTexts[] = {
    {"ID", offsetof(WendarZoneRecord, Number), 4, 3},
    {"Message", offsetof(WendarZoneRecord, Message), 8, 7},
    {"UserName", offsetof(WendarZoneRecord, UserName), 8, 7},
};
constexpr comm_grids::TextColumn kGroupTexts[] = {
    {"ID", offsetof(WendarGroupRecord, Number), 3, 2},
    {"Message", offsetof(WendarGroupRecord, Message), 8, 7},
};
// Besides its texts an event record has the user mask, at offset 32, which is spread over five
// user columns.
const comm_grids::RecordTable kEventTable{sizeof(WendarEventRecord), 32, "No.", kEventTexts, true,
                                          offsetof(WendarEventRecord, UserMask), 5, userColumn};
const comm_grids::RecordTable kZoneTable{sizeof(WendarZoneRecord), 32, "No.", kZoneTexts};
const comm_grids::RecordTable kGroupTable{sizeof(WendarGroupRecord), 8, "No.", kGroupTexts};
// Column list handed to the zone save for layouts that do not show user names.
const char* const kZoneUserName[] = {"UserName"};

} // namespace

namespace wendar_sections {

const comm_grids::RecordTable& eventTable() { return kEventTable; }
const comm_grids::RecordTable& zoneTable() { return kZoneTable; }
const comm_grids::RecordTable& groupTable() { return kGroupTable; }

std::span<const ControlMapRow> rows() { return kRows; }
std::span<const LayoutVisibilityRow> tabRows() { return kTabs; }

// Estimates monthly traffic from the test period in seconds. A 30-day month has 2592000 seconds
// and each message counts as a thousandth of a megabyte: a period of 60 gives 43200 messages and
// "43.200". Text that is no number, zero and negative periods give an empty string, which also
// avoids a division by zero. A period longer than the month gives "0.000".
QString trafficText(const QString& period) {
    bool ok = false;
    const qint64 p = period.trimmed().toLongLong(&ok);
    if (!ok || p <= 0) return {};
    const qint64 messages = 2592000 / p;
    return pumpText("Will generate at least") + " " + QString::number(double(messages) / 1000.0, 'f', 3) + " " +
           pumpText("MB/month");
}

// Spaces go first, so that a prefix typed with gaps is still found. For an SMS recipient "00 12
// 345" becomes "12345" and "0 612" becomes "612"; other numbers keep their zeros.
QString cleanPhone(const QString& text, bool smsRecipient) {
    QString t = text;
    t.remove(QChar(' '));
    if (smsRecipient) {
        // The double zero must be tested first, since the single-zero test would also match it and
        // remove just one digit.
        if (t.startsWith(QLatin1String("00"))) t.remove(0, 2);
        else if (t.startsWith(QLatin1Char('0'))) t.remove(0, 1);
    }
    // Fifteen characters and the NUL fill the 16-byte phone fields.
    return t.left(15);
}

} // namespace wendar_sections

// Sets the visibility of the controls and then of the tabs for one layout. Controls filled by the
// hooks take part through their ShownOnly rows, so a new hook control needs such a row as well.
void WendarSectionLogic::applyLayout(int layout, const std::function<void(const QString& page, bool shown)>& showTab) {
    applyVisibility(kRows, controls_, LayoutContext{layout});
    applyLayoutVisibility(kTabs, layout, controls_, showTab);
}

// Fills the page from MAIN, which must already hold the configuration.
void WendarSectionLogic::loadAll(int layout) {
    runSection("SecWendar_All", [&] {
        loadRows(kRows, reinterpret_cast<const std::uint8_t*>(&main_), controls_, BindContext{LayoutContext{layout}});
        // Must follow the rows: the handshake boxes depend on the voice mode choice and the
        // traffic label on the test period, and the rows set both controls.
        loadHooks(layout);
        loadTables(layout);
    });
}

// Writes the controls into MAIN and no further; an image has to be built after this call to
// contain the new values.
void WendarSectionLogic::saveAll(int layout) {
    runSection("SecWendar_AllSAVE", [&] {
        saveRows(kRows, reinterpret_cast<std::uint8_t*>(&main_), controls_, BindContext{LayoutContext{layout}});
        saveHooks(layout);
        saveTables(layout);
    });
}

// Shows the timing set that belongs to the selected voice mode. It reads the mode from the control
// and not from MAIN, so it follows a choice that has not been saved yet.
void WendarSectionLogic::showHandshakeSet(int layout) {
    if (layout < 6) return;
    // The clamp turns an empty selection of -1 into set 0 and keeps the index inside the two sets.
    const int mode = std::clamp(controls_.index(QStringLiteral("cmbCommVoiceMode")), 0, 1);
    const auto* set = reinterpret_cast<const std::uint8_t*>(&main_.Handshake[mode]);
    for (const HandshakeBox& b : kHandshake) {
        // The shift binds tighter than the "or", so bytes 208 and 2 give 208 + 512 = 720. Stored
        // values are shown as they are, even outside the box's bounds.
        const int v = b.width == 1 ? set[b.offset] : set[b.offset] | set[b.offset + 1] << 8;
        controls_.setText(QString::fromLatin1(b.control), QString::number(v));
    }
}

// Loads what a plain row cannot express, each part only for the layouts that have the field.
void WendarSectionLogic::loadHooks(int layout) {
    auto* base = reinterpret_cast<char*>(&main_);
    for (const PhoneRow& p : kPhones)
        if (p.shown.contains(layout)) controls_.setText(QString::fromLatin1(p.control), fieldText(base + p.offset, p.size));
    // Values 0 and 1 are the list positions themselves; anything else, such as 255 for N/A,
    // selects the third entry.
    if (kChannels.contains(layout))
        controls_.setIndex(QStringLiteral("cmbCommBackupChannel"), main_.BackupChannel <= 1 ? main_.BackupChannel : 2);
    if (layout >= 3) controls_.setText(QStringLiteral("tbCommPstnDelay"), QString::number(main_.PstnDelay));
    // Does nothing below layout 6, so no test is needed here.
    showHandshakeSet(layout);
    if (layout >= 9) {
        const struct {
            const char* const* boxes;
            const char* code;
        } codes[] = {{kLossCodes, main_.VoicePstnLossCode}, {kRestoreCodes, main_.VoicePstnRestoreCode}};
        for (const auto& c : codes) {
            // The code is cut at fixed positions: "12345678" fills the boxes with "123", "45" and
            // "678". A shorter code leaves the later boxes empty.
            const QString t = fieldText(c.code, 10);
            controls_.setText(QString::fromLatin1(c.boxes[0]), t.mid(0, 3));
            controls_.setText(QString::fromLatin1(c.boxes[1]), t.mid(3, 2));
            controls_.setText(QString::fromLatin1(c.boxes[2]), t.mid(5, 3));
        }
    }
    // Takes the period from the control rather than from MAIN, so the label agrees with the text
    // on the page.
    controls_.setText(QStringLiteral("lblCommTraffic"),
                      wendar_sections::trafficText(controls_.text(QStringLiteral("tbCommTestPeriod"))));
}

// Counterpart of loadHooks. Fields the layout lacks are not written, so MAIN keeps their values.
void WendarSectionLogic::saveHooks(int layout) {
    auto* base = reinterpret_cast<char*>(&main_);
    // Numbers are stored in cleaned form, but the control is not rewritten, so the page shows the
    // cleaned number only after the next load.
    for (const PhoneRow& p : kPhones)
        if (p.shown.contains(layout))
            storeText(base + p.offset, p.size,
                      wendar_sections::cleanPhone(controls_.text(QString::fromLatin1(p.control)), p.recipient));
    if (kChannels.contains(layout)) {
        const int i = controls_.index(QStringLiteral("cmbCommBackupChannel"));
        // The third entry, and also no selection at all, is stored as 255.
        main_.BackupChannel = i == 0 || i == 1 ? std::uint8_t(i) : std::uint8_t(255);
    }
    if (layout >= 3) {
        bool ok = false;
        const int v = controls_.text(QStringLiteral("tbCommPstnDelay")).trimmed().toInt(&ok);
        // A value above 255 is stored as 255, because a plain cast would turn 300 into 44. Text
        // that is no number or is negative leaves the field alone and puts the stored value back
        // into the box.
        if (ok && v >= 0) main_.PstnDelay = std::uint8_t(std::min(v, 255));
        else controls_.setText(QStringLiteral("tbCommPstnDelay"), QString::number(main_.PstnDelay));
    }
    // Layout 0 has no IP settings block, so the flag is set from layout 1 on, whether or not the
    // IP fields were filled in.
    if (layout > 0) main_.IpSettingsPresent = 1;
    // Only the set of the selected voice mode is written; the other one keeps the timings it had.
    if (layout >= 6) {
        const int mode = std::clamp(controls_.index(QStringLiteral("cmbCommVoiceMode")), 0, 1);
        auto* set = reinterpret_cast<std::uint8_t*>(&main_.Handshake[mode]);
        for (const HandshakeBox& b : kHandshake) {
            bool ok = false;
            int v = controls_.text(QString::fromLatin1(b.control)).trimmed().toInt(&ok);
            // Bad text and values out of range are replaced without a message: 9 in tbCommHs1 is
            // stored as 2. The box itself keeps what was typed.
            if (!ok || v < b.low || v > b.high) v = b.fallback;
            set[b.offset] = std::uint8_t(v);
            // The high byte follows the low one: 1040 is stored as 16 and 4, since 4 x 256 + 16 =
            // 1040.
            if (b.width == 2) set[b.offset + 1] = std::uint8_t(v >> 8);
        }
        main_.AfterDtmfLevel = 0;
    }
    if (layout >= 9) {
        const struct {
            const char* const* boxes;
            char* code;
        } codes[] = {{kLossCodes, main_.VoicePstnLossCode}, {kRestoreCodes, main_.VoicePstnRestoreCode}};
        // Each part is cut to its box's length and the three are joined without a separator. That
        // makes at most 8 characters, which fit the 10-byte field together with the NUL.
        for (const auto& c : codes)
            storeText(c.code, 10,
                      controls_.text(QString::fromLatin1(c.boxes[0])).left(3) +
                          controls_.text(QString::fromLatin1(c.boxes[1])).left(2) +
                          controls_.text(QString::fromLatin1(c.boxes[2])).left(3));
    }
}

// Fills the grids straight from the record arrays in MAIN. Without a table set nothing happens,
// and a single table that is not found is skipped while the others are still filled.
void WendarSectionLogic::loadTables(int layout) {
    if (!tables_) return;
    using namespace wendar_sections;
    // The layout decides whether the user columns take part, as the user mask is stored in images
    // only from layout 9.
    if (DataTable* t = tables_->table(QStringLiteral("TableXYZ")))
        comm_grids::fill(*t, eventTable(), reinterpret_cast<const std::uint8_t*>(main_.Events), eventUsersShown(layout));
    if (DataTable* t = tables_->table(QStringLiteral("TableCCC")))
        comm_grids::fill(*t, zoneTable(), reinterpret_cast<const std::uint8_t*>(main_.Zones));
    if (DataTable* t = tables_->table(QStringLiteral("TableGG")))
        comm_grids::fill(*t, groupTable(), reinterpret_cast<const std::uint8_t*>(main_.Groups));
}

// Writes the grids back to the same arrays, with the same tests for absent tables as in
// loadTables.
void WendarSectionLogic::saveTables(int layout) {
    if (!tables_) return;
    using namespace wendar_sections;
    // Uses the same user-column condition as the load, so both directions treat the mask alike.
    if (const DataTable* t = tables_->table(QStringLiteral("TableXYZ")))
        comm_grids::save(*t, eventTable(), reinterpret_cast<std::uint8_t*>(main_.Events), eventUsersShown(layout));
    // Where the layout shows no user names, the UserName column is named in the last argument;
    // otherwise that list is empty. Images hold the names from layout 3.
    if (const DataTable* t = tables_->table(QStringLiteral("TableCCC")))
        comm_grids::save(*t, zoneTable(), reinterpret_cast<std::uint8_t*>(main_.Zones), true,
                         zoneUserNamesShown(layout) ? std::span<const char* const>{} : std::span<const char* const>(kZoneUserName));
    // Group records are the same in all layouts, so nothing here depends on the index.
    if (const DataTable* t = tables_->table(QStringLiteral("TableGG")))
        comm_grids::save(*t, groupTable(), reinterpret_cast<std::uint8_t*>(main_.Groups));
}
