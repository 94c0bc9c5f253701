/*
 * Carries reports between one socket client and the simulated device in a blocking loop. run()
 * accepts clients and takes the socket away while the device is absent; serveClient() then passes
 * reports both ways until either side goes. The stop and serving flags are atomic, so another
 * thread may set the one and read the other while run() is busy.
 */
#include "devsim/report_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <chrono>
#include <cstring>
#include <thread>

namespace devsim {

ReportServer::ReportServer(SimHidBackend& backend, QString socketPath)
    : backend_(backend), path_(std::move(socketPath)) {}

ReportServer::~ReportServer() {
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(path_.toLocal8Bit().constData());
    }
}

bool ReportServer::listen() {
    const QByteArray p = path_.toLocal8Bit();
    sockaddr_un addr{};
    // An equal length is refused too, which leaves room for the zero byte that ends the path.
    if (p.isEmpty() || p.size() >= int(sizeof(addr.sun_path))) {
        std::fprintf(stderr, "tarvik-devsim: socket path is empty or too long\n");
        return false;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, p.constData(), p.size());
    listenFd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return false;
    ::unlink(p.constData());
    // Binding fails on an existing path, so the file of an earlier run has to be removed first.
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(listenFd_, 1) != 0) {
        std::perror("tarvik-devsim: bind");
        return false;
    }
    return true;
}

void ReportServer::run() {
    while (!stop_) {
        // A restarting device is absent: nobody may connect until it is back.
        if (backend_.away()) {
            if (listenFd_ >= 0) {
                ::close(listenFd_);
                listenFd_ = -1;
                ::unlink(path_.toLocal8Bit().constData());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (listenFd_ < 0 && !listen()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        pollfd p{listenFd_, POLLIN, 0};
        // The wait is limited so that a stop request or a device going away is noticed within
        // about 100 ms even if nobody connects.
        if (::poll(&p, 1, 100) <= 0) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // The previous session may have ended with an unplug, so the device is plugged in again
        // before serveClient() opens it.
        backend_.plug();
        serveClient(fd);
        // Cleared here and not in serveClient(), which has several ways out.
        serving_ = false;
        ::close(fd);
    }
}

void ReportServer::serveClient(int fd) {
    auto port = backend_.open();
    if (!port) return;
    serving_ = true;
    while (!stop_) {
        pollfd p{fd, POLLIN, 0};
        // The wait is kept to 1 ms because the device's own answers do not wake this poll; they
        // are fetched by the read below on each round.
        const int r = ::poll(&p, 1, 1);
        if (r < 0) return;
        if (r > 0) {
            usb::Report in{};
            const ssize_t n = ::recv(fd, in.data(), in.size(), 0);
            if (n <= 0) return; // the client went away
            port->write(in);
        }
        usb::Report out{};
        const int got = port->read(out, 0);
        if (got < 0) return; // the simulated device was unplugged: the client sees it go
        // Without MSG_NOSIGNAL, sending to a client that has gone would raise SIGPIPE and end the
        // process.
        if (got > 0 && ::send(fd, out.data(), out.size(), MSG_NOSIGNAL) != ssize_t(out.size())) return;
    }
}

} // namespace devsim
