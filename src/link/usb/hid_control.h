#pragma once
// HIDControl: the USB HID transport. One worker thread owns the device handle (presence, open,
// read with a short time-out, write, close); the UI thread only queues messages and drains
// received payloads into lines. The worker wakes the UI side (a queued call) as soon as it has
// queued a payload that ends a line (or a batch of payloads) or seen the presence change, so
// nothing polls while the link is quiet and a line is delivered when its last report is in.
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
#include <cstdint>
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
        // The drain runs by itself (woken by the worker); off: the caller calls tick().
        bool startTimers = true;
        // Pauses around each written report (8 ms before, 4 ms after) and the 12 ms idle wait.
        // Default: a real sleep with a worker thread, none in manual mode.
        std::function<void(int ms)> sleep;
    };

    static constexpr int kRespondMs = 3000;
    // Payloads without a line end that wake the UI side all the same.
    static constexpr std::size_t kWakeBatch = 32;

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

    // A line to the connection log, masked. The log plugs in through setLogSink: `sink` takes the
    // masked line; `wants(advanced)` says whether the log keeps a line of that kind right now, so
    // nothing is formatted, masked or time-stamped for a log that would drop it (no `wants`:
    // every line is kept).
    void LogEntrie(const QString& text, bool advanced);
    void PrintHidMsg(const QString& text, bool advanced) { LogEntrie(text, advanced); }
    void setLogSink(std::function<void(const QString& text, bool advanced)> sink,
                    std::function<bool(bool advanced)> wants = {}) {
        logSink_ = std::move(sink);
        logWants_ = std::move(wants);
    }
    bool logWanted(bool advanced) const { return logSink_ && (!logWants_ || logWants_(advanced)); }

    // The UI drain: presence change -> StatusChanged; received payloads -> line assembly, in
    // the order the worker queued them.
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
    void setStatus(bool present);
    void WritingToHid(HidPort& port, const QByteArray& message);
    void HidThread();
    void pause(int ms);
    void wakeUi(); // worker: asks for one drain on the UI thread (coalesced)

    std::unique_ptr<HidBackend> backend_;
    Options options_;
    std::unique_ptr<HidPort> hidDevice; // worker thread only
    // Written by the worker, read by the UI drain: (number of presence changes << 1) | present,
    // so a device that went away and came back between two drains is still seen to go.
    std::atomic<std::uint32_t> presence_{0};
    std::uint32_t workerPresence_ = 0;  // worker: the value last stored
    std::uint32_t seenPresence_ = 0;    // UI thread: the value last handled
    std::atomic<bool> CloseThread{false};
    std::atomic<bool> wakePending_{false}; // a drain is queued and has not started yet
    bool HidStatus = false;             // UI thread: result of the last presence test
    MessageQueue incomingMessages{65536};
    MessageQueue outgoingMessages{4096};
    LineAssembler ReceivedMsgArray;
    QTimer Respondtimer;
    std::function<void(const QString&, bool)> logSink_;
    std::function<bool(bool)> logWants_;
    std::thread worker_;
};

} // namespace usb
