/*
 * Runs the dialogue between a device window and its device: version, password, reading, writing,
 * clock and sensor replacement. Requests go out as text lines and start an answer timer; the
 * answers come back through ParseHIDMessage, which stops that timer and takes the next step. A
 * recognised version leads to a dump request, whose chunks are gathered in dump and then loaded
 * into the window's sections. ActiveStatus remembers whether a read (1) or a write (2) is under
 * way, so that a password accepted in between can repeat the right command.
 */
#include "pages/device_windows/dev_window_logic.h"

#include "core/error_log.h"
#include "link/usb/log_mask.h"
#include "link/usb/write_encoding.h"

#include <cstring>

namespace {

// takeVersion cuts the firmware text to this length before copying its bytes into the record, so
// it must not outgrow FwVersionText.
constexpr int kMaxFwText = 19;

} // namespace

// The four timers are created once and restarted as needed. env_.timers must be set, as it is used
// without a test, unlike the optional hooks such as send or host.
DevWindowLogic::DevWindowLogic(DevWindowEnv env, const char* modelName) : env_(std::move(env)), modelName_(modelName) {
    requestTimer_ = env_.timers->create();
    requestTimer_->onTimeout = [this] { answerTimedOut(); };
    autoRequestTimer_ = env_.timers->create();
    autoRequestTimer_->onTimeout = [this] { pollTick(); };
    delayTimer_ = env_.timers->create();
    delayTimer_->onTimeout = [this] {
        // The step is moved out and the slot cleared before the call, because a step may itself
        // call afterWriteDelay. Clearing the slot afterwards would drop the step just queued, and
        // a chain such as writeNextLine would stop after one line.
        std::function<void()> step = std::move(afterDelay_);
        afterDelay_ = nullptr;
        if (step) step();
    };
    replaceTimer_ = env_.timers->create();
    replaceTimer_->onTimeout = [this] { replacementTimedOut(); };
}

DevWindowLogic::~DevWindowLogic() = default;

QString DevWindowLogic::afterPrefix(const QByteArray& answer, int prefixLength) {
    QByteArray rest = answer.mid(prefixLength);
    while (rest.endsWith('\n') || rest.endsWith('\r')) rest.chop(1);
    return QString::fromLatin1(rest);
}

// The record of this window's own connection. Record 0 belongs to the USB link, and the password
// flags are kept there whichever connection the window has.
DevicePageRecord& DevWindowLogic::rec() { return env_.buffer->records[env_.connection]; }

QString DevWindowLogic::tr(const char* english) const {
    return env_.tr ? env_.tr(english) : QString::fromUtf8(english);
}

void DevWindowLogic::message(const QString& text, const QString& title, MsgIcon icon) {
    if (env_.host) env_.host->showMessage(text, title, icon);
}

bool DevWindowLogic::send(const QByteArray& line) { return env_.send && env_.send(line); }

void DevWindowLogic::idle() {
    if (env_.pageStatus) env_.pageStatus(true);
}

void DevWindowLogic::busy() {
    if (env_.pageStatus) env_.pageStatus(false);
}

bool DevWindowLogic::usbOnly() {
    if (env_.connection == 0) return true;
    message(tr("Not available for Remote Configuration."), tr("Information"), MsgIcon::Information);
    return false;
}

bool DevWindowLogic::connectedOnly() {
    if (rec().ConnState == 1 && (!env_.hidUp || env_.hidUp())) return true;
    message(tr("Comunication with Board Not Set! Check connection."), tr("Information"), MsgIcon::Information);
    return false;
}

// There is one slot for a waiting step: a second call before the timer fires replaces the first
// step. Without a writeDelay hook the delay is 18.
void DevWindowLogic::afterWriteDelay(std::function<void()> step) {
    afterDelay_ = std::move(step);
    delayTimer_->start(env_.writeDelay ? env_.writeDelay() : 18);
}

// ---- answers ------------------------------------------------------------------------------

void DevWindowLogic::ParseHIDMessage(const QByteArray& line) {
    try {
        // The model sees the line first and can claim it, so the shared answers below apply to
        // what it leaves.
        if (modelAnswer(line)) return;
        qsizetype at = -1;
        // The marker may stand anywhere in the line; text before it is dropped. The 7 is the
        // length of "cfgpsw:", so "cfgpsw:ok\r\n" arrives as "ok".
        if ((at = line.indexOf("cfgpsw:")) >= 0) return PasswordRequestManagement(afterPrefix(line.mid(at), 7).toLatin1());
        if ((at = line.indexOf("Max index=")) >= 0) {
            ActiveStatus = 0;
            return ParseConfigMessages(line.mid(at));
        }
        if ((at = line.indexOf("hidcf:")) >= 0 || (at = line.indexOf("hiden:")) >= 0) return ParseConfigMessages(line.mid(at));
        // The device's confirmation of a write. It ends the wait begun by writeNextLine and
        // restarts the polling that StartWritingDevConfig stopped.
        if (line.contains("Irasem Sekmingai")) {
            ActiveStatus = 0;
            requestTimer_->stop();
            startPoll();
            postPageState(rec(), PageStateCode::WriteOk);
            if (env_.host) env_.host->setValueChangeAuto(3);
            return;
        }
        if ((at = line.indexOf("Time:")) >= 0) {
            if (env_.deviceTime) env_.deviceTime(tr("Device Time") + QStringLiteral(": ") + afterPrefix(line.mid(at), 5));
            return;
        }
        if (line.contains("setclock:ok")) {
            requestTimer_->stop();
            startPoll();
            postPageState(rec(), PageStateCode::ClockSet);
            return;
        }
    } catch (const std::exception& e) {
        // An exception from handling one answer ends here as a log entry, with the line passed
        // through maskSecrets first, so that the next answer can still be handled.
        ErrorToFile(QStringLiteral("[") + QString::fromLatin1(usb::maskSecrets(line)) + QStringLiteral("]: ") +
                    QString::fromUtf8(e.what()));
    }
}

// Takes the outcome of the model's version parsing. With a layout it announces the page and
// requests the dump at once; without one it logs the answer and reports the version as not
// supported, while VertionIndex keeps its earlier value.
void DevWindowLogic::takeVersion(const QByteArray& answer, std::optional<int> layout, std::string_view fwText) {
    requestTimer_->stop();
    if (!layout)
        ErrorToFile(QString::fromLatin1(modelName_) + QStringLiteral(" version answer not matched: ") +
                    QString::fromLatin1(answer.trimmed()));
    DevicePageRecord& r = rec();
    DevicePageRecord& usb = env_.buffer->records[0];
    if (env_.connection == 0 && env_.hidUp && env_.hidUp() && env_.stopReidentify) env_.stopReidentify();
    usb.PasswordPending = 0;
    usb.BlockedAction = 0;
    if (layout) VertionIndex = *layout;
    const std::string_view fw = fwText.substr(0, kMaxFwText);
    // Cleared first, since the copy below adds no NUL and a shorter text would leave the tail of
    // the previous one.
    std::memset(r.FwVersionText, 0, sizeof(r.FwVersionText));
    std::memcpy(r.FwVersionText, fw.data(), fw.size());
    const QString text = QString::fromLatin1(fw.data(), qsizetype(fw.size()));
    if (layout) {
        r.VersionKnown = 1;
        versionTaken(VertionIndex, text);
        if (env_.host) {
            if (env_.connection == 0) env_.host->CheckDevicePage(0);
            env_.host->startPageDevice(tr(modelName_), text, r.ConnState);
            if (env_.host->selectedDevicePage() == 0 && env_.connection == 0 && r.PageDeviceCode != 0)
                env_.host->headerFirmware(text);
        }
        if (send("getdatadump\r")) {
            // Marks a read, so that an accepted password makes PasswordRequestManagement send
            // "getdatadump" again.
            ActiveStatus = 1;
            startAnswerTimer();
        } else {
            postPageState(r, PageStateCode::ReadError);
        }
    } else {
        idle();
        if (r.PageDeviceCode == 0 && env_.host)
            env_.host->startPageStatus(tr("Version Not supported!!!"), MsgIcon::Warning, false);
        else
            message(tr("Version Not supported!!!"), tr("Error"), MsgIcon::Error);
    }
    if (env_.deviceTime) env_.deviceTime(tr("Device Time") + QStringLiteral(": --"));
}

// Handles "ok", "error" and other password answers. The first error is met by trying the
// factorySms text without asking; a further error means that failed too, and the user is asked.
// fCheckingPass tells the two apart and stays set until an "ok", so a wrong entry opens the prompt
// again.
void DevWindowLogic::PasswordRequestManagement(const QByteArray& answer) {
    requestTimer_->stop();
    if (answer == "ok") {
        env_.buffer->records[0].PasswordPending = 0;
        // The command that met the password request was not carried out, so it is sent again: the
        // dump for a read, the closing "writeiapbuf" for a write. With neither under way, the
        // model decides in passwordAccepted.
        if (ActiveStatus == 1) {
            if (send("getdatadump\r")) startAnswerTimer();
            else postPageState(rec(), PageStateCode::ReadError);
        } else if (ActiveStatus == 2) {
            if (send("writeiapbuf\r")) startAnswerTimer();
            else postPageState(rec(), PageStateCode::WriteError);
        } else {
            passwordAccepted();
        }
        fCheckingPass = false;
        return;
    }
    if (!answer.startsWith("error")) {
        idle();
        return;
    }
    const QString factory = env_.factorySms ? env_.factorySms() : QString();
    if (!fCheckingPass) {
        fCheckingPass = true;
        send("cfgpsw:" + factory.toLatin1() + "\r");
        startAnswerTimer();
        return;
    }
    // With no device page yet there is no prompt: the request is flagged in record 0 and shown on
    // the status page.
    if (rec().PageDeviceCode == 0) {
        env_.buffer->records[0].PasswordPending = 1;
        if (env_.host) env_.host->startPageStatus(tr("Security Request"), MsgIcon::Warning, true);
        return;
    }
    if (!env_.host) return;
    PasswordPrompt p;
    p.title = tr("Security Request");
    p.message = tr("Please provide XX").replace(QStringLiteral("XX"), QStringLiteral(":   ") + tr(passwordLabel()));
    p.firstPrefill = factory;
    p.iconPath = QStringLiteral("Resources/Pictures/warning_icon.png");
    p.continueText = tr("Continue");
    p.closeText = tr("Close");
    // A prompt closed without an answer is passed on as two empty texts, which
    // AnswerToHIDPasswordRequest treats as giving up.
    env_.host->openPasswordPrompt(p, [this](std::optional<PasswordAnswer> a) {
        AnswerToHIDPasswordRequest(a ? a->first : QString(), a ? a->second : QString());
    });
}

void DevWindowLogic::AnswerToHIDPasswordRequest(const QString& first, const QString& second) {
    if (first.isEmpty() && second.isEmpty()) {
        idle();
        return;
    }
    send(QStringLiteral("cfgpsw:%1\r").arg(first).toLatin1());
    startAnswerTimer();
}

// Feeds one answer to the dump and acts on the step it reports. The timer is stopped on entry and
// started again for each unfinished step, so the timeout measures the gap between answers and not
// the length of the whole read.
void DevWindowLogic::ParseConfigMessages(const QByteArray& answer) {
    requestTimer_->stop();
    DevicePageRecord& r = rec();
    const KorvinDump::Step step = dump.feed(std::string_view(answer.constData(), std::size_t(answer.size())));
    switch (step) {
    case KorvinDump::Step::Ignored:
        startAnswerTimer();
        return;
    case KorvinDump::Step::Announced:
        // The progress total is twice the configuration size; the later calls must use the same
        // total for HidMsgCount to end up on the same scale.
        postProgress(r, 2 * dump.ConfigDydis, 0);
        postPageState(r, PageStateCode::ReadingSettings);
        startAnswerTimer();
        return;
    case KorvinDump::Step::Chunk:
        postProgress(r, 2 * dump.ConfigDydis, dump.HidMsgCount);
        startAnswerTimer();
        return;
    case KorvinDump::Step::Failed:
        ErrorToFile(QString::fromLatin1(modelName_) + QStringLiteral(" read: ") + QString::fromLatin1(dump.reason()));
        readFailed();
        return;
    case KorvinDump::Step::Complete:
        break;
    }
    postProgress(r, 2 * dump.ConfigDydis, dump.HidMsgCount);
    // The router has already shown its specific message; readFailed adds the general one and
    // resets the state.
    if (LoadingConfigHIDRouter(dump.image()) != 0) {
        readFailed();
        return;
    }
    r.ConfigPresent = 1;
    postPageState(r, PageStateCode::ReadOk);
    r.ConnState = 1;
    idle();
    readTaken();
    // The follow-up queries are spaced by the write delay. The temperature request goes in a
    // second, nested delay, because the single slot would otherwise lose one of the two steps.
    afterWriteDelay([this] {
        if (send("IN_OUTStatus\r")) startPoll();
        if (env_.connection == 0 && rec().ConnState == 1 && sensorPageShown())
            afterWriteDelay([this] { send("gettemps\r"); });
    });
}

void DevWindowLogic::readFailed() {
    ActiveStatus = 0;
    message(tr("Failed to read data. Please try again."), tr("Information"), MsgIcon::Information);
    postPageState(rec(), PageStateCode::ReadError);
    idle();
}

// Returns 0 once the image is loaded into the sections, 1 when it is refused. The size is compared
// with the layout's before takeImage sees any bytes, and an unknown layout is refused the same
// way, with size 0 in the message.
int DevWindowLogic::LoadingConfigHIDRouter(const QByteArray& image) {
    int result = 1;
    const std::optional<int> size = layoutSize(VertionIndex);
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(image.constData()), std::size_t(image.size()));
    if (!size || dump.ConfigDydis != *size) {
        message(tr("Corrupted structure (size: {0}). Please contact with manufacturer.")
                    .replace(QStringLiteral("{0}"), QString::number(size.value_or(0))),
                tr("Error"), MsgIcon::Error);
    } else if (takeImage(bytes) != DevImageCheck::Ok) {
        message(tr(corruptedText()), tr("Error"), MsgIcon::Error);
    } else {
        // The flag brackets loadSections, so the host can tell values filled in by the load from
        // those entered by the user.
        if (env_.host) env_.host->setLoadingConfig(true);
        loadSections();
        if (env_.host) env_.host->setLoadingConfig(false);
        result = 0;
    }
    if (env_.host) env_.host->setValueChangeAuto(3);
    return result;
}

int DevWindowLogic::SavingConfigHIDRouter(QByteArray& image) {
    const std::optional<int> size = layoutSize(VertionIndex);
    if (!size) return 1;
    if (!buildImage(image)) return 1;
    // An image whose size differs from the layout's is refused, so a write cannot start with it.
    return image.size() == *size ? 0 : 1;
}

// ---- requests -----------------------------------------------------------------------------

void DevWindowLogic::StartReadingDevConfig() {
    if (!env_.readStart || !env_.readStart()) return;
    // On other connections readStart does the whole job; the dump, the polling and the timer here
    // serve USB reads.
    if (env_.connection != 0) return;
    dump.reset();
    stopPoll();
    startAnswerTimer();
}

// Writes over USB, and only after a configuration has been read. The image is built completely
// before anything is sent, so a refused value or an exception leaves the device untouched.
void DevWindowLogic::StartWritingDevConfig() {
    if (!usbOnly()) return;
    DevicePageRecord& r = rec();
    if (!r.ConfigPresent) {
        postPageState(r, PageStateCode::Abandoned);
        message(tr("Unable to write data."), tr("Error"), MsgIcon::Error);
        return;
    }
    QByteArray image;
    try {
        if (SavingConfigHIDRouter(image) != 0) {
            postPageState(r, PageStateCode::WriteWarning);
            return;
        }
    } catch (const std::exception& e) {
        message(tr("Unable to write data.") + QStringLiteral(": ") + QString::fromUtf8(e.what()), tr("Error"),
                MsgIcon::Error);
        postPageState(r, PageStateCode::WriteWarning);
        return;
    }
    if (env_.host) env_.host->setValueChangeAuto(0);
    stopPoll();
    busy();
    postPageState(r, PageStateCode::WritingSettings);
    // The hex lines without their closing "writeiapbuf\r", which follows the last one at once.
    QList<QByteArray> lines = usb::encodeHexLines(reinterpret_cast<const std::uint8_t*>(image.constData()), int(image.size()));
    lines.removeLast();
    writeLines_ = lines;
    writeSize_ = int(image.size());
    writeSent_ = 0;
    postProgress(r, writeSize_, 0);
    afterWriteDelay([this] { writeNextLine(); });
}

// Sends one line and queues itself for the next, so the lines go out one delay apart. An emptied
// list ends the chain quietly, which is how answerTimedOut stops a write.
void DevWindowLogic::writeNextLine() {
    DevicePageRecord& r = rec();
    if (writeLines_.isEmpty()) return;
    const QByteArray line = writeLines_.takeFirst();
    if (!send(line)) {
        writeLines_.clear();
        postPageState(r, PageStateCode::WriteError);
        return;
    }
    // Capped because the last line may carry fewer bytes. If lines held 16 bytes, a 40-byte image
    // would report 16, 32, 40 and not 48.
    writeSent_ = std::min(writeSize_, writeSent_ + usb::kHexLineBytes);
    postProgress(r, writeSize_, writeSent_);
    if (!writeLines_.isEmpty()) {
        afterWriteDelay([this] { writeNextLine(); });
        return;
    }
    if (!send("writeiapbuf\r")) {
        postPageState(r, PageStateCode::WriteError);
        return;
    }
    // Set after the closing command, so a password accepted from here on repeats "writeiapbuf" and
    // not the data lines.
    ActiveStatus = 2;
    startAnswerTimer();
}

// The parts are sent as given, without padding or range checks, so the caller supplies them in the
// device's form. Polling stops until "setclock:ok" arrives.
void DevWindowLogic::SetDevClock(const QString& year, const QString& month, const QString& day, const QString& hour,
                                 const QString& minute) {
    if (!usbOnly()) return;
    const QString line = QStringLiteral("setclock-%1.%2.%3 %4:%5\r").arg(year, month, day, hour, minute);
    if (!send(line.toLatin1())) return;
    busy();
    startAnswerTimer();
    stopPoll();
}

void DevWindowLogic::readAgain() {
    afterWriteDelay([this] {
        if (!send("getdatadump\r")) return;
        busy();
        ActiveStatus = 1;
        startAnswerTimer();
    });
}

// sensorReplaceState runs through 1 for a command sent, 2 for accepted, 3 for refused and 4 for a
// user who chose "Done" before the answer; 0 means no replacement is open. The second callback
// cancels by sending index 255.
void DevWindowLogic::startSensorReplacement(int index) {
    if (!send(QByteArrayLiteral("replacetemp:") + QByteArray::number(index) + '\r')) {
        message(tr("Failed to proceed command"), tr("Error"), MsgIcon::Error);
        return;
    }
    sensorReplaceState = 1;
    if (!env_.replaceDialog) return;
    env_.replaceDialog(
        sensorReplaceState,
        [this] {
            // "Done" before the answer: the device has a while to report the new sensor.
            sensorReplaceState = 4;
            replaceTimer_->start(kReplaceWaitMs);
        },
        [this] {
            replaceTimer_->stop();
            if (!send("replacetemp:255\r"))
                message(tr("Failed to proceed command: Check connection with board."), tr("Error"), MsgIcon::Error);
        });
}

// The answer must begin with the 12 characters of "replacetemp:". In state 4 the result is shown
// as a message; otherwise it is kept as state 2 or 3 and the configuration is read again.
void DevWindowLogic::sensorReplaceAnswer(const QByteArray& answer) {
    replaceTimer_->stop();
    const bool ok = afterPrefix(answer, 12) == QLatin1String("ok");
    if (sensorReplaceState == 4) {
        sensorReplaceState = 0;
        message(tr(ok ? "New Temperature sensor is added successfully." : "Failed to add new temperature sensor."),
                tr("Information"), MsgIcon::Information);
        return;
    }
    sensorReplaceState = ok ? 2 : 3;
    readAgain();
}

void DevWindowLogic::replacementTimedOut() {
    // In any other state the answer has already been handled, so a late timeout is ignored.
    if (sensorReplaceState != 4) return;
    sensorReplaceState = 0;
    message(tr("Failed to add new temperature sensor."), tr("Information"), MsgIcon::Information);
    readAgain();
}

void DevWindowLogic::answerTimedOut() {
    ActiveStatus = 0;
    // Dropping the remaining lines keeps a delayed writeNextLine from carrying on with a write
    // already reported as failed.
    writeLines_.clear();
    message(tr("Failed to read/write data to device: Device is not responding."), tr("Error"), MsgIcon::Error);
    idle();
}

void DevWindowLogic::pollTick() {
    // The next poll is started after a successful send, so one failed send ends the polling until
    // another step calls startPoll.
    if (send("IN_OUTStatus\r")) startPoll();
}
