/*
 * Turns the text lines a connected device sends into updates of the view and of the live status
 * fields, and turns the window's buttons into short commands ending in a carriage return.
 * modelAnswer picks the handler by the marker found in the line. A command that waits for its
 * answer leaves a flag behind, such as WaitingBattteryCheck or ActiveStatus, and the matching
 * answer clears it and restarts the poll. The configuration lives in main_: takeImage decodes into
 * it, buildImage collects the controls and encodes it, and the removal commands blank parts of it
 * before a write.
 */
#include "pages/device_windows/mavlet_management.h"

#include "core/error_log.h"
#include "pages/device_windows/korvin_versions.h"
#include "pages/device_windows/mavlet_layouts.h"
#include "pages/device_windows/mavlet_versions.h"

#include <QTime>

#include <cstring>

namespace {

// Borrows the bytes without copying, so the array must outlive the view. Passing
// viewOf(text.mid(at)) straight into a parser works because the temporary lives until the end of
// that full expression; storing such a view would leave it dangling.
std::string_view viewOf(const QByteArray& b) { return {b.constData(), std::size_t(b.size())}; }

} // namespace

MavletManagement::MavletManagement(DevWindowEnv env, MavletView& view)
    : DevWindowLogic(std::move(env), "Mavlet"), view_(view), main_(std::make_unique<ConfigMavlet>()) {
    // ConfigMavlet is handled as raw bytes here, so it has to stay plain data; a member with its
    // own constructor, such as a QString, would be wrecked by this.
    std::memset(main_.get(), 0, sizeof(ConfigMavlet));
    // The parameter env hides the accessor of the same name and has already been moved from, hence
    // the explicit this->env().
    shockTimer_ = this->env().timers->create();
    shockTimer_->onTimeout = [this] { shockTick(); };
}

MavletManagement::~MavletManagement() = default;

// ---- answers ------------------------------------------------------------------------------

bool MavletManagement::modelAnswer(const QByteArray& line) {
    // Line ends are cut first because later tests compare the rest of the line exactly, for
    // example with FULL after KEY_CONF:.
    QByteArray text = line;
    while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
    // Has to come before the search for "Mavlet ", which would otherwise take this start-up line
    // for a version answer.
    if (text.startsWith("Mavlet STARTED")) return true;
    qsizetype at = -1;
    // From here the first marker found takes the line, so the order of the tests matters.
    // Returning true means the line was recognised, even when its value could not be parsed; false
    // is left for lines with none of the markers.
    if ((at = text.indexOf("Mavlet ")) >= 0) {
        CheckVertion(text.mid(at));
        return true;
    }
    if ((at = text.indexOf("V1=")) >= 0) {
        // A voltage that arrives outside a battery test is swallowed. During a test the flag stays
        // set, because the resistance line is still to come, and the answer timer is started again
        // for it.
        if (!WaitingBattteryCheck) return true;
        BatteryVoltage = parseBatteryValue(viewOf(text), "V1=");
        startAnswerTimer();
        startPoll(kPollMs);
        return true;
    }
    if ((at = text.indexOf("IR=")) >= 0) {
        if (!WaitingBattteryCheck) return true;
        BatteryResistance = parseBatteryValue(viewOf(text), "IR=");
        WaitingBattteryCheck = false;
        RequestTimer().stop();
        postPageState(rec(), PageStateCode::BatteryTestDone);
        // batteryTest sets both values to -1, so a resistance line that arrives without a
        // preceding voltage ends the test but shows no result.
        if (BatteryVoltage >= 0 && BatteryResistance >= 0)
            message(batteryTestText(BatteryVoltage, BatteryResistance, [this](const char* e) { return tr(e); }),
                    tr("Information"), MsgIcon::Information);
        startPoll(kPollMs);
        return true;
    }
    if (text.contains("clearlogfile:ok")) {
        // Ends what clearEventLog began: the status 3 is dropped, the poll it stopped runs again,
        // and idle() answers its busy().
        ActiveStatus = 0;
        RequestTimer().stop();
        startPoll();
        postPageState(rec(), PageStateCode::LogClearOk);
        idle();
        return true;
    }
    if (text.contains("PDcounter=") || text.contains("PD=")) {
        const std::optional<int> n = parsePdCounter(viewOf(text));
        if (!n) return true;
        // modemShownOn_ comes from the latest IN_OUT: answer. While the modem counts as off, a
        // counter value is replaced by dashes and cannot open the extend dialog.
        if (!modemShownOn_) {
            view_.showPdCounter(QStringLiteral("--"));
            return true;
        }
        view_.showPdCounter(QString::number(*n));
        // The dialog opens at exactly 30, and setting ExtendRequestForm to 1 keeps a repeated 30
        // from opening a second one until ExtendRequestFormChanged puts it back to 0.
        if (*n == 30 && ExtendRequestForm == 0) {
            ExtendRequestForm = 1;
            view_.openExtendRequest();
        }
        return true;
    }
    if ((at = text.indexOf("EvTool:")) >= 0) {
        bool ok = false;
        // The prefix EvTool: is 7 characters long, so "EvTool:12" yields 12. The time put before
        // the event text is this computer's clock, not one sent by the device.
        const int n = afterPrefix(text.mid(at), 7).trimmed().toInt(&ok);
        if (!ok) return true;
        const QTime now = QTime::currentTime();
        view_.appendEvent(QStringLiteral("%1:%2:%3")
                              .arg(now.hour(), 2, 10, QLatin1Char('0'))
                              .arg(now.minute(), 2, 10, QLatin1Char('0'))
                              .arg(now.second(), 2, 10, QLatin1Char('0')) +
                          QStringLiteral(":   ") + mavletEventText(n, [this](const char* e) { return tr(e); }) +
                          QStringLiteral("\n"));
        return true;
    }
    if (text.contains("SHOCK_STATE:")) {
        const std::optional<ShockState> s = parseShockState(viewOf(text));
        if (!s) return true;
        const auto t = [this](const char* e) { return tr(e); };
        view_.showShockState(shockStateText(*s, t), s->alarm);
        // Counted in ticks of 100 ms: a refresh time of 15 seconds becomes 150 ticks. shockTicks_
        // restarts as well, so the label first changes one full second after this answer.
        TimerForShockRefresh = s->refreshSeconds * 10;
        shockTicks_ = 0;
        view_.showShockRefresh(shockRefreshText(s->refreshSeconds, t));
        if (TimerForShockRefresh > 0) shockTimer_->start(100);
        else shockTimer_->stop();
        return true;
    }
    if (text.contains("PDKC:")) {
        const std::optional<int> n = parseKeyProgramming(viewOf(text));
        if (!n) return true;
        // The translated sentence carries 99 as its placeholder, which is swapped for the real
        // seconds after translation. Translations must therefore keep the digits 99. Zero clears
        // the text.
        view_.showKeyProgramming(*n == 0 ? QString()
                                         : tr("Programming Mode will be stopped in 99 seconds")
                                               .replace(QStringLiteral("99"), QString::number(*n)));
        return true;
    }
    if ((at = text.indexOf("KEY_CONF:")) >= 0) {
        if (afterPrefix(text.mid(at), 9) == QLatin1String("FULL"))
            message(tr("Can not add new iButton key"), tr("Warning"), MsgIcon::Warning);
        else
            readAgain();
        return true;
    }
    if ((at = text.indexOf("IN_OUT:")) >= 0) {
        const std::optional<MavletInOut> s = parseMavletInOut(viewOf(text.mid(at)));
        if (!s) return true;
        // The display depends on the window's settings and on fClockONifState from the version
        // answer. When it carries no clock permission, fClockIsEnabled keeps its earlier value.
        const MavletInOutDisplay d = mavletInOutDisplay(*s, view_.inOutSettings(), fClockONifState);
        if (d.clockPermission) fClockIsEnabled = *d.clockPermission;
        modemShownOn_ = modemOn(s->v[5]);
        if (!modemShownOn_) view_.showPdCounter(QStringLiteral("--"));
        view_.showInOut(d);
        showOutputState(d.output);
        return true;
    }
    if ((at = text.indexOf("replacetemp:")) >= 0) {
        sensorReplaceAnswer(text.mid(at));
        return true;
    }
    if ((at = text.indexOf("temp_s[")) >= 0) {
        // Tenths of a degree from -850 to 1500, which is -85.0 to 150.0, are accepted. A reading
        // outside that is dropped, though the line still counts as handled.
        const auto r = parseTempReading(viewOf(text.mid(at)));
        // Eight rows: any other index is no sensor of this device.
        if (r && r->index >= 0 && r->index < 8 && r->tenths >= -850 && r->tenths <= 1500) temperature(r->index, r->tenths);
        return true;
    }
    return false;
}

// Status answers repeat with the poll, so the SMS command list is renewed just when the output
// text differs from the one remembered.
void MavletManagement::showOutputState(const StatusText& output) {
    if (output.text == outputShown_) return;
    outputShown_ = output.text;
    view_.renewSmsLists(3);
}

// Readings come one sensor at a time with an index from 0, while the view counts rows from 1. A
// reading for a row the view holds as unused marks a new sensor, and row 8 closes the round: there
// the mark is cleared and, if it was set, the configuration is read again.
void MavletManagement::temperature(int index, int tenths) {
    const int row = index + 1;
    if (!view_.sensorUsed(row) && tenths != kNoTemperature) newSensorSeen_ = true;
    view_.showTemperature(row, tenths);
    if (row != 8) return;
    const bool newSensor = newSensorSeen_;
    newSensorSeen_ = false;
    // readTaken sets this flag while the sensor page is shown. It makes one whole round pass
    // without a new read, so a read does not at once cause the next.
    if (IsConfigDisabled) {
        IsConfigDisabled = false;
        return;
    }
    if (newSensor) readAgain();
}

// Starts the timer again for as long as ticks remain and renews the label on every tenth tick.
// From 150 ticks, the tenth call leaves 140 and the label shows 14.
void MavletManagement::shockTick() {
    if (TimerForShockRefresh <= 0) {
        shockTimer_->stop();
        return;
    }
    --TimerForShockRefresh;
    if (++shockTicks_ % 10 == 0)
        view_.showShockRefresh(shockRefreshText(TimerForShockRefresh / 10, [this](const char* e) { return tr(e); }));
    if (TimerForShockRefresh > 0) shockTimer_->start(100);
}

void MavletManagement::CheckVertion(const QByteArray& answer) {
    const std::string_view text = viewOf(answer);
    const std::optional<VerMavlet> v = VerMavletOf(text);
    // The flags are stored before takeVersion because versionTaken hands clockCorrectionShown to
    // the view. An unknown version leaves them as they were and passes on an empty layout.
    if (v) {
        fClockONifState = v->clockOnIfState;
        fClockIsEnabled = v->clockEnabled;
        clockCorrectionShown = v->clockCorrection;
    }
    takeVersion(answer, v ? std::optional<int>(v->layout) : std::nullopt, korvinVersionText(text));
}

void MavletManagement::versionTaken(int layout, const QString& fwText) {
    view_.setLayout(layout, clockCorrectionShown);
    view_.showVersion(fwText);
}

std::optional<int> MavletManagement::layoutSize(int layout) const { return mavletLayoutSize(layout); }

DevImageCheck MavletManagement::takeImage(std::span<const std::uint8_t> image) {
    switch (UploadConfigToStruct(VertionIndex, image, *main_)) {
    case MavletImageCheck::Ok: return DevImageCheck::Ok;
    case MavletImageCheck::WrongSize: return DevImageCheck::WrongSize;
    case MavletImageCheck::Corrupted: break;
    }
    return DevImageCheck::Corrupted;
}

void MavletManagement::loadSections() {
    // The window adapts itself to the layout before the section loaders run.
    view_.setLayout(VertionIndex, clockCorrectionShown);
    view_.loadSections(*main_);
}

bool MavletManagement::buildImage(QByteArray& image) {
    if (!view_.saveSections(*main_)) return false;
    // The buffer is made as large as the whole struct and then cut to the length that
    // GetFromStructToConfig returns for this layout. When the view refuses a value, the method has
    // already returned and image is untouched.
    image = QByteArray(int(sizeof(ConfigMavlet)), '\0');
    const int n = GetFromStructToConfig(VertionIndex, *main_,
                                        std::span(reinterpret_cast<std::uint8_t*>(image.data()), std::size_t(image.size())));
    image.truncate(n);
    return true;
}

void MavletManagement::readTaken() {
    view_.resetStatus();
    BatteryVoltage = -1;
    if (env().connection == 0 && rec().ConnState == 1 && sensorPageShown()) IsConfigDisabled = true;
}

bool MavletManagement::sensorPageShown() const { return view_.sensorPageShown(); }

void MavletManagement::pollTick() {
    // Without a hidUp callback the link counts as up.
    const bool linkUp = !env().hidUp || env().hidUp();
    if (!linkUp) {
        // The link is down: count the tick; look again soon, and after four ticks at the usual
        // pace with a send that fails and so stops the poll.
        ++fConnectionQueqe;
        if (fConnectionQueqe < kLinkDownTicks) {
            startPoll(kLinkDownPollMs);
            return;
        }
        fConnectionQueqe = 0;
        if (send("IN_OUTStatus\r")) startPoll(kPollMs);
        return;
    }
    fConnectionQueqe = 0;
    // The next poll is scheduled just after a successful send, so a failed one ends the polling
    // until something else calls startPoll.
    if (send("IN_OUTStatus\r")) startPoll(kPollMs);
}

void MavletManagement::passwordAccepted() {
    // Status 3 means that clearEventLog is pending. Once the password is accepted, its command is
    // sent again.
    if (ActiveStatus != 3) return;
    if (send("clearlogfile\r")) startAnswerTimer();
    else postPageState(rec(), PageStateCode::WriteError);
}

// ---- the window's buttons -------------------------------------------------------------------

void MavletManagement::outputButton(bool turnOn, bool timerTicked, const QString& timer) {
    if (!usbOnly() || !connectedOnly()) return;
    int seconds = 0;
    if (timerTicked) {
        // A ticked but empty or non-numeric box is refused. An unticked one sends 0, so a timed
        // switch-on looks like "OUT_ON:30" and an untimed one like "OUT_ON:0".
        bool ok = false;
        seconds = timer.trimmed().toInt(&ok);
        if (!ok || seconds < 0) {
            message(tr("Provided duration is corrupted"), tr("Error"), MsgIcon::Error);
            return;
        }
    }
    postPageState(rec(), PageStateCode::Abandoned);
    send(QStringLiteral("%1:%2\r").arg(turnOn ? QStringLiteral("OUT_ON") : QStringLiteral("OUT_OFF")).arg(seconds).toLatin1());
}

void MavletManagement::modemButton(bool turnOn) {
    if (!usbOnly() || !connectedOnly()) return;
    send(turnOn ? "Modem:ON\r" : "Modem:OFF\r");
}

void MavletManagement::batteryTest() {
    if (!usbOnly() || !connectedOnly()) return;
    postPageState(rec(), PageStateCode::Abandoned);
    if (!send("BatTest\r")) return;
    // Set after the send succeeded, since modelAnswer ignores battery lines without it. Old
    // results go to -1 so that they cannot complete the new test, and the poll rests until the
    // voltage arrives.
    WaitingBattteryCheck = true;
    BatteryVoltage = BatteryResistance = -1;
    stopPoll();
    startAnswerTimer();
    postPageState(rec(), PageStateCode::TestingBattery);
}

void MavletManagement::clearEventLog() {
    if (!usbOnly() || !connectedOnly()) return;
    postPageState(rec(), PageStateCode::Abandoned);
    if (!send("clearlogfile\r")) return;
    busy();
    ActiveStatus = 3;
    stopPoll();
    startAnswerTimer();
}

void MavletManagement::keyProgramming(bool start) {
    if (!usbOnly() || !connectedOnly()) return;
    send(start ? "StartKeyProg\r" : "StopKeyProg\r");
}

void MavletManagement::refreshTemperatures() {
    if (!usbOnly() || !connectedOnly()) return;
    send("gettemps\r");
}

void MavletManagement::sensorPageOpened() {
    if (env().connection == 0 && rec().ConnState == 1 && (!env().hidUp || env().hidUp())) send("gettemps\r");
}

void MavletManagement::replaceSensor(const QString& choice) {
    if (!usbOnly() || !connectedOnly()) return;
    bool ok = false;
    // "No. 3" gives 3 and starts the replacement for index 2. With any other prefix ok stays
    // false, so the choice is refused below.
    const int number = choice.startsWith(QLatin1String("No.")) ? choice.mid(3).trimmed().toInt(&ok) : 0;
    if (choice.isEmpty() || choice == QLatin1String("N/A") || !ok || number < 1 || number > 8) {
        message(tr("Please select specified temperature sensor to proceed."), tr("Error"), MsgIcon::Error);
        return;
    }
    startSensorReplacement(number - 1);
}

void MavletManagement::removeSensors(const QList<int>& rows, const std::function<void()>& clearRows) {
    if (!usbOnly() || !connectedOnly()) return;
    if (rows.isEmpty()) {
        message(tr("No corrections is made."), tr("Information"), MsgIcon::Information);
        return;
    }
    // Blanks the id bytes alone; row numbers outside 1 to 8 are skipped. The name and limits of a
    // row are reset through clearRows, which has to run before the write because buildImage
    // collects the controls again.
    for (int row : rows)
        if (row >= 1 && row <= 8) std::memset(main_->Sensors[row - 1].Id, 0, sizeof(main_->Sensors[row - 1].Id));
    if (clearRows) clearRows();
    StartWritingDevConfig();
}

void MavletManagement::removeKey(const QString& choice, const std::function<void(int row)>& clearCell) {
    if (!usbOnly() || !connectedOnly()) return;
    if (choice.isEmpty()) {
        message(tr("Please select iButton key."), tr("Warning"), MsgIcon::Warning);
        return;
    }
    bool ok = false;
    const int row = choice.startsWith(QLatin1String("No.#")) ? choice.mid(4).toInt(&ok) : 0;
    if (!ok || row < 1 || row > 8) {
        message(tr("Failed: ") + tr("Corrupted iButton key ID"), tr("Error"), MsgIcon::Error);
        return;
    }
    // The cell must be blanked along with the record: WPeripheralDevicesSAVE programs an id cell
    // that differs from the stored key, so an id left on screen would put the removed key back.
    std::memset(&main_->Keys[row - 1], 0, 8);
    if (clearCell) clearCell(row);
    StartWritingDevConfig();
}

void MavletManagement::SendExtendRequest() {
    if (env().connection != 0) return;
    send("PDcounterAdd\r");
    view_.showPdCounter(QStringLiteral("--"));
}

void MavletManagement::ExtendRequestFormChanged(int status) { ExtendRequestForm = status; }
