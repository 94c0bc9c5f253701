#pragma once
// The serial line with a simulated device on its other end: what the tool writes reaches the
// device at once, its answers wait for the tool's reads.
#include "devsim/sim_device.h"
#include "link/usb/legacy/serial_port.h"

namespace supporttest {

class SimLine final : public legacy::SerialLine {
public:
    explicit SimLine(devsim::SimDevice& d) : device_(d) {}
    bool open(const legacy::SerialSettings&, QString& error) override {
        if (refuseOpen) error = QStringLiteral("Permission denied");
        open_ = !refuseOpen;
        return open_;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    QByteArray read(int max) override {
        while (auto a = device_.takeAnswer(0)) pending_ += *a;
        const QByteArray b = pending_.left(max);
        pending_.remove(0, b.size());
        return b;
    }
    bool write(const QByteArray& bytes) override {
        if (!open_) return false;
        written += bytes;
        device_.receive(bytes);
        return true;
    }
    bool refuseOpen = false;
    QByteArray written;  // every byte the tool sent

private:
    devsim::SimDevice& device_;
    QByteArray pending_;
    bool open_ = false;
};

} // namespace supporttest
