/*
 * Moves the Yarlo settings between MAIN and the page's controls and tables, and sets what the page
 * shows and enables for a layout. Plain fields go through kRows; fields that need several boxes, a
 * scale, a list built at run time or a check go through the hooks, the receiver functions and the
 * table functions. They share main_ and controls_. loadAll and saveAll fix the order: the rows run
 * before the hooks, because hooks read boxes the rows have filled and, on saving, may overrule a
 * value the rows have stored.
 */
#include "pages/communicators/yarlo_sections.h"

#include "core/dataset/data_table.h"
#include "core/helpers/control_access.h"
#include "pages/communicators/wendar_sections.h"
#include "pages/communicators/yarlo_conversions.h"
#include "core/pump/pump_texts.h"

#include <algorithm>
#include <cstring>

namespace {

using M = CIDMsgObjYarlo_MAIN;
using FT = FieldType;
namespace conv = yarlo_conv;

// Describes a MAIN field by member and storage type. The rows hold no pointer to an instance, so
// loadRows and saveRows are given the address of main_ with the call.
#define F(member, type) MAIN_FIELD(M, member, type)

// Layouts from the given one up to 19, the last index. A further layout would need the 19 here
// raised, or its controls would fall outside these sets.
constexpr LayoutSet from(int first) { return LayoutSet::range(first, 19); }
const LayoutSet kAll = from(0);
// From layout 11 on the panel-bus group and its codes take the place of the panel phone, the
// account and the output types, so those rows end at 10.
const LayoutSet kBelow11 = LayoutSet::range(0, 10);

// A row names a control, its MAIN field, the layouts that have it, the conversion and that
// conversion's numbers: low and high limit for a number, the bit for CheckBit, the value for
// RadioValue. Five RadioValue rows over PanelBusMode thus show one byte as one choice. Rows with
// an empty field and ShownOnly carry visibility alone; the values of controls such as tbCommAdmin1
// are moved by the hooks, so such a control needs a row here as well as its load and save code.
const ControlMapRow kRows[] = {
    // System settings
    {"chkCommAdvancedMode", F(AdvancedMode, FT::U8), from(1), Conv::CheckNonZero},
    {"chkCommAdvancedKissoff", F(AdvancedKissoff, FT::U8), from(18), Conv::CheckNonZero},
    {"chkCommPstnNotifySms", F(PstnNotify[0], FT::U8), kAll, Conv::CheckNonZero},
    {"chkCommPstnNotifyVoice", F(PstnNotify[1], FT::U8), kAll, Conv::CheckNonZero},
    {"chkCommPstnNotifyGprs", F(PstnNotify[2], FT::U8), LayoutSet::of({0}), Conv::CheckNonZero},
    {"tbCommPstnLossText", F(PstnLossText, FT::Bytes), kAll, Conv::Text8},
    {"tbCommPstnRestoreText", F(PstnRestoreText, FT::Bytes), kAll, Conv::Text8},
    {"chkCommPeriodicTest", F(PeriodicTestEnabled, FT::U8), from(8), Conv::CheckNonZero},
    {"chkCommAutoRestart", F(AutoRestart, FT::U8), from(4), Conv::CheckNonZero},
    {"chkCommLogEnabled", F(EventLogEnabled, FT::U8), from(4), Conv::CheckNonZero},
    {"lblCommAttentionSl", {}, from(1), Conv::ShownOnly, 0, 0, SlOnly},
    // System parameters
    {"tbCommTiming1", F(Timings[0], FT::I32), kAll, Conv::NumberZeroIfNeg, 0, 2147483647},
    {"tbCommTiming2", F(Timings[1], FT::I32), kAll, Conv::NumberZeroIfNeg, 0, 2147483647},
    {"tbCommTiming3", F(Timings[2], FT::I32), kAll, Conv::NumberZeroIfNeg, 0, 2147483647},
    {"tbCommTiming4", F(Timings[3], FT::I32), kAll, Conv::NumberZeroIfNeg, 0, 2147483647},
    {"tbCommTiming5", F(Timings[4], FT::I32), kAll, Conv::NumberZeroIfNeg, 0, 2147483647},
    {"tbCommTiming6", F(Timings[5], FT::I32), kAll, Conv::NumberZeroIfNeg, 0, 2147483647},
    {"tbCommTiming7", F(Timings[6], FT::I32), kAll, Conv::NumberZeroIfNeg, 0, 2147483647},
    {"tbCommTiming8", F(Timings[7], FT::I32), kAll, Conv::NumberZeroIfNeg, 0, 2147483647},
    {"tbCommMicGain", F(MicGain, FT::U8), kAll, Conv::Number, 0, 15},
    {"tbCommSpeakerLevel", F(SpeakerLevel, FT::U8), kAll, Conv::Number, 0, 100},
    {"tbCommMicGainAdv", F(MicGainAdvanced, FT::U8), from(6), Conv::Number, 0, 15},
    {"tbCommSpeakerLevelAdv", F(SpeakerLevelAdvanced, FT::U8), from(6), Conv::Number, 0, 100},
    {"chkCommSmsForward0", F(SmsForwardMode, FT::U8), from(16), Conv::CheckBit, 0},
    {"chkCommSmsForward1", F(SmsForwardMode, FT::U8), from(16), Conv::CheckBit, 1},
    {"chkCommSmsForward2", F(SmsForwardMode, FT::U8), from(16), Conv::CheckBit, 2},
    {"chkCommSmsForward3", F(SmsForwardMode, FT::U8), from(16), Conv::CheckBit, 3},
    {"tbCommSmsForwardPhone", F(SmsForwardPhone, FT::Bytes), from(16), Conv::Text8},
    {"rbCommPanelBus0", F(PanelBusMode, FT::U8), from(11), Conv::RadioValue, 0},
    {"rbCommPanelBus1", F(PanelBusMode, FT::U8), from(11), Conv::RadioValue, 1},
    {"rbCommPanelBus2", F(PanelBusMode, FT::U8), from(11), Conv::RadioValue, 2},
    {"rbCommPanelBus3", F(PanelBusMode, FT::U8), from(11), Conv::RadioValue, 3},
    {"rbCommPanelBus4", F(PanelBusMode, FT::U8), from(11), Conv::RadioValue, 4},
    {"chkCommProceedCalls", F(ProceedCallsToPanel, FT::U8), from(11), Conv::CheckNonZero},
    {"gbCommUserCalls", {}, from(11), Conv::ShownOnly},
    // Security panel: the page's own type choice at layouts 3-10; the additional settings below 11.
    {"rbCommPanelType3", F(PanelType, FT::U8), LayoutSet::range(3, 10), Conv::RadioValue, 3},
    {"rbCommPanelType2", F(PanelType, FT::U8), LayoutSet::range(3, 10), Conv::RadioValue, 2},
    {"rbCommPanelType1", F(PanelType, FT::U8), LayoutSet::range(3, 10), Conv::RadioValue, 1},
    {"rbCommPanelType0", F(PanelType, FT::U8), LayoutSet::range(3, 10), Conv::RadioValue, 0},
    {"chkCommPanelPhoneEnabled", F(PanelPhoneEnabled, FT::U8), kBelow11, Conv::CheckNonZero},
    {"tbCommPanelPhone", F(PanelPhone, FT::Bytes), kBelow11, Conv::Text8},
    {"tbCommAccount", F(Account, FT::Bytes), kBelow11, Conv::Text8},
    // Voice (the handshake boxes are hooks)
    {"cmbCommVoiceMode", F(VoiceMessageMode, FT::U8), kAll, Conv::ChoiceIndex},
    {"chkCommVoiceBuffered", F(VoiceBufferedMode, FT::U8), kAll, Conv::CheckNonZero},
    {"tbCommVoiceDelay", F(VoiceDelayBetweenAttempts, FT::U16), kAll, Conv::Number, 0, 65535},
    {"tbCommVoiceAttempts", F(VoiceAttempts, FT::U8), kAll, Conv::Number, 0, 255},
    {"tbCommDtmfLevel", F(DtmfDetectLevel, FT::U16), kAll, Conv::Number, 0, 65535},
    {"gbCommHandshake", {}, kAll, Conv::ShownOnly},
    // Data link test
    {"chkCommDataLinkEnabled", F(DataLinkEnabled, FT::U8), from(15), Conv::CheckNonZero},
    {"tbCommDataLinkPort", F(DataLinkPort, FT::U16), from(15), Conv::Number, 0, 65535},
    {"tbCommReportSms", F(PeriodicReport.Sms, FT::Bytes), from(15), Conv::Text8},
    {"chkCommReportUser1", F(PeriodicReport.UserMask, FT::U32), from(15), Conv::CheckBit, 0},
    {"chkCommReportUser2", F(PeriodicReport.UserMask, FT::U32), from(15), Conv::CheckBit, 1},
    {"chkCommReportUser3", F(PeriodicReport.UserMask, FT::U32), from(15), Conv::CheckBit, 2},
    {"chkCommReportUser4", F(PeriodicReport.UserMask, FT::U32), from(15), Conv::CheckBit, 3},
    {"chkCommReportUser5", F(PeriodicReport.UserMask, FT::U32), from(15), Conv::CheckBit, 4},
    // Messaging
    {"chkCommMergingSms", F(MergingSms, FT::U8), kAll, Conv::CheckNonZero},
    {"chkCommSmsEvenIfOther", F(Flags, FT::U32), from(13), Conv::CheckBit, 1},
    // IP / CSD
    {"tbCommUnitId", F(UnitId, FT::Bytes), kAll, Conv::UnitIdHex},
    {"tbCommTestPeriod", F(TestPeriod, FT::I32), kAll, Conv::NumberZeroIfNeg, 0, 2147483647},
    {"tbCommConnTimeout", F(IpConnectionTimeout, FT::U16), from(1), Conv::Number, 0, 65535},
    {"chkCommResetTestAfterEvent", F(ResetTestAfterEvent, FT::U8), from(5), Conv::CheckNonZero},
    {"tbCommApn", F(Apn, FT::Bytes), kAll, Conv::Text8},
    {"tbCommApnUser", F(ApnUser, FT::Bytes), kAll, Conv::Text8},
    {"tbCommApnPassword", F(ApnPassword, FT::Bytes), kAll, Conv::Text8},
    {"tbCommDns1", F(Dns1, FT::Bytes), kAll, Conv::Text8},
    {"tbCommDns2", F(Dns2, FT::Bytes), kAll, Conv::Text8},
    {"tbCommCsdAttempts", F(CsdAttempts, FT::U8), kAll, Conv::Number, 0, 255},
    {"chkCommSiaEncryption", F(SiaEncryption, FT::U8), from(2), Conv::CheckNonZero},
    {"tbCommSiaPrefix", F(SiaAccountPrefix, FT::Bytes), from(2), Conv::Text8},
    {"tbCommSiaReceiver", F(SiaReceiverNumber, FT::Bytes), from(2), Conv::Text8},
    {"chkCommSiaKeyHex", {}, from(2), Conv::ShownOnly},
    {"chkCommCidPing", F(CidPing, FT::U8), from(3), Conv::CheckNonZero},
    {"chkCommTimeSync", F(TimeSync, FT::U8), from(19), Conv::CheckNonZero},
    {"chkCommDhcp", F(Lan.Dhcp, FT::U8), from(12), Conv::CheckNonZero},
    // Inputs / outputs
    {"chkCommInput1Enabled", F(InputEnabled[0], FT::U8), kAll, Conv::CheckNonZero},
    {"chkCommInput2Enabled", F(InputEnabled[1], FT::U8), kAll, Conv::CheckNonZero},
    {"chkCommInput3Enabled", F(InputEnabled[2], FT::U8), kAll, Conv::CheckNonZero},
    {"tbCommInput1Alarm", F(InputAlarmText[0], FT::Bytes), kAll, Conv::Text8},
    {"tbCommInput2Alarm", F(InputAlarmText[1], FT::Bytes), kAll, Conv::Text8},
    {"tbCommInput3Alarm", F(InputAlarmText[2], FT::Bytes), kAll, Conv::Text8},
    {"tbCommInput1Restore", F(InputRestoreText[0], FT::Bytes), kAll, Conv::Text8},
    {"tbCommInput2Restore", F(InputRestoreText[1], FT::Bytes), kAll, Conv::Text8},
    {"tbCommInput3Restore", F(InputRestoreText[2], FT::Bytes), kAll, Conv::Text8},
    {"rbCommInput1No", F(InputNoBits, FT::U8), from(8), Conv::CheckBit, 0},
    {"rbCommInput2No", F(InputNoBits, FT::U8), from(8), Conv::CheckBit, 1},
    {"rbCommInput3No", F(InputNoBits, FT::U8), from(8), Conv::CheckBit, 2},
    {"rbCommInput1Nc", {}, from(8), Conv::ShownOnly},
    {"rbCommInput2Nc", {}, from(8), Conv::ShownOnly},
    {"rbCommInput3Nc", {}, from(8), Conv::ShownOnly},
    {"chkCommReport1", F(DataReports[0].Enabled, FT::U8), from(4), Conv::CheckNonZero},
    {"chkCommReport2", F(DataReports[1].Enabled, FT::U8), from(4), Conv::CheckNonZero},
    {"chkCommReport3", F(DataReports[2].Enabled, FT::U8), from(4), Conv::CheckNonZero},
    {"tbCommReport1Event", F(DataReports[0].EventCode, FT::U16), from(4), Conv::Number, 0, 65535},
    {"tbCommReport2Event", F(DataReports[1].EventCode, FT::U16), from(4), Conv::Number, 0, 65535},
    {"tbCommReport3Event", F(DataReports[2].EventCode, FT::U16), from(4), Conv::Number, 0, 65535},
    {"tbCommReport1Partition", F(DataReports[0].Partition, FT::U8), from(4), Conv::Number, 0, 255},
    {"tbCommReport2Partition", F(DataReports[1].Partition, FT::U8), from(4), Conv::Number, 0, 255},
    {"tbCommReport3Partition", F(DataReports[2].Partition, FT::U8), from(4), Conv::Number, 0, 255},
    {"tbCommReport1User", F(DataReports[0].User, FT::U16), from(4), Conv::Number, 0, 65535},
    {"tbCommReport2User", F(DataReports[1].User, FT::U16), from(4), Conv::Number, 0, 65535},
    {"tbCommReport3User", F(DataReports[2].User, FT::U16), from(4), Conv::Number, 0, 65535},
    {"tbCommOutputsOnGsmLoss", F(OutputsOnGsmLoss, FT::U8), from(7), Conv::Number, 0, 255},
    {"chkCommSmsOnOutputRestore", F(SmsOnOutputRestore, FT::U8), kAll, Conv::CheckNonZero},
    // Controls the hooks fill, by layout.
    {"cmbCommPrimaryChannel", {}, kAll, Conv::ShownOnly},
    {"cmbCommBackupChannel", {}, kAll, Conv::ShownOnly},
    {"cmbCommBackup2Channel", {}, from(1), Conv::ShownOnly},
    {"tbCommDirectPstnTimeout", {}, from(18), Conv::ShownOnly},
    {"tbCommPstnDelay", {}, kAll, Conv::ShownOnly},
    {"tbCommPeriodicTestHours", {}, from(8), Conv::ShownOnly},
    {"tbCommRestartHours", {}, from(4), Conv::ShownOnly},
    {"tbCommAdmin1", {}, from(4), Conv::ShownOnly},
    {"tbCommAdmin2", {}, from(4), Conv::ShownOnly},
    {"tbCommPanelSystemCode", {}, from(11), Conv::ShownOnly},
    {"tbCommPanelPartition1", {}, from(11), Conv::ShownOnly},
    {"tbCommPanelPartition2", {}, from(11), Conv::ShownOnly},
    {"tbCommPanelPartition3", {}, from(11), Conv::ShownOnly},
    {"tbCommPanelPartition4", {}, from(11), Conv::ShownOnly},
    {"tbCommPanelPartition5", {}, from(11), Conv::ShownOnly},
    {"tbCommPanelPartition6", {}, from(11), Conv::ShownOnly},
    {"tbCommPanelPartition7", {}, from(11), Conv::ShownOnly},
    {"tbCommPanelPartition8", {}, from(11), Conv::ShownOnly},
    {"tbCommDataLinkMinutes", {}, from(15), Conv::ShownOnly},
    {"tbCommDataLinkServer", {}, from(15), Conv::ShownOnly},
    {"tbCommReportHours", {}, from(15), Conv::ShownOnly},
    {"tbCommSiaKey", {}, from(2), Conv::ShownOnly},
    {"tbCommSiaMessage1", {}, from(3), Conv::ShownOnly},
    {"tbCommSiaMessage2", {}, from(3), Conv::ShownOnly},
    {"tbCommSiaMessage3", {}, from(3), Conv::ShownOnly},
    {"tbCommCsdReceiver", {}, kAll, Conv::ShownOnly},
    {"tbCommCsdReceiver2", {}, from(8), Conv::ShownOnly},
    {"tbCommCsdReceiver3", {}, from(8), Conv::ShownOnly},
    {"tbCommLanIp", {}, from(12), Conv::ShownOnly},
    {"tbCommLanMask", {}, from(12), Conv::ShownOnly},
    {"tbCommLanGateway", {}, from(12), Conv::ShownOnly},
    {"tbCommLanDns1", {}, from(12), Conv::ShownOnly},
    {"tbCommLanDns2", {}, from(12), Conv::ShownOnly},
    {"tbCommSmsPassword", {}, kAll, Conv::ShownOnly},
    {"tbCommUserPhone1", {}, kAll, Conv::ShownOnly},
    {"tbCommUserPhone2", {}, kAll, Conv::ShownOnly},
    {"tbCommUserPhone3", {}, kAll, Conv::ShownOnly},
    {"tbCommOutput1Text", {}, kAll, Conv::ShownOnly},
    {"tbCommOutput2Text", {}, kAll, Conv::ShownOnly},
    {"tbCommOutput3Text", {}, kAll, Conv::ShownOnly},
    {"cmbCommOutput1Type", {}, kBelow11, Conv::ShownOnly},
    {"cmbCommOutput2Type", {}, kBelow11, Conv::ShownOnly},
    {"cmbCommOutput3Type", {}, kBelow11, Conv::ShownOnly},
    {"gbCommVoiceCodes", {}, kAll, Conv::ShownOnly},
    {"gbCommDataReports", {}, from(4), Conv::ShownOnly},
    {"gbCommLan", {}, from(12), Conv::ShownOnly},
    {"gbCommSia", {}, from(2), Conv::ShownOnly},
    {"gbCommPanelBus", {}, from(11), Conv::ShownOnly},
    {"gbCommPanelType", {}, LayoutSet::range(3, 10), Conv::ShownOnly},
    {"gbCommPanel", {}, kBelow11, Conv::ShownOnly},
    {"gbCommAudioAdvanced", {}, from(6), Conv::ShownOnly},
    {"gbCommSmsForward", {}, from(16), Conv::ShownOnly},
    {"gbCommAdmins", {}, from(4), Conv::ShownOnly},
    {"gbCommIp1Receiver", {}, kAll, Conv::ShownOnly},
    {"gbCommIp2Receiver", {}, from(1), Conv::ShownOnly},
    {"gbCommIp3Receiver", {}, from(1), Conv::ShownOnly},
    {"cmbCommIp1ConnType", {}, kAll, Conv::ShownOnly},
    {"cmbCommIp2ConnType", {}, from(1), Conv::ShownOnly},
    {"cmbCommIp3ConnType", {}, from(1), Conv::ShownOnly},
};

// The first layouts follow the data: the event log flag enters the layouts at 4, the LAN block at
// 12, the data link test at 15 and the system event codes at 19.
const LayoutVisibilityRow kTabs[] = {
    {"tpCommEventsLog", from(4)},
    {"tpCommSystemDataLinkTest", from(15)},
    {"tpCommMessagingKeypad", from(19)},
    {"tpCommLan", from(12)},
    {"tpCommIp2", from(1)},
    {"tpCommIp3", from(1)},
    {"tpCommSystemSecurityPanel", kAll},
    {"tpCommSystemAdvancedVoice", kAll},
    {"tpCommCall", kAll},
    {"tpCommSystemSettings", kAll},
};

// Phone numbers: control, field, layouts, SMS recipient rule.
struct PhoneRow {
    const char* control;
    // Byte offset from the start of MAIN. loadHooks and saveHooks add it to a char pointer on
    // main_, which lets one loop serve all the phone fields.
    std::size_t offset;
    // Full width of the field with its NUL, so 16 leaves room for 15 characters.
    std::size_t size;
    // Outside these layouts the number is neither loaded nor stored, and MAIN keeps what it had.
    LayoutSet shown;
    // Passed on to cleanPhone when saving; true for the SMS recipients and false for the other
    // numbers.
    bool recipient;
};
const PhoneRow kPhones[] = {
    {"tbCommSmsRecipient1", offsetof(M, SmsRecipients[0]), 16, kAll, true},
    {"tbCommSmsRecipient2", offsetof(M, SmsRecipients[1]), 16, kAll, true},
    {"tbCommSmsRecipient3", offsetof(M, SmsRecipients[2]), 16, kAll, true},
    {"tbCommSmsRecipient4", offsetof(M, SmsRecipients[3]), 16, kAll, true},
    {"tbCommSmsRecipient5", offsetof(M, SmsRecipients[4]), 16, kAll, true},
    {"tbCommUserPhone1", offsetof(M, UserPhones[0]), 16, kAll, false},
    {"tbCommUserPhone2", offsetof(M, UserPhones[1]), 16, kAll, false},
    {"tbCommUserPhone3", offsetof(M, UserPhones[2]), 16, kAll, false},
    {"tbCommCsdReceiver", offsetof(M, CsdReceivers[0]), 16, kAll, false},
    {"tbCommCsdReceiver2", offsetof(M, CsdReceivers[1]), 16, from(8), false},
    {"tbCommCsdReceiver3", offsetof(M, CsdReceivers[2]), 16, from(8), false},
    {"tbCommAdmin1", offsetof(M, AdminPhones[0]), 16, from(4), false},
    {"tbCommAdmin2", offsetof(M, AdminPhones[1]), 16, from(4), false},
};

// One box of the handshake group: where its value lies inside a handshake set, how many bytes it
// takes and the rule that converts it to and from text. Offsets are relative to the set, so the
// same table serves both voice modes.
struct HandshakeBox {
    const char* control;
    std::size_t offset;
    // 1 or 2 bytes; a two-byte value has its low byte first.
    int width;
    const conv::HandshakeRule* rule;
};
// Offset 7 has no box, so saving leaves that byte of the set as it is.
const HandshakeBox kHandshake[] = {
    {"tbCommHs1", 0, 1, &conv::kTone20ms},           {"tbCommHs2", 1, 1, &conv::kTone20ms},
    {"tbCommHs3", 2, 1, &conv::kTone20ms},           {"tbCommHs4", 3, 1, &conv::kTone20ms},
    {"tbCommHs5", 4, 1, &conv::kTone20ms},           {"tbCommHs6", 5, 1, &conv::kTone20ms},
    {"tbCommHsPause", 6, 1, &conv::kPause10ms},      {"tbCommHsSymbolTime", 8, 2, &conv::kSymbol16th},
    {"tbCommHsSymbolPause", 10, 2, &conv::kSymbol16th}, {"tbCommHsMaxPause", 12, 2, &conv::kMaxPause10ms},
    {"tbCommHsMinKissoff", 14, 1, &conv::kMinKissoff10ms},
};

// The boxes of a code take its characters 1 to 3, 4 to 5 and 6 to 8. The order here is the order
// in which the parts are joined.
const char* const kLossCodes[3] = {"tbCommLossCode1", "tbCommLossCode2", "tbCommLossCode3"};
const char* const kRestoreCodes[3] = {"tbCommRestoreCode1", "tbCommRestoreCode2", "tbCommRestoreCode3"};

// strnlen stops at the field's width, so a text that fills its field without a NUL is read whole
// and not past its end.
QString fieldText(const char* p, std::size_t size) { return QString::fromLatin1(p, qsizetype(strnlen(p, size))); }

// Clears the whole field first, so that no rest of a longer old text stays behind, then stores at
// most size - 1 characters, which keeps a closing NUL. In a 5-byte field "123456" becomes "1234".
// The size must be at least 1, as size - 1 is unsigned and would wrap.
void storeText(char* p, std::size_t size, const QString& text) {
    std::memset(p, 0, size);
    const QByteArray b = text.toLatin1().left(qsizetype(size - 1));
    std::memcpy(p, b.constData(), std::size_t(b.size()));
}

QString s(const char* name) { return QString::fromLatin1(name); }

// The tables of the page.
QString userColumn(int user) { return QStringLiteral("User%1").arg(user); }
// The notification table's user columns carry a suffix of their own, so each RecordTable with user
// columns is given the function that builds their names.
QString notifyUserColumn(int user) { return QStringLiteral("User%1T47").arg(user); }

// A column gives its name in the table, the offset within a record, the width of the field and the
// longest text, which is one less than the width to leave room for the NUL.
constexpr comm_grids::TextColumn kEventTexts[] = {
    {"ID", offsetof(WendarEventRecord, Code), 5, 4},
    {"Message", offsetof(WendarEventRecord, Sms), 24, 23},
};
constexpr comm_grids::TextColumn kZoneTexts13[] = {
    {"ID", offsetof(YarloZoneRecord, Number), 4, 3},
    {"Message", offsetof(YarloZoneRecord, Message), 24, 23},
    {"UserName", offsetof(YarloZoneRecord, UserName), 16, 15},
};
// MAIN has 24 and 16 bytes for the message and user name in every layout, but images of layouts 0
// to 12 carry only the first 8 of each. The limit of 7 keeps the text and its NUL inside those 8
// bytes.
constexpr comm_grids::TextColumn kZoneTextsOld[] = {
    {"ID", offsetof(YarloZoneRecord, Number), 4, 3},
    {"Message", offsetof(YarloZoneRecord, Message), 24, 7},
    {"UserName", offsetof(YarloZoneRecord, UserName), 16, 7},
};
constexpr comm_grids::TextColumn kGroupTexts13[] = {
    {"ID", offsetof(YarloGroupRecord, Number), 3, 2},
    {"Message", offsetof(YarloGroupRecord, Message), 24, 23},
};
// Same limit as for the old zones: the image has 8 bytes per message, so 7 characters fit with the
// NUL.
constexpr comm_grids::TextColumn kGroupTextsOld[] = {
    {"ID", offsetof(YarloGroupRecord, Number), 3, 2},
    {"Message", offsetof(YarloGroupRecord, Message), 24, 7},
};
constexpr comm_grids::TextColumn kNotifyTexts[] = {{"MessageT47", offsetof(YarloNotification, Sms), 34, 33}};

// The event table has the same text limits in all layouts, because its block is copied at full
// width from layout 0 on. That is why there is no second version for older layouts.
const comm_grids::RecordTable kEventTable{sizeof(WendarEventRecord), 32, "No.", kEventTexts, true,
                                          offsetof(WendarEventRecord, UserMask), 5, userColumn};
const comm_grids::RecordTable kZoneTable13{sizeof(YarloZoneRecord), 32, "No.", kZoneTexts13};
const comm_grids::RecordTable kZoneTableOld{sizeof(YarloZoneRecord), 32, "No.", kZoneTextsOld};
const comm_grids::RecordTable kGroupTable13{sizeof(YarloGroupRecord), 8, "No.", kGroupTexts13};
const comm_grids::RecordTable kGroupTableOld{sizeof(YarloGroupRecord), 8, "No.", kGroupTextsOld};
// There is no number column here. The event name and the code of a row are not part of the record;
// loadTables adds them from kNotifyEvents and DataLinkCodes.
const comm_grids::RecordTable kNotifyTable{sizeof(YarloNotification), 4, nullptr, kNotifyTexts, true,
                                           offsetof(YarloNotification, UserMask), 5, notifyUserColumn};

// The order matters: entry i labels record i of DataLinkNotify and code i of DataLinkCodes.
const char* const kNotifyEvents[4] = {"GPRS Data Link Lost", "GPRS Data Link Restored", "Ethernet Data Link Lost",
                                      "Ethernet Data Link Restored"};

// The system event texts by id (entries 354..396 of the tool table).
const char* const kCidTexts[43] = {
    "Open by user", "Keyswitch open", "Autoarming", "Late to close", "Partial arm", "Quick arming",
    "Remote arm/disarm", "Cancel", "Auto-arming cancellation", "Zone bypass", "Burglary alarm", "Fire alarm",
    "Panic alarm", "Medical alarm", "Panic3", "Recent closing", "Duress alarm", "Sensor tamper", "TLM trouble",
    "AC loss", "Battery test failure", "System trouble", "Bell", "Clock lost", "Fire trouble",
    "Fail to communicate", "RF jamming", "Radio transmitter disabled", "Expansion module failure",
    "Periodic test report", "System shutdown", "Clock programmed", "Program mode Entry", "Program mode Exit",
    "Remote program succes", "Access denied", "Early to open", "RF transmitter low battery", "Loss of supervision",
    "Expansion module tamper", "Police code", "Group bypass", "System inactivity",
};

// Index 0 to 2 in these name tables is the receiver's index in Receivers or, in older layouts,
// stands for the IP 1, IP 2 and IP 3 fields, so one loop can serve all three groups of controls.
const char* const kIpServer[3] = {"tbCommIp1Server", "tbCommIp2Server", "tbCommIp3Server"};
const char* const kIpPort[3] = {"tbCommIp1Port", "tbCommIp2Port", "tbCommIp3Port"};
const char* const kIpAttempts[3] = {"tbCommIp1Attempts", "tbCommIp2Attempts", "tbCommIp3Attempts"};
const char* const kIpDelay[3] = {"tbCommIp1Delay", "tbCommIp2Delay", "tbCommIp3Delay"};
const char* const kIpProtocol[3] = {"cmbCommIp1Protocol", "cmbCommIp2Protocol", "cmbCommIp3Protocol"};
const char* const kIpUdp[3] = {"cmbCommIp1Udp", "cmbCommIp2Udp", "cmbCommIp3Udp"};
const char* const kIpConnType[3] = {"cmbCommIp1ConnType", "cmbCommIp2ConnType", "cmbCommIp3ConnType"};
const char* const kOutputText[3] = {"tbCommOutput1Text", "tbCommOutput2Text", "tbCommOutput3Text"};
const char* const kOutputType[3] = {"cmbCommOutput1Type", "cmbCommOutput2Type", "cmbCommOutput3Type"};

// Protocol list "Raroru", "Drumel", "SIA IP" = 1, 2, 3; none 255.
int protocolIndex(int stored) { return stored >= 1 && stored <= 3 ? stored - 1 : -1; }
// Inverse of protocolIndex: an empty choice, index -1, is stored as 255, and 255 reads back as -1.
// "Drumel" is index 1 and value 2, so list index and stored value must not be mixed up.
int protocolValue(int index) { return index >= 0 && index <= 2 ? index + 1 : 255; }

// Uses memcpy because the old IP fields lie at offsets such as 3 and 7, where an int pointer could
// be misaligned. The bytes are taken in the machine's own order, so the little-endian numbers of
// MAIN come out right on a little-endian machine.
std::int32_t le32(const std::uint8_t* p) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void putLe32(std::uint8_t* p, std::int32_t v) { std::memcpy(p, &v, 4); }

} // namespace

namespace yarlo_sections {

std::span<const ControlMapRow> rows() { return kRows; }
std::span<const LayoutVisibilityRow> tabRows() { return kTabs; }

// Gives the names to show and, at the same index, the values stored in Channels. Both lists must
// keep the same length and order. Value and index differ: from layout 1 on "IP 1" has index 1 but
// value 2.
ChannelList primaryChannels(int layout, bool slFlag, bool kissoff) {
    const QString voice = pumpText("Voice Calls");
    // Layout 0 numbers its channels in its own way: 0 is "IP" and 1 is "CSD", while from layout 1
    // on the value 1 means "SMS".
    if (layout == 0) return {{QStringLiteral("IP"), QStringLiteral("CSD")}, {0, 1}};
    // Kissoff leaves only SMS and the IP receivers as primary channel. The layout test keeps a
    // leftover tick from taking effect in older layouts, which lack the setting.
    if (layout >= 18 && kissoff)
        return {{QStringLiteral("SMS"), QStringLiteral("IP 1"), QStringLiteral("IP 2"), QStringLiteral("IP 3")}, {1, 2, 3, 4}};
    ChannelList l{{QStringLiteral("SMS"), QStringLiteral("IP 1"), QStringLiteral("IP 2"), QStringLiteral("IP 3"), voice,
                   QStringLiteral("CSD")},
                  {1, 2, 3, 4, 5, 6}};
    // PSTN becomes the seventh entry only with slFlag; without it a stored 7 finds no match in
    // this list.
    if (slFlag) l.names << QStringLiteral("PSTN"), l.values.push_back(7);
    return l;
}

// Each list ends with "N/A" and the value 255. loadHooks and fillChannelLists count on that entry
// being last when they fall back to it.
ChannelList backupChannels(int layout, bool slFlag, bool kissoff) {
    if (layout == 0) return {{QStringLiteral("IP"), QStringLiteral("CSD"), QStringLiteral("N/A")}, {0, 1, 255}};
    // With kissoff the backups keep PSTN but lose voice calls and CSD. In this case PSTN does not
    // depend on slFlag.
    if (layout >= 18 && kissoff)
        return {{QStringLiteral("SMS"), QStringLiteral("IP 1"), QStringLiteral("IP 2"), QStringLiteral("IP 3"),
                 QStringLiteral("PSTN"), QStringLiteral("N/A")},
                {1, 2, 3, 4, 7, 255}};
    ChannelList l = primaryChannels(layout, slFlag, kissoff);
    l.names << QStringLiteral("N/A");
    l.values.push_back(255);
    return l;
}

// Ids 0 to 42 index the 43 texts. Another id, such as 255, gives "--" instead of a read past the
// table.
QString getCidTextByCode(int id) {
    return id >= 0 && id < 43 ? pumpText(kCidTexts[id]) : QStringLiteral("--");
}

} // namespace yarlo_sections

// Hands the shared row code the layout, feature level, hardware variant and slFlag. The conditions
// yarlo, connected and boundedHandshake are not passed on; the functions here test them directly.
LayoutContext YarloSectionLogic::where(const Conditions& c) const {
    LayoutContext w{c.layout};
    w.featureLevel = c.featureLevel;
    w.hwVariant = c.hwVariant;
    w.slFlag = c.slFlag;
    return w;
}

// Sets visibility, captions and tabs without touching MAIN. Rows and tabs come first; the
// panel-bus and PSTN steps follow because they narrow what the rows have shown, for instance by
// hiding a panel-bus choice the hardware lacks.
void YarloSectionLogic::applyLayout(const Conditions& c,
                                    const std::function<void(const QString& page, bool shown)>& showTab) {
    applyVisibility(kRows, controls_, where(c));
    applyLayoutVisibility(kTabs, c.layout, controls_, showTab);
    // Layout 0 has IP 1 with its TCP/UDP choice; the later layouts show it for "Drumel" only.
    controls_.setVisible(s("lblCommPstnNotifyVoice"), true);
    // The same check box has a caption of its own in layout 0, where a GPRS box stands beside it
    // that later layouts do not show.
    controls_.setText(s("chkCommPstnNotifyVoice"), c.layout == 0 ? QStringLiteral("Voice")
                                                                   : pumpText("By Communication Method"));
    applyPanelBus(c);
    applySmartPstn(c);
}

// Changes the stored mode itself, not just the choices, so it has to run before loadRows for the
// radio buttons to show the new value. Without a connection, with yarlo false or below layout 11
// the mode is left alone.
void YarloSectionLogic::filterPanelBusMode(const Conditions& c) {
    if (!c.yarlo || !c.connected || c.layout < 11) return;
    // Hardware variant 0 has no serial data bus; variant 3 no "Paradox EVO192".
    std::uint8_t& mode = main_.PanelBusMode;
    // Variant 0 keeps modes 0, 3 and 4, so a stored 1 or 2 becomes 0. Variant 3 keeps mode 1 as
    // well, so there 2 becomes 0. Values above 4 become 0 in both, and other variants pass
    // unchanged.
    if (c.hwVariant == 0 && mode != 3 && mode != 4) mode = 0;
    else if (c.hwVariant == 3 && mode != 0 && mode != 1 && mode != 3 && mode != 4) mode = 0;
}

// Narrows the choices by hardware variant only while a Yarlo is connected. Without a connection
// the variant is not applied and the choices stay on offer.
void YarloSectionLogic::applyPanelBus(const Conditions& c) {
    if (c.layout < 11) return;
    const bool filtered = c.yarlo && c.connected;
    controls_.setVisible(s("pnCommPanelSerialBus"), !(filtered && c.hwVariant == 0));
    // Choice 2 goes for both variants, in line with the modes filterPanelBusMode refuses. Setting
    // the state both ways brings the choice back when the conditions change.
    controls_.setVisible(s("rbCommPanelBus2"), !(filtered && (c.hwVariant == 0 || c.hwVariant == 3)));
    if (c.yarlo)
        controls_.setText(s("rbCommPanelBus4"), c.layout == 19 && c.featureLevel >= 1 ? QStringLiteral("DSC PC585-1565-5010")
                                                                                     : QStringLiteral("DSC PC585"));
}

namespace {

const char* const kSmartChoices[] = {"rbCommSmartInactive", "rbCommSmartTone", "rbCommSmartKissoff", "rbCommSmartHash",
                                     "rbCommSmartVoltage"};
const char* const kSmartBoxes[] = {"tbCommSmartMinVoltage", "tbCommSmartMaxVoltage", "tbCommSmartDuration"};

// Layouts 4 to 8 need only yarlo; from layout 9 on slFlag is needed too. Loading and saving use
// the same test, so settings of a hidden group are not overwritten.
bool smartShown(const YarloSectionLogic::Conditions& c) { return c.yarlo && c.layout >= 4 && (c.layout < 9 || c.slFlag); }

// The choices a layout offers besides "Inactive": tone 4-10, kissoff 9-10, "#" from 11, voltage from 14.
bool smartOffered(const char* choice, int layout) {
    // Compared as string_view, because == on two char pointers would compare addresses and not
    // text.
    const std::string_view n(choice);
    if (n == "rbCommSmartTone") return layout >= 4 && layout <= 10;
    if (n == "rbCommSmartKissoff") return layout >= 9 && layout <= 10;
    if (n == "rbCommSmartHash") return layout >= 11;
    if (n == "rbCommSmartVoltage") return layout >= 14;
    return true;
}

} // namespace

// Reads the voltage button to enable or lock the three number boxes, so it has to run again after
// that button changes.
void YarloSectionLogic::applySmartPstn(const Conditions& c) {
    const bool shown = smartShown(c);
    controls_.setVisible(s("gbCommSmartPstn"), shown);
    // With the group hidden, its choices and boxes keep the state they had.
    if (!shown) return;
    for (const char* choice : kSmartChoices) controls_.setVisible(s(choice), smartOffered(choice, c.layout));
    for (const char* box : kSmartBoxes) {
        controls_.setVisible(s(box), c.layout >= 14);
        controls_.setEnabled(s(box), controls_.checked(s("rbCommSmartVoltage")));
    }
    for (const char* label : {"lblCommSmartMinVoltage", "lblCommSmartMaxVoltage", "lblCommSmartDuration"})
        controls_.setVisible(s(label), c.layout >= 14);
}

// Turns the stored settings into one chosen button. The layouts keep them in different fields: two
// separate flags up to layout 10, OldCheckHash in 11 to 13 and SmartPstnMode from 14 on.
void YarloSectionLogic::loadSmartPstn(const Conditions& c) {
    applySmartPstn(c);
    if (!smartShown(c)) return;
    const char* chosen = "rbCommSmartInactive";
    if (c.layout <= 10) {
        // If both flags are set, tone wins, since one button is chosen. In layouts 4 to 8 the
        // kissoff flag is not looked at, as it enters the layouts at 9.
        if (main_.PstnToneCheck) chosen = "rbCommSmartTone";
        else if (c.layout >= 9 && main_.PstnKissoffCheck) chosen = "rbCommSmartKissoff";
    } else if (c.layout <= 13) {
        if (main_.OldCheckHash) chosen = "rbCommSmartHash";
    } else if (main_.SmartPstnMode == 1) {
        chosen = "rbCommSmartHash";
    } else if (main_.SmartPstnMode == 2) {
        chosen = "rbCommSmartVoltage";
    }
    // While advanced mode is on the detection choices are off.
    const bool advanced = controls_.checked(s("chkCommAdvancedMode"));
    // Only the button changes here; the stored setting remains. Voltage is exempt, so a stored
    // mode 2 stays visible in advanced mode.
    if (advanced && std::string_view(chosen) != "rbCommSmartVoltage") chosen = "rbCommSmartInactive";
    // Sets every choice on or off, so the result does not depend on which button was chosen
    // before.
    for (const char* choice : kSmartChoices) controls_.setChecked(s(choice), std::string_view(choice) == chosen);
    if (c.layout >= 14) {
        controls_.setText(s("tbCommSmartMinVoltage"), QString::number(main_.SmartPstnMinVoltage));
        controls_.setText(s("tbCommSmartMaxVoltage"), QString::number(main_.SmartPstnMaxVoltage));
        controls_.setText(s("tbCommSmartDuration"), QString::number(main_.SmartPstnDuration));
    }
    // Second call, because the number boxes follow the voltage button, which has only now been
    // set.
    applySmartPstn(c);
}

void YarloSectionLogic::saveSmartPstn(const Conditions& c) {
    // A group that is not shown stores nothing, so MAIN keeps settings the user could not see.
    if (!smartShown(c)) return;
    const bool advanced = controls_.checked(s("chkCommAdvancedMode"));
    const bool tone = controls_.checked(s("rbCommSmartTone")), kissoff = controls_.checked(s("rbCommSmartKissoff"));
    const bool hash = controls_.checked(s("rbCommSmartHash")), voltage = controls_.checked(s("rbCommSmartVoltage"));
    if (c.layout <= 10) {
        // Layouts 4 to 8 store only the tone flag; 9 and 10 add the kissoff flag. With "Inactive"
        // chosen the flags become 0.
        main_.PstnToneCheck = tone ? 1 : 0;
        if (c.layout >= 9) main_.PstnKissoffCheck = kissoff ? 1 : 0;
    } else if (c.layout <= 13) {
        // "Check for # symbols" is stored only while advanced mode is off.
        if (!advanced) main_.OldCheckHash = hash ? 1 : 0;
    } else {
        // In advanced mode the "#" choice is shown as off even when mode 1 is stored, so its state
        // must not be written back: a stored 1 survives. A stored 2 whose button is no longer
        // chosen goes to 0. Outside advanced mode the buttons alone decide.
        if (voltage) main_.SmartPstnMode = 2;
        else if (!advanced) main_.SmartPstnMode = hash ? 1 : 0;
        else if (main_.SmartPstnMode == 2) main_.SmartPstnMode = 0;
        // Stores a number between 0 and high, or puts the stored one back in the box if the text
        // is refused. The generic field type lets it serve 8-bit and 16-bit fields. The limit must
        // fit the field, as the cast would cut a larger value.
        const auto number = [&](const char* box, auto& field, int high) {
            if (const auto v = conv::storeBounded(controls_.text(s(box)), 0, high)) field = std::remove_reference_t<decltype(field)>(*v);
            else controls_.setText(s(box), QString::number(field));
        };
        number("tbCommSmartMinVoltage", main_.SmartPstnMinVoltage, 255);
        number("tbCommSmartMaxVoltage", main_.SmartPstnMaxVoltage, 255);
        number("tbCommSmartDuration", main_.SmartPstnDuration, 65535);
    }
}

// Encryption brings the time stamp with it: while it is on, the time-stamp box is ticked and
// locked. Switching encryption off unlocks the box but leaves the tick.
void YarloSectionLogic::applyEncryption() {
    const bool on = controls_.checked(s("chkCommSiaEncryption"));
    if (on) controls_.setChecked(s("chkCommSiaTimeStamp"), true);
    controls_.setEnabled(s("chkCommSiaTimeStamp"), !on);
}

void YarloSectionLogic::loadAll(const Conditions& c) {
    runSection("SecYarlo_All", [&] {
        fillChannelLists(c);
        filterPanelBusMode(c);
        // Comes before the hooks, which read boxes that are filled here: the voice mode for the
        // handshake set, the test period for the traffic text and the advanced-mode box for the
        // PSTN choices.
        loadRows(kRows, reinterpret_cast<const std::uint8_t*>(&main_), controls_, BindContext{where(c)});
        // A panel-bus mode no choice shows is shown as "Yarlo Zones".
        if (c.layout >= 11 && main_.PanelBusMode > 4) controls_.setChecked(s("rbCommPanelBus0"), true);
        applyPanelBus(c);
        applyEncryption();
        loadHooks(c);
        loadSmartPstn(c);
        loadReceivers(c);
        loadTables(c);
        // Comes last because it reads what the calls above have set, among them the backup channel
        // and the PSTN choices, and may move those choices to "Inactive".
        applyAdvancedMode(c);
    });
}

void YarloSectionLogic::saveAll(const Conditions& c) {
    runSection("SecYarlo_AllSAVE", [&] {
        // Comes first so that saveHooks can overrule it: the rows store the data link check box,
        // and a refused period then sets DataLinkEnabled back to 0.
        saveRows(kRows, reinterpret_cast<std::uint8_t*>(&main_), controls_, BindContext{where(c)});
        saveHooks(c);
        saveSmartPstn(c);
        saveReceivers(c);
        saveTables(c);
    });
}

// Refills the three channel lists and keeps each selection by name, since the same channel can
// have another index in the new list. "PSTN" as a backup is index 4 with kissoff, but index 6
// without it when slFlag is set.
void YarloSectionLogic::fillChannelLists(const Conditions& c) {
    const bool kissoff = controls_.checked(s("chkCommAdvancedKissoff"));
    const auto fill = [&](const char* combo, const yarlo_sections::ChannelList& l) {
        // Taken before the entries are replaced, as the selection belongs to the old list.
        const QString was = controls_.text(s(combo));
        controls_.setItems(s(combo), l.names);
        const int i = int(l.names.indexOf(was));
        // If the old name is not in the new list, the primary falls to the first entry and a
        // backup to the last, which is "N/A".
        controls_.setIndex(s(combo), i >= 0 ? i : combo == std::string_view("cmbCommPrimaryChannel") ? 0 : int(l.names.size()) - 1);
    };
    fill("cmbCommPrimaryChannel", yarlo_sections::primaryChannels(c.layout, c.slFlag, kissoff));
    fill("cmbCommBackupChannel", yarlo_sections::backupChannels(c.layout, c.slFlag, kissoff));
    fill("cmbCommBackup2Channel", yarlo_sections::backupChannels(c.layout, c.slFlag, kissoff));
}

// Enables or locks controls by the current state of the check boxes and writes nothing to MAIN.
// Since the restart, periodic test and kissoff boxes are read here too, a change of one of them
// calls for another run.
void YarloSectionLogic::applyAdvancedMode(const Conditions& c) {
    // Layout 0 has no advanced-mode box and counts as always on; otherwise its channel lists would
    // be locked.
    const bool on = c.layout == 0 || controls_.checked(s("chkCommAdvancedMode"));
    for (const char* name : {"cmbCommPrimaryChannel", "cmbCommBackupChannel", "cmbCommBackup2Channel",
                             "tbCommDirectPstnTimeout", "chkCommAdvancedKissoff", "chkCommPstnNotifySms",
                             "chkCommPstnNotifyVoice", "chkCommPstnNotifyGprs", "gbCommVoiceCodes", "gbCommPeriodic",
                             "gbCommAudioAdvanced"})
        controls_.setEnabled(s(name), on);
    // Basic audio is locked in advanced mode only from layout 6 on, where the advanced audio group
    // exists. In earlier layouts these are the only audio settings and must stay open.
    controls_.setEnabled(s("gbCommAudio"), !on || c.layout < 6);
    // The detection choices give way to "Inactive" while advanced mode is on.
    for (const char* choice : {"rbCommSmartTone", "rbCommSmartKissoff", "rbCommSmartHash"}) {
        // The selection moves before the button is locked, so that no locked choice stays
        // selected. The voltage choice is not in this loop and remains usable in advanced mode.
        if (on && controls_.checked(s(choice))) controls_.setChecked(s("rbCommSmartInactive"), true);
        controls_.setEnabled(s(choice), !on);
    }
    // Needs both advanced mode and its own check box, while the restart period below depends on
    // its check box alone.
    controls_.setEnabled(s("tbCommPeriodicTestHours"), on && controls_.checked(s("chkCommPeriodicTest")));
    controls_.setEnabled(s("tbCommRestartHours"), controls_.checked(s("chkCommAutoRestart")));
    const bool kissoff = c.layout >= 18 && controls_.checked(s("chkCommAdvancedKissoff"));
    // With kissoff and PSTN as first backup the second backup is locked. This has to follow the
    // loop above, which would otherwise enable it again.
    if (kissoff && controls_.text(s("cmbCommBackupChannel")) == QLatin1String("PSTN"))
        controls_.setEnabled(s("cmbCommBackup2Channel"), false);
}

// Shows the set of the mode selected in the combo box, not of the stored mode, so it can be called
// again after the user picks another mode. The values come from MAIN, so edits not yet saved are
// replaced.
void YarloSectionLogic::showHandshakeSet(const Conditions& c) {
    (void)c;
    // An empty choice has index -1. The clamp turns it into set 0 and keeps the index inside the
    // two sets of Handshake.
    const int mode = std::clamp(controls_.index(s("cmbCommVoiceMode")), 0, 1);
    const auto* set = reinterpret_cast<const std::uint8_t*>(&main_.Handshake[mode]);
    for (const HandshakeBox& b : kHandshake) {
        // A two-byte value is put together with the low byte first: 0x2C and 0x01 give 0x012C =
        // 300.
        const int v = b.width == 1 ? set[b.offset] : set[b.offset] | set[b.offset + 1] << 8;
        controls_.setText(s(b.control), conv::showHandshake(v, *b.rule));
    }
}

// Shows the stored key in the form the hex box asks for. saveHooks also calls it to replace an
// entry it has refused.
void YarloSectionLogic::showKey() {
    controls_.setText(s("tbCommSiaKey"), conv::showKey(main_.SiaKey, controls_.checked(s("chkCommSiaKeyHex"))));
}

// Loads the values that a row cannot carry. The layout tests match the layouts in which each field
// first has a place in the image; below them the boxes are left as they are.
void YarloSectionLogic::loadHooks(const Conditions& c) {
    auto* base = reinterpret_cast<char*>(&main_);
    for (const PhoneRow& p : kPhones)
        if (p.shown.contains(c.layout)) controls_.setText(s(p.control), fieldText(base + p.offset, p.size));
    // Channels by name; a value the list lacks shows "--" (primary) or "N/A" (backups).
    const bool kissoff = controls_.checked(s("chkCommAdvancedKissoff"));
    const auto primary = yarlo_sections::primaryChannels(c.layout, c.slFlag, kissoff);
    const auto backup = yarlo_sections::backupChannels(c.layout, c.slFlag, kissoff);
    // Stored values are not list indexes: in layout 5 a stored 2 is index 1 in the backup list.
    // The fallback for a value not in the list changes only the display; MAIN gets a new value at
    // the next save.
    const auto show = [&](const char* combo, const yarlo_sections::ChannelList& l, int stored, bool isPrimary) {
        const auto it = std::find(l.values.begin(), l.values.end(), stored);
        if (it != l.values.end()) controls_.setIndex(s(combo), int(it - l.values.begin()));
        else if (isPrimary) controls_.setIndex(s(combo), -1);
        else controls_.setIndex(s(combo), int(l.values.size()) - 1);
    };
    show("cmbCommPrimaryChannel", primary, main_.Channels[0], true);
    show("cmbCommBackupChannel", backup, main_.Channels[1], false);
    // Layout 0 has no place for a second backup channel.
    if (c.layout >= 1) show("cmbCommBackup2Channel", backup, main_.Channels[2], false);
    controls_.setText(s("tbCommPstnDelay"), QString::number(main_.PstnDelay));
    if (c.layout >= 18) controls_.setText(s("tbCommDirectPstnTimeout"), QString::number(main_.DirectPstnTimeout));
    // The period is kept in seconds and shown in hours: 86400 / 3600 = 24.
    if (c.layout >= 8) controls_.setText(s("tbCommPeriodicTestHours"), conv::showScaled(main_.PeriodicTestPeriod, 3600));
    if (c.layout >= 4) controls_.setText(s("tbCommRestartHours"), conv::showScaled(main_.RestartPeriod, 3600));
    // Voice-call codes: parts of 3, 2 and 3 characters.
    const struct {
        const char* const* boxes;
        const char* code;
    } codes[] = {{kLossCodes, main_.VoicePstnLossCode}, {kRestoreCodes, main_.VoicePstnRestoreCode}};
    for (const auto& cd : codes) {
        // The field holds the parts joined without separators, so the split goes by position
        // alone: "12345678" shows as "123", "45" and "678".
        const QString t = fieldText(cd.code, 10);
        controls_.setText(s(cd.boxes[0]), t.mid(0, 3));
        controls_.setText(s(cd.boxes[1]), t.mid(3, 2));
        controls_.setText(s(cd.boxes[2]), t.mid(5, 3));
    }
    showHandshakeSet(c);
    if (c.layout >= 11) {
        controls_.setText(s("tbCommPanelSystemCode"), fieldText(main_.PanelCodes[0], 5));
        for (int i = 1; i <= 8; ++i)
            controls_.setText(QStringLiteral("tbCommPanelPartition%1").arg(i), fieldText(main_.PanelCodes[i], 5));
    }
    if (c.layout >= 15) {
        // A period of 0 counts as switched off whatever DataLinkEnabled says, so a tick set by
        // loadRows is taken away again.
        if (main_.DataLinkPeriod == 0) controls_.setChecked(s("chkCommDataLinkEnabled"), false);
        controls_.setText(s("tbCommDataLinkMinutes"), conv::showScaled(main_.DataLinkPeriod, 60));
        controls_.setText(s("tbCommDataLinkServer"), fieldText(main_.DataLinkServer, 64));
        controls_.setText(s("tbCommReportHours"), conv::showScaled(main_.SmsReportPeriod, 3600));
    }
    if (c.layout >= 2) showKey();
    if (c.layout >= 3) {
        // The parts lie next to each other, with no NUL behind a part that is full, so each read
        // is limited to its own width. "ABCD", "EF" and "GHI" fill bytes 0 to 8 of the field.
        controls_.setText(s("tbCommSiaMessage1"), QString::fromLatin1(main_.SiaDataMessage, 4).left(qsizetype(strnlen(main_.SiaDataMessage, 4))));
        controls_.setText(s("tbCommSiaMessage2"), QString::fromLatin1(main_.SiaDataMessage + 4, qsizetype(strnlen(main_.SiaDataMessage + 4, 2))));
        controls_.setText(s("tbCommSiaMessage3"), QString::fromLatin1(main_.SiaDataMessage + 6, qsizetype(strnlen(main_.SiaDataMessage + 6, 3))));
    }
    if (c.layout >= 12) {
        const auto addr = [](const std::uint8_t* p) { return conv::showAddress({p[0], p[1], p[2], p[3]}); };
        controls_.setText(s("tbCommLanIp"), addr(main_.Lan.Ip));
        controls_.setText(s("tbCommLanMask"), addr(main_.Lan.Mask));
        controls_.setText(s("tbCommLanGateway"), addr(main_.Lan.Gateway));
        controls_.setText(s("tbCommLanDns1"), addr(main_.Lan.Dns1));
        controls_.setText(s("tbCommLanDns2"), addr(main_.Lan.Dns2));
    }
    // The rows set the NO button from its bit. Its NC partner has no field of its own and is set
    // to the opposite here. InputNoBits 5, binary 101, means that inputs 1 and 3 are NO and input
    // 2 is NC.
    if (c.layout >= 8)
        for (int i = 0; i < 3; ++i)
            controls_.setChecked(QStringLiteral("rbCommInput%1Nc").arg(i + 1), !(main_.InputNoBits >> i & 1u));
    controls_.setText(s("tbCommSmsPassword"), fieldText(main_.ConfigPassword, 5));
    for (int i = 0; i < 3; ++i) {
        controls_.setText(s(kOutputText[i]), fieldText(main_.OutputText[i], 24));
        if (c.layout < 11) {
            const int mode = main_.OutputMode[i];
            QStringList items{pumpText("Normal"), pumpText("Reports Tel.Line Loss")};
            // The third mode is offered from layout 7 on, so the number of entries is also the
            // limit for a valid mode.
            if (c.layout >= 7) items << pumpText("Report GSM Loss");
            const int count = int(items.size());
            // A stored mode the layout does not offer gets an extra entry at index count, so it is
            // not mistaken for a valid one. Mode 2 in layout 5 shows "n/a" at index 2, behind the
            // two real modes.
            if (mode >= count) items << pumpText("n/a");
            controls_.setItems(s(kOutputType[i]), items);
            controls_.setIndex(s(kOutputType[i]), mode < count ? mode : count);
        }
    }
    // Works from the text of the test-period box, so it must come after loadRows has filled that
    // box.
    controls_.setText(s("lblCommTraffic"), wendar_sections::trafficText(controls_.text(s("tbCommTestPeriod"))));
}

// Writes back what loadHooks shows, under the same layout tests. The usual answer to a refused
// entry is to keep the field and show the stored value again, so that the page and MAIN agree.
void YarloSectionLogic::saveHooks(const Conditions& c) {
    auto* base = reinterpret_cast<char*>(&main_);
    for (const PhoneRow& p : kPhones)
        if (p.shown.contains(c.layout)) {
            // The administrators' whole field is cleared first (storeText does).
            storeText(base + p.offset, p.size, wendar_sections::cleanPhone(controls_.text(s(p.control)), p.recipient));
        }
    const bool kissoff = controls_.checked(s("chkCommAdvancedKissoff"));
    const auto primary = yarlo_sections::primaryChannels(c.layout, c.slFlag, kissoff);
    const auto backup = yarlo_sections::backupChannels(c.layout, c.slFlag, kissoff);
    // Goes by the shown name and not by the index. If the text is no entry of the list, the third
    // argument is stored.
    const auto valueOf = [&](const char* combo, const yarlo_sections::ChannelList& l, int other) {
        const int i = int(l.names.indexOf(controls_.text(s(combo))));
        return i >= 0 ? l.values[std::size_t(i)] : other;
    };
    // Without a valid choice the primary becomes "IP" (0) in layout 0 and "IP 1" (2) in later
    // layouts.
    main_.Channels[0] = std::uint8_t(valueOf("cmbCommPrimaryChannel", primary, c.layout == 0 ? 0 : 2));
    // A backup without a valid choice becomes "N/A", stored as 255.
    main_.Channels[1] = std::uint8_t(valueOf("cmbCommBackupChannel", backup, 255));
    if (c.layout >= 1) main_.Channels[2] = std::uint8_t(valueOf("cmbCommBackup2Channel", backup, 255));
    // Accepts a large number and caps it, since the field is one byte: 300 is stored as 255, where
    // a plain cast would give 44.
    if (const auto v = conv::storeBounded(controls_.text(s("tbCommPstnDelay")), 0, 2147483647))
        main_.PstnDelay = std::uint8_t(std::min(*v, 255));
    else controls_.setText(s("tbCommPstnDelay"), QString::number(main_.PstnDelay));
    if (c.layout >= 18) {
        if (const auto v = conv::storePstnTimeout(controls_.text(s("tbCommDirectPstnTimeout"))))
            main_.DirectPstnTimeout = std::uint16_t(*v);
        // Runs after an accepted and a refused entry alike, so the box ends up showing what is
        // stored.
        controls_.setText(s("tbCommDirectPstnTimeout"), QString::number(main_.DirectPstnTimeout));
    }
    const auto hours = [&](const char* box, std::int32_t& field) {
        const QString t = controls_.text(s(box));
        // An empty box is not treated as a refusal: the stored period stays and the box stays
        // empty.
        if (t.trimmed().isEmpty()) return;
        if (const auto v = conv::storeScaled(t, 3600)) field = std::int32_t(*v);
        else controls_.setText(s(box), conv::showScaled(field, 3600));
    };
    if (c.layout >= 8) hours("tbCommPeriodicTestHours", main_.PeriodicTestPeriod);
    if (c.layout >= 4) hours("tbCommRestartHours", main_.RestartPeriod);
    const struct {
        const char* const* boxes;
        char* code;
    } codes[] = {{kLossCodes, main_.VoicePstnLossCode}, {kRestoreCodes, main_.VoicePstnRestoreCode}};
    // The parts are cut to 3, 2 and 3 characters, so at most 8 go into the 10-byte field and the
    // NUL always fits. storeText clears the field even when all three boxes are empty, which
    // removes the code.
    for (const auto& cd : codes)
        storeText(cd.code, 10,
                  controls_.text(s(cd.boxes[0])).left(3) + controls_.text(s(cd.boxes[1])).left(2) +
                      controls_.text(s(cd.boxes[2])).left(3));
    // The handshake set of the voice mode, within its bounds where the model has them.
    const int mode = std::clamp(controls_.index(s("cmbCommVoiceMode")), 0, 1);
    // Only the set of the mode selected now is written; the other one keeps its bytes.
    auto* set = reinterpret_cast<std::uint8_t*>(&main_.Handshake[mode]);
    for (const HandshakeBox& b : kHandshake) {
        // boundedHandshake says whether the rule's bounds apply. The result is a plain number, so
        // unlike other boxes there is no branch here that puts the stored value back.
        const int v = conv::storeHandshake(controls_.text(s(b.control)), *b.rule, c.boundedHandshake);
        set[b.offset] = std::uint8_t(v);
        // Low byte first, as showHandshakeSet reads it.
        if (b.width == 2) set[b.offset + 1] = std::uint8_t(v >> 8);
    }
    // This value and the next two have no control. They are fixed at each save, whatever the
    // loaded image held.
    main_.AfterDtmfLevel = 0;
    main_.IpSettingsPresent = 1;
    if (c.layout >= 1) main_.ZeroBySaver3612 = 0;
    if (c.layout >= 11) {
        // Keeps a code only if storeHexCode accepts it. The 5-byte field leaves room for four
        // characters and the NUL.
        const auto code = [&](const QString& box, char* field) {
            if (const auto v = conv::storeHexCode(controls_.text(box))) storeText(field, 5, *v);
            else controls_.setText(box, fieldText(field, 5));
        };
        code(s("tbCommPanelSystemCode"), main_.PanelCodes[0]);
        for (int i = 1; i <= 8; ++i) code(QStringLiteral("tbCommPanelPartition%1").arg(i), main_.PanelCodes[i]);
    }
    if (c.layout >= 15) {
        const QString minutes = controls_.text(s("tbCommDataLinkMinutes"));
        // An accepted period is stored even while the test is switched off, so it is there when
        // the test is switched on.
        if (const auto v = conv::storeDataLinkMinutes(minutes)) main_.DataLinkPeriod = std::int32_t(*v);
        else if (controls_.checked(s("chkCommDataLinkEnabled"))) {
            // Any other period switches the test off and shows the stored period again.
            controls_.setChecked(s("chkCommDataLinkEnabled"), false);
            // saveRows has already stored the tick, so clearing the check box alone would leave
            // this flag set.
            main_.DataLinkEnabled = 0;
            controls_.setText(s("tbCommDataLinkMinutes"), conv::showScaled(main_.DataLinkPeriod, 60));
        }
        const QString server = controls_.text(s("tbCommDataLinkServer"));
        // A server is taken only if the dots split it into at least two non-empty parts: "a.b"
        // passes, while "host." does not. An empty box is refused too, so it does not clear the
        // stored server.
        if (server.contains(QLatin1Char('.')) && server.split(QLatin1Char('.'), Qt::SkipEmptyParts).size() >= 2)
            storeText(main_.DataLinkServer, 64, server);
        else controls_.setText(s("tbCommDataLinkServer"), fieldText(main_.DataLinkServer, 64));
        const QString report = controls_.text(s("tbCommReportHours"));
        if (const auto v = conv::storeScaled(report, 3600)) main_.SmsReportPeriod = std::int32_t(*v);
        else controls_.setText(s("tbCommReportHours"), conv::showScaled(main_.SmsReportPeriod, 3600));
    }
    if (c.layout >= 2) {
        const bool hex = controls_.checked(s("chkCommSiaKeyHex"));
        if (const auto key = conv::storeKey(controls_.text(s("tbCommSiaKey")), hex)) {
            // The field has 17 bytes and at most 16 are copied, so the cleared last byte stays as
            // a closing NUL. Clearing also removes the tail of a longer former key.
            std::memset(main_.SiaKey, 0, sizeof main_.SiaKey);
            std::memcpy(main_.SiaKey, key->constData(), std::size_t(std::min<qsizetype>(key->size(), 16)));
        } else showKey();
    }
    if (c.layout >= 3) {
        // Cut to the part widths here, because the copy below takes each part's own length and a
        // longer part would run into the next one.
        const QByteArray parts[3] = {controls_.text(s("tbCommSiaMessage1")).toLatin1().left(4),
                                     controls_.text(s("tbCommSiaMessage2")).toLatin1().left(2),
                                     controls_.text(s("tbCommSiaMessage3")).toLatin1().left(3)};
        const std::size_t at[3] = {0, 4, 6}, width[3] = {4, 2, 3};
        for (int i = 0; i < 3; ++i) {
            // Clears only the bytes of this part, so a shorter new text leaves no old characters
            // behind it. Byte 9 of the field belongs to no part and is left alone.
            std::memset(main_.SiaDataMessage + at[i], 0, width[i]);
            std::memcpy(main_.SiaDataMessage + at[i], parts[i].constData(), std::size_t(parts[i].size()));
        }
    }
    // Reset at each save, also in layouts without LAN settings, so the flag speaks only of the
    // latest save.
    lanChanged_ = false;
    if (c.layout >= 12) {
        const struct {
            const char* box;
            std::uint8_t* field;
        } addrs[] = {{"tbCommLanIp", main_.Lan.Ip},
                     {"tbCommLanMask", main_.Lan.Mask},
                     {"tbCommLanGateway", main_.Lan.Gateway},
                     {"tbCommLanDns1", main_.Lan.Dns1},
                     {"tbCommLanDns2", main_.Lan.Dns2}};
        for (const auto& a : addrs) {
            if (const auto v = conv::storeAddress(controls_.text(s(a.box)))) {
                // Compared before the copy, while the field still holds the old address. One
                // changed address is enough to set the flag, and a refused entry does not count as
                // a change.
                if (std::memcmp(a.field, v->data(), 4) != 0) lanChanged_ = true;
                std::memcpy(a.field, v->data(), 4);
            } else {
                controls_.setText(s(a.box), conv::showAddress({a.field[0], a.field[1], a.field[2], a.field[3]}));
            }
        }
    }
    // The configuration password: exactly four characters, else the box is refilled.
    const QString password = controls_.text(s("tbCommSmsPassword"));
    // Four characters and the NUL exactly fill the 5-byte field.
    if (password.size() == 4) storeText(main_.ConfigPassword, 5, password);
    else controls_.setText(s("tbCommSmsPassword"), fieldText(main_.ConfigPassword, 5));
    for (int i = 0; i < 3; ++i) {
        storeText(main_.OutputText[i], 24, conv::outputText(controls_.text(s(kOutputText[i]))));
        if (c.layout < 11) {
            const int index = controls_.index(s(kOutputType[i]));
            // Must match the number of real modes loadHooks offers. Index 2 is a real mode from
            // layout 7 on; below that it can only be the extra "n/a" entry.
            const int modes = c.layout >= 7 ? 3 : 2;
            // With "n/a" or no choice the stored mode is kept from layout 7 on, while in layouts 0
            // to 6 mode 1 is stored in its place.
            if (index >= 0 && index < modes) main_.OutputMode[i] = std::uint8_t(index);
            else if (c.layout < 7) main_.OutputMode[i] = 1;
        }
    }
}

// Brings three storage forms to one set of controls: the Receivers records from layout 4 on, the
// old IP area in layouts 1 to 3 and a few single fields in layout 0. Each branch passes its values
// to showRecord, so the display rules are written once.
void YarloSectionLogic::loadReceivers(const Conditions& c) {
    using namespace yarlo_old_ip;
    const QStringList protocols{QStringLiteral("Raroru"), QStringLiteral("Drumel"), QStringLiteral("SIA IP")};
    const QStringList udp{QStringLiteral("TCP"), QStringLiteral("UDP")};
    // Ethernet is offered from layout 12 on, the first with LAN settings. Before that the list has
    // a single entry and is locked.
    const QStringList types = c.layout >= 12 ? QStringList{pumpText("via GPRS"), pumpText("via Ethernet")}
                                             : QStringList{pumpText("via GPRS")};
    for (int i = 0; i < 3; ++i) {
        controls_.setItems(s(kIpProtocol[i]), protocols);
        controls_.setItems(s(kIpUdp[i]), udp);
        controls_.setItems(s(kIpConnType[i]), types);
        controls_.setEnabled(s(kIpConnType[i]), c.layout >= 12);
    }
    const auto showRecord = [&](int i, const QString& server, int port, int tcpUdp, int protocol, int attempts, int delay,
                                int connType) {
        controls_.setText(s(kIpServer[i]), server);
        controls_.setText(s(kIpPort[i]), QString::number(port));
        controls_.setText(s(kIpAttempts[i]), QString::number(attempts));
        controls_.setText(s(kIpDelay[i]), QString::number(delay));
        controls_.setIndex(s(kIpProtocol[i]), protocolIndex(protocol));
        controls_.setIndex(s(kIpUdp[i]), tcpUdp ? 1 : 0);
        // Below layout 12 the image has no connection type, so the stored byte is ignored and the
        // list's single entry is chosen.
        controls_.setIndex(s(kIpConnType[i]), c.layout >= 12 ? (connType ? 1 : 0) : 0);
    };
    if (c.layout >= 4) {
        for (int i = 0; i < 3; ++i) {
            const YarloReceiver& r = main_.Receivers[i];
            showRecord(i, fieldText(r.Server, 64), r.Port, r.Udp, r.Protocol, r.Attempts, r.Delay, r.ConnectionType);
        }
    } else if (c.layout >= 1) {
        // IP 1 is spread over the old single fields and the start of this area, while IP 2 and IP
        // 3 are whole blocks at 20 and 248. The delay at 215 is the last field of a block, so IP 3
        // ends at 248 + 215 + 4 = 467, the width of the area.
        const std::uint8_t* a = main_.OldIpArea2;
        showRecord(0, fieldText(main_.OldServer, 64), main_.OldPort, main_.OldIpProtocol, a[kIp1Protocol],
                   le32(a + kIp1Attempts), le32(a + kIp1Delay), 0);
        for (int n = 1; n <= 2; ++n) {
            const std::uint8_t* b = a + (n == 1 ? kIp2 : kIp3);
            showRecord(n, fieldText(reinterpret_cast<const char*>(b + kServer), 64), le32(b + kPort), b[kUdp],
                       b[kProtocol], le32(b + kAttempts), le32(b + kDelay), 0);
        }
    } else {
        // Layout 0 has one receiver and no protocol field. The 0 passed for the protocol gives
        // index -1, an empty choice.
        showRecord(0, fieldText(main_.OldServer, 64), main_.OldPort, main_.OldIpProtocol, 0, main_.OldIpAttempts,
                   main_.OldDelayBetweenAttempts, 0);
    }
    for (int i = 0; i < 3; ++i) {
        // Index 1 is "Drumel", the one protocol with a TCP/UDP choice. The index is read back from
        // the combo box, so this has to follow showRecord. Layout 0 has no protocol to ask, so
        // there only the first receiver shows the choice.
        const bool drumel = controls_.index(s(kIpProtocol[i])) == 1;
        controls_.setVisible(s(kIpUdp[i]), c.layout == 0 ? i == 0 : drumel);
    }
    controls_.setVisible(s(kIpProtocol[0]), c.layout >= 1);
}

// Mirror of loadReceivers with the same three storage forms. Only the form that belongs to the
// layout is written; the fields of the other two keep their values.
void YarloSectionLogic::saveReceivers(const Conditions& c) {
    using namespace yarlo_old_ip;
    const auto number = [&](const char* box, std::int32_t stored) {
        // A refused text gives back the stored number, so callers can assign the result without a
        // test of their own.
        const auto v = conv::storeBounded(controls_.text(s(box)), 0, 2147483647);
        if (!v) controls_.setText(s(box), QString::number(stored));
        return v ? std::int32_t(*v) : stored;
    };
    const auto port = [&](const char* box, std::int32_t stored) {
        // The field is 32 bits wide, but a port ends at 65535, so this has a limit of its own.
        const auto v = conv::storeBounded(controls_.text(s(box)), 0, 65535);
        if (!v) controls_.setText(s(box), QString::number(stored));
        return v ? std::int32_t(*v) : stored;
    };
    // TCP/UDP is stored only for "Drumel"; every other protocol stores TCP.
    const auto tcpUdp = [&](int i, int protocol) {
        return protocol == 2 ? std::uint8_t(controls_.index(s(kIpUdp[i])) == 1 ? 1 : 0) : std::uint8_t(0);
    };
    if (c.layout >= 4) {
        for (int i = 0; i < 3; ++i) {
            YarloReceiver& r = main_.Receivers[i];
            storeText(r.Server, 64, controls_.text(s(kIpServer[i])));
            r.Port = port(kIpPort[i], r.Port);
            r.Attempts = number(kIpAttempts[i], r.Attempts);
            r.Delay = number(kIpDelay[i], r.Delay);
            r.Protocol = std::uint8_t(protocolValue(controls_.index(s(kIpProtocol[i]))));
            // Uses the protocol stored just above, so these two lines must keep their order.
            r.Udp = tcpUdp(i, r.Protocol);
            // Images of layouts 4 to 11 hold 80-byte records without this field, so MAIN keeps its
            // value there.
            if (c.layout >= 12) r.ConnectionType = controls_.index(s(kIpConnType[i])) == 1 ? 1 : 0;
        }
    } else if (c.layout >= 1) {
        std::uint8_t* a = main_.OldIpArea2;
        storeText(main_.OldServer, 64, controls_.text(s(kIpServer[0])));
        main_.OldPort = port(kIpPort[0], main_.OldPort);
        a[kIp1Protocol] = std::uint8_t(protocolValue(controls_.index(s(kIpProtocol[0]))));
        // Layouts 1-3: "Drumel" stores UDP.
        main_.OldIpProtocol = a[kIp1Protocol] == 2 ? 1 : 0;
        // The stored number is read first as the fallback for a refused text, then the result goes
        // back to the same four bytes.
        putLe32(a + kIp1Attempts, number(kIpAttempts[0], le32(a + kIp1Attempts)));
        putLe32(a + kIp1Delay, number(kIpDelay[0], le32(a + kIp1Delay)));
        for (int n = 1; n <= 2; ++n) {
            // Writes the server, port, protocol, TCP/UDP flag, attempts and delay of a block. The
            // DNS and APN fields between them are not touched and keep their bytes.
            std::uint8_t* b = a + (n == 1 ? kIp2 : kIp3);
            storeText(reinterpret_cast<char*>(b + kServer), 64, controls_.text(s(kIpServer[n])));
            putLe32(b + kPort, port(kIpPort[n], le32(b + kPort)));
            b[kProtocol] = std::uint8_t(protocolValue(controls_.index(s(kIpProtocol[n]))));
            b[kUdp] = b[kProtocol] == 2 ? 1 : 0;
            putLe32(b + kAttempts, number(kIpAttempts[n], le32(b + kAttempts)));
            putLe32(b + kDelay, number(kIpDelay[n], le32(b + kDelay)));
        }
    } else {
        storeText(main_.OldServer, 64, controls_.text(s(kIpServer[0])));
        main_.OldPort = port(kIpPort[0], main_.OldPort);
        // Layout 0 takes TCP or UDP straight from the box, as it has no protocol to depend on. An
        // empty choice is stored as TCP.
        main_.OldIpProtocol = controls_.index(s(kIpUdp[0])) == 1 ? 1 : 0;
        main_.OldIpAttempts = number(kIpAttempts[0], main_.OldIpAttempts);
        main_.OldDelayBetweenAttempts = number(kIpDelay[0], main_.OldDelayBetweenAttempts);
    }
}

void YarloSectionLogic::loadTables(const Conditions& c) {
    // Tables are optional. Without them neither loading nor saving touches the table data in MAIN.
    if (!tables_) return;
    // From layout 13 on the image carries the zone and group texts at full width. saveTables makes
    // the same choice, and the two must agree so that texts are shown and stored under one limit.
    const bool wide = c.layout >= 13;
    if (DataTable* t = tables_->table(QStringLiteral("TableXYZ")))
        comm_grids::fill(*t, kEventTable, reinterpret_cast<const std::uint8_t*>(main_.Events));
    if (DataTable* t = tables_->table(QStringLiteral("TableCCC")))
        comm_grids::fill(*t, wide ? kZoneTable13 : kZoneTableOld, reinterpret_cast<const std::uint8_t*>(main_.Zones));
    if (DataTable* t = tables_->table(QStringLiteral("TableGG")))
        comm_grids::fill(*t, wide ? kGroupTable13 : kGroupTableOld, reinterpret_cast<const std::uint8_t*>(main_.Groups));
    if (DataTable* t = tables_->table(QStringLiteral("TableET47")); t && c.layout >= 15) {
        // The shared code fills the text and the user columns. The event name is a fixed label by
        // row, and the code comes from DataLinkCodes, which lies outside the records.
        comm_grids::fill(*t, kNotifyTable, reinterpret_cast<const std::uint8_t*>(main_.DataLinkNotify));
        for (int i = 0; i < 4; ++i) {
            t->setValue(i, QStringLiteral("EventT47"), pumpText(kNotifyEvents[i]));
            t->setValue(i, QStringLiteral("CidT47"), fieldText(main_.DataLinkCodes[i], 4));
        }
    }
    if (DataTable* t = tables_->table(QStringLiteral("Table46")); t && c.layout >= 19) {
        // One row for each of the 43 event codes, made before the cells are set. saveTables stores
        // the table only when it has at least this many rows.
        t->setRowCount(43);
        for (int i = 0; i < 43; ++i) {
            const YarloEventCode& e = main_.EventCodes[i];
            // The text follows the id stored in the record, not the row number, so a record with
            // an id outside 0 to 42 shows "--".
            t->setValue(i, QStringLiteral("EventT56"), yarlo_sections::getCidTextByCode(e.Id));
            t->setValue(i, QStringLiteral("CodeT46"), conv::showDigits(e.Digits));
            // The bit follows the row and not the id: row 35 is in mask 35 / 32 = 1 at bit 35 % 32
            // = 3.
            t->setValue(i, QStringLiteral("TransmitT46"), bool(main_.EventEnableMasks[i / 32] >> (i % 32) & 1u));
        }
    }
}

void YarloSectionLogic::saveTables(const Conditions& c) {
    if (!tables_) return;
    const bool wide = c.layout >= 13;
    if (const DataTable* t = tables_->table(QStringLiteral("TableXYZ")))
        comm_grids::save(*t, kEventTable, reinterpret_cast<std::uint8_t*>(main_.Events));
    if (const DataTable* t = tables_->table(QStringLiteral("TableCCC")))
        comm_grids::save(*t, wide ? kZoneTable13 : kZoneTableOld, reinterpret_cast<std::uint8_t*>(main_.Zones));
    if (const DataTable* t = tables_->table(QStringLiteral("TableGG")))
        comm_grids::save(*t, wide ? kGroupTable13 : kGroupTableOld, reinterpret_cast<std::uint8_t*>(main_.Groups));
    // The row count test keeps a table that has not been filled from replacing the stored records
    // with empty ones.
    if (const DataTable* t = tables_->table(QStringLiteral("TableET47")); t && c.layout >= 15 && t->rowCount() >= 4) {
        comm_grids::save(*t, kNotifyTable, reinterpret_cast<std::uint8_t*>(main_.DataLinkNotify));
        for (int i = 0; i < 4; ++i) {
            // Three characters and the NUL fill the 4-byte field. The event name column is only a
            // label and is not saved.
            const QString code = t->value(i, QStringLiteral("CidT47")).toString().left(3);
            storeText(main_.DataLinkCodes[i], 4, code);
        }
    }
    // Not const like the tables above, because a short code is written back into its cell below.
    if (DataTable* t = tables_->table(QStringLiteral("Table46")); t && c.layout >= 19 && t->rowCount() >= 43) {
        for (int i = 0; i < 43; ++i) {
            YarloEventCode& e = main_.EventCodes[i];
            const QString typed = t->value(i, QStringLiteral("CodeT46")).toString();
            // The field holds digits as numbers, one per byte, so the typed text is converted and
            // not copied as characters.
            const auto d = conv::storeDigits(typed);
            std::memcpy(e.Digits, d.data(), 3);
            // A code typed short shows the three stored digits again.
            if (typed.size() < 3) t->setValue(i, QStringLiteral("CodeT46"), conv::showDigits(e.Digits));
            const std::uint32_t bit = 1u << (i % 32);
            std::uint32_t& mask = main_.EventEnableMasks[i / 32];
            // Sets or clears this row's bit and leaves the others. Rows 32 to 42 use bits 0 to 10
            // of the second mask, so its bits 11 to 31 keep their stored state.
            mask = t->isYes(i, t->columnIndex(QStringLiteral("TransmitT46"))) ? mask | bit : mask & ~bit;
        }
    }
}
