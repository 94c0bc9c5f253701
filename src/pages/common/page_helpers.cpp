/*
 * Holds the rules that configuration pages share: checks on names, phone numbers and codes, choice
 * lists for zones and outputs, the validation of a whole configuration before writing, and the
 * rows of the Contact ID event log. Most of it works only on its arguments and returns text or a
 * result for the caller to show. The validation is the exception, as it also corrects scheduler
 * times in its input. Device code 14 and the layout index decide which rules and texts apply.
 */
#include "pages/common/page_helpers.h"

#include "core/pump/pump_texts.h"

#include "core/error_log.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

// Names a zone, tamper or output may not have. The array size is fixed, so it must change along
// with the list.
const std::array<std::string_view, 35> KeyWord = {
    "out",  "in",  "nr1",  "nr2",  "nr3",     "nr4", "on",   "off",     "timeout", "z1",  "z2",   "z3",
    "z4",   "z5",  "z6",   "c1",   "c2",      "info", "status", "siren", "psw",     "mic", "del",  "helpnr",
    "24on", "fon", "sms",  "str",  "inout",   "resetib", "ibprog", "24off", "foff", "m",   "set"};

// Returns 1 for a restricted name and 0 for an acceptable one. Names under three characters, the
// empty one included, are refused before the list is searched. The match is on the whole name and
// is case-sensitive, so "siren" is refused while "siren1" passes.
int CheckNameRestriction(const QString& name) {
    if (name.size() < 3) return 1;
    const QByteArray n = name.toUtf8();
    for (auto w : KeyWord)
        if (n == QByteArray(w.data(), qsizetype(w.size()))) return 1;
    return 0;
}

// Value of the hex digit at position i, in either case: 'b' and 'B' both give 11. A position
// outside the text or another character gives 0, which the caller can't tell from a real '0'.
int parinktas_id(std::string_view text, int i) {
    if (i < 0 || std::size_t(i) >= text.size()) return 0;
    const char c = text[std::size_t(i)];
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

bool IsForceEnabled(std::span<const std::uint32_t> words, int index) {
    if (index < 0 || std::size_t(index / 32) >= words.size()) return false;
    // Flags are packed 32 to a word, lowest bit first: index 37 is bit 5 of word 1.
    return (words[std::size_t(index / 32)] >> (index % 32)) & 1u;
}

QString ParseTelNumber(bool nationalFormatAllowed, const QString& number) {
    QString n = number;
    // Spaces go first, so that they can't hide a prefix or make a blank entry look filled.
    n.remove(QLatin1Char(' '));
    if (n.isEmpty()) return QStringLiteral("#");
    if (!nationalFormatAllowed) {
        // "00" is tested before "0", otherwise only one of its zeros would go. One prefix at most
        // is removed: "+44 1709" and "0044 1709" both become "441709".
        if (n.startsWith(QLatin1String("00"))) n.remove(0, 2);
        else if (n.startsWith(QLatin1Char('0'))) n.remove(0, 1);
        else if (n.startsWith(QLatin1Char('+'))) n.remove(0, 1);
    }
    return n;
}

namespace {

const QString kBothFormats = QStringLiteral(
    "Phone numbers must be entered in international format, starting with '+' or '00' (e.g. '+4417091111111' or "
    "'004417091111111' for UK citizens), or in local format (e.g. '017091111111' or '17091111111')");
const QString kInternationalOnly = QStringLiteral(
    "Only international phone number format is allowed: +[international code][phone number], e.g. +4417091111111 "
    "for UK citizens");
const QString kNationalWarning = QStringLiteral(
    "National phone number format is supported only by specified device firmwares. Please ensure that You are "
    "receiving any SMS response from device!");

} // namespace

// Chooses the hint by device code; an unlisted code gets an empty text. The flag returned with it
// is true just where the international-only text is given. The national-format argument matters
// only for codes 7 and 9.
TelFormatHint ManageTelFormatForDevice(int deviceCode, bool nationalFormatAllowed, bool msModeOn, int layoutIndex) {
    switch (deviceCode) {
    case 14: {
        QString t = "<> " + kBothFormats;
        if (msModeOn && layoutIndex >= 9)
            t += "\n<> " + QStringLiteral("Calling to the preset users in case of alarm is disabled after enabling "
                                          "'MS Mode Enabled' parameter.");
        return {t, false};
    }
    case 7:
    case 9:
        if (!nationalFormatAllowed) return {kInternationalOnly, true};
        return {kBothFormats + ". " + kNationalWarning, false};
    case 1: case 2: case 3: case 4: case 6: case 10: case 12: case 13: case 21:
        return {kInternationalOnly, true};
    case 16:
    case 19:
        return {kBothFormats, false};
    default:
        return {QString(), false};
    }
}

namespace {

// Empty names are dropped, so a position in the result is not the slot number in the source list.
QStringList nonEmpty(const NameList77& list, int from) {
    QStringList out;
    for (int i = from; i < int(list.size()); ++i)
        if (!list[std::size_t(i)].isEmpty()) out << list[std::size_t(i)];
    return out;
}

} // namespace

ZoneChoices zoneChoices(const NameList77& zones) {
    // The second list puts "None" first and leaves out entry 0 of the source, while the first list
    // keeps that entry.
    return {nonEmpty(zones, 0), QStringList{QStringLiteral("None")} + nonEmpty(zones, 1)};
}

OutputChoices outputChoices(const NameList77& outputs) { return {nonEmpty(outputs, 0), nonEmpty(outputs, 1)}; }

QString choiceAfterFree(const QString& shown, const QString& freed, const QString& fallback) {
    // The test for an empty freed name keeps an empty shown choice from being taken for the freed
    // one.
    return !freed.isEmpty() && shown == freed ? fallback : shown;
}

namespace {

QString lengthMessage(int limit, const QString& what) {
    // The digit is replaced before XX is filled in; the other way round, a '4' within the inserted
    // name would be changed too. With limit 6 the text asks for "6-digit".
    return pumpText("It is necessarry to use 4-digit XX.")
        .replace(QLatin1Char('4'), QString::number(limit))
        .replace(QStringLiteral("XX"), what);
}

// The -1 means that no scheduler row is concerned; only the scheduler check passes a row index.
ValidationFailure warn(ValidationTab tab, const QString& msg) { return {tab, msg, QStringLiteral("Warning"), -1}; }

// End time = start + 1 s, with the carry into minutes and hours (23:59:59 stays within the day).
void endOneSecondAfterStart(ValidationSchedulerRow& s) {
    // Working in seconds of the day makes the carry automatic: 10:59:59 is 39599, and one more
    // gives 39600, which is 11:00:00.
    int t = s.startHour * 3600 + s.startMinute * 60 + s.startSecond + 1;
    if (t >= 24 * 3600) t = 24 * 3600 - 1;
    s.endHour = t / 3600;
    s.endMinute = t / 60 % 60;
    s.endSecond = t % 60;
}

} // namespace

// Runs the checks in a fixed order and returns the first failure, so the user sees one message at
// a time; an empty result means the configuration may be written. Scheduler rows are corrected in
// place on the way, so the caller should write from this same input afterwards. A failure in an
// earlier check leaves them untouched.
std::optional<ValidationFailure> TalvaneConfigValidation(AlarmPanelValidationInput& in) {
    const bool talvane = in.deviceCode == 14;
    // Writing a single item skips every check, including the scheduler corrections.
    if (in.singleItemWrite) return std::nullopt;
    if (!in.modelVariant) {
        // Tested before the length, so a default password gets its own message whatever its size.
        if (in.smsFactoryDefaults.contains(in.smsPassword))
            return warn(ValidationTab::Passwords,
                        pumpText("Please change the default password to a new 4-digit password.")
                            .replace(QLatin1Char('4'), QString::number(in.smsPasswordLimit)));
        if (in.smsPassword.size() != in.smsPasswordLimit)
            return warn(ValidationTab::Passwords, lengthMessage(in.smsPasswordLimit, pumpText("SMS Password")));
    }
    if (in.configPassword.size() != in.configPasswordLimit)
        return warn(ValidationTab::Passwords, lengthMessage(in.configPasswordLimit, pumpText("Installer's Code")));
    // The first user code is the Master Code. It is compared with the installer's code here, since
    // the later search for repeats looks only within the user codes.
    if (talvane && in.layoutIndex >= 9 && !in.userCodes.isEmpty()) {
        if (in.userCodes.front().size() != in.userCodeLimit)
            return warn(ValidationTab::Users, lengthMessage(in.userCodeLimit, pumpText("Master Code")));
        if (in.userCodes.front() == in.configPassword)
            return warn(ValidationTab::Users, pumpText("Admin Code and Master Code must be the different."));
    }
    if (talvane && in.layoutIndex >= 10 && in.customWirelessTimeout) {
        // toInt returns 0 on bad text, so ok is needed to tell a corrupted entry from a number
        // that is too small. "59" is refused and "60" passes.
        bool ok = false;
        const int v = in.wirelessTimeoutText.toInt(&ok);
        if (!ok)
            return warn(ValidationTab::Wireless,
                        pumpText("Wireless Device Lost Timeout") + ": " + pumpText("Provided value is corrupted."));
        if (v < 60)
            return warn(ValidationTab::Wireless, pumpText("-- must be at least 60 sek.")
                                                     .replace(QStringLiteral("--"), pumpText("Wireless Device Lost Timeout")));
    }
    for (const auto& z : in.zones) {
        if (CheckNameRestriction(z.name))
            return warn(ValidationTab::Zones,
                        pumpText("Specified Zone name is restricted (Zone: XX). Please choose another.")
                            .replace(QStringLiteral("XX"), z.zoneLabel));
        // An empty tamper name is allowed, whereas an empty zone name has already failed the check
        // above.
        if (!z.tamperName.isEmpty() && CheckNameRestriction(z.tamperName))
            return warn(ValidationTab::Zones,
                        pumpText("Specified Tamper name is restricted (Zone: XX). Please choose another.")
                            .replace(QStringLiteral("XX"), z.zoneLabel));
    }
    for (const auto& [label, name] : in.outputs)
        if (CheckNameRestriction(name))
            return warn(ValidationTab::Outputs,
                        pumpText("Specified Output name is restricted (Output: XX). Please choose another.")
                            .replace(QStringLiteral("XX"), label));
    // Control rules and conditions are checked only from layout 8 on, and not for device code 14.
    if (!talvane && in.layoutIndex > 7) {
        for (const auto& r : in.rules)
            if (r.enabled && r.zoneEvent && !r.hasZone)
                return warn(ValidationTab::Control, pumpText("Missing zone identification for specified control event."));
        for (const auto& c : in.conditions) {
            if (!c.inUse) continue;
            // The same two flags serve both kinds of condition: with armStatus set they stand for
            // a partition and its status, otherwise for a zone and its status. Only the messages
            // differ.
            if (c.armStatus) {
                if (!c.hasPartitionOrZone)
                    return warn(ValidationTab::Control,
                                pumpText("Missing partition identification for specified control event."));
                if (!c.hasStatus)
                    return warn(ValidationTab::Control, pumpText("Missing status selection for specified partition."));
            } else {
                if (!c.hasPartitionOrZone)
                    return warn(ValidationTab::Control, pumpText("Missing zone identification for specified control event."));
                if (!c.hasStatus)
                    return warn(ValidationTab::Control, pumpText("Missing status selection for specified zone."));
            }
        }
    }
    if (talvane && !in.modelVariant && in.layoutIndex >= 5 && in.layoutIndex <= 10 && in.cloudEnabled &&
        in.simSwitchChoice != 0)
        return warn(ValidationTab::Cloud, pumpText("Cloud Services could work only in case that SIM Card Switch is disabled"));
    if (talvane || in.layoutIndex >= 4) {
        // Compares each pair once. Empty entries count as equal as well, so two of them in the
        // list are reported as repeating.
        for (qsizetype i = 0; i < in.userCodes.size(); ++i)
            for (qsizetype j = i + 1; j < in.userCodes.size(); ++j)
                if (in.userCodes[i] == in.userCodes[j])
                    return ValidationFailure{ValidationTab::Users, pumpText("Write Error: Repeating keyboard codes."),
                                             QStringLiteral("Error"), -1};
        if (talvane && in.layoutIndex >= 3)
            for (const auto& c : in.userCodes)
                if (c.size() != in.userCodeLimit)
                    return warn(ValidationTab::Users, lengthMessage(in.userCodeLimit, pumpText("User Codes")));
    }
    if (talvane || in.layoutIndex >= 2) {
        for (std::size_t i = 0; i < in.schedulers.size(); ++i) {
            auto& s = in.schedulers[i];
            // Rows that run every day keep their times as they are, even out of range.
            if (s.everyDay) continue;
            // An out-of-range part becomes 0, not the nearest limit: hour 24 turns into 0. The
            // parameter is a reference, so the change is stored in the row and remains there even
            // if the row is then refused.
            auto clamp = [](int& v, int max) { if (v < 0 || v > max) v = 0; };
            clamp(s.startHour, 23), clamp(s.startMinute, 59), clamp(s.startSecond, 59);
            clamp(s.endHour, 23), clamp(s.endMinute, 59), clamp(s.endSecond, 59);
            const int start = s.startHour * 3600 + s.startMinute * 60 + s.startSecond;
            const int end = s.endHour * 3600 + s.endMinute * 60 + s.endSecond;
            // Equal times fail this test too, since the end must be strictly later than the start.
            if (start < end) continue;
            // A row that an enabled rule uses is reported with its index and left for the user to
            // settle. An unused one is repaired quietly: 08:00:00 to 08:00:00 becomes 08:00:00 to
            // 08:00:01.
            if (s.usedByEnabledRule)
                return ValidationFailure{ValidationTab::Schedulers, pumpText("'End Time' must be greater than 'Start Time'"),
                                         QStringLiteral("Error"), int(i)};
            endOneSecondAfterStart(s);
        }
    }
    if (!in.modelVariant) {
        static const QRegularExpression notHex(QStringLiteral("[^A-Fa-f0-9]"));
        QStringList accounts{in.msAccount};
        if (talvane && in.layoutIndex >= 12) accounts += in.extraAccounts;
        // The pattern looks for a character that is not a hex digit, and an empty account has
        // none, so emptiness needs its own test.
        for (const auto& a : accounts)
            if (a.isEmpty() || notHex.match(a).hasMatch())
                return warn(ValidationTab::Monitoring, pumpText("Invalid Account number") + " '" + a + "'");
    }
    return std::nullopt;
}

namespace {

// The index is the event number stored in the log, so entries must keep their places. A new one
// goes at the end, together with the array size and the upper bound in cidEventText.
const char* const kCidTexts[41] = {
    "Burglary Alarm/Restore", "Main Power Loss/Restore", "Armed/Disarmed by User", "TEST Event",
    "Battery Failed", "Battery Dead or Missing", "Tamper Alarm", "Silent Zone Alarm/Restore", "RARORU PING",
    "System Started", "Drumel PING", "INFO", "24H Zone Alarm/Restore", "Fire Zone Alarm/Restore", "Low Battery",
    "Temperature Exceeded", "Temperature Fallen", "Wireless Signal Loss/Restore",
    "Armed/Disarmed by User (Duress Code)", "SGS Code Entered", "Armed/Disarmed in STAY mode", "Siren Fail/Restore",
    "Jammer Detected", "Date/Time Not Set", "GSM Connection Failed", "GSM Antenna Fail/Restore", "System Shutdown",
    "Communication Bus Failed/Restored", "IP Connection Failed", "GSM Level Info", "Zone Bypassed/Activated",
    "CO Sensor Lifetime Expired", "Critical CO Level", "Report/Control Zone Trigger/Restore",
    "Armed/Disarmed in STAY mode", "Configuration via remote connection started", "Silent/Panic Zone Alarm/Restore",
    "Armed/Disarmed automatically", "SMS Sending Limit Reached", "Communication to MS Failed",
    "CID Events Log Overflow"};

// Events that show "--" whatever the code table holds. The model variant adds 24, 25, 35 and 38 to
// those without a code everywhere.
bool hasNoCode(int event, bool modelVariant) {
    if (event == 8 || event == 10 || event == 11 || event == 29) return true;
    return modelVariant && (event == 24 || event == 25 || event == 29 || event == 35 || event == 38);
}

} // namespace

QString cidEventText(int event, int layoutIndex) {
    if (event < 0 || event > 40) return {};
    // Two events changed their wording in later layouts; these tests must come before the table,
    // which holds the earlier texts.
    if (event == 7 && layoutIndex >= 15) return QStringLiteral("Instant Silent Zone Alarm/Restore");
    if (event == 20 && layoutIndex >= 13) return QStringLiteral("Partial Arm/Disarm");
    return QString::fromLatin1(kCidTexts[event]);
}

// Builds the text, short description and code of one event. The description is the text without
// the words removed below, so "TEST Event" becomes "TEST".
CidEvent CIDEventShowTalvane(int event, int layoutIndex, bool modelVariant, std::span<const CidCodeEntry> codes) {
    CidEvent out;
    out.text = cidEventText(event, layoutIndex);
    out.description = out.text;
    out.description.remove(QStringLiteral("Faults")).remove(QStringLiteral("Event"));
    out.description = out.description.trimmed();
    // Set ahead of the early returns, so each of them leaves a code that can be shown.
    out.code = QStringLiteral("--");
    if (hasNoCode(event, modelVariant) || codes.empty()) return out;  // no code table: every code "--"
    const auto it = std::find_if(codes.begin(), codes.end(), [&](const CidCodeEntry& c) { return c.event == event; });
    // A digit above 9 would print as two characters and spoil the three-digit code, so such an
    // entry is treated like a missing one and logged.
    if (it == codes.end() || it->d1 > 9 || it->d2 > 9 || it->d3 > 9) {
        ErrorToFile(QStringLiteral("CIDEventShowTalvane: no code for event ") + QString::number(event));
        return out;
    }
    // Digits 1, 3 and 0 give "130".
    out.code = QString::number(it->d1) + QString::number(it->d2) + QString::number(it->d3);
    return out;
}

// Servers 1 and 2 have lists of their own; any other number falls back to list 0.
int cidListOfServer(int server) { return server == 1 ? 1 : server == 2 ? 2 : 0; }

// Makes display rows from one server's log in two passes: the first dates and sorts the records,
// the second decodes them. Each row keeps its 1-based place in the device's list, so the original
// position is still known after sorting.
std::vector<CidLogRow> FillCIDdataTableTalvane(const DevicePageRecord& record, int server, int count, int layoutIndex,
                                                bool modelVariant, std::span<const CidCodeEntry> codes) {
    const auto& list = record.ContactIdLists[cidListOfServer(server)];
    // A count beyond the list is cut to its size, and a negative one gives no rows.
    const int n = std::clamp(count, 0, int(std::size(list)));
    struct Item {
        int place;
        const ContactIdLogRecord* r;
        QString date;
    };
    std::vector<Item> items;
    for (int i = 0; i < n; ++i) {
        const auto& b = list[i].bytes;
        QString date;
        // No date is made for an unused record (first byte 255) or for month 0. The parts run from
        // year to second with zero padding, as in "2024.03.07 09:05:00", so comparing the strings
        // also orders them by time.
        if (b[0] != 255 && b[5] != 0)
            date = QString::asprintf("%d.%02d.%02d %02d:%02d:%02d", 2000 + b[4], b[5], b[6], b[7], b[8], b[9]);
        // The pointer refers into the caller's record, which outlives this local list.
        items.push_back({i + 1, &list[i], date});
    }
    // Oldest first, with undated records at the end. The stable sort keeps records of the same
    // second, and the undated ones, in the device's order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.date.isEmpty() != b.date.isEmpty()) return b.date.isEmpty();
        return a.date < b.date;
    });
    std::vector<CidLogRow> rows;
    for (const auto& it : items) {
        const auto& b = it.r->bytes;
        CidLogRow row;
        row.place = it.place;
        // Must be tested before the mask below, which would turn 255 into an ordinary event
        // number.
        if (b[0] == 255) {
            row.event = QStringLiteral("No data / Corrupted");
            row.code = row.value = row.qualifier = row.date = row.sendState = QStringLiteral(" -- ");
            rows.push_back(row);
            continue;
        }
        // The first byte holds the event number and the send flags. From layout 15 on, bit 6 is a
        // flag too, leaving six bits for the event: 0x42 is then event 2 that failed to send,
        // while before it reads as event 66.
        const int event = b[0] & (layoutIndex >= 15 ? 0x3F : 0x7F);
        const auto cid = CIDEventShowTalvane(event, layoutIndex, modelVariant, codes);
        row.event = cid.text;
        row.code = cid.code;
        row.description = cid.description;
        row.value = QString::asprintf("%03d", b[1]);
        // Arming and disarming by a user, with or without the duress code, shows O and C in place
        // of A and R.
        const bool openClose = event == 2 || event == 18;
        if (b[2] == 1) row.qualifier = openClose ? QStringLiteral("O") : QStringLiteral("A");
        else if (b[2] == 3) row.qualifier = openClose ? QStringLiteral("C") : QStringLiteral("R");
        else row.qualifier = QString::asprintf("%03d", b[2]);
        row.date = it.date;
        // Bit 7 is tested first, so a record with both flags set shows as sent.
        if (b[0] & 0x80) row.sendState = QStringLiteral("SENT");
        else if (layoutIndex >= 15 && (b[0] & 0x40)) row.sendState = QStringLiteral("Failed to send");
        else row.sendState = QStringLiteral("NOT SENT");
        rows.push_back(row);
    }
    return rows;
}

// The division drops part hours towards zero, so an offset of 19800 seconds (5:30) matches 5.
bool ValidateGMTbyPC(int hours, int pcOffsetSeconds) { return hours == pcOffsetSeconds / 3600; }

// The offset is the one in force now, so it includes daylight saving time when that is active.
bool ValidateGMTbyPC(int hours) { return ValidateGMTbyPC(hours, QDateTime::currentDateTime().offsetFromUtc()); }

int pcTimeZoneEntry(int pcOffsetSeconds, bool daylightSaving) {
    // Takes the daylight-saving hour back out and shifts the result so that UTC is entry 12: 7200
    // seconds with daylight saving gives 2 - 1 + 12 = 13.
    return pcOffsetSeconds / 3600 - (daylightSaving ? 1 : 0) + 12;
}
