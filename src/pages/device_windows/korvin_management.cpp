/*
 * Sorts the device's answer lines by the text they contain and turns the window's buttons into
 * device commands. Version, reset, sensor and event answers either update the view or start the
 * next step of the shared protocol in the base class. MAIN is the common state: images are copied
 * into it, the view loads its controls from it, and the controls are saved back into it before an
 * image is built.
 */
#include "pages/device_windows/korvin_management.h"

#include "core/error_log.h"
#include "pages/device_windows/korvin_layouts.h"
#include "pages/device_windows/korvin_versions.h"

#include <QTime>

#include <cstring>
#include <span>

KorvinManagement::KorvinManagement(KorvinEnv env, KorvinView& view)
    : DevWindowLogic(std::move(env), "Korvin"), view_(view), main_(std::make_unique<ConfigKorvin>()) {
    std::memset(main_.get(), 0, sizeof(ConfigKorvin));
}

KorvinManagement::~KorvinManagement() = default;

// ---- answers ------------------------------------------------------------------------------

bool KorvinManagement::modelAnswer(const QByteArray& line) {
    qsizetype at = -1;
    // The tests run in order and the first match takes the line, so a line with "Korvin" in it is
    // a version answer whatever else it holds. Cutting at the match drops characters in front of
    // it.
    if ((at = line.indexOf("Korvin")) >= 0) {
        CheckVertion(line.mid(at));
        return true;
    }
    // The spelling is matched literally. This answer ends the wait begun in resetToDefault, and
    // the configuration is then requested anew; the busy state and the timer start only if that
    // request was sent.
    if (line.contains("format compleat")) {
        ActiveStatus = 0;
        postPageState(rec(), PageStateCode::ResetOk);
        if (send("getdatadump\r")) {
            busy();
            ActiveStatus = 1;
            startAnswerTimer();
        }
        return true;
    }
    if ((at = line.indexOf("IN_OUT:")) >= 0) {
        const QByteArray rest = line.mid(at);
        view_.showInOut(parseInOut(std::string_view(rest.constData(), std::size_t(rest.size()))));
        return true;
    }
    if ((at = line.indexOf("replacetemp:")) >= 0) {
        sensorReplaceAnswer(line.mid(at));
        return true;
    }
    if ((at = line.indexOf("temp_s[")) >= 0) {
        const QByteArray rest = line.mid(at);
        const auto r = parseTempReading(std::string_view(rest.constData(), std::size_t(rest.size())));
        if (!r || r->index != 0) return true;  // the Korvin has one sensor row
        // A real reading while the row says "Not used" means MAIN is out of date, so the
        // configuration is read again instead of showing the value.
        if (!view_.sensorUsed() && r->tenths != kNoTemperature) {
            readAgain();  // a sensor was attached
            return true;
        }
        view_.showTemperature(r->tenths);
        return true;
    }
    if ((at = line.indexOf("DIAG:")) >= 0) {
        const QByteArray rest = line.mid(at);
        view_.showDiag(parseDiag(std::string_view(rest.constData(), std::size_t(rest.size()))));
        return true;
    }
    if ((at = line.indexOf("EvTool:")) >= 0) {
        bool ok = false;
        const int n = afterPrefix(line.mid(at), 7).trimmed().toInt(&ok);
        // An event without a readable number is dropped, but the line still counts as handled.
        if (!ok) return true;
        const QTime now = QTime::currentTime();
        view_.appendEvent(QStringLiteral("%1:%2:%3")
                              .arg(now.hour(), 2, 10, QLatin1Char('0'))
                              .arg(now.minute(), 2, 10, QLatin1Char('0'))
                              .arg(now.second(), 2, 10, QLatin1Char('0')) +
                          QStringLiteral(":   ") + korvinEventText(n, [this](const char* e) { return tr(e); }) +
                          QStringLiteral("\n"));
        return true;
    }
    return false;
}

void KorvinManagement::CheckVertion(const QByteArray& answer) {
    const std::string_view text(answer.constData(), std::size_t(answer.size()));
    const std::optional<VerKorvin> v = VerKorvinOf(text);
    // An unrecognised version is passed on with an empty layout instead of being dropped here, so
    // takeVersion decides what follows.
    takeVersion(answer, v ? std::optional<int>(v->layout) : std::nullopt, korvinVersionText(text));
}

void KorvinManagement::versionTaken(int layout, const QString& fwText) {
    view_.setLayout(layout);
    view_.showVersion(fwText);
}

std::optional<int> KorvinManagement::layoutSize(int layout) const { return korvinLayoutSize(layout); }

DevImageCheck KorvinManagement::takeImage(std::span<const std::uint8_t> image) {
    // VertionIndex selects the layout, so the version answer has to be taken before an image can
    // match.
    switch (UploadConfigToStruct(VertionIndex, image, *main_)) {
    case KorvinImageCheck::Ok: return DevImageCheck::Ok;
    case KorvinImageCheck::WrongSize: return DevImageCheck::WrongSize;
    case KorvinImageCheck::Corrupted: break;
    }
    return DevImageCheck::Corrupted;
}

bool KorvinManagement::buildImage(QByteArray& image) {
    // The controls go into MAIN first; a refused value ends the build before the image is touched.
    if (!view_.saveSections(*main_)) return false;
    // The buffer has the size of the larger layout and is cut afterwards, to 460 bytes for layout
    // 0.
    image = QByteArray(int(sizeof(ConfigKorvin)), '\0');
    const int n = GetFromStructToConfig(VertionIndex, *main_,
                                        std::span(reinterpret_cast<std::uint8_t*>(image.data()), std::size_t(image.size())));
    image.truncate(n);
    return true;
}

// ---- the window's buttons -------------------------------------------------------------------

void KorvinManagement::outputButton(bool turnOn) {
    if (!usbOnly() || !connectedOnly()) return;
    postPageState(rec(), PageStateCode::Abandoned);
    send(turnOn ? "OUT_ON:0\r" : "OUT_OFF:0\r");
}

void KorvinManagement::resetToDefault() {
    if (!usbOnly() || !connectedOnly()) return;
    postPageState(rec(), PageStateCode::Abandoned);
    // Polling goes on if the command could not be sent. Otherwise it stops until the device
    // answers, which modelAnswer picks up as "format compleat".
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
    // Opening a tab is not a command, so the state is tested directly instead of through the
    // button guards. Without a hidUp callback the link counts as up.
    if (env().connection == 0 && rec().ConnState == 1 && (!env().hidUp || env().hidUp())) send("gettemps\r");
}

void KorvinManagement::removeSensor() {
    if (!usbOnly() || !connectedOnly()) return;
    if (!view_.sensorUsed()) {
        message(tr("No temperature sensor added yet."), tr("Warning"), MsgIcon::Warning);
        return;
    }
    // An all-zero id is what marks the sensor as absent. The savers do not write SensorId, so it
    // has to be cleared in MAIN itself, while name, limits and flag come from the row; both must
    // be reset before writing starts.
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
    // Row 0 is the only one; the device's "replacetemp:" answer comes back through modelAnswer.
    startSensorReplacement(0);
}
