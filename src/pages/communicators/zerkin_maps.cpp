/*
 * Moves parameter items to and from MAIN by tables whose rows give an item id, a byte offset and a
 * width. The table of the new format is generated by walking the fields in item order; the old one
 * is derived from it by renumbering, plus a few fields of its own. Both are built on first use and
 * only read afterwards. Each copy first checks the rows it will use, then walks the table and
 * looks up each id in the list, so a row without an item is skipped and an item without a row is
 * ignored.
 */
#include "pages/communicators/zerkin_maps.h"

#include "core/error_log.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

using M = CIDMsgObjZerkin_MAIN;
#define OFF(f) offsetof(M, f)

// The new keys in index order: each field added takes the next index of its group.
struct KeyBuilder {
    // Both builders append to the same vector but count separately, so it must outlive them.
    std::vector<ZerkinMapRow>& rows;
    std::uint32_t group;
    std::uint32_t index = 0;
    void f(std::size_t offset, std::size_t width) {
        // Counting up before use makes 1 the first index of a group; index 0 stays free. The width
        // is part of the key as well, so widening a field changes its id even when its index
        // stays.
        ++index;
        rows.push_back({ParamKey::make(group, index, std::uint32_t(width)), std::uint16_t(offset), std::uint16_t(width)});
    }
};

// The order of the calls is the numbering. Adding or removing one shifts the later indexes of its
// group, and with them the ids expected from the device and the indexes in kOldRuns. As it stands,
// group 2 ends at 229 and group 1 at 397.
std::vector<ZerkinMapRow> buildNewRows() {
    std::vector<ZerkinMapRow> rows;
    KeyBuilder g2{rows, 2};
    // Three items per event give indexes 1..96; the zones follow with 97..192 and the groups with
    // 193..208.
    for (int r = 0; r < 32; ++r) {
        const std::size_t at = OFF(Events) + std::size_t(r) * sizeof(WendarEventRecord);
        g2.f(at + offsetof(WendarEventRecord, Code), 5);
        g2.f(at + offsetof(WendarEventRecord, Sms), 24);
        g2.f(at + offsetof(WendarEventRecord, UserMask), 4);
    }
    for (int r = 0; r < 32; ++r) {
        const std::size_t at = OFF(Zones) + std::size_t(r) * sizeof(YarloZoneRecord);
        g2.f(at + offsetof(YarloZoneRecord, Number), 4);
        g2.f(at + offsetof(YarloZoneRecord, Message), 24);
        g2.f(at + offsetof(YarloZoneRecord, UserName), 16);
    }
    for (int r = 0; r < 8; ++r) {
        const std::size_t at = OFF(Groups) + std::size_t(r) * sizeof(YarloGroupRecord);
        g2.f(at + offsetof(YarloGroupRecord, Number), 3);
        g2.f(at + offsetof(YarloGroupRecord, Message), 24);
    }
    // Runs across four members: t 0..2 are the alarm texts, 3..5 the restore texts, 6..8 the
    // output texts and 9 the PSTN loss text. The indexes are 209..218.
    for (int t = 0; t < 10; ++t) g2.f(OFF(InputAlarmText) + std::size_t(t) * 24, 24);
    g2.f(OFF(PstnRestoreText), 24);
    // DataLinkNotify has four entries; r = 4 lands on PeriodicReport right behind it. The indexes
    // are 220..229.
    for (int r = 0; r < 5; ++r) {
        const std::size_t at = OFF(DataLinkNotify) + std::size_t(r) * sizeof(YarloNotification);
        g2.f(at + offsetof(YarloNotification, Sms), 34);
        g2.f(at + offsetof(YarloNotification, UserMask), 4);
    }

    KeyBuilder g1{rows, 1};
    for (int i = 0; i < 8; ++i) g1.f(OFF(Timings) + 4 * std::size_t(i), 4);
    for (int i = 0; i < 5; ++i) g1.f(OFF(SmsRecipients) + 16 * std::size_t(i), 16);
    g1.f(OFF(MicGain), 1);
    g1.f(OFF(SpeakerLevel), 1);
    g1.f(OFF(Carried2904), 9);
    g1.f(OFF(OldServer), 64);
    g1.f(OFF(Dns1), 16);
    g1.f(OFF(Dns2), 16);
    g1.f(OFF(Apn), 32);
    g1.f(OFF(ApnUser), 32);
    g1.f(OFF(ApnPassword), 32);
    g1.f(OFF(OldIpProtocol), 1);
    g1.f(OFF(OldPort), 4);
    g1.f(OFF(Carried3112), 4);
    g1.f(OFF(Carried3116), 4);
    g1.f(OFF(Carried3120), 1);
    g1.f(OFF(IpSettingsPresent), 1);
    g1.f(OFF(UnitId), 4);
    g1.f(OFF(Account), 5);
    g1.f(OFF(TestPeriod), 4);
    g1.f(OFF(MergingSms), 1);
    for (int i = 0; i < 3; ++i) g1.f(OFF(UserPhones) + 16 * std::size_t(i), 16);
    g1.f(OFF(ConfigPassword), 5);
    g1.f(OFF(PstnDelay), 1);
    g1.f(OFF(SmsOnOutputRestore), 1);
    g1.f(OFF(PstnNotify), 3);
    g1.f(OFF(PanelPhoneEnabled), 1);
    g1.f(OFF(PanelPhone), 16);
    g1.f(OFF(VoiceMessageMode), 1);
    for (int s = 0; s < 2; ++s) {
        const std::size_t at = OFF(Handshake) + std::size_t(s) * sizeof(WendarHandshakeSet);
        // The first six bytes of a set are single items taken by position. With the five named
        // fields that makes eleven items per set, indexes 43..53 and 54..64.
        for (int i = 0; i < 6; ++i) g1.f(at + std::size_t(i), 1);
        g1.f(at + offsetof(WendarHandshakeSet, PauseBeforeData), 1);
        g1.f(at + offsetof(WendarHandshakeSet, DataSymbolTime), 2);
        g1.f(at + offsetof(WendarHandshakeSet, DataSymbolPause), 2);
        g1.f(at + offsetof(WendarHandshakeSet, MaxPauseBeforeKissoff), 2);
        g1.f(at + offsetof(WendarHandshakeSet, MinKissoffTime), 1);
    }
    g1.f(OFF(VoiceDelayBetweenAttempts), 2);
    g1.f(OFF(DtmfDetectLevel), 2);
    g1.f(OFF(AfterDtmfLevel), 1);
    g1.f(OFF(VoiceAttempts), 1);
    g1.f(OFF(InputEnabled), 3);
    for (int i = 0; i < 3; ++i) g1.f(OFF(CsdReceivers) + 16 * std::size_t(i), 16);
    g1.f(OFF(Channels), 3);
    g1.f(OFF(CsdAttempts), 1);
    g1.f(OFF(VoicePstnLossCode), 10);
    g1.f(OFF(VoicePstnRestoreCode), 10);
    g1.f(OFF(AdvancedMode), 1);
    g1.f(OFF(IpConnectionTimeout), 2);
    g1.f(OFF(SiaEncryption), 1);
    g1.f(OFF(SiaAccountPrefix), 7);
    g1.f(OFF(SiaReceiverNumber), 7);
    g1.f(OFF(SiaKey), 17);
    g1.f(OFF(CidPing), 1);
    g1.f(OFF(SiaDataMessage), 10);
    g1.f(OFF(SiaProtocolVersion), 1);
    for (int r = 0; r < 3; ++r) {
        const std::size_t at = OFF(DataReports) + std::size_t(r) * sizeof(YarloDataReport);
        g1.f(at + offsetof(YarloDataReport, Enabled), 1);
        g1.f(at + offsetof(YarloDataReport, EventCode), 2);
        g1.f(at + offsetof(YarloDataReport, Partition), 1);
        g1.f(at + offsetof(YarloDataReport, User), 2);
    }
    g1.f(OFF(Carried3688), 64);
    g1.f(OFF(Carried3752), 2);
    g1.f(OFF(Carried3754), 1);
    g1.f(OFF(Carried3755), 20);
    g1.f(OFF(Carried3775), 1);
    // Seven items per receiver, indexes 103..123. Bytes of the record that are not named here
    // never enter a list.
    for (int r = 0; r < 3; ++r) {
        const std::size_t at = OFF(Receivers) + std::size_t(r) * sizeof(YarloReceiver);
        g1.f(at + offsetof(YarloReceiver, Server), 64);
        g1.f(at + offsetof(YarloReceiver, Port), 4);
        g1.f(at + offsetof(YarloReceiver, Udp), 1);
        g1.f(at + offsetof(YarloReceiver, Protocol), 1);
        g1.f(at + offsetof(YarloReceiver, Attempts), 4);
        g1.f(at + offsetof(YarloReceiver, Delay), 4);
        g1.f(at + offsetof(YarloReceiver, ConnectionType), 1);
    }
    g1.f(OFF(PanelType), 1);
    g1.f(OFF(Carried4032), 4);
    g1.f(OFF(EventLogEnabled), 1);
    g1.f(OFF(RestartPeriod), 4);
    g1.f(OFF(AutoRestart), 1);
    for (int i = 0; i < 2; ++i) g1.f(OFF(AdminPhones) + 16 * std::size_t(i), 16);
    g1.f(OFF(ResetTestAfterEvent), 1);
    g1.f(OFF(MicGainAdvanced), 1);
    g1.f(OFF(SpeakerLevelAdvanced), 1);
    g1.f(OFF(OutputsOnGsmLoss), 1);
    g1.f(OFF(InputNoBits), 1);
    g1.f(OFF(PeriodicTestEnabled), 1);
    g1.f(OFF(PeriodicTestPeriod), 4);
    g1.f(OFF(PanelBusMode), 1);
    for (int i = 0; i < 9; ++i) g1.f(OFF(PanelCodes) + 5 * std::size_t(i), 5);
    g1.f(OFF(ProceedCallsToPanel), 1);
    g1.f(OFF(SmartPstnMode), 1);
    g1.f(OFF(SmartPstnMinVoltage), 1);
    g1.f(OFF(SmartPstnMaxVoltage), 1);
    g1.f(OFF(SmartPstnDuration), 2);
    for (int r = 0; r < 4; ++r) {
        const std::size_t at = OFF(AccountRules) + std::size_t(r) * sizeof(YarloAccountRule);
        g1.f(at + offsetof(YarloAccountRule, Enabled), 1);
        g1.f(at + offsetof(YarloAccountRule, OldAccount), 5);
        g1.f(at + offsetof(YarloAccountRule, NewAccount), 5);
    }
    // Six items per rule, indexes 165..260, so rule n starts at 165 + 6 x (n - 1). buildOldRows
    // computes with exactly this spacing and with the code text as the sixth item.
    for (int r = 0; r < 16; ++r) {
        const std::size_t at = OFF(Rules) + std::size_t(r) * sizeof(ZerkinOutputRule);
        g1.f(at + offsetof(ZerkinOutputRule, ConditionEnabled), 1);
        g1.f(at + offsetof(ZerkinOutputRule, InputState), 1);
        g1.f(at + offsetof(ZerkinOutputRule, Action), 1);
        g1.f(at + offsetof(ZerkinOutputRule, Output), 1);
        g1.f(at + offsetof(ZerkinOutputRule, Pulse), 4);
        g1.f(at + offsetof(ZerkinOutputRule, Code), 3);
    }
    // Eight items, indexes 261..268; the last byte of the LAN record gets none.
    g1.f(OFF(Lan.Ip), 4);
    g1.f(OFF(Lan.Dhcp), 1);
    g1.f(OFF(Lan.Mask), 4);
    g1.f(OFF(Lan.Gateway), 4);
    g1.f(OFF(Lan.Dns1), 4);
    g1.f(OFF(Lan.Dns2), 4);
    g1.f(OFF(Lan.Carried21), 18);
    g1.f(OFF(Lan.Carried39), 2);
    g1.f(OFF(Flags), 4);
    g1.f(OFF(DataLinkServer), 64);
    g1.f(OFF(DataLinkPort), 2);
    g1.f(OFF(DataLinkEnabled), 1);
    g1.f(OFF(Carried4519), 2);
    g1.f(OFF(DataLinkPeriod), 4);
    g1.f(OFF(Carried4528), 4);
    for (int i = 0; i < 3; ++i) g1.f(OFF(Carried4532) + std::size_t(i), 1);
    g1.f(OFF(SmsReportPeriod), 4);
    for (int i = 0; i < 4; ++i) g1.f(OFF(DataLinkCodes) + 4 * std::size_t(i), 4);
    g1.f(OFF(SmsForwardMode), 1);
    g1.f(OFF(SmsForwardPhone), 20);
    g1.f(OFF(VoiceRateCoding), 1);
    g1.f(OFF(AdvancedKissoff), 1);
    g1.f(OFF(DirectPstnTimeout), 2);
    for (int i = 0; i < 4; ++i) g1.f(OFF(CarriedTexts) + 32 * std::size_t(i), 32);
    g1.f(OFF(Carried4910), 64);
    g1.f(OFF(Carried4974), 4);
    g1.f(OFF(TimeSync), 1);
    // The first Id is added before the loop, and each pass then adds the digits of its record and
    // the Id of the next. Ids and digits therefore alternate through indexes 296..381.
    g1.f(OFF(EventCodes) + offsetof(YarloEventCode, Id), 1);
    for (int r = 0; r < 43; ++r) {
        const std::size_t at = OFF(EventCodes) + std::size_t(r) * sizeof(YarloEventCode);
        g1.f(at + offsetof(YarloEventCode, Digits), 3);
        // The last record has no successor: without the test, a row would point at offset 4979 +
        // 43 x 4 = 5151, the unused byte before the masks.
        if (r + 1 < 43) g1.f(at + sizeof(YarloEventCode) + offsetof(YarloEventCode, Id), 1);
    }
    g1.f(OFF(EventEnableMasks), 4);
    g1.f(OFF(EventEnableMasks) + 4, 4);
    g1.f(OFF(Carried5160), 1);
    g1.f(OFF(TamperAlarmEnabled), 1);
    g1.f(OFF(TamperAlarmText), 32);
    g1.f(OFF(TamperRestoreEnabled), 1);
    g1.f(OFF(TamperRestoreText), 32);
    g1.f(OFF(TamperReport.Enabled), 1);
    g1.f(OFF(TamperReport.EventCode), 2);
    g1.f(OFF(TamperReport.Partition), 1);
    g1.f(OFF(TamperReport.User), 2);
    g1.f(OFF(RemoteConfigAnyPhone), 1);
    g1.f(OFF(DelayAfterLastAttempt), 2);
    g1.f(OFF(RetryAfterDelay), 1);
    g1.f(OFF(Carried5241), 1);
    // The highest index of group 1, 397. On a list write this item takes whatever marker MAIN
    // holds at that moment.
    g1.f(OFF(EndMarker), 4);
    // Rows were added with group 2 first; from here on they stand by ascending id, whatever the
    // build order was.
    std::sort(rows.begin(), rows.end(), [](const ZerkinMapRow& a, const ZerkinMapRow& b) { return a.id < b.id; });
    return rows;
}

// The old ids: runs of consecutive ids over consecutive indexes of a group, and the fields only
// the old format has.
struct OldRun {
    // Both ends are inclusive, and an id maps to firstIndex + id - firstId. In the run {227, 247,
    // 1, 16}, id 230 gives index 19 of group 1, which is Dns2.
    std::uint32_t firstId, lastId, group, firstIndex;
};
// The gaps between the runs are filled by kOldOnly and by the two rule loops in buildOldRows;
// together they cover ids 1..643 once each. Fields do not always keep their neighbours:
// SiaProtocolVersion, index 85, is id 639 and not 313.
constexpr OldRun kOldRuns[] = {
    {1, 208, 2, 1},     {209, 223, 1, 1},   {227, 247, 1, 16},  {248, 257, 2, 209}, {259, 259, 1, 37},
    {261, 261, 1, 38},  {262, 262, 2, 219}, {263, 265, 1, 39},  {267, 303, 1, 42},  {307, 312, 1, 79},
    {315, 352, 1, 86},  {353, 366, 1, 124}, {371, 381, 1, 138}, {384, 387, 1, 149}, {389, 405, 1, 153},
    {481, 499, 1, 261}, {500, 509, 2, 220}, {510, 622, 1, 280}, {639, 639, 1, 85},  {640, 643, 1, 393},
};
// These fields have no new row to borrow from, so they state their own offset and width.
struct OldOnly {
    std::uint32_t id;
    std::size_t offset, width;
};
// The same fields that the v3 image lacks, so neither newer form carries them.
const OldOnly kOldOnly[] = {
    {224, OFF(Carried2892), 4},      {225, OFF(Carried2892) + 4, 4}, {226, OFF(Carried2892) + 8, 4},
    {258, OFF(Carried3436), 4},      {260, OFF(OutputMode), 3},      {266, OFF(VoiceBufferedMode), 1},
    {304, OFF(Carried3608), 2},      {305, OFF(Carried3608) + 2, 2}, {306, OFF(ZeroBySaver3612), 1},
    {313, OFF(Carried3657), 1},      {314, OFF(Carried3660), 4},     {367, OFF(Carried4088), 1},
    {368, OFF(PstnKissoffCheck), 1}, {369, OFF(Carried4092), 4},     {370, OFF(Carried4096), 1},
    {382, OFF(Carried4144), 3},      {383, OFF(Carried4148), 12},    {388, OFF(ReplaceZeroWithA), 1},
};

std::vector<ZerkinMapRow> buildOldRows(const std::vector<ZerkinMapRow>& newRows) {
    // The new rows by group and index.
    std::array<const ZerkinMapRow*, 400> g1{};
    // The sizes leave room above the highest indexes, 397 and 229. A group that outgrows its array
    // needs a larger one, because the lookup below uses the index as given. The pointers refer
    // into newRows, which must not change while they are in use.
    std::array<const ZerkinMapRow*, 240> g2{};
    for (const ZerkinMapRow& r : newRows) {
        const std::uint32_t g = ParamKey::group(r.id), i = ParamKey::index(r.id);
        if (g == 1 && i < g1.size()) g1[i] = &r;
        if (g == 2 && i < g2.size()) g2[i] = &r;
    }
    std::vector<ZerkinMapRow> rows;
    // Gives the place of a new field a second id. Only offset and width are copied, so a field
    // moved in the new table moves in the old one too; an index without a row adds nothing.
    auto as = [&](std::uint32_t id, std::uint32_t group, std::uint32_t index) {
        const ZerkinMapRow* r = group == 1 ? g1[index] : g2[index];
        if (r) rows.push_back({id, r->offset, r->width});
    };
    for (const OldRun& run : kOldRuns)
        for (std::uint32_t id = run.firstId; id <= run.lastId; ++id) as(id, run.group, run.firstIndex + id - run.firstId);
    // Rules 2..16: five ids each for the fields before the code text; the code texts of all 16
    // rules come later as 623..638.
    for (std::uint32_t rule = 2; rule <= 16; ++rule)
        for (std::uint32_t f = 0; f < 5; ++f) as(406 + 5 * (rule - 2) + f, 1, 165 + 6 * (rule - 1) + f);
    // The code text is the sixth item of its rule, hence the start at 170. Rule 3, for example,
    // has ids 411..415 for indexes 177..181 from the loop before, and id 622 + 3 = 625 for index
    // 182 here.
    for (std::uint32_t rule = 1; rule <= 16; ++rule) as(622 + rule, 1, 170 + 6 * (rule - 1));
    for (const OldOnly& o : kOldOnly) rows.push_back({o.id, std::uint16_t(o.offset), std::uint16_t(o.width)});
    // Needed for ascending ids, since the rows were added out of order: 640..643 came with the
    // runs, before the rule ids 406..480 and 623..638.
    std::sort(rows.begin(), rows.end(), [](const ZerkinMapRow& a, const ZerkinMapRow& b) { return a.id < b.id; });
    return rows;
}

#undef OFF

// A function-local static is built once, on the first call, even if several threads arrive
// together.
const std::vector<ZerkinMapRow>& newRows() {
    static const std::vector<ZerkinMapRow> rows = buildNewRows();
    return rows;
}
// Calling newRows() here ensures that the table it derives from exists, whichever format is asked
// for first.
const std::vector<ZerkinMapRow>& oldRows() {
    static const std::vector<ZerkinMapRow> rows = buildOldRows(newRows());
    return rows;
}

// The caller's name goes into the log line. The sum is formed as std::size_t, so it cannot wrap at
// the 16 bits of the row's members.
bool fits(const ZerkinMapRow& row, const char* what) {
    if (std::size_t(row.offset) + row.width <= sizeof(CIDMsgObjZerkin_MAIN)) return true;
    ErrorToFile(QStringLiteral("%1: the row of item 0x%2 lies outside MAIN").arg(what).arg(row.id, 0, 16));
    return false;
}

} // namespace

// Any value other than kNewFormat selects the old table. The span stays valid until the program
// ends, because the vectors behind it are static.
std::span<const ZerkinMapRow> zerkinMapRows(int format) {
    return format == zerkin_blob::kNewFormat ? std::span<const ZerkinMapRow>(newRows())
                                             : std::span<const ZerkinMapRow>(oldRows());
}

// Every row that an item of the list uses must fit MAIN before anything is copied.
static bool allFit(const ParamList& list, int format, const char* what) {
    // Rows whose item is not in the list are not tested, and the first row that does not fit ends
    // the check with a single log line.
    for (const ZerkinMapRow& row : zerkinMapRows(format))
        if (list.find(row.id) && !fits(row, what)) return false;
    return true;
}

bool setParamToZerkinConfigStruct(const ParamList& list, int format, CIDMsgObjZerkin_MAIN& main) {
    // Checking first means that a false result leaves MAIN completely unchanged, never half
    // filled.
    if (!allFit(list, format, "setParamToZerkinConfigStruct")) return false;
    auto* bytes = reinterpret_cast<std::uint8_t*>(&main);
    for (const ZerkinMapRow& row : zerkinMapRows(format)) {
        const ParamItem* item = list.find(row.id);
        if (!item) continue;
        // The shorter length wins. A 10-byte item for a 24-byte text replaces bytes 0..9 and
        // leaves 10..23 as they were; a 30-byte item is cut to 24, so it cannot run into the next
        // field.
        const std::size_t n = std::min<std::size_t>(item->getDataSize(), row.width);
        // An empty item is skipped because its data pointer may be null, which memcpy does not
        // allow even for zero bytes.
        if (n) std::memcpy(bytes + row.offset, item->getData().data(), n);
    }
    return true;
}

bool setZerkinConfigStructToParams(ParamList& list, int format, const CIDMsgObjZerkin_MAIN& main) {
    // As in the other direction, a failed check returns before the first item is touched.
    if (!allFit(list, format, "setZerkinConfigStructToParams")) return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&main);
    for (const ZerkinMapRow& row : zerkinMapRows(format)) {
        // Only items already in the list get a value; a MAIN field without one is not added. The
        // length is limited by the item's present size as well as by the row: a 2-byte item on a
        // 4-byte row gets the first two bytes, the low half of a little-endian number.
        if (ParamItem* item = list.find(row.id))
            item->setData(bytes + row.offset, std::min<std::size_t>(item->getDataSize(), row.width));
    }
    return true;
}
