#include "link/usb/socket_backend.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace usb {
namespace {

constexpr auto kRetryInterval = std::chrono::milliseconds(500);

class SocketPort final : public HidPort {
public:
    explicit SocketPort(std::shared_ptr<UnixSocketHidBackend::Connection> c) : c_(std::move(c)) {}

    int read(Report& report, int timeoutMs) override {
        const int fd = c_->fd;
        if (fd < 0) return -1;
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, timeoutMs);
        if (r == 0) return 0;
        if (r < 0) return errno == EINTR ? 0 : -1;
        const ssize_t n = ::recv(fd, report.data(), report.size(), 0);
        if (n <= 0) {
            c_->drop();
            return -1;
        }
        if (n < kReportSize) std::memset(report.data() + n, 0, kReportSize - n);
        return int(n);
    }
    bool write(const Report& report) override {
        const int fd = c_->fd;
        if (fd < 0) return false;
        if (::send(fd, report.data(), report.size(), MSG_NOSIGNAL) != ssize_t(report.size())) {
            c_->drop();
            return false;
        }
        return true;
    }

private:
    std::shared_ptr<UnixSocketHidBackend::Connection> c_;
};

} // namespace

void UnixSocketHidBackend::Connection::drop() {
    const int old = fd.exchange(-1);
    if (old >= 0) {
        ::close(old);
        dropped = true;
    }
}

UnixSocketHidBackend::UnixSocketHidBackend(QString socketPath)
    : path_(std::move(socketPath)), conn_(std::make_shared<Connection>()) {}

UnixSocketHidBackend::~UnixSocketHidBackend() { conn_->drop(); }

bool UnixSocketHidBackend::pollPresence() {
    if (conn_->fd >= 0) return true;
    const auto now = std::chrono::steady_clock::now();
    // A connection that just dropped is the device going away: absent until the next attempt.
    if (conn_->dropped.exchange(false)) nextAttempt_ = now + kRetryInterval;
    if (now < nextAttempt_) return false;
    nextAttempt_ = now + kRetryInterval;
    const QByteArray p = path_.toLocal8Bit();
    sockaddr_un addr{};
    if (p.size() >= int(sizeof(addr.sun_path))) return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, p.constData(), p.size());
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return false;
    }
    conn_->fd = fd;
    return true;
}

std::unique_ptr<HidPort> UnixSocketHidBackend::open() {
    if (conn_->fd < 0) return nullptr;
    return std::make_unique<SocketPort>(conn_);
}

} // namespace usb
