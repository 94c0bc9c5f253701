#include "link/usb/hid_control.h"

#include "core/error_log.h"
#include "link/usb/log_mask.h"

#include <chrono>
#include <exception>

namespace usb {

HIDControl::HIDControl(std::unique_ptr<HidBackend> backend, QObject* parent)
    : HIDControl(std::move(backend), Options{}, parent) {}

HIDControl::HIDControl(std::unique_ptr<HidBackend> backend, Options options, QObject* parent)
    : QObject(parent), backend_(std::move(backend)), options_(std::move(options)) {
    if (!options_.sleep) {
        if (options_.threading == Threading::Worker)
            options_.sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
        else
            options_.sleep = [](int) {};
    }
    Respondtimer.setInterval(kRespondMs);
    connect(&Respondtimer, &QTimer::timeout, this, &HIDControl::respondTimerTick);
    if (options_.threading == Threading::Worker) worker_ = std::thread([this] { HidThread(); });
}

HIDControl::~HIDControl() {
    CloseThread = true;
    if (worker_.joinable()) worker_.join();
    hidDevice.reset();
}

void HIDControl::RunRespondTimer(bool run) {
    if (run && !Respondtimer.isActive()) Respondtimer.start();
    if (!run && Respondtimer.isActive()) Respondtimer.stop();
}

void HIDControl::respondTimerTick() {
    Respondtimer.stop();
    emit StatusChanged(HidStatus);
}

int HIDControl::WriteToHid(const QByteArray& bytes) {
    if (!HidStatus) return 0;
    if (!outgoingMessages.push(bytes)) {
        ErrorToFile("WriteToHid: send queue is full");
        return 0;
    }
    if (logWanted(true)) logSink_(maskSecrets(" >> Sent:" + QString::fromLatin1(bytes)), true);
    return 1;
}

bool HIDControl::SendDataToHid(const QByteArray& bytes) {
    if (!HidStatus) return false;
    return outgoingMessages.push(bytes);
}

void HIDControl::LogEntrie(const QString& text, bool advanced) {
    if (logWanted(advanced)) logSink_(maskSecrets(text), advanced);
}

void HIDControl::wakeUi() {
    if (!options_.startTimers || wakePending_.exchange(true)) return;
    QMetaObject::invokeMethod(this, &HIDControl::tick, Qt::QueuedConnection);
}

void HIDControl::tick() {
    // Cleared before draining: whatever the worker queues from now on asks for another drain.
    wakePending_ = false;
    try {
        const std::uint32_t presence = presence_.load();
        if (presence != seenPresence_) {
            seenPresence_ = presence;
            const bool present = (presence & 1u) != 0;
            // The same state after changes: it went and came back (or came and went) meanwhile.
            if (present == HidStatus) setStatus(!present);
            setStatus(present);
        }
        while (auto payload = incomingMessages.pop())
            if (!payload->isEmpty()) PacketReceived(*payload);
    } catch (const std::exception& e) {
        ErrorToFile(QString("HIDtimer: ") + e.what());
        // What is still queued gets its own drain rather than waiting for the next payload.
        if (incomingMessages.size() != 0) wakeUi();
    }
}

void HIDControl::setStatus(bool present) {
    HidStatus = present;
    if (!present) ReceivedMsgArray.clear();
    emit StatusChanged(present);
}

void HIDControl::PacketReceived(const QByteArray& payload) {
    QByteArray line;
    switch (ReceivedMsgArray.feed(payload, line)) {
    case LineAssembler::Result::Line:
        emit MsgReceived(line);
        if (logWanted(true)) logSink_(maskSecrets(QString::fromLatin1(line)), true);
        break;
    case LineAssembler::Result::Dropped:
        ErrorToFile(QString("HID: received line without end is longer than %1 bytes - dropped")
                        .arg(LineAssembler::kMaxLineBytes));
        break;
    case LineAssembler::Result::Pending:
        break;
    }
}

void HIDControl::pause(int ms) { options_.sleep(ms); }

void HIDControl::workerStep() {
    try {
        const bool present = backend_->pollPresence();
        if (present != ((workerPresence_ & 1u) != 0)) {
            workerPresence_ = (((workerPresence_ >> 1) + 1) << 1) | (present ? 1u : 0u);
            presence_ = workerPresence_;
            wakeUi();
        }
        if (!present) {
            if (hidDevice) hidDevice.reset();
            outgoingMessages.clear();
            pause(12);
            return;
        }
        if (!hidDevice) {
            hidDevice = backend_->open();
            if (!hidDevice) {
                pause(12);
                return;
            }
        }
    } catch (const std::exception& e) {
        ErrorToFile(QString("HidThread: ") + e.what() + " - [ID:IN_HID:1]");
        return;
    }

    try {
        Report report{};
        const int n = hidDevice->read(report, options_.readTimeoutMs);
        if (n < 0) {
            // The device went away or failed; the next presence test decides what follows.
            ErrorToFile("HidThread: read failed - [ID:IN_HID:2]");
            hidDevice.reset();
            return;
        }
        if (n >= 2 && report[1] != 0) {
            bool oversized = false;
            QByteArray payload = reportPayload(report, &oversized);
            if (oversized)
                ErrorToFile(QString("HidThread: received packet is oversized - %1").arg(int(report[1])));
            // Only a payload that ends a line gives the UI side something to deliver; the
            // others wait for it (or for a batch, so a line without end is still bounded there).
            const bool endsLine = payload.contains('\n');
            if (incomingMessages.push(std::move(payload))) {
                if (endsLine || incomingMessages.size() >= kWakeBatch) wakeUi();
            } else
                ErrorToFile("HidThread: receive queue is full - [ID:IN_HID:3]");
        }
    } catch (const std::exception& e) {
        ErrorToFile(QString("HidThread: ") + e.what() + " - [ID:IN_HID]");
    }

    try {
        if (auto message = outgoingMessages.pop()) {
            if (message->isEmpty())
                ErrorToFile("Outgoing msg: empty.");
            else
                WritingToHid(*hidDevice, *message);
        }
    } catch (const std::exception& e) {
        ErrorToFile(QString("HidThread: ") + e.what() + " - [ID:OUT_HID]");
    }
}

void HIDControl::WritingToHid(HidPort& port, const QByteArray& message) {
    for (const Report& r : splitIntoReports(message)) {
        pause(8);
        if (!port.write(r)) {
            ErrorToFile("HidThread: write failed - [ID:OUT_HID]");
            return;
        }
        pause(4);
    }
}

void HIDControl::HidThread() {
    while (!CloseThread) {
        try {
            workerStep();
        } catch (...) {
            ErrorToFile("HidThread: unexpected failure - [ID:FULL_HID]");
        }
    }
}

} // namespace usb
