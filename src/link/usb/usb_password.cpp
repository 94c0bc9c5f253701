// The password handshake, the pending-action runner and the start page's two USB actions.
#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "link/usb/usb_link.h"

#include <algorithm>

namespace usb {
namespace {

// Returns a view into `text` from `at` up to the first CR or LF, or to the end if there is none.
// `at` must not exceed the text's size, or substr() throws.
std::string_view lineAt(std::string_view text, std::size_t at) {
    std::string_view s = text.substr(at);
    const auto end = s.find_first_of("\r\n");
    return end == std::string_view::npos ? s : s.substr(0, end);
}

// A value out of range gives the fallback and is not clamped: 7 with limits 4 to 6 and fallback 4
// gives 4. Empty or non-numeric fields do the same.
int boundedNumber(const QByteArray& field, int lo, int hi, int fallback) {
    bool ok = false;
    const int v = field.trimmed().toInt(&ok);
    return ok && v >= lo && v <= hi ? v : fallback;
}

// "clearevents" for the pending actions 9-11 (server 1 unnumbered on older firmware).
QByteArray clearEventsCommand(int action, bool numbered) {
    if (action == kActClearEvents2) return "clearevents:2\r";
    if (action == kActClearEvents3) return "clearevents:3\r";
    return numbered ? "clearevents:1\r" : "clearevents\r";
}

bool isController(std::uint8_t code) { return code == kVitrol || code == kSarnet || code == kJastel; }
bool isCommunicator(std::uint8_t code) { return code == kWendar || code == kYarlo || code == kZerkin; }

} // namespace

// The timer is armed only for a line that was sent, so a failed send is not reported later as a
// missing answer.
bool UsbLink::sendWithFollowUp(const QByteArray& line, int followUpMs) {
    if (!WriteToHid(line)) return false;
    timers_.start(TimerId::FollowUp, followUpMs);
    return true;
}

void UsbLink::sendPassword(const QString& first, const QString& second) {
    QByteArray cmd = "cfgpsw:" + first.toLatin1();
    // The second password is left out together with its ";" when empty, so the device receives
    // either one field or two.
    if (!second.isEmpty()) cmd += ";" + second.toLatin1();
    cmd += "\r";
    if (WriteToHid(cmd)) timers_.start(TimerId::ReadWatchdog, 2000);
}

// The answer may stand anywhere in `text`; the part up to the line end is split at ":".
// "cfgpsw:ok" resumes the pending action and "cfgpsw:error" with its fields goes to
// passwordRefused().
bool UsbLink::handlePasswordAnswer(std::string_view text) {
    const auto at = text.find("cfgpsw:");
    if (at == std::string_view::npos) return false;
    const std::string_view answer = lineAt(text, at);
    const QList<QByteArray> parts = QByteArray(answer.data(), int(answer.size())).split(':');
    const QByteArray result = parts.value(1);
    if (result.startsWith("ok")) {
        resumeAfterPassword();
        return true;
    }
    // Other results are reported as not handled, so the caller can still look at the line.
    if (!result.startsWith("error")) return false;
    passwordRefused(int(parts.size()), parts);
    return true;
}

// The number of fields tells the kind of refusal: four mean a locked configuration, five or more a
// password request with its terms, fewer a bare refusal judged by what the record already holds.
void UsbLink::passwordRefused(int fields, const QList<QByteArray>& parts) {
    DevicePageRecord& r = record();
    if (fields == 4) {
        // "cfgpsw:error:2:5" gives kind 2 and partition mask 5, that is partitions 1 and 3.
        lockedConfiguration(boundedNumber(parts[2], 0, 255, 0), boundedNumber(parts[3], 0, 15, 0));
        return;
    }
    if (fields >= 5) {
        // "cfgpsw:error:1:6:3" asks for a second password, length 6, with 3 tries left. A length
        // of 5 is stored as 4, because 4 and 6 are the two lengths used from here on.
        r.SecondPasswordNeeded = boundedNumber(parts[2], 0, 1, 0);
        r.PasswordLength = boundedNumber(parts[3], 4, 6, 4) == 6 ? 6 : 4;
        r.PasswordTries = boundedNumber(parts[4], 0, 999, 0);
    }
    const int len = r.PasswordLength == 6 ? 6 : 4;
    // The second password is sent only when this very answer asked for it; an older value in the
    // record does not count.
    const bool second = fields >= 5 && r.SecondPasswordNeeded;
    // The remembered password, or the factory default of the reported length.
    QString first = FirstPassHID.isEmpty() || (len == 6 && FirstPassHID == factory.config4) ? factory.config(len)
                                                                                           : FirstPassHID;
    // A remembered value equal to factory.second4 is swapped when the device wants length 6; one
    // that differs from it is kept.
    QString secondPass = SecondPassHID.isEmpty() || (len == 6 && SecondPassHID == factory.second4)
                             ? factory.second(len)
                             : SecondPassHID;

    // This action repeats its own command with the passwords attached, in place of a separate
    // "cfgpsw:" line.
    if (fields >= 5 && FlagReadOrWrite == kActIButtonPreWrite) {
        if (!FlagCheckPSW) {
            FlagCheckPSW = true;
            QByteArray cmd = "iButton:" + FirstPassHID.toLatin1();
            if (second) cmd += ";" + SecondPassHID.toLatin1();
            if (WriteToHid(cmd + "\r")) timers_.start(TimerId::WritePacing, 500);
        } else {
            // The second refusal of the pre-command: the write runs anyway.
            FlagCheckPSW = false;
            // Cleared first, so mainWriteSettings() does not start with the pre-command still
            // pending.
            FlagReadOrWrite = kActNone;
            host_.mainWriteSettings();
        }
        return;
    }
    if (!FlagCheckPSW) {
        // One automatic answer per refusal sequence; the next refusal goes to the user.
        FlagCheckPSW = true;
        // Clearing a tamper also carries the password inside its own command, with up to 60 s for
        // the answer.
        if (fields >= 5 && FlagReadOrWrite == kActTamperClear) {
            QByteArray cmd = "tampclear:" + FirstPassHID.toLatin1();
            if (second) cmd += ";" + SecondPassHID.toLatin1();
            sendWithFollowUp(cmd + "\r", 60000);
            return;
        }
        sendPassword(first, second ? secondPass : QString());
        return;
    }
    secondRefusal();
}

// The automatic answer was refused too, so a person has to type the password. From the start page
// this just announces the request and enables Open Configuration; with the device page shown, or
// after the start page's command, the prompt opens at once.
void UsbLink::secondRefusal() {
    DevicePageRecord& r = record();
    timers_.stop(TimerId::ReadWatchdog);
    // OpeningUsbConfig() opens the prompt only while this is set, so it has to come before the
    // call below.
    r.PasswordPending = 1;
    if (!host_.isDevicePageShown() && !ProceedFromStartHidEnabled) {
        host_.DevicePageStatus(true);
        host_.startPageUsbMessage(pumpText("Security Request"), true);
        host_.setOpenConfigurationAvailable(true);
        return;
    }
    OpeningUsbConfig();
}

// BlockedAction 2 is reported as a write error; 1 and 0 both become a read error. It therefore has
// to run while BlockedAction is still set.
void UsbLink::failPendingOperation() {
    DevicePageRecord& r = record();
    host_.DevicePageStatus(true);
    postPageState(r, r.BlockedAction == 2 ? PageStateCode::WriteError : PageStateCode::ReadError);
}

void UsbLink::lockedConfiguration(int kind, int partitions) {
    DevicePageRecord& r = record();
    timers_.stop(TimerId::ReadWatchdog);
    // Remembers what the lock stopped, 2 for a write and 1 for a read, so that OpeningUsbConfig()
    // can send the command again.
    r.BlockedAction = FlagReadOrWrite == kActWrite ? 2 : (FlagReadOrWrite == kActRead ? 1 : 0);
    host_.startPageUsbMessage(
        kind == 2 ? pumpText("Config Locked") + ": " + pumpText("System Armed") : pumpText("Config Locked"), true);
    host_.setOpenConfigurationAvailable(true);
    // Nobody is on the device page to answer a question, so the page is released and Open
    // Configuration continues later.
    if (!host_.isDevicePageShown() && !ProceedFromStartHidEnabled) {
        host_.DevicePageStatus(true);
        return;
    }
    if (kind == 2) {
        const QString question = pumpText("Can not take action: System is Armed (Partition:XX)")
                                     .replace("XX", partitionList(partitions)) +
                                 "\n\n" + pumpText("Do You want to disarm system and then proceed?") + "\n";
        if (host_.askYesNo(pumpText("Warning"), question)) {
            // Mask 5 sets the four states to true, false, true, false.
            for (int i = 0; i < 4; ++i) PartitionCheckStates[i] = (partitions >> i) & 1;
            host_.disarmPartitions(partitions);
        } else {
            failPendingOperation();
        }
        return;
    }
    host_.showMessage(MsgIcon::Error, pumpText("Error"), pumpText("Unknown password Error. Can not proceed."));
    failPendingOperation();
}

// Stops the timers of the refused exchange, adopts the typed password and then repeats the command
// that FlagReadOrWrite names. Most commands are sent with a fresh timer, because the wait starts
// over.
void UsbLink::resumeAfterPassword() {
    DevicePageRecord& r = record();
    timers_.stop(TimerId::ReadWatchdog);
    timers_.stop(TimerId::WritePacing);
    timers_.stop(TimerId::WriteHid);
    timers_.stop(TimerId::FollowUp);
    r.PasswordPending = 0;
    ProceedFromStartHidEnabled = false;
    // The next refusal starts a new sequence and may again be answered automatically.
    FlagCheckPSW = false;
    if (typedPassPending_) {
        FirstPassHID = typedFirstPass_;
        // An empty second password means none was typed, so the remembered one stays.
        if (!typedSecondPass_.isEmpty()) SecondPassHID = typedSecondPass_;
        typedPassPending_ = false;
    }
    const bool tundelNew = r.DeviceCode == kTundel && r.LayoutIndex >= 7;
    switch (FlagReadOrWrite) {
    case kActRead:
        if (WriteToHid("getdatadump\r")) timers_.start(TimerId::ReadWatchdog, 5000);
        break;
    case kActWrite:
        // Sends the command alone: no line of writeBuffer is repeated here.
        if (WriteToHid("writeiapbuf\r"))
            timers_.start(TimerId::WritePacing, r.LongWrite ? 120000 : 15000);
        else
            postPageState(r, PageStateCode::WriteError);
        break;
    case kActEventLogRead:
        sendWithFollowUp(tundelNew ? "ropen:notif.log\r" : "ropen:system.log\r", 10000);
        break;
    case kActWirelessListRead:
        sendWithFollowUp("rfdopen\r", 10000);
        break;
    case kActEventLogClear:
        sendWithFollowUp(tundelNew ? "clearnotificationslog\r" : "clearsystemlog\r", 60000);
        break;
    case kActCloudId:
        sendWithFollowUp("Plumet ID:\r", 10000);
        break;
    case kActEventListRead:
        sendWithFollowUp("geteventlog\r", 5000);
        break;
    case kActClearEvents1:
    case kActClearEvents2:
    case kActClearEvents3:
        sendWithFollowUp(
            clearEventsCommand(FlagReadOrWrite, (r.DeviceCode == kTalvane && r.LayoutIndex >= 11) || tundelNew), 60000);
        break;
    case kActIButtonPreWrite:
        FlagReadOrWrite = kActNone;
        host_.mainWriteSettings();
        break;
    case kActNstWrite:
        ErrorToFile("PSW ERR: ACTION_WRITING_NST_TIMEOUT");
        break;
    default:
        break;
    }
}

void UsbLink::acceptTypedPassword() {
    // Without a typed password waiting, the remembered ones must stay as they are; the typed
    // fields may be empty or old.
    if (!typedPassPending_) return;
    FirstPassHID = typedFirstPass_;
    if (!typedSecondPass_.isEmpty()) SecondPassHID = typedSecondPass_;
    typedPassPending_ = false;
}

void UsbLink::AnswerToHIDPasswordRequest(const QString& first, const QString& second) {
    // Two empty fields count as giving up: the page is released and nothing is sent.
    if (first.isEmpty() && second.isEmpty()) {
        host_.DevicePageStatus(true);
        postPageState(record(), PageStateCode::Abandoned);
        return;
    }
    // Remembered only once the device accepts it ("cfgpsw:ok").
    typedFirstPass_ = first;
    typedSecondPass_ = second;
    typedPassPending_ = true;
    sendPassword(first, second);
}

void UsbLink::passwordPromptContinue(const QString& first, const QString& second) {
    DevicePageRecord& r = record();
    auto it = models_.find(r.DeviceCode);
    if (isController(r.DeviceCode) && it != models_.end() && it->second.passwordCommand) {
        // Remembered at once, without waiting for acceptance, since the model's own command takes
        // no argument; `second` is not used on this path.
        FirstPassHID = first;
        it->second.passwordCommand();
    } else {
        AnswerToHIDPasswordRequest(first, second);
    }
    // With this set, a further refusal opens the prompt again even when the device page is not
    // shown.
    ProceedFromStartHidEnabled = true;
    r.ReshowAfterRead = 1;
}

void UsbLink::ProceedHidCommand(int code) {
    DevicePageRecord& r = record();
    const bool tundelNew = r.DeviceCode == kTundel && r.LayoutIndex >= 7;
    // The page turns busy only after the line was sent, so a failed send does not leave it locked
    // with no timer running.
    auto sendBusy = [&](const char* line, int followUpMs) {
        if (!WriteToHid(line)) return;
        host_.DevicePageStatus(false);
        timers_.start(TimerId::FollowUp, followUpMs);
    };
    switch (code) {
    case kActPreWriteCheck:
        if (WriteToHid("getgprscfgstatus\r")) {
            // A write with this check takes two rounds: the changed action is picked up when
            // RequestBusy runs out after 1 s, and that round calls mainWriteSettings().
            FlagReadOrWrite = kActWriteAfterCheck;
            timers_.start(TimerId::RequestBusy, 1000);
        }
        break;
    case kActRead:
        if (host_.firmwareReflashState() != 0) host_.handPasswordToFirmwareManager();
        // A configuration already present on a shown Tundel page is read again directly; otherwise
        // "uptime" is sent first, with a short wait of 1 s.
        if (r.ConfigPresent && host_.isTundelPageShown()) {
            FlagReadOrWrite = kActRead;
            if (WriteToHid("getdatadump\r")) timers_.start(TimerId::ReadWatchdog, 3000);
        } else if (WriteToHid("uptime\r")) {
            timers_.start(TimerId::ReadWatchdog, 1000);
        }
        break;
    case kActWriteAfterCheck:
        host_.mainWriteSettings();
        break;
    case kActWrite:
        if (WriteToHid("writeiapbuf\r"))
            timers_.start(TimerId::WritePacing, 15000);
        else
            postPageState(r, PageStateCode::WriteError);
        break;
    case kActEventListRead:
        sendWithFollowUp("geteventlog\r", 10000);
        break;
    case kActClearEvents1:
    case kActClearEvents2:
    case kActClearEvents3:
        sendWithFollowUp(clearEventsCommand(code, tundelNew), 60000);
        break;
    case kActExtendedStatus:
        WriteToHid("EXTCOMAND=5\r");
        break;
    case kActNstWrite:
        ErrorToFile("PSW ERR: ACTION_WRITING_NST_TIMEOUT");
        break;
    case kActEventLogRead:
        sendBusy(tundelNew ? "ropen:notif.log\r" : "ropen:system.log\r", 15000);
        break;
    case kActWirelessListRead:
        sendBusy("rfdopen\r", 15000);
        break;
    case kActEventLogClear:
        sendBusy(tundelNew ? "clearnotificationslog\r" : "clearsystemlog\r", 60000);
        break;
    case kActFirmwareUpdate:
        // The action ends here whether or not the manager starts, so a later timer tick cannot
        // launch it a second time.
        FlagReadOrWrite = kActNone;
        if (host_.isTundelPageShown()) {
            if (host_.startFirmwareManager("Tundel", QString::fromLatin1(fieldText(r.FwVersionText).data(),
                                                                         int(fieldText(r.FwVersionText).size()))))
                host_.DevicePageStatus(false);
            else
                host_.showMessage(MsgIcon::Warning, pumpText("Warning"), pumpText("Failed to run device firmware manager."));
        }
        break;
    default:
        break;
    }
}

// With a device present, this starts identification from scratch; without one, it tries the legacy
// disk read and shows the message only if that does not start.
void UsbLink::OpeningUsbComManagement() {
    DevicePageRecord& r = record();
    if (hid_.HidConnected()) {
        ResetDeviceInfo(r);
        // Parsers are chosen by this code, so it has to be found again from the next
        // identification line.
        r.DeviceCode = 0;
        IsClockSetOn = true;
        ProceedFromStartHidEnabled = true;
        if (WriteToHid("getvertion\r")) timers_.start(TimerId::ReadWatchdog, 3000);
        return;
    }
    ResetDeviceInfo(r);
    if (host_.startLegacyUsbDiskRead()) return;
    host_.showMessage(MsgIcon::Warning, pumpText("Information"), pumpText("Comunication with Board Not Set! Check connection."));
}

// Checks three cases in order: a pending password opens the prompt, a blocked action is sent
// again, and with neither the device page is shown. A pending password comes first because the
// blocked command would be refused without it.
void UsbLink::OpeningUsbConfig() {
    DevicePageRecord& r = record();
    if (r.ConnState == 1 && r.PasswordPending) {
        const int len = r.PasswordLength == 6 ? 6 : 4;
        PasswordPromptRequest p;
        p.title = pumpText("Security Request");
        p.iconPath = "Resources/Pictures/warning_icon.png";
        // Prefills the default of the reported length; the controller, communicator and older
        // kVelmora cases below replace it.
        p.firstDefault = factory.config(len);
        p.showSecond = r.SecondPasswordNeeded != 0;
        p.secondDefault = factory.second(len);
        p.secondCaption = pumpText(r.DeviceCode == kTalvane && r.LayoutIndex >= 9 ? "Master Code" : "SMS Password");
        // Zero leaves the text out, as it is also what an unreadable count is stored as.
        if (r.PasswordTries != 0) p.remaining = pumpText("Remaining Attempts") + ": " + QString::number(r.PasswordTries);
        const char* what = "Installer's Code";
        if (isController(r.DeviceCode) || isCommunicator(r.DeviceCode)) {
            what = "SMS Password";
            p.firstDefault = factory.sms;
        } else if (r.DeviceCode == kVelmora && (r.LayoutIndex < 9 || (r.LayoutIndex == 9 && r.FeatureLevel == 0))) {
            what = "SMS Password";
            p.firstDefault = factory.oldVelmora;
        } else if (r.DeviceCode == kVelmora || r.DeviceCode == kSokira || r.DeviceCode == kTundel) {
            what = "Admin Password";
        }
        p.request = pumpText("Please provide XX").replace(QStringLiteral("XX"), pumpText(what));
        host_.openPasswordPrompt(p);
        return;
    }
    if (r.BlockedAction) {
        ProceedFromStartHidEnabled = true;
        r.ReshowAfterRead = 1;
        if (r.BlockedAction == 1) {
            if (WriteToHid("getdatadump\r")) timers_.start(TimerId::ReadWatchdog, 2000);
        } else if (r.BlockedAction == 2) {
            if (WriteToHid("writeiapbuf\r")) timers_.start(TimerId::WritePacing, 2000);
        }
        // Each blocked action is retried once; the next call then goes on to show the device page.
        r.BlockedAction = 0;
        return;
    }
    host_.showUsbDevicePage();
}

} // namespace usb
