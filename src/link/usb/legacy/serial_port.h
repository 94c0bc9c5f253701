#pragma once
// The serial port of the legacy models (Kemora, Ubrel): opened with the program-wide settings,
// written without waiting, and read by WaitData: one byte at a time into a 4,096-byte ring until
// the terminator arrives or the tries run out. The wait never blocks the UI thread: bytes are
// taken as they arrive, and a poll every 100 ms that finds nothing counts one try.
#include "link/usb/link_timer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace legacy {

// Program-wide serial settings. `COM_INDEX` (a port number) becomes the port's device path here:
// Linux names serial ports by path (/dev/ttyS0, /dev/ttyUSB0, a pseudo-terminal), not by number.
struct SerialSettings {
    QString portPath = QStringLiteral("/dev/ttyS0"); // the first serial port, as COM1 is
    int BAUD_RATE = 9600;
};

// The 15 rates of the "Setup" dialog.
const QStringList& baudRateChoices();

// The byte stream under the port: QSerialPort in the program, a scripted fake in tests.
class SerialLine {
public:
    virtual ~SerialLine() = default;
    // 8 data bits, no parity, one stop bit, no flow control, DTR and RTS off (a line without
    // modem lines, such as a pseudo-terminal, is accepted). False with the reason.
    virtual bool open(const SerialSettings& settings, QString& error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // At most `max` bytes that have arrived; empty when none.
    virtual QByteArray read(int max) = 0;
    // Queues the bytes; false when the port takes them not.
    virtual bool write(const QByteArray& bytes) = 0;
    // Called when bytes arrive.
    std::function<void()> onReadyRead;
};

// QSerialPort on the calling (UI) thread.
std::unique_ptr<SerialLine> makeQtSerialLine();
// The serial ports of the machine, by device path.
QStringList availableSerialPorts();

class SerialPort {
public:
    static constexpr int kRingSize = 4096;
    static constexpr int kPollMs = 100;
    // WaitData's results.
    static constexpr int kTerminated = 2;
    static constexpr int kTriesOut = 1;

    using WaitDone = std::function<void(int result, const QByteArray& data)>;

    SerialPort(std::unique_ptr<SerialLine> line, usb::TimerFactory& timers, const SerialSettings& settings);
    ~SerialPort();

    // Opens the port of the settings (closing it first when open): 1 opened, 0 failed.
    int com_port();
    void close();
    bool isOpen() const;
    QString lastError() const { return error_; }

    // Writes the bytes of the text (without a NUL); false when the port is closed or refuses.
    bool WriteToWart(const QByteArray& text);

    // Reads until `terminator` (result 2, data holds the bytes stored, the terminator included)
    // or until `tries` polls of 100 ms found nothing (result 1, data holds what came). The
    // position in the ring wraps to 0 at 4,096 bytes. A new wait replaces one that runs (the old
    // one is not called back).
    void WaitData(int tries, char terminator, WaitDone done);
    // The same wait with the caller's byte rule: each arriving byte goes to `take`, which stores
    // it as it needs and returns true when the reading is complete (result 2); result 1 when
    // `tries` polls found nothing.
    void WaitBytes(int tries, std::function<bool(char byte)> take, std::function<void(int result)> done);
    bool waiting() const { return bool(take_); }
    // Ends a running wait without calling it back.
    void cancelWait();
    // Runs `then` after `ms` on the UI thread (the pauses between steps of an exchange); a new
    // pause replaces one pending.
    void pause(int ms, std::function<void()> then);

private:
    void drain();
    void pollTick();
    void finish(int result);
    bool storeInRing(char byte);

    std::unique_ptr<SerialLine> line_;
    const SerialSettings& settings_;
    std::unique_ptr<usb::LinkTimer> poll_;
    std::unique_ptr<usb::LinkTimer> pause_;
    std::function<void()> afterPause_;
    QString error_;
    QByteArray ring_;
    int position_ = 0;
    int triesLeft_ = 0;
    char terminator_ = '\n';
    bool gotByte_ = false;
    std::function<bool(char)> take_;
    std::function<void(int)> done_;
};

} // namespace legacy
