/*
 * Turns text lines received from a GSM alarm panel into page updates and follow-up commands. A
 * line first passes the shared parsers, then an ordered prefix table picks the handler, which may
 * send the next command and arm a timer for its answer. A full read goes from identification, for
 * some panels through a start-up wait, to the dump, whose decoded image is then copied into the
 * model's layout. If armed partitions block a read or write, the disarm loop runs first and the
 * blocked action is resumed afterwards. The handlers share the link's FlagReadOrWrite, timers and
 * passwords and the record's BlockedAction and ReadPurpose, so a change to one of these reaches
 * several handlers.
 */
#include "pages/alarm_panels/alarm_panel_parser.h"

#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "core/helpers/hex.h"
#include "pages/alarm_panels/morvik_versions.h"

#include <QList>

#include <charconv>
#include <cstring>
#include <exception>

namespace {

constexpr const char* kWarningIcon = "Resources/Pictures/warning_icon.png";
// Compared with the record's DeviceCode to choose the layout copy and, after a write, the source
// of the passwords.
constexpr int kDeviceMorvik = 7;
constexpr int kDeviceTalvane = 14;

// A decimal number that is the whole of `s` (blanks and line ends around it ignored).
std::optional<int> number(QByteArrayView s) {
    s = s.trimmed();
    // Nine characters at most keeps the value within int: 999999999 still fits. A minus sign is
    // accepted by from_chars, so callers that use the result as an index must test for negative
    // values themselves.
    if (s.empty() || s.size() > 9) return std::nullopt;
    int v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Rejects trailing text, so "12a" gives nothing rather than 12.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// The leading decimal digits of `s` as a number.
std::optional<int> leadingNumber(QByteArrayView s) {
    // Blanks are not skipped: " 37" gives nothing, while "37 sec" gives 37. Counting stops at nine
    // digits because number() refuses longer input, so a ten-digit run yields its first nine.
    qsizetype n = 0;
    while (n < s.size() && n < 9 && s[n] >= '0' && s[n] <= '9') ++n;
    if (n == 0) return std::nullopt;
    return number(s.first(n));
}

// Strips any mix of CR, LF and NUL, but only at the end; such bytes inside the text stay.
QByteArray withoutLineEnd(QByteArray s) {
    while (!s.isEmpty() && (s.endsWith('\n') || s.endsWith('\r') || s.endsWith('\0'))) s.chop(1);
    return s;
}

// Latin-1 maps each byte to one character, so no device byte can make the conversion fail.
QString text(std::string_view s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

} // namespace

// Stores references only; the link, context, host, view and state must all outlive the parser.
AlarmPanelParser::AlarmPanelParser(usb::UsbLink& link, MorvikContext& morvik, PageHost& host, AlarmPanelView& view,
                                   AlarmPanelState& state)
    : link_(link), morvik_(morvik), host_(host), view_(view), st_(state) {}

void registerAlarmPanelParser(usb::UsbLink& link, AlarmPanelParser& parser) {
    // Both models share one parser object, captured by reference, so it has to live as long as the
    // link can still deliver lines.
    for (std::uint8_t code : {std::uint8_t(usb::kMorvik), std::uint8_t(usb::kTalvane)})
        link.registerModelParser(code, [&parser](const char* text, int length) {
            parser.HidDataParserMorvik(QByteArray(text, length));
        });
}

void AlarmPanelParser::failBlocked() {
    // The kind of failure is read from BlockedAction and the link's flag, so the post must come
    // before BlockedAction is cleared. Clearing the partition flags and disarmActive_ as well
    // makes a late "disarm:" answer have no effect.
    if (rec().BlockedAction == 2 || link_.FlagReadOrWrite == usb::kActWrite) postPageState(rec(), PageStateCode::WriteError);
    else postPageState(rec(), PageStateCode::ReadError);
    rec().BlockedAction = 0;
    link_.PartitionCheckStates = {};
    disarmActive_ = false;
}

// Answer prefixes in the order they are tested (substring search); the first hit ends the line
// unless its row continues.
struct AlarmPanelParser::Entry {
    // Rows with fewer than four prefixes are filled up with null pointers, which the search loop
    // skips.
    std::array<const char*, 4> prefixes;
    // Where several prefixes of a row occur in the line, `at` belongs to the one listed first, not
    // to the leftmost.
    void (AlarmPanelParser::*handler)(const QByteArray& line, qsizetype at);  // nullptr: ignored
    bool continues;
};

// The order matters because matching is by substring: "iButton:new" also contains "iButton:", so
// it has to stand first or new-key answers would go to the key-table handler. A row without a
// handler still swallows its line.
const AlarmPanelParser::Entry AlarmPanelParser::kAnswers[] = {
    {{"iButton:new"}, &AlarmPanelParser::onIButtonNew, false},
    {{"iButton:"}, &AlarmPanelParser::onIButton, false},
    {{"servicemode:"}, &AlarmPanelParser::onServiceMode, true},
    {{"datawr:", "frd:", "fre:"}, &AlarmPanelParser::onVoice, false},
    {{"stopCnfg", "enableCnfg"}, nullptr, false},
    {{"write:error"}, &AlarmPanelParser::onWriteError, false},
    {{"replacetemp:"}, &AlarmPanelParser::onReplaceTemp, false},
    {{"configLockTimeout"}, &AlarmPanelParser::onConfigLockTimeout, false},
    {{"tampclear:"}, &AlarmPanelParser::onTamperClear, true},
    {{"deviceimei:"}, &AlarmPanelParser::onImei, false},
    {{"cfgpsw:"}, &AlarmPanelParser::onCfgPsw, false},
    {{"disarm:"}, &AlarmPanelParser::onDisarm, false},
    {{"Max index=", "hidcf:", "hiden:"}, &AlarmPanelParser::onDump, false},
    {{"Talvane "}, &AlarmPanelParser::onTalvane, false},
    {{"Krastel "}, &AlarmPanelParser::onKrastel, false},
    {{"Dravosk "}, &AlarmPanelParser::onDravosk, false},
    {{"Ostrel ", "Jendra ", "AUDIO "}, &AlarmPanelParser::onMorvikIdentification, false},
    {{"UPT "}, &AlarmPanelParser::onUptime, true},
    {{"Irasem Sekmingai"}, &AlarmPanelParser::onWriteDone, false},
    {{"GOSMAR_DEV_REV", "BELVUN_DEV_REV[", "RF_DEV_REV", "VERMASK_DEV_REV"}, &AlarmPanelParser::onRevision, false},
    {{"NO BELVUN FOUND", "NO RF MASTER FOUND", "NO VERMASK FOUND", "NO GOSMAR FOUND"}, nullptr, false},
    {{"language:"}, &AlarmPanelParser::onLanguage, false},
    {{"gosmarstatus:"}, &AlarmPanelParser::onGosmarStatus, false},
    {{"vermaskstatus:"}, &AlarmPanelParser::onVermaskStatus, false},
};

void AlarmPanelParser::HidDataParserMorvik(const QByteArray& rawLine) {
    try {
        // Anything after the first NUL is dropped, so leftover buffer bytes cannot match a prefix.
        const qsizetype nul = rawLine.indexOf('\0');
        const QByteArray line = nul >= 0 ? rawLine.left(nul) : rawLine;
        // The shared parsers first: SIM PIN and clock (the link's), then the wireless-device,
        // cloud-id, device-file, Ethernet-module, user-time and sensor answers (the page's).
        const std::string_view text(line.constData(), std::size_t(line.size()));
        // `text` is a view into `line`, so `line` must stay unchanged and alive until the loop
        // ends.
        link_.ParsePinRequests(text);
        if (line.contains("clck ")) link_.ParseClockpacket(text);
        view_.runSharedParsers(line);
        // Each line meets every prefix of the table: a plain memchr-led search keeps that cheap.
        for (const Entry& e : kAnswers) {
            qsizetype at = -1;
            for (const char* p : e.prefixes) {
                if (!p) continue;
                if (const std::size_t found = text.find(p); found != std::string_view::npos) {
                    at = qsizetype(found);
                    break;
                }
            }
            if (at < 0) continue;
            // The handler's early returns do not affect the walk: only the row's `continues`
            // decides whether later rows see the line.
            if (e.handler) (this->*e.handler)(line, at);
            if (!e.continues) return;
        }
    } catch (const std::exception& ex) {
        // An exception from a handler or shared parser ends here as a log entry, so it does not
        // travel up into the link's receive path. Steps the handler had already taken are not
        // undone.
        ErrorToFile(QStringLiteral("HidDataParserMorvik: ") + ex.what() + " - [ID:MORVIK_PARSER]");
    }
}

void AlarmPanelParser::onIButtonNew(const QByteArray&, qsizetype) {
    // The flag is only read here; while it is set, further new-key answers give neither a message
    // nor a re-read.
    if (st_.IsButtonNewAdded) return;
    host_.showMessage(pumpText("New iButton key added."), pumpText("Information"), MsgIcon::Information);
    postPageState(rec(), PageStateCode::IButtonReread);
}

void AlarmPanelParser::onServiceMode(const QByteArray& line, qsizetype at) {
    // FollowUp also serves other requests, such as the one after a full read, so it is stopped
    // only when a service mode command was the current action.
    if (link_.FlagReadOrWrite == usb::kActServiceModeOn || link_.FlagReadOrWrite == usb::kActServiceModeOff) link_.timers().stop(TimerId::FollowUp);
    const QByteArray from = line.mid(at);
    link_.ParseServiceModeState(std::string_view(from.constData(), std::size_t(from.size())));
}

void AlarmPanelParser::onVoice(const QByteArray& line, qsizetype at) { view_.voiceAnswer(line.mid(at)); }

void AlarmPanelParser::onWriteError(const QByteArray&, qsizetype) {
    link_.timers().stop(TimerId::WritePacing);
    // Cleared only for a write, so an error line that arrives during another action leaves that
    // action's flag alone.
    if (link_.FlagReadOrWrite == usb::kActWrite) link_.FlagReadOrWrite = usb::kActNone;  // the write is over
    postPageState(rec(), PageStateCode::WriteError);
}

void AlarmPanelParser::onReplaceTemp(const QByteArray&, qsizetype) { link_.timers().stop(TimerId::FollowUp); }

void AlarmPanelParser::onImei(const QByteArray& line, qsizetype at) {
    view_.setImei(QString::fromLatin1(withoutLineEnd(line.mid(line.indexOf(':', at) + 1))));
}

void AlarmPanelParser::onLanguage(const QByteArray& line, qsizetype at) {
    setFieldText(rec().SmsLanguageList, withoutLineEnd(line.mid(at + 8)).toStdString());
    // The list is kept in the record whichever page is open; the view is refreshed only while the
    // USB record's page is the one on screen.
    if (host_.selectedDevicePage() == kUsbRecord && host_.isDevicePageShown()) view_.UpdateLanguageList();
}

void AlarmPanelParser::onGosmarStatus(const QByteArray& line, qsizetype) { view_.keypadStatus(line, true); }
void AlarmPanelParser::onVermaskStatus(const QByteArray& line, qsizetype) { view_.keypadStatus(line, false); }
// Both names lead to the same identification; the flag only adds the "P" suffix to the displayed
// model name.
void AlarmPanelParser::onTalvane(const QByteArray& line, qsizetype at) { onTalvaneIdentification(line, at, false); }
void AlarmPanelParser::onKrastel(const QByteArray& line, qsizetype at) { onTalvaneIdentification(line, at, true); }

// ---- iButton key read (before a Talvane write) ----

void AlarmPanelParser::onIButton(const QByteArray& line, qsizetype at) {
    // Keys arrive one slot per line, and the last slot starts the actual write. Outside this
    // pre-write read the lines are ignored, so a stray key answer cannot launch a write.
    if (link_.FlagReadOrWrite != usb::kActIButtonPreWrite) return;
    const QByteArray field = withoutLineEnd(line.mid(at + 8));
    // Sixteen characters are needed: two for the slot in decimal, two for the present flag in hex
    // and twelve for the six key bytes. "0301A1B2C3D4E5F6" is slot 3, present, with key bytes A1
    // to F6.
    if (field.size() < 16 || field.startsWith("error") || field.contains(':')) return;
    const auto slot = number(QByteArrayView(field).first(2));
    const auto presentFlag = tryHexByte(field[2], field[3]);
    if (!slot || !presentFlag || *slot < 0 || *slot >= view_.iButtonRowCount()) return;
    std::array<std::uint8_t, 6> key{};
    for (int i = 0; i < 6; ++i) {
        const auto b = tryHexByte(field[4 + 2 * i], field[5 + 2 * i]);
        // A malformed line returns before any timer or table cell is touched, so the running
        // WritePacing wait simply continues.
        if (!b) return;
        key[std::size_t(i)] = *b;
    }
    link_.timers().stop(TimerId::WritePacing);
    if (*presentFlag) {
        QString shown;
        // The key is displayed with its last byte first: A1B2C3D4E5F6 on the wire is shown as
        // F6E5D4C3B2A1. The comparison below relies on the table cells using this same order.
        for (int i = 5; i >= 0; --i) shown += QString::asprintf("%02X", key[std::size_t(i)]);
        // Only a differing cell is set, so a key that already matches the table leaves its row
        // untouched.
        if (shown != view_.iButtonCell(*slot)) view_.setIButton(*slot, shown, true, key);
    } else if (!view_.iButtonCell(*slot).isEmpty()) {
        view_.setIButton(*slot, QString(), false, key);
    }
    // The last table row marks the end of the key read. The flag is reset before
    // main_write_settings is called, so the write does not start with the pre-read still marked as
    // the current action.
    if (*slot == view_.iButtonRowCount() - 1) {
        link_.FlagReadOrWrite = usb::kActNone;
        view_.main_write_settings();
    } else {
        link_.timers().start(TimerId::WritePacing, 500);
    }
}

void AlarmPanelParser::onConfigLockTimeout(const QByteArray& line, qsizetype at) {
    // Set before the seconds are parsed, so lockResume() sees the lock even when the answer
    // carries no number. In that case neither the locked state nor the message is posted.
    rec().ConfigLockTimeout = 1;
    // A new lock: what the next identification resumes is what is asked for from now on (Write
    // stores itself), never an action left over from an earlier lock.
    st_.LastFuctionExecuted = nullptr;
    // The device is refusing requests, so the waits for their answers are ended before the line is
    // examined further.
    link_.timers().stop(TimerId::ReadWatchdog);
    link_.timers().stop(TimerId::WritePacing);
    link_.timers().stop(TimerId::FollowUp);
    const qsizetype colon = line.indexOf(':', at);
    if (colon < 0) return;
    // The digits must follow the colon directly: ":25 s" gives 25, ": 25" gives nothing.
    const auto n = leadingNumber(QByteArrayView(line).sliced(colon + 1));
    if (!n) return;
    postPageState(rec(), PageStateCode::DeviceLocked);
    host_.showMessage(pumpText("USB Connection is locked") + ". " +
                          pumpText("Time Left: XX seconds").replace(QStringLiteral("XX"), QString::number(*n)),
                      pumpText("Information"), MsgIcon::Information);
}

void AlarmPanelParser::onTamperClear(const QByteArray& line, qsizetype at) {
    link_.timers().stop(TimerId::FollowUp);
    // The offset is the length of "tampclear:". A result that is neither "ok" nor "error" only
    // stops the timer; the page is not set idle.
    const QByteArray second = line.mid(at + 10);
    if (second.startsWith("ok")) {
        host_.setIdle();
        host_.showMessage(pumpText("Tamper faults cleared successfully"), pumpText("Information"),
                          MsgIcon::Information);
    } else if (second.startsWith("error")) {
        host_.setIdle();
        host_.showMessage(pumpText("Failed to clear Tamper faults"), pumpText("Information"),
                          MsgIcon::Information);
    }
}

// ---- Password handshake (the link's) ----

void AlarmPanelParser::onCfgPsw(const QByteArray& line, qsizetype) {
    // Both timers are stopped before the handshake continues, so a timer that handlePasswordAnswer
    // starts for its next step is not cancelled.
    link_.timers().stop(TimerId::WritePacing);
    link_.timers().stop(TimerId::FollowUp);
    link_.handlePasswordAnswer(std::string_view(line.constData(), std::size_t(line.size())));
}

// ---- Disarm loop ----

bool AlarmPanelParser::askDisarmCode(int partition, const QString& prefill) {
    PasswordPrompt p;
    p.title = pumpText("Security Request");
    p.message = pumpText("Please enter master/user code to disarm PartitionXX")
                    .replace(QStringLiteral("XX"), QString::number(partition + 1)) +
                ":  ";
    p.firstPrefill = prefill;
    p.iconPath = QString::fromLatin1(kWarningIcon);
    const auto a = host_.askPassword(p);
    // Cancelling and entering nothing both give up the blocked action. failBlocked() has already
    // run when this returns false, so callers just return.
    if (!a || a->first.isEmpty()) {
        failBlocked();
        return false;
    }
    link_.DisarmPassHID = a->first;
    return true;
}

void AlarmPanelParser::startDisarm() {
    // The counter and the last-sent index belong to one loop; without the reset, commands from an
    // earlier loop would use up this one's limit.
    disarmCommands_ = 0;
    disarmSent_ = -1;
    disarmActive_ = true;
    // With no partition flagged the blocked action resumes at once. After Sent, onDisarm() carries
    // the loop on; after Stopped, failBlocked() has already closed it.
    if (disarmNext() == DisarmStep::NoneLeft) resumeBlockedAction();
}

AlarmPanelParser::DisarmStep AlarmPanelParser::disarmNext() {
    int partition = -1;
    // Takes the lowest flagged partition of the four, so the loop advances only when an answer
    // clears a flag.
    for (int i = 0; i < 4; ++i)
        if (link_.PartitionCheckStates[std::size_t(i)]) {
            partition = i;
            break;
        }
    if (partition < 0) return DisarmStep::NoneLeft;
    // Limits the whole loop, not each partition: a partition whose flag stays set is commanded
    // again, and the call after the eighth command ends in failBlocked() instead.
    if (disarmCommands_ >= kMaxDisarmCommands) {
        ErrorToFile(QStringLiteral("Disarm: partition ") + QString::number(partition + 1) +
                    " still armed after " + QString::number(disarmCommands_) + " commands");
        failBlocked();
        return DisarmStep::Stopped;
    }
    // An empty disarm code takes the second password, but never an unconfirmed factory default.
    const QString& second = link_.SecondPassHID;
    if (link_.DisarmPassHID.isEmpty() && second != link_.factory.second4 && second != link_.factory.second6)
        link_.DisarmPassHID = second;
    if (link_.DisarmPassHID.isEmpty()) {
        // No code known: ask for it rather than trying a default one.
        if (!askDisarmCode(partition, QString())) return DisarmStep::Stopped;
    }
    ++disarmCommands_;
    disarmSent_ = partition;
    // The code and the one-based partition digit follow each other without a separator: code 1234
    // for index 0 is sent as "disarm:12341".
    if (send("disarm:" + link_.DisarmPassHID.toLatin1() + QByteArray::number(partition + 1) + "\r"))
        link_.timers().start(TimerId::WritePacing, 500);
    return DisarmStep::Sent;
}

// False covers both NoneLeft and Stopped, and in neither case is the blocked action resumed here.
bool AlarmPanelParser::DisarmFirstPartitionInRow() { return disarmNext() == DisarmStep::Sent; }

void AlarmPanelParser::resumeBlockedAction() {
    DevicePageRecord& r = rec();
    // BlockedAction 1 is a read, which is asked for again from the start of the dump; 2 is a
    // write, which continues with "writeiapbuf". With 0 there is nothing to repeat and only the
    // loop is closed.
    if (r.BlockedAction == 1) {
        link_.FlagReadOrWrite = usb::kActRead;
        if (send("getdatadump\r")) {
            r.ReshowAfterRead = 1;
            // Makes the next "UPT " answer, if the device is still starting, show a message box
            // instead of the countdown.
            link_.ProceedFromStartHidEnabled = true;
            link_.timers().start(TimerId::ReadWatchdog, 2000);
        }
    } else if (r.BlockedAction == 2) {
        if (send("writeiapbuf\r")) link_.timers().start(TimerId::WritePacing, 2000);
    }
    r.BlockedAction = 0;
    disarmActive_ = false;
}

void AlarmPanelParser::onDisarm(const QByteArray& line, qsizetype at) {
    if (!disarmActive_) return;  // no loop of ours is waiting for this answer
    const QList<QByteArray> f = withoutLineEnd(line.mid(at)).split(':');
    // At least three fields are needed: "disarm:ok:2" splits into the name, the result and a
    // partition number. An error code, when present, is the fourth field.
    if (f.size() < 3) return;
    const auto n = number(f[2]);
    if (!n) return;
    link_.timers().stop(TimerId::WritePacing);
    auto clearPartition = [&] {
        if (*n >= 0 && *n < 4) link_.PartitionCheckStates[std::size_t(*n)] = false;
        // The partition last commanded is cleared whatever number the answer carries; otherwise
        // disarmNext() would choose it again.
        if (disarmSent_ >= 0) link_.PartitionCheckStates[std::size_t(disarmSent_)] = false;
    };
    if (f[1].startsWith("ok")) {
        clearPartition();
    } else if (f[1].startsWith("error")) {
        const auto code = f.size() > 3 ? number(f[3]) : std::nullopt;
        // An error without a readable code ends the disarming: all flags are dropped and the
        // blocked action is tried as it stands.
        if (!code) {
            link_.PartitionCheckStates = {};
            resumeBlockedAction();
            return;
        }
        // Code 2 is handled like "ok": the partition counts as done and the loop moves on.
        if (*code == 2) {
            clearPartition();
        } else if (*code == 0 || *code == 1) {
            int first = 0;
            while (first < 4 && !link_.PartitionCheckStates[std::size_t(first)]) ++first;
            // The flag stays set, so after a new code disarmNext() below commands the same
            // partition again. The prompt is prefilled with the code just used, or with the second
            // password if there is none.
            if (!askDisarmCode(first, link_.DisarmPassHID.isEmpty() ? link_.SecondPassHID : link_.DisarmPassHID))
                return;
        } else if (*code == 3 || *code == 4) {
            host_.showMessage(pumpText("Can not disarm: system is busy. Please try again later"),
                              pumpText("Warning"), MsgIcon::Warning);
            failBlocked();
            return;
        }
    } else {
        return;
    }
    // Shared exit for every answer that lets the loop go on. An error code outside 0 to 4 clears
    // nothing and arrives here too, so the same command is repeated until the command limit stops
    // it.
    if (disarmNext() == DisarmStep::NoneLeft) resumeBlockedAction();
}

// ---- Configuration dump ----

void AlarmPanelParser::onDump(const QByteArray& line, qsizetype) {
    // The link collects the dump line by line; other outcomes need no action here, and only
    // Complete starts the layout copy.
    if (link_.readDumpLine(std::string_view(line.constData(), std::size_t(line.size())), usb::kAlarmPanelDump) ==
        usb::UsbLink::DumpOutcome::Complete)
        afterDump();
}

// The image is decoded in the receive area: size check and layout copy, then by read purpose.
void AlarmPanelParser::afterDump() {
    DevicePageRecord& r = rec();
    if (r.ReadPurpose == 1) view_.PrepareFullAudioList();
    const int shown = host_.selectedDevicePage();
    // The copy runs with the USB record selected, even if the user is looking at another page. The
    // selection is restored before the result is tested, so the error path returns with the user's
    // page selected too.
    host_.setSelectedDevicePage(kUsbRecord);
    // Starts as a failure, so an unknown device code, or a Talvane device with no branch set, ends
    // as a read error instead of passing as copied.
    int result = 1;
    if (r.DeviceCode == kDeviceMorvik) result = morvik_VarOut(morvik_, r, r.LayoutIndex);
    else if (r.DeviceCode == kDeviceTalvane && talvane_) result = talvane_->talvane_VarOut(r.LayoutIndex);
    host_.setSelectedDevicePage(shown);
    if (result != 0) {
        postPageState(r, PageStateCode::ReadError);
        return;
    }
    host_.startPageStatus(QString(), MsgIcon::None, true);
    r.ConfigPresent = 1;
    // ReadPurpose says why the dump was requested. Purpose 1 is the full read, which goes on to
    // request the language list and start the periodic requests; the others mostly just post their
    // result. Only 5 and 7 reset the purpose here.
    switch (r.ReadPurpose) {
    case 1:
        send("getlanguage\r");
        link_.state().FlAdditionalMod = 1;
        link_.timers().start(TimerId::FollowUp, 200);
        r.ConnState = 1;
        view_.afterFullRead();
        link_.timers().start(TimerId::AutoRequest, 1000);
        break;
    case 2: postPageState(r, PageStateCode::WirelessAdded); host_.setIdle(); break;
    case 3: postPageState(r, PageStateCode::WirelessRemoved); host_.setIdle(); break;
    case 4: postPageState(r, PageStateCode::Dashes); host_.setIdle(); break;
    case 5: r.ReadPurpose = 0; postPageState(r, PageStateCode::RadarRefreshed); host_.setIdle(); break;
    case 6: postPageState(r, PageStateCode::IButtonAdded); break;
    case 7: r.ReadPurpose = 0; postPageState(r, PageStateCode::ReadOk); break;
    default: break;
    }
    // Reached after every successful copy, whatever the purpose or model; the error return above
    // skips it.
    morvik_.sections.enableModuleOptions();
}

// ---- Identification ----

void AlarmPanelParser::versionNotSupported() {
    host_.setIdle();
    if (!host_.isDevicePageShown())
        host_.startPageStatus(pumpText("Version Not supported!!!"), MsgIcon::Warning, false);
    else
        host_.showMessage(pumpText("Version Not supported!!!"), pumpText("Error"), MsgIcon::Error);
}

void AlarmPanelParser::identified(int deviceCode, const QString& suffix) {
    DevicePageRecord& r = rec();
    host_.CheckDevicePage(kUsbRecord);
    // Read from the record, so the version parser must have filled FwVersionText before this is
    // called.
    const QString fw = text(fieldText(r.FwVersionText));
    host_.startPageDevice(pumpText(qPrintable(view_.modelDisplayName(deviceCode))) + suffix, fw, r.ConnState);
    if (host_.selectedDevicePage() == kUsbRecord && host_.isDevicePageShown()) host_.headerFirmware(fw);
}

bool AlarmPanelParser::lockResume() {
    // True means a stored action has taken over and the identification handler must stop there.
    // The lock flag is used up either way; with no stored action the normal identification
    // continues.
    if (!rec().ConfigLockTimeout) return false;
    rec().ConfigLockTimeout = 0;
    if (!st_.LastFuctionExecuted) return false;
    link_.hid().RunRespondTimer(false);  // identified: no further "getvertion" that would start a read
    // Moved out and cleared before the call, because the action may store itself again. Clearing
    // afterwards would wipe that new entry, and calling the member directly would let it be
    // replaced while it runs.
    auto action = std::move(st_.LastFuctionExecuted);
    st_.LastFuctionExecuted = nullptr;
    action();
    return true;
}

void AlarmPanelParser::onMorvikIdentification(const QByteArray& line, qsizetype) {
    link_.timers().stop(TimerId::ReadWatchdog);
    if (lockResume()) return;
    const qsizetype ostrel = line.indexOf("Ostrel ");
    const qsizetype jendra = line.indexOf("Jendra ");
    const qsizetype audio = line.indexOf("AUDIO ");
    // The table matched one of these three names, so at least one position is valid; text before
    // the name is cut off for the version parser.
    const qsizetype from = ostrel >= 0 ? ostrel : jendra >= 0 ? jendra : audio;
    const QByteArray answer = line.mid(from);
    morvik_pradzia();
    link_.hid().RunRespondTimer(false);
    const bool ok = VersionParserMorvik(std::string_view(answer.constData(), std::size_t(answer.size())), rec(), true);
    link_.host().setDeviceTime(QString());
    if (!ok) return versionNotSupported();
    identified(kDeviceMorvik, QString());
    // Identification leads directly into the read: the flag marks it before the command goes out,
    // and the watchdog is armed only if the send succeeded.
    link_.FlagReadOrWrite = usb::kActRead;
    if (send("getdatadump\r")) link_.timers().start(TimerId::ReadWatchdog, 2000);
}

void AlarmPanelParser::onTalvaneIdentification(const QByteArray& line, qsizetype at, bool krastel) {
    link_.timers().stop(TimerId::ReadWatchdog);
    if (lockResume()) return;
    if (!talvane_) {
        ErrorToFile(QStringLiteral("Talvane identification without a Talvane parser"));
        return versionNotSupported();
    }
    const QByteArray answer = line.mid(at);
    link_.hid().RunRespondTimer(false);
    if (!talvane_->VersionParserTalvane(std::string_view(answer.constData(), std::size_t(answer.size())), rec()))
        return versionNotSupported();
    identified(kDeviceTalvane, krastel ? QStringLiteral("P") : QString());
    // A Talvane configuration already on the page means the dump can be requested straight away.
    // Otherwise the up-time is asked for first, and onUptime() starts the read once the device has
    // been running long enough.
    if (rec().ConfigPresent && rec().PageDeviceCode == kDeviceTalvane) {
        link_.FlagReadOrWrite = usb::kActRead;
        if (send("getdatadump\r")) link_.timers().start(TimerId::ReadWatchdog, 2000);
    } else if (send("uptime\r")) {
        link_.timers().start(TimerId::ReadWatchdog, 1000);
    }
}

void AlarmPanelParser::onDravosk(const QByteArray& line, qsizetype at) {
    link_.timers().stop(TimerId::ReadWatchdog);
    // Even an incompatible device first goes through the lock check, so an action stored during a
    // lock is resumed here as well.
    if (lockResume()) return;
    host_.setIdle();
    if (!host_.isDevicePageShown()) {
        host_.startPageDevice(QStringLiteral("Dravosk"), text(versionTextAfterV(line.mid(at).toStdString())),
                              rec().ConnState);
        host_.startPageStatus(pumpText("Not compatible"), MsgIcon::Warning, false);
    }
    host_.showMessage(pumpText("Specified device is not compatible with Tarvik. It is required to use Navro "
                                     "Utility software instead."),
                      pumpText("Error"), MsgIcon::Error);
}

// ---- Start-up wait ----

void AlarmPanelParser::onUptime(const QByteArray& line, qsizetype at) {
    const auto n = leadingNumber(QByteArrayView(line).sliced(at + 4));
    if (!n) return;
    link_.timers().stop(TimerId::ReadWatchdog);
    // A device that keeps reporting 0 is counted up by one per answer, so the wait still ends.
    if (*n == 0) ++st_.iniTime;
    else st_.iniTime = std::uint32_t(*n);
    // The read starts above 20, not at it: a reported 35 starts it at once, while 20 waits for one
    // more answer. The count is then reset so that the next start-up begins from 0.
    if (st_.iniTime > 20) {
        link_.timers().stop(TimerId::Ini);
        link_.testHIDcount = 3;
        link_.FlagReadOrWrite = usb::kActRead;
        st_.iniTime = 0;
        if (send("getdatadump\r")) link_.timers().start(TimerId::ReadWatchdog, 2000);
        return;
    }
    if (host_.isDevicePageShown()) postPageState(rec(), PageStateCode::DeviceInitializing);
    if (link_.ProceedFromStartHidEnabled) {
        // The timer is stopped and the flag cleared before the message, then the timer is
        // restarted after it. This way Ini does not fire while the message call is running, and
        // later answers show the countdown instead.
        link_.timers().stop(TimerId::Ini);
        link_.ProceedFromStartHidEnabled = false;
        host_.showMessage(pumpText("Device is still initializing. Please wait."), pumpText("Information"),
                          MsgIcon::Information);
        link_.timers().start(TimerId::Ini, 1000);
    } else {
        link_.timers().start(TimerId::Ini, 1000);
        // At an up-time of 12 the status shows 8 sec.; at 20 nothing is left and the number is
        // omitted.
        const int left = 20 - int(st_.iniTime);
        QString t = QStringLiteral("Device Initializing") + "... ";
        if (left != 0) t += QString::number(left) + " " + QStringLiteral("sec.");
        host_.startPageStatus(t, MsgIcon::Warning, false);
    }
}

// ---- End of a write ----

void AlarmPanelParser::onWriteDone(const QByteArray&, qsizetype) {
    link_.timers().stop(TimerId::WritePacing);
    DevicePageRecord& r = rec();
    // Values 1 to 17 denote a write of a single item, which the view is told about; other values
    // skip this step.
    if (r.SingleItemWrite >= 1 && r.SingleItemWrite <= 17) view_.singleItemWritten(r.SingleItemWrite);
    if (view_.serverSettingsChanged())
        host_.showMessage(pumpText("It is necessary to restart device that the provided Server settings could "
                                         "take effect."),
                          pumpText("Information"), MsgIcon::Information);
    if (view_.lanSettingsChanged())
        host_.showMessage(pumpText("Crovan will restart shortly because LAN Settings was modified"),
                          pumpText("Information"), MsgIcon::Information);
    if (r.DeviceCode == kDeviceTalvane && talvane_) {
        // The written configuration may contain new passwords, so the link takes them over for its
        // next handshake. The other branch updates only the first password and leaves the second
        // as it was.
        link_.FirstPassHID = talvane_->talvaneConfigPassword();
        link_.SecondPassHID = talvane_->talvaneSecondPassword();
    } else {
        const auto& p = morvik_.main.ConfigPassword;
        // The field has a fixed size and may be filled completely without a terminating NUL, so
        // the scan is bounded by the size of the array.
        std::size_t n = 0;
        while (n < sizeof(p) && p[n]) ++n;
        link_.FirstPassHID = QString::fromLatin1(reinterpret_cast<const char*>(p), qsizetype(n));
    }
    link_.writeCompleted();  // post 2, write watchdog stopped, ValueChangeAuto 3
}

// ---- Module revisions ----

void AlarmPanelParser::onRevision(const QByteArray& line, qsizetype) {
    DevicePageRecord& r = rec();
    // Takes what follows the first colon after the name. Without a colon the position would be -1
    // and the whole line would come back, which is why the indexed rows and RF test for one first.
    auto revisionText = [&](qsizetype from) { return withoutLineEnd(line.mid(line.indexOf(':', from) + 1)); };
    auto bracketIndex = [&](qsizetype from) -> std::optional<int> {
        const qsizetype open = line.indexOf('[', from);
        const qsizetype close = line.indexOf(']', open + 1);
        // Both brackets must be present; empty or non-numeric contents are turned down by
        // number().
        if (open < 0 || close < 0) return std::nullopt;
        return number(QByteArrayView(line).sliced(open + 1, close - open - 1));
    };
    auto store = [&](int slot, const QByteArray& t) {
        // The eleven slots are 0 for RF, 1 to 4 for VERMASK, 5 to 8 for GOSMAR and 9 to 10 for
        // BELVUN; anything else is dropped.
        if (slot >= 0 && slot < 11) setFieldText(r.ModuleRevisions[slot], t.toStdString());
    };
    if (const qsizetype g = line.indexOf("GOSMAR_DEV_REV"); g >= 0) {
        // While FlAdditionalMod is 2, a GOSMAR revision goes to slot 9 whatever index it carries;
        // otherwise "GOSMAR_DEV_REV[2]:" goes to slot 7.
        if (link_.state().FlAdditionalMod == 2) return store(9, revisionText(g));
        const auto k = bracketIndex(g);
        if (k && *k >= 0 && *k < 4 && line.indexOf(':', g) >= 0) store(5 + *k, revisionText(g));
        return;
    }
    if (const qsizetype b = line.indexOf("BELVUN_DEV_REV["); b >= 0) {
        const auto k = bracketIndex(b);
        if (k && *k >= 0 && line.indexOf(':', b) >= 0) {
            QByteArray t = revisionText(b);
            // Drops two more characters after the line end has been removed; a text of two
            // characters or fewer becomes empty.
            t.chop(2);
            // Index 0 goes to slot 9 and every higher index to slot 10. There is no return here,
            // so the same line is still tested for the RF and VERMASK names.
            store(*k == 0 ? 9 : 10, t);
        }
    }
    if (const qsizetype rf = line.indexOf("RF_DEV_REV"); rf >= 0) {
        if (line.indexOf(':', rf) >= 0) store(0, revisionText(rf));
        return;
    }
    if (const qsizetype v = line.indexOf("VERMASK_DEV_REV"); v >= 0) {
        const auto k = bracketIndex(v);
        // Four indexes fill slots 1 to 4, so "VERMASK_DEV_REV[3]:" is stored in slot 4.
        if (k && *k >= 0 && *k < 4 && line.indexOf(':', v) >= 0) store(1 + *k, revisionText(v));
    }
}
