#include "pages/device_windows/korvin_management.h"

#include "core/error_log.h"
#include "link/usb/log_mask.h"
#include "link/usb/write_encoding.h"
#include "pages/device_windows/korvin_layouts.h"
#include "pages/device_windows/korvin_versions.h"

#include <QDateTime>

#include <cstring>
#include <span>

namespace {

constexpr int kMaxFwText = 19;

QByteArray fromMatch(const QByteArray& line, qsizetype at) { return line.mid(at); }

QString afterPrefix(const QByteArray& answer, int prefixLength) {
    QByteArray rest = answer.mid(prefixLength);
    while (rest.endsWith('\n') || rest.endsWith('\r')) rest.chop(1);
    return QString::fromLatin1(rest);
}

} // namespace

KorvinManagement::KorvinManagement(KorvinEnv env, KorvinView& view)
    : env_(std::move(env)), view_(view), main_(std::make_unique<ConfigKorvin>()) {
    std::memset(main_.get(), 0, sizeof(ConfigKorvin));
    requestTimer_ = env_.timers->create();
    requestTimer_->onTimeout = [this] { answerTimedOut(); };
    autoRequestTimer_ = env_.timers->create();
    autoRequestTimer_->onTimeout = [this] { poll(); };
    delayTimer_ = env_.timers->create();
    delayTimer_->onTimeout = [this] {
        std::function<void()> step = std::move(afterDelay_);
        afterDelay_ = nullptr;
        if (step) step();
    };
}

KorvinManagement::~KorvinManagement() = default;

DevicePageRecord& KorvinManagement::rec() { return env_.buffer->records[env_.connection]; }

QString KorvinManagement::tr(const char* english) const {
    return env_.tr ? env_.tr(english) : QString::fromUtf8(english);
}

void KorvinManagement::message(const QString& text, const QString& title, MsgIcon icon) {
    if (env_.host) env_.host->showMessage(text, title, icon);
}

bool KorvinManagement::send(const QByteArray& line) { return env_.send && env_.send(line); }

void KorvinManagement::idle() {
    if (env_.pageStatus) env_.pageStatus(true);
}

void KorvinManagement::busy() {
    if (env_.pageStatus) env_.pageStatus(false);
}

bool KorvinManagement::usbOnly() {
    if (env_.connection == 0) return true;
    message(tr("Not available for Remote Configuration."), tr("Information"), MsgIcon::Information);
    return false;
}

bool KorvinManagement::connectedOnly() {
    if (rec().ConnState == 1 && (!env_.hidUp || env_.hidUp())) return true;
    message(tr("Comunication with Board Not Set! Check connection."), tr("Information"), MsgIcon::Information);
    return false;
}

void KorvinManagement::afterWriteDelay(std::function<void()> step) {
    afterDelay_ = std::move(step);
    delayTimer_->start(env_.writeDelay ? env_.writeDelay() : 18);
}

// ---- answers ------------------------------------------------------------------------------

void KorvinManagement::ParseHIDMessage(const QByteArray& line) {
    try {
        qsizetype at = -1;
        if ((at = line.indexOf("Korvin")) >= 0) return CheckVertion(fromMatch(line, at));
        if ((at = line.indexOf("cfgpsw:")) >= 0) return PasswordRequestManagement(afterPrefix(line.mid(at), 7).toLatin1());
        if ((at = line.indexOf("Max index=")) >= 0) {
            ActiveStatus = 0;
            return ParseConfigMessages(fromMatch(line, at));
        }
        if ((at = line.indexOf("hidcf:")) >= 0 || (at = line.indexOf("hiden:")) >= 0)
            return ParseConfigMessages(fromMatch(line, at));
        if (line.contains("Irasem Sekmingai")) {
            ActiveStatus = 0;
            requestTimer_->stop();
            startPoll();
            postPageState(rec(), PageStateCode::WriteOk);
            if (env_.host) env_.host->setValueChangeAuto(3);
            return;
        }
        if (line.contains("format compleat")) {
            ActiveStatus = 0;
            postPageState(rec(), PageStateCode::ResetOk);
            if (send("getdatadump\r")) {
                busy();
                ActiveStatus = 1;
                startAnswerTimer();
            }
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
        if ((at = line.indexOf("IN_OUT:")) >= 0) {
            const QByteArray rest = line.mid(at);
            view_.showInOut(parseInOut(std::string_view(rest.constData(), std::size_t(rest.size()))));
            return;
        }
        if ((at = line.indexOf("replacetemp:")) >= 0) {
            const bool ok = afterPrefix(line.mid(at), 12) == QLatin1String("ok");
            if (sensorReplaceState == 4) {
                sensorReplaceState = 0;
                message(tr(ok ? "New Temperature sensor is added successfully." : "Failed to add new temperature sensor."),
                        tr("Information"), MsgIcon::Information);
                return;
            }
            sensorReplaceState = ok ? 2 : 3;
            readAgain();
            return;
        }
        if ((at = line.indexOf("temp_s[")) >= 0) {
            const QByteArray rest = line.mid(at);
            const auto r = parseTempReading(std::string_view(rest.constData(), std::size_t(rest.size())));
            if (!r || r->index != 0) return;  // the Korvin has one sensor row
            if (!view_.sensorUsed() && r->tenths != kNoTemperature) {
                readAgain();  // a sensor was attached
                return;
            }
            view_.showTemperature(r->tenths);
            return;
        }
        if ((at = line.indexOf("DIAG:")) >= 0) {
            const QByteArray rest = line.mid(at);
            view_.showDiag(parseDiag(std::string_view(rest.constData(), std::size_t(rest.size()))));
            return;
        }
        if ((at = line.indexOf("EvTool:")) >= 0) {
            bool ok = false;
            const int n = afterPrefix(line.mid(at), 7).trimmed().toInt(&ok);
            if (!ok) return;
            const QTime now = QTime::currentTime();
            view_.appendEvent(QStringLiteral("%1:%2:%3")
                                  .arg(now.hour(), 2, 10, QLatin1Char('0'))
                                  .arg(now.minute(), 2, 10, QLatin1Char('0'))
                                  .arg(now.second(), 2, 10, QLatin1Char('0')) +
                              QStringLiteral(":   ") + korvinEventText(n, [this](const char* e) { return tr(e); }) +
                              QStringLiteral("\n"));
            return;
        }
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("[") + QString::fromLatin1(usb::maskSecrets(line)) + QStringLiteral("]: ") +
                    QString::fromUtf8(e.what()));
    }
}

void KorvinManagement::CheckVertion(const QByteArray& answer) {
    requestTimer_->stop();
    const std::string_view text(answer.constData(), std::size_t(answer.size()));
    const std::optional<VerKorvin> v = VerKorvinOf(text);
    if (!v) ErrorToFile(QStringLiteral("Korvin version answer not matched: ") + QString::fromLatin1(answer.trimmed()));
    DevicePageRecord& r = rec();
    DevicePageRecord& usb = env_.buffer->records[0];
    if (env_.connection == 0 && env_.hidUp && env_.hidUp() && env_.stopReidentify) env_.stopReidentify();
    usb.PasswordPending = 0;
    usb.BlockedAction = 0;
    if (v) VertionIndex = v->layout;
    const std::string_view fw = korvinVersionText(text).substr(0, kMaxFwText);
    std::memset(r.FwVersionText, 0, sizeof(r.FwVersionText));
    std::memcpy(r.FwVersionText, fw.data(), fw.size());
    const QString fwText = QString::fromLatin1(fw.data(), qsizetype(fw.size()));
    if (v) {
        r.VersionKnown = 1;
        view_.setLayout(VertionIndex);
        view_.showVersion(fwText);
        if (env_.host) {
            if (env_.connection == 0) env_.host->CheckDevicePage(0);
            env_.host->startPageDevice(tr("Korvin"), fwText, r.ConnState);
            if (env_.host->selectedDevicePage() == 0 && env_.connection == 0 && r.PageDeviceCode != 0)
                env_.host->headerFirmware(fwText);
        }
        if (send("getdatadump\r")) {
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

void KorvinManagement::PasswordRequestManagement(const QByteArray& answer) {
    requestTimer_->stop();
    if (answer == "ok") {
        env_.buffer->records[0].PasswordPending = 0;
        if (ActiveStatus == 1) {
            if (send("getdatadump\r")) startAnswerTimer();
            else postPageState(rec(), PageStateCode::ReadError);
        } else if (ActiveStatus == 2) {
            if (send("writeiapbuf\r")) startAnswerTimer();
            else postPageState(rec(), PageStateCode::WriteError);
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
    if (rec().PageDeviceCode == 0) {
        env_.buffer->records[0].PasswordPending = 1;
        if (env_.host) env_.host->startPageStatus(tr("Security Request"), MsgIcon::Warning, true);
        return;
    }
    if (!env_.host) return;
    PasswordPrompt p;
    p.title = tr("Security Request");
    p.message = tr("Please provide XX").replace(QStringLiteral("XX"), QStringLiteral(":   ") + tr("Password"));
    p.firstPrefill = factory;
    p.iconPath = QStringLiteral("Resources/Pictures/warning_icon.png");
    p.continueText = tr("Continue");
    p.closeText = tr("Close");
    env_.host->openPasswordPrompt(p, [this](std::optional<PasswordAnswer> a) {
        AnswerToHIDPasswordRequest(a ? a->first : QString(), a ? a->second : QString());
    });
}

void KorvinManagement::AnswerToHIDPasswordRequest(const QString& first, const QString& second) {
    if (first.isEmpty() && second.isEmpty()) {
        idle();
        return;
    }
    send(QStringLiteral("cfgpsw:%1\r").arg(first).toLatin1());
    startAnswerTimer();
}

void KorvinManagement::ParseConfigMessages(const QByteArray& answer) {
    requestTimer_->stop();
    DevicePageRecord& r = rec();
    const KorvinDump::Step step = dump.feed(std::string_view(answer.constData(), std::size_t(answer.size())));
    switch (step) {
    case KorvinDump::Step::Ignored:
        startAnswerTimer();
        return;
    case KorvinDump::Step::Announced:
        postProgress(r, 2 * dump.ConfigDydis, 0);
        postPageState(r, PageStateCode::ReadingSettings);
        startAnswerTimer();
        return;
    case KorvinDump::Step::Chunk:
        postProgress(r, 2 * dump.ConfigDydis, dump.HidMsgCount);
        startAnswerTimer();
        return;
    case KorvinDump::Step::Failed:
        ErrorToFile(QStringLiteral("Korvin read: ") + QString::fromLatin1(dump.reason()));
        readFailed();
        return;
    case KorvinDump::Step::Complete:
        break;
    }
    postProgress(r, 2 * dump.ConfigDydis, dump.HidMsgCount);
    if (LoadingConfigHIDRouter(dump.image()) != 0) {
        readFailed();
        return;
    }
    r.ConfigPresent = 1;
    postPageState(r, PageStateCode::ReadOk);
    r.ConnState = 1;
    idle();
    view_.resetStatus();
    afterWriteDelay([this] {
        if (send("IN_OUTStatus\r")) startPoll();
        if (env_.connection == 0 && rec().ConnState == 1 && view_.peripheralTabShown())
            afterWriteDelay([this] { send("gettemps\r"); });
    });
}

void KorvinManagement::readFailed() {
    ActiveStatus = 0;
    message(tr("Failed to read data. Please try again."), tr("Information"), MsgIcon::Information);
    postPageState(rec(), PageStateCode::ReadError);
    idle();
}

int KorvinManagement::LoadingConfigHIDRouter(const QByteArray& image) {
    int result = 1;
    const std::optional<int> size = korvinLayoutSize(VertionIndex);
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(image.constData()), std::size_t(image.size()));
    if (!size || dump.ConfigDydis != *size) {
        message(tr("Corrupted structure (size: {0}). Please contact with manufacturer.")
                    .replace(QStringLiteral("{0}"), QString::number(size.value_or(0))),
                tr("Error"), MsgIcon::Error);
    } else if (UploadConfigToStruct(VertionIndex, bytes, *main_) != KorvinImageCheck::Ok) {
        message(tr("Config is corrupted. Please try again."), tr("Error"), MsgIcon::Error);
    } else {
        if (env_.host) env_.host->setLoadingConfig(true);
        view_.loadSections(*main_);
        if (env_.host) env_.host->setLoadingConfig(false);
        result = 0;
    }
    if (env_.host) env_.host->setValueChangeAuto(3);
    return result;
}

int KorvinManagement::SavingConfigHIDRouter(QByteArray& image) {
    const std::optional<int> size = korvinLayoutSize(VertionIndex);
    if (!size) return 1;
    if (!view_.saveSections(*main_)) return 1;
    image = QByteArray(int(sizeof(ConfigKorvin)), '\0');
    const int n = GetFromStructToConfig(VertionIndex, *main_,
                                        std::span(reinterpret_cast<std::uint8_t*>(image.data()), std::size_t(image.size())));
    image.truncate(n);
    return n == *size ? 0 : 1;
}

// ---- requests -----------------------------------------------------------------------------

void KorvinManagement::StartReadingDevConfig() {
    if (!env_.readStart || !env_.readStart()) return;
    if (env_.connection != 0) return;
    dump.reset();
    stopPoll();
    startAnswerTimer();
}

void KorvinManagement::StartWritingDevConfig() {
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

void KorvinManagement::writeNextLine() {
    DevicePageRecord& r = rec();
    if (writeLines_.isEmpty()) return;
    const QByteArray line = writeLines_.takeFirst();
    if (!send(line)) {
        writeLines_.clear();
        postPageState(r, PageStateCode::WriteError);
        return;
    }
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
    ActiveStatus = 2;
    startAnswerTimer();
}

void KorvinManagement::SetDevClock(const QString& year, const QString& month, const QString& day, const QString& hour,
                                   const QString& minute) {
    if (!usbOnly()) return;
    const QString line = QStringLiteral("setclock-%1.%2.%3 %4:%5\r").arg(year, month, day, hour, minute);
    if (!send(line.toLatin1())) return;
    busy();
    startAnswerTimer();
    stopPoll();
}

void KorvinManagement::outputButton(bool turnOn) {
    if (!usbOnly() || !connectedOnly()) return;
    postPageState(rec(), PageStateCode::Abandoned);
    send(turnOn ? "OUT_ON:0\r" : "OUT_OFF:0\r");
}

void KorvinManagement::resetToDefault() {
    if (!usbOnly() || !connectedOnly()) return;
    postPageState(rec(), PageStateCode::Abandoned);
    if (!send("formatrecords\r")) return;
    postPageState(rec(), PageStateCode::ResettingToDefault);
    stopPoll();
    startAnswerTimer();
}

void KorvinManagement::refreshTemperatures() {
    if (!usbOnly() || !connectedOnly()) return;
    send("gettemps\r");
}

void KorvinManagement::peripheralTabOpened() {
    if (env_.connection == 0 && rec().ConnState == 1 && (!env_.hidUp || env_.hidUp())) send("gettemps\r");
}

void KorvinManagement::removeSensor() {
    if (!usbOnly() || !connectedOnly()) return;
    if (!view_.sensorUsed()) {
        message(tr("No temperature sensor added yet."), tr("Warning"), MsgIcon::Warning);
        return;
    }
    std::memset(main_->SensorId, 0, sizeof(main_->SensorId));
    view_.clearSensorRow();
    StartWritingDevConfig();
}

void KorvinManagement::replaceSensor() {
    if (!usbOnly() || !connectedOnly()) return;
    if (!view_.sensorUsed()) {
        message(tr("No temperature sensor added yet."), tr("Warning"), MsgIcon::Warning);
        return;
    }
    // The replacement dialog comes with the sensors feature; without it nothing is sent.
    if (env_.notAvailableYet) env_.notAvailableYet(QStringLiteral("Temperature Sensor Replacement"));
}

void KorvinManagement::readAgain() {
    afterWriteDelay([this] {
        if (!send("getdatadump\r")) return;
        busy();
        ActiveStatus = 1;
        startAnswerTimer();
    });
}

void KorvinManagement::answerTimedOut() {
    ActiveStatus = 0;
    writeLines_.clear();
    message(tr("Failed to read/write data to device: Device is not responding."), tr("Error"), MsgIcon::Error);
    idle();
}

void KorvinManagement::poll() {
    if (send("IN_OUTStatus\r")) startPoll();
}
