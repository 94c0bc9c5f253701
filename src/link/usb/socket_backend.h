#pragma once
// A HID backend that reaches a simulated device running as its own process: a Unix-domain
// socket (SOCK_SEQPACKET) carries the 49-byte reports unchanged, one report per packet.
// The device counts as present while the socket is connected; the backend reconnects by itself,
// after reporting a dropped connection as the device gone (as unplugging a real device is seen).
#include "link/usb/hid_backend.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <memory>

namespace usb {

class UnixSocketHidBackend final : public HidBackend {
public:
    explicit UnixSocketHidBackend(QString socketPath);
    ~UnixSocketHidBackend() override;

    bool pollPresence() override;
    std::unique_ptr<HidPort> open() override;

    // Shared with the port: the connection's descriptor, -1 when not connected.
    struct Connection {
        std::atomic<int> fd{-1};
        std::atomic<bool> dropped{false};  // lost since the last presence test
        void drop();
    };

private:
    QString path_;
    std::shared_ptr<Connection> conn_;
    std::chrono::steady_clock::time_point nextAttempt_{};
};

} // namespace usb
