#pragma once
// HIDControl: the USB HID transport. One worker thread owns the device handle (presence, open,
// read with a short time-out, write, close); the UI thread only queues messages and, every 4 ms,
// drains received payloads into lines and reads the cached presence.
//
// Use from page code (UI thread):
//   WriteToHid(line)      queue one text command (ends in "\r"); 1 queued, 0 no device. Logged
//                         to the connection log as " >> Sent:" + the masked text.
//   SendDataToHid(block)  queue a binary block unlogged (firmware packets).
//   StatusChanged(bool)   the device came (true) or went (false); raised again by the retry timer.
//   MsgReceived(line)     one assembled line (up to and including the report that held an LF).
#include "link/usb/hid_backend.h"
#include "link/usb/line_assembler.h"
#include "link/usb/message_queue.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace usb {

class HIDControl : public QObject {
    Q_OBJECT
public:
    enum class Threading {
        Worker, // a worker thread runs the device loop (the program)
        Manual, // the caller runs workerStep() and tick() itself (tests, fuzzing)
    };
    struct Options {
        Threading threading = Threading::Worker;
        int readTimeoutMs = 10;  // the worker never blocks longer than this in a read
        bool startTimers = true; // HIDtimer (4 ms) runs by itself; off: the caller calls tick()
        // Pauses around each written report (8 ms before, 4 ms after) and the 12 ms idle wait.
        // Default: a real sleep with a worker thread, none in manual mode.
        std::function<void(int ms)> sleep;
    };

    static constexpr int kTickMs = 4;
    static constexpr int kRespondMs = 3000;

    explicit HIDControl(std::unique_ptr<HidBackend> backend, QObject* parent = nullptr);
    HIDControl(std::unique_ptr<HidBackend> backend, Options options, QObject* parent = nullptr);
    ~HIDControl() override; // disposal: ends the worker, closes the handle

    bool HidConnected() const { return HidStatus; }

    // Starts or stops the 3000 ms identification retry (no change when already so).
    void RunRespondTimer(bool run);
    bool respondTimerRunning() const { return Respondtimer.isActive(); }
    // The retry tick: raises StatusChanged(HidStatus) again and stops the timer.
    void respondTimerTick();

    int WriteToHid(const QByteArray& bytes);
    bool SendDataToHid(const QByteArray& bytes);

    // A line to the connection log, masked. The log window plugs in through setLogSink.
    void LogEntrie(const QString& text, bool advanced);
    void PrintHidMsg(const QString& text, bool advanced) { LogEntrie(text, advanced); }
    void setLogSink(std::function<void(const QString& text, bool advanced)> sink) { logSink_ = std::move(sink); }

    // The UI tick: presence change -> StatusChanged; received payloads -> line assembly.
    void tick();
    // One pass of the device loop (manual mode; the worker thread runs it in a loop otherwise).
    void workerStep();

    // Received payloads waiting for the UI tick, messages waiting for the worker.
    std::size_t incomingCount() const { return incomingMessages.size(); }
    std::size_t outgoingCount() const { return outgoingMessages.size(); }

signals:
    void StatusChanged(bool present);
    void MsgReceived(const QByteArray& line);

private:
    void PacketReceived(const QByteArray& payload);
    void WritingToHid(HidPort& port, const QByteArray& message);
    void HidThread();
    void pause(int ms);

    std::unique_ptr<HidBackend> backend_;
    Options options_;
    std::unique_ptr<HidPort> hidDevice; // worker thread only
    std::atomic<bool> present_{false};  // written by the worker, read by the UI tick
    std::atomic<int> absences_{0};      // times the worker saw the device go since the last tick
    std::atomic<bool> CloseThread{false};
    bool HidStatus = false;             // UI thread: result of the last presence test
    MessageQueue incomingMessages{65536};
    MessageQueue outgoingMessages{4096};
    LineAssembler ReceivedMsgArray;
    QTimer HIDtimer;
    QTimer Respondtimer;
    std::function<void(const QString&, bool)> logSink_;
    std::thread worker_;
};

} // namespace usb
