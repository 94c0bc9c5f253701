/*
 * Runs the Ubrel's connect, read, write and reset exchanges over the serial port. Connecting goes
 * from the version question through awaitVersion to versionDone, which reads the image; a plain
 * read enters at readImage directly. Waiting steps continue in callbacks, so the object must
 * outlive a pending wait. busy_ is set by begin and cleared by end, and while it is set the public
 * exchanges return without doing anything.
 */
#include "pages/communicators/ubrel_link.h"

#include "core/device_code.h"
#include "core/error_log.h"
#include "core/pump/pump_texts.h"
#include "link/usb/legacy/serial_port.h"
#include "pages/communicators/ubrel_config.h"
#include "texts/text_tables.h"

#include <cstring>

namespace {
constexpr int kIdleTries = 10;  // polls of 100 ms that end a wait
constexpr int kAfterTimeoutMs = 100;
} // namespace

UbrelLink::UbrelLink(SharedBuffer& buffer, CIDMsgObj& image, legacy::SerialPort& port, PageHost& host, UbrelView& view)
    : buf_(buffer), image_(image), port_(port), host_(host), view_(view) {}

void UbrelLink::notConnected() {
    // Cleared first, because refreshIndications shows the state that ConnState holds.
    usbRecord().ConnState = 0;
    view_.refreshIndications();
    host_.showMessage(texts::field("CoNotSetMsg_str"), pumpText("Error"), MsgIcon::Error);
}

bool UbrelLink::portReady() {
    if (port_.isOpen()) return true;
    notConnected();
    return false;
}

void UbrelLink::begin() {
    busy_ = true;
    view_.setPageEnabled(false);
}

void UbrelLink::end() {
    busy_ = false;
    view_.setPageEnabled(true);
}

void UbrelLink::ubrel_read_settings() {
    if (busy_) return;
    DevicePageRecord& r = usbRecord();
    postPageState(r, PageStateCode::Abandoned);
    ResetDeviceInfo(r);
    if (port_.com_port() != 1) {
        ErrorToFile("ubrel_read_settings: " + port_.lastError());
        notConnected();
        return;
    }
    begin();
    view_.clearDeviceTime();
    port_.WriteToWart(ubrel::versionCommand());
    awaitVersion();
}

void UbrelLink::awaitVersion() {
    port_.WaitData(kIdleTries, '\n', [this](int result, const QByteArray& line) {
        // No complete line came within the wait. The port is closed, and the failure is reported
        // only after a short pause.
        if (result != legacy::SerialPort::kTerminated) {
            port_.close();
            port_.pause(kAfterTimeoutMs, [this] { versionDone(false); });
            return;
        }
        // Other lines may come before the version; each is dropped and a new full wait begins.
        if (!ubrel::isVersionAnswer(line)) return awaitVersion();
        DevicePageRecord& r = usbRecord();
        const QByteArray fw = ubrel::versionText(line);
        setFieldText(r.FwVersionText, std::string_view(fw.constData(), std::size_t(fw.size())));
        r.VersionKnown = 1;
        const QString text = QString::fromLatin1(fw);
        view_.showConnection(texts::field("connected_str"), text);
        host_.startPageDevice(texts::field("Ubrel_str"), texts::field("firmware_str") + " " + text, r.ConnState);
        if (host_.isDevicePageShown() && host_.selectedDevicePage() == kUsbRecord) host_.headerFirmware(text);
        versionDone(true);
    });
}

void UbrelLink::versionDone(bool known) {
    DevicePageRecord& r = usbRecord();
    // Failure must pass through end() as well, or busy_ would stay set and the page disabled.
    if (!known || !r.VersionKnown) {
        r.ConnState = 0;
        view_.showConnection(QString(), QString());
        view_.setConnectEnabled(true);
        view_.refreshIndications();
        host_.showMessage(texts::field("CoNotSetMsg_str"), pumpText("Error"), MsgIcon::Error);
        end();
        host_.setValueChangeAuto(3);
        return;
    }
    // The page stays disabled from begin() in ubrel_read_settings until this continuation calls
    // end(), so version and image form one exchange.
    readImage([this] {
        DevicePageRecord& rec = usbRecord();
        view_.setConnectEnabled(false);
        rec.ConnState = 1;
        rec.DeviceCode = devcode::Ubrel;
        rec.ConfigPresent = 1;
        view_.refreshIndications();
        end();
        host_.setValueChangeAuto(3);
    });
}

void UbrelLink::ubrel_com_data() {
    if (busy_) return;
    postPageState(usbRecord(), PageStateCode::Abandoned);
    if (!portReady()) return;
    begin();
    readImage([this] { end(); });
}

// Calls then once on each outcome: command not sent, timeout, malformed answer or image stored.
// Callers rely on this to reach end(), so then must not take it as proof that a new image arrived.
void UbrelLink::readImage(std::function<void()> then) {
    if (!port_.WriteToWart(ubrel::readCommand())) {
        ErrorToFile(QStringLiteral("ubrel_com_data: the read command was not sent"));
        return then();
    }
    awaitImage(std::move(then));
}

void UbrelLink::awaitImage(std::function<void()> then) {
    // The lambda is mutable so that then can be moved on, either to the pause or to the next wait;
    // each path uses it once.
    port_.WaitData(kIdleTries, '\n', [this, then = std::move(then)](int result, const QByteArray& line) mutable {
        if (result != legacy::SerialPort::kTerminated) {
            port_.pause(kAfterTimeoutMs, std::move(then));
            return;
        }
        // A line with another prefix is skipped and the wait starts again, whereas a readeep line
        // of the wrong shape ends the read with a log entry.
        if (!line.startsWith("readeep:")) return awaitImage(std::move(then));
        if (const auto bytes = ubrel::parseReadAnswer(line)) {
            DevicePageRecord& r = usbRecord();
            // parseReadAnswer guarantees exactly kImageSize bytes here. Record and working image
            // are both updated before loadSections refreshes the page from them.
            std::memcpy(r.ConfigImage, bytes->constData(), std::size_t(ubrel::kImageSize));
            std::memcpy(&image_, bytes->constData(), std::size_t(ubrel::kImageSize));
            view_.loadSections();
            view_.setSelectDeviceMenuEnabled(false);
            postPageState(r, PageStateCode::ReadOk);
        } else {
            ErrorToFile(QStringLiteral("ubrel_com_data: a read answer of %1 bytes is not an image").arg(line.size()));
        }
        then();
    });
}

void UbrelLink::ubrel_write_settings() {
    if (busy_) return;
    if (!portReady()) return;
    begin();
    // Brings the page's values into image_ before writeLines takes its bytes.
    view_.saveSections();
    bool sent = true;
    // The write stands left of && so that it runs for each line even after one has failed; with
    // sent first, the remaining lines would be skipped. The refresh command follows the same
    // pattern and goes last, after the whole image.
    for (const QByteArray& line : ubrel::writeLines(image_)) sent = port_.WriteToWart(line) && sent;
    sent = port_.WriteToWart(ubrel::refreshCommand()) && sent;
    if (!sent) ErrorToFile(QStringLiteral("ubrel_write_settings: the port did not take every line"));
    // The device does not confirm: the state means the image was sent.
    postPageState(usbRecord(), PageStateCode::WriteOk);
    end();
}

void UbrelLink::ubrel_settings_reset(std::function<void()> then) {
    if (busy_) return;
    postPageState(usbRecord(), PageStateCode::Abandoned);
    if (!portReady()) return;
    port_.WriteToWart(ubrel::resetCommand());
    postPageState(usbRecord(), PageStateCode::ResettingToDefault);
    // Runs at once, without waiting for an answer. This exchange never sets busy_, so then can
    // start a read itself; when the port is closed it is not called.
    if (then) then();
}
