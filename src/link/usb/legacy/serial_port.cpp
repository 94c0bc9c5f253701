#include "link/usb/legacy/serial_port.h"

#include <QSerialPort>
#include <QSerialPortInfo>

namespace legacy {

const QStringList& baudRateChoices() {
    static const QStringList kRates = {"110",   "300",   "600",   "1200",  "2400",   "4800",   "9600",  "14400",
                                       "19200", "38400", "56000", "57600", "115200", "128000", "256000"};
    return kRates;
}

namespace {

class QtSerialLine final : public SerialLine {
public:
    QtSerialLine() {
        QObject::connect(&port_, &QSerialPort::readyRead, [this] {
            if (onReadyRead) onReadyRead();
        });
    }
    bool open(const SerialSettings& s, QString& error) override {
        if (port_.isOpen()) port_.close();
        port_.setPortName(s.portPath);
        if (!port_.open(QIODevice::ReadWrite)) {
            error = port_.errorString();
            return false;
        }
        const bool set = port_.setBaudRate(s.BAUD_RATE) && port_.setDataBits(QSerialPort::Data8) &&
                         port_.setParity(QSerialPort::NoParity) && port_.setStopBits(QSerialPort::OneStop) &&
                         port_.setFlowControl(QSerialPort::NoFlowControl);
        if (!set) {
            error = port_.errorString();
            port_.close();
            return false;
        }
        // Lines without modem control (a pseudo-terminal, some adapters) refuse these: not fatal.
        port_.setDataTerminalReady(false);
        port_.setRequestToSend(false);
        port_.clearError();
        return true;
    }
    void close() override {
        if (port_.isOpen()) port_.close();
    }
    bool isOpen() const override { return port_.isOpen(); }
    QByteArray read(int max) override { return port_.isOpen() ? port_.read(max) : QByteArray(); }
    bool write(const QByteArray& bytes) override {
        return port_.isOpen() && port_.write(bytes) == bytes.size();
    }

private:
    QSerialPort port_;
};

} // namespace

std::unique_ptr<SerialLine> makeQtSerialLine() { return std::make_unique<QtSerialLine>(); }

QStringList availableSerialPorts() {
    QStringList out;
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts()) out << p.systemLocation();
    return out;
}

SerialPort::SerialPort(std::unique_ptr<SerialLine> line, usb::TimerFactory& timers, const SerialSettings& settings)
    : line_(std::move(line)), settings_(settings), poll_(timers.create()), pause_(timers.create()),
      ring_(kRingSize, '\0') {
    poll_->onTimeout = [this] { pollTick(); };
    pause_->onTimeout = [this] {
        auto then = std::move(afterPause_);
        afterPause_ = nullptr;
        if (then) then();
    };
    line_->onReadyRead = [this] {
        if (take_) drain();
    };
}

SerialPort::~SerialPort() {
    line_->onReadyRead = nullptr;
    line_->close();
}

int SerialPort::com_port() {
    cancelWait();
    error_.clear();
    line_->close();
    return line_->open(settings_, error_) ? 1 : 0;
}

void SerialPort::close() {
    cancelWait();
    line_->close();
}

bool SerialPort::isOpen() const { return line_->isOpen(); }

bool SerialPort::WriteToWart(const QByteArray& text) {
    const int nul = text.indexOf('\0');
    return line_->isOpen() && line_->write(nul < 0 ? text : text.left(nul));
}

void SerialPort::WaitData(int tries, char terminator, WaitDone done) {
    position_ = 0;
    terminator_ = terminator;
    WaitBytes(
        tries, [this](char byte) { return storeInRing(byte); },
        [this, done = std::move(done)](int result) {
            if (done) done(result, ring_.left(position_));
        });
}

bool SerialPort::storeInRing(char byte) {
    ring_[position_] = byte;
    position_ = (position_ + 1) % kRingSize;
    return byte == terminator_;
}

void SerialPort::WaitBytes(int tries, std::function<bool(char)> take, std::function<void(int)> done) {
    poll_->stop();
    triesLeft_ = tries;
    take_ = std::move(take);
    done_ = std::move(done);
    gotByte_ = false;
    drain();
    if (take_ && !poll_->isActive()) poll_->start(kPollMs);
}

void SerialPort::cancelWait() {
    poll_->stop();
    take_ = nullptr;
    done_ = nullptr;
}

void SerialPort::pause(int ms, std::function<void()> then) {
    afterPause_ = std::move(then);
    pause_->start(ms);
}

void SerialPort::drain() {
    // One byte at a time, so the bytes after the end of this reading stay for the next wait.
    while (take_) {
        const QByteArray b = line_->read(1);
        if (b.isEmpty()) return;
        gotByte_ = true;
        if (take_(b[0])) return finish(kTerminated);
    }
}

void SerialPort::pollTick() {
    if (!take_) return;
    drain();
    if (!take_) return;
    if (!gotByte_ && --triesLeft_ <= 0) return finish(kTriesOut);
    gotByte_ = false;
    poll_->start(kPollMs);
}

void SerialPort::finish(int result) {
    poll_->stop();
    auto done = std::move(done_);
    take_ = nullptr;
    done_ = nullptr;
    if (done) done(result);
}

} // namespace legacy
