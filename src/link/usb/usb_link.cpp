/*
 * Carries commands and configuration images between the window and one USB device. A received line
 * passes identification, then the diagnostic check, then the parser registered for the record's
 * DeviceCode, which can hand dump lines back to readDumpLine(). Reads start with "getvertion\r"
 * and end with an image in ReceiveArea; writes encode TransmitArea into writeBuffer, which a timer
 * or the device's acknowledgements then drain. FlagReadOrWrite holds the action in progress and
 * the USB record holds the connection and page state; the password handling works on both, so
 * steps that end a transfer have to leave them settled.
 */
#include "link/usb/usb_link.h"

#include "core/error_log.h"
#include "core/pump/main_timers.h"
#include "core/pump/pump_texts.h"
#include "link/usb/identification.h"
#include "link/usb/log_mask.h"
#include "link/usb/write_encoding.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace usb {
namespace {

constexpr int kParserTextSize = 2048;
const char* const kReadFailed = "Failed to read data. Please try again.";
const char* const kCorrupted = "Config structure is corrupted";

} // namespace

// FlagReadOrWrite, writeBuffer and the other reference members are fields of `state` itself, so a
// change made here is seen by other users of that state. `state` and the other objects passed by
// reference must outlive the link.
UsbLink::UsbLink(SharedBuffer& buffer, MainWindowState& state, HIDControl& hid, UsbHost& host, PumpTimers& timers,
                 TimerFactory& ownTimers, const Clock& clock, QObject* parent)
    : QObject(parent), FlagReadOrWrite(state.FlagReadOrWrite),
      ProceedFromStartHidEnabled(state.ProceedFromStartHidEnabled), testHIDcount(state.testHIDcount),
      writeDelay(state.writeDelay), writeBuffer(state.writeBuffer), buffer_(buffer), state_(state), timers_(timers),
      hid_(hid), host_(host), clockSource_(clock) {
    // An AskAgainLater answer starts this timer; its timeout repeats the identification request.
    mavlet_ = ownTimers.create();
    mavlet_->onTimeout = [this] { WriteToHid("getvertion\r"); };
    factory = factoryPasswords();
    // The remembered passwords start as factory values. passwordRefused() compares against the
    // same two fields to decide whether to replace them when the device reports length 6.
    FirstPassHID = factory.config4;
    SecondPassHID = factory.second4;
    connect(&hid_, &HIDControl::StatusChanged, this, &UsbLink::UpdateStatus);
    connect(&hid_, &HIDControl::MsgReceived, this, &UsbLink::HidParserControl);
}

UsbLink::~UsbLink() = default;

// Replaces the whole entry, so a parser set earlier for this code through registerModelParser() is
// lost unless `hooks` carries it.
void UsbLink::registerModel(std::uint8_t deviceCode, ModelHooks hooks) { models_[deviceCode] = std::move(hooks); }

void UsbLink::registerModelParser(std::uint8_t deviceCode, ModelParser parser) {
    // operator[] creates an empty entry for a new code and keeps the other hooks of an existing
    // one.
    models_[deviceCode].parser = std::move(parser);
}

bool UsbLink::hasModelParser(std::uint8_t deviceCode) const {
    auto it = models_.find(deviceCode);
    return it != models_.end() && it->second.parser;
}

// The queue must not be empty, which the callers check first. The line is popped after a
// successful send, so after a failure it is still at the front.
bool UsbLink::sendFront() {
    const std::string& line = writeBuffer.front();
    if (!WriteToHid(QByteArray(line.data(), qsizetype(line.size())))) return false;
    writeBuffer.pop_front();
    return true;
}

bool UsbLink::SendMsgToDevice(const QByteArray& line) { return sendWithFollowUp(line, 25000); }

int UsbLink::CheckHidConnection() {
    if (hid_.HidConnected()) return 1;
    host_.showMessage(MsgIcon::Information, pumpText("Information"), pumpText("Comunication with Board Not Set! Check connection."));
    return 0;
}

// ---- connection changes ---------------------------------------------------------------------

void UsbLink::UpdateStatus(bool present) {
    try {
        DevicePageRecord& r = record();
        if (present) {
            host_.startPageUsbState(1);
            host_.setUsbLabel(true);
            // Forgets the last device's code, so that its parser is not given lines before the new
            // device has identified itself.
            r.DeviceCode = 0;
            WriteToHid("getvertion\r");
            hid_.RunRespondTimer(true);
            return;
        }
        host_.startPageUsbState(0);
        host_.setUsbLabel(false);
        hid_.RunRespondTimer(false);
        r.ConfigLockTimeout = 0;  // the lock was the gone device's
        // A device that was not at ConnState 1 has no transfer or page to wind up.
        if (r.ConnState != 1) return;
        const int reflash = host_.firmwareReflashState();
        if (reflash == 0) host_.DevicePageStatus(true);
        // Left running, these timers would go on timing a transfer with a device that is gone.
        timers_.stop(TimerId::WritePacing);
        timers_.stop(TimerId::ReadWatchdog);
        timers_.stop(TimerId::FollowUp);
        timers_.stop(TimerId::WriteHid);
        timers_.stop(TimerId::ClockRefresh);
        r.ConnState = 2;
        if (r.DeviceCode == kTundel) r.ModelVariant = 0;  // the Bruvask variant was the gone panel's
        r.BlockedAction = 0;
        r.WriteProtocol = kHexLines;
        ProceedFromStartHidEnabled = false;
        IsPinRequestOpened = false;
        // Unsent lines and a half-read dump cannot continue on the next connection, which starts
        // over with identification.
        writeBuffer.clear();
        dump_.reset();
        host_.onUsbDeviceGone();
        const QString reconnect = pumpText("Please wait while device reconnects.");
        // With the page shown, reflash state 84 or an expected disconnect returns early, without
        // ConnectionClosed and the "Connection with board lost." message.
        if (host_.isDevicePageShown()) {
            if (reflash == 84) {
                host_.startPageUsbState(3);
                host_.startPageUsbMessage(reconnect, false);
                return;
            }
            host_.startPageUsbState(2);
            if (reflash == 3) host_.setFirmwareReflashState(0);
            if (host_.takeExpectedDisconnect()) return;
            postPageState(r, PageStateCode::ConnectionClosed);
            host_.showMessage(MsgIcon::Information, pumpText("Information"), pumpText("Connection with board lost."));
        } else if (reflash == 84) {
            host_.startPageUsbState(3);
            host_.startPageUsbMessage(reconnect, false);
        } else {
            host_.startPageUsbState(2);
        }
    } catch (const std::exception& e) {
        ErrorToFile(QString("UpdateStatus: ") + e.what());
    }
}

// ---- answer dispatch ------------------------------------------------------------------------

void UsbLink::HidParserControl(const QByteArray& line) {
    char text[kParserTextSize] = {};
    int length = int(line.size());
    // The zero-filled buffer and this cap keep a NUL behind the text, which the parsers rely on: a
    // line of 3000 bytes is logged and passed on as its first 2047.
    if (length >= kParserTextSize) {
        length = kParserTextSize - 1;
        ErrorToFile("HID Parser: string is too long.");
    }
    std::memcpy(text, line.constData(), length);

    bool stop = false;
    SwitchToDeviceByVertionString(std::string_view(text, length), stop);
    if (stop) return;
    if (diagnosticCheck_) diagnosticCheck_(text, length - 1);
    // Comes after identification, so the line that names the device already goes to that device's
    // parser.
    SwitchToDeviceParsers(text, length);
}

void UsbLink::SwitchToDeviceByVertionString(std::string_view text, bool& stop) {
    const IdentifyResult r = identifyDevice(text);
    DevicePageRecord& rec = record();
    switch (r.outcome) {
    case IdentifyOutcome::None:
        break;
    case IdentifyOutcome::AskAgainLater:
        mavlet_->start(kMavletRetryMs);
        break;
    case IdentifyOutcome::BadVersion:
        ErrorToFile("HID Parser: version major is not a number: " + QString::fromLatin1(text.data(), int(text.size())));
        stop = true;
        break;
    case IdentifyOutcome::Identified:
        rec.ConnState = 1;
        rec.DeviceCode = r.id.deviceCode;
        if (r.id.setsReadPurpose) rec.ReadPurpose = 1;
        // A negative modelVariant leaves the record's value as it is.
        if (r.id.modelVariant >= 0) rec.ModelVariant = r.id.modelVariant;
        break;
    }
}

void UsbLink::SwitchToDeviceParsers(const char* text, int length) {
    // Lines that arrive while the box is open are dropped, not queued.
    if (IsPendingHIDpacketParse) return; // a parser still runs (it shows a message box)
    auto it = models_.find(record().DeviceCode);
    if (it == models_.end() || !it->second.parser) return;
    IsPendingHIDpacketParse = true;
    // Exceptions stop here so that the flag is cleared again below; left set, it would block the
    // parsers for later lines.
    try {
        it->second.parser(text, length);
    } catch (const std::exception& e) {
        ErrorToFile(QString("HID Parser: ") + e.what());
    } catch (...) {
        ErrorToFile("HID Parser: unknown failure");
    }
    IsPendingHIDpacketParse = false;
}

// ---- read -------------------------------------------------------------------------------------

bool UsbLink::ReadSettingsFromDevice() {
    DevicePageRecord& r = record();
    host_.readStarting();
    ResetDeviceInfo(r);
    host_.DevicePageStatus(false);
    // Gives the new read its full allowance of tries; clearing FlagCheckPSW lets its first
    // password refusal be answered automatically.
    testHIDcount = 3;
    FlagCheckPSW = false;
    dump_.reset();
    if (!WriteToHid("getvertion\r")) {
        postPageState(r, PageStateCode::ReadError);
        return false;
    }
    if (r.DeviceCode != kKorvin && r.DeviceCode != kMavlet) timers_.start(TimerId::ReadWatchdog, 3000);
    return true;
}

// `infoIcon` is separate from the family so that a bad end marker can force the error icon; the
// overload without it uses family.infoIconOnFailure.
void UsbLink::dumpFailed(const DumpFamily& family, bool infoIcon) {
    timers_.stop(TimerId::ReadWatchdog);
    FlagReadOrWrite = kActNone;
    host_.showMessage(infoIcon ? MsgIcon::Information : MsgIcon::Error, pumpText("Error"),
                      pumpText(kReadFailed) + family.failureJoin + pumpText(kCorrupted));
    postPageState(record(), PageStateCode::ReadError);
}

// Feeds one line to dump_ and turns the resulting step into timers, progress and page state. The
// announcement sets the size, chunks fill the image, and the last chunk decides between decoding,
// reading again and failing.
UsbLink::DumpOutcome UsbLink::readDumpLine(std::string_view text, const DumpFamily& family) {
    DevicePageRecord& r = record();
    const DumpReader::Step step = dump_.feed(text, family);
    switch (step.kind) {
    case DumpReader::Kind::NotDump:
        return DumpOutcome::NotDump;
    case DumpReader::Kind::Announce:
        timers_.stop(TimerId::ReadWatchdog);
        dumpChunkLogged_ = false;
        if (step.status != DumpReader::Status::Ok) {
            r.AnnouncedSize = 0;
            ErrorToFile("Read dump: announced size refused: " + loggedLine(text));
            FlagReadOrWrite = kActNone;
            host_.showMessage(MsgIcon::Error, pumpText("Error"),
                              pumpText(kReadFailed) + family.failureJoin + pumpText(kCorrupted));
            postPageState(r, PageStateCode::ReadError);
            return DumpOutcome::Failed;
        }
        r.AnnouncedSize = dump_.announced();
        if (family.resetsWriteProtocol) r.WriteProtocol = kHexLines;
        // Progress counts hex characters, two for each byte: an announced size of 1000 gives a
        // total of 2000, against which hexCount() is shown.
        postProgress(r, 2 * dump_.announced(), 0);
        postPageState(r, PageStateCode::ReadingSettings);
        if (family.closesOpenConfiguration) host_.setOpenConfigurationAvailable(false);
        timers_.start(TimerId::ReadWatchdog, family.watchdogMs);
        return DumpOutcome::InProgress;
    case DumpReader::Kind::Chunk:
    case DumpReader::Kind::Last:
        break;
    }

    // Returns before the watchdog is touched, so a stray chunk cannot prolong or end a wait that
    // belongs to something else.
    if (step.status == DumpReader::Status::NoAnnounce) return DumpOutcome::InProgress; // stray chunk: ignored
    timers_.stop(TimerId::ReadWatchdog);
    // One log entry per announcement is enough; a damaged dump could otherwise fill the log with
    // its chunks.
    if (step.status == DumpReader::Status::BadChunk && !dumpChunkLogged_) {
        dumpChunkLogged_ = true;
        ErrorToFile("Read dump: chunk out of bounds ignored: " + loggedLine(text, 80));
    }
    postProgress(r, 2 * dump_.announced(), dump_.hexCount());
    if (step.kind == DumpReader::Kind::Chunk) {
        FlagReadOrWrite = kActDumpChunks;
        // The watchdog restarts with each chunk, so it limits the gap between chunks and not the
        // length of the whole read.
        timers_.start(TimerId::ReadWatchdog, family.watchdogMs);
        return DumpOutcome::InProgress;
    }

    FlagReadOrWrite = kActNone;
    switch (step.status) {
    case DumpReader::Status::Complete:
        testHIDcount = 3;
        // A complete transfer can still be too small to decode. With smallImageIgnored the result
        // is Failed without a message box or a page state.
        if (dump_.announced() < kMinDecodedDump) {
            ErrorToFile(QString("Read dump: image of %1 bytes is no configuration").arg(dump_.announced()));
            if (family.smallImageIgnored) {
                timers_.stop(TimerId::ReadWatchdog);
                return DumpOutcome::Failed;
            }
            dumpFailed(family);
            return DumpOutcome::Failed;
        }
        // Decoding waits until the dump is complete and large enough, so a failed read leaves
        // ReceiveArea untouched here.
        dump_.decodeInto(buffer_.ReceiveArea, sizeof(buffer_.ReceiveArea));
        return DumpOutcome::Complete;
    case DumpReader::Status::BadMarker:
        testHIDcount = 3;
        dumpFailed(family, false);
        return DumpOutcome::Failed;
    default: // incomplete: re-read from the start while tries are left
        if (!family.rereadsWhenIncomplete) {
            ErrorToFile(QString("Read dump: %1 chunks missing").arg(dump_.missingChunks()));
            timers_.stop(TimerId::ReadWatchdog);
            host_.showMessage(MsgIcon::Error, pumpText("Error"), pumpText(kReadFailed));
            postPageState(r, PageStateCode::ReadError);
            return DumpOutcome::Failed;
        }
        --testHIDcount;
        // From 3, the first incomplete dump leaves 2 and the second leaves 1, both read again; the
        // third leaves 0 and fails, which makes three reads in all. The range also stops a counter
        // that holds some other value from repeating.
        if (testHIDcount >= 1 && testHIDcount <= 3) {
            if (family.logRepeats) ErrorToFile(QString("Repeating read:%1").arg(testHIDcount));
            FlagReadOrWrite = kActRead;
            if (WriteToHid("getdatadump\r")) timers_.start(TimerId::ReadWatchdog, 2000);
            return DumpOutcome::InProgress;
        }
        testHIDcount = 3;
        dumpFailed(family);
        return DumpOutcome::Failed;
    }
}

// ---- write ------------------------------------------------------------------------------------

void UsbLink::WriteSettingsToDevice() {
    DevicePageRecord& r = record();
    if (!CheckHidConnection()) return;
    if (!r.ConfigPresent || r.ConnState != 1) {
        postPageState(r, PageStateCode::WriteWarning);
        host_.showMessage(MsgIcon::Error, pumpText("Error"), pumpText("Unable to write data."));
        return;
    }
    // The communicators build by the page's device code, the others by the device's.
    const bool communicatorPage = r.PageDeviceCode == kWendar || r.PageDeviceCode == kYarlo || r.PageDeviceCode == kZerkin;
    const std::uint8_t buildCode = communicatorPage ? r.PageDeviceCode : r.DeviceCode;
    // Validation goes by the connected device's code even where the image is built by the page's
    // code.
    const auto validateIt = models_.find(r.DeviceCode);
    // A reflash state other than 0 skips validation, as does a model that registered no validate
    // hook.
    if (host_.firmwareReflashState() == 0 && validateIt != models_.end() && validateIt->second.validate &&
        !validateIt->second.validate()) {
        postPageState(r, PageStateCode::WriteWarning);
        return;
    }
    host_.DevicePageStatus(false);
    host_.setValueChangeAuto(0);
    r.LongWrite = 0;
    // This is what resumeAfterPassword() looks at: if the device asks for a password during the
    // write, "cfgpsw:ok" then continues it.
    FlagReadOrWrite = kActWrite;
    int size = 0;
    const auto buildIt = models_.find(buildCode);
    if (buildIt == models_.end() || !buildIt->second.buildImage) {
        ErrorToFile(QString("Write: no layout builder for device code %1").arg(int(buildCode)));
    } else {
        try {
            size = buildIt->second.buildImage(buffer_.TransmitArea, sizeof(buffer_.TransmitArea));
        } catch (const std::exception& e) {
            ErrorToFile(QString("Write: layout builder failed: ") + e.what());
            // A builder that throws is treated like one that returned 0, so both end in the same
            // refusal below.
            size = 0;
        }
    }
    // A size above the capacity is refused as well, since lines encoded from it would run past
    // TransmitArea.
    if (size <= 0 || size > int(sizeof(buffer_.TransmitArea))) {
        postPageState(r, PageStateCode::WriteWarning);
        // The encoding decides what an unusable size means to the user: a corrupted configuration
        // for hex lines, nothing modified for the block encodings.
        if (r.WriteProtocol == kHexLines)
            host_.showMessage(MsgIcon::Error, pumpText("Error"), pumpText("Unable to write data.") + ": " + pumpText("Corrupted configuration."));
        else
            host_.showMessage(MsgIcon::Warning, pumpText("Warning"), pumpText("No modifications is detected."));
        return;
    }
    WriteSettingsToHID(size);
}

// Hex lines are all sent by WriteHidTimer_Tick(). In the block encodings the first line goes out
// here and the rest follow through sendNextWriteBlock() as the device acknowledges. The result is
// false just for an exception; other failures return true after posting WriteError.
bool UsbLink::WriteSettingsToHID(int size) {
    DevicePageRecord& r = record();
    try {
        writeBuffer.clear();
        size = std::clamp(size, 0, int(sizeof(buffer_.TransmitArea)));
        for (const QByteArray& line : encodeWrite(buffer_.TransmitArea, size, r.WriteProtocol))
            writeBuffer.push_back(line.toStdString());
        if (writeBuffer.empty()) {
            postPageState(r, PageStateCode::WriteError);
            return true;
        }
        // Kept for progress: with 40 lines in total and 39 still queued, one is reported as done.
        writeLinesTotal = int(writeBuffer.size());
        postPageState(r, PageStateCode::WritingSettings);
        postProgress(r, writeLinesTotal, 0);
        if (r.WriteProtocol == kHexLines) {
            // The first tick is due one writeDelay after this moment, and later ticks are computed
            // from it too.
            pacingStart_ = clockSource_.nowMs();
            pacingTicks_ = 0;
            timers_.start(TimerId::WriteHid, writeDelay);
            return true;
        }
        if (!sendFront()) {
            writeBuffer.clear();
            postPageState(r, PageStateCode::WriteError);
            return true;
        }
        postProgress(r, writeLinesTotal, writeLinesTotal - int(writeBuffer.size()));
        timers_.start(TimerId::WritePacing, 3000);
        FlagReadOrWrite = kActWrite;
        return true;
    } catch (const std::exception& e) {
        ErrorToFile(QString("WriteSettingsToHID: ") + e.what());
        return false;
    }
}

void UsbLink::WriteHidTimer_Tick() {
    DevicePageRecord& r = record();
    try {
        // Each run sends one line and arms the timer again itself, so the timer stays off once the
        // queue is empty or a send fails.
        timers_.stop(TimerId::WriteHid);
        if (writeBuffer.empty()) return;
        if (!sendFront()) {
            writeBuffer.clear();
            postPageState(r, PageStateCode::WriteError);
            return;
        }
        postProgress(r, writeLinesTotal, writeLinesTotal - int(writeBuffer.size()));
        if (writeBuffer.empty()) {
            // All lines are out; WritePacing now limits the wait for the device's final answer,
            // two minutes for a long write and ten seconds otherwise.
            timers_.start(TimerId::WritePacing, r.LongWrite ? 120000 : 10000);
            return;
        }
        // Paced against the start, so the interval does not drift by the time each tick takes.
        ++pacingTicks_;
        // With writeDelay 18 and a first tick that ran at 20 ms, the second is due at 36 ms and
        // the timer gets 16. A tick that is already late gets 0, not a negative interval.
        const std::int64_t due = pacingStart_ + std::int64_t(pacingTicks_ + 1) * writeDelay;
        timers_.start(TimerId::WriteHid, int(std::max<std::int64_t>(0, due - clockSource_.nowMs())));
    } catch (const std::exception& e) {
        ErrorToFile(QString("WriteHidTimer: ") + e.what());
        writeBuffer.clear();
        postPageState(r, PageStateCode::WriteError);
    }
}

// Passes the link's sender to the global function of the same name, which works on the writeBuffer
// in state_; the leading :: keeps this from calling itself.
bool UsbLink::sendNextWriteBlock(int watchdogMs) {
    return ::sendNextWriteBlock(state_, record(), timers_, [this](std::string_view line) {
        return WriteToHid(QByteArray(line.data(), qsizetype(line.size()))) == 1;
    }, watchdogMs);
}

void UsbLink::writeCompleted() {
    timers_.stop(TimerId::WritePacing);
    // Another action may have taken the flag meanwhile, and that one must stay pending.
    if (FlagReadOrWrite == kActWrite) FlagReadOrWrite = kActNone;  // nothing of the write is pending
    postPageState(record(), PageStateCode::WriteOk);
    host_.setValueChangeAuto(3);
}

QString partitionList(int mask) {
    QStringList parts;
    // Bits 0 to 3 stand for partitions 1 to 4 and higher bits are ignored: 10 gives "2,4" and 16
    // gives "n/a".
    for (int i = 0; i < 4; ++i)
        if (mask & (1 << i)) parts << QString::number(i + 1);
    return parts.isEmpty() ? QStringLiteral("n/a") : parts.join(',');
}

} // namespace usb
