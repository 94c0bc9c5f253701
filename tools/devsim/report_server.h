#pragma once
// Serves a SimHidBackend over a Unix-domain socket (SOCK_SEQPACKET, one 49-byte report per
// packet), one client at a time, for UnixSocketHidBackend in another process.
#include "devsim/sim_hid_backend.h"

#include <QString>

#include <atomic>

namespace devsim {

class ReportServer {
public:
    ReportServer(SimHidBackend& backend, QString socketPath);
    ~ReportServer();

    // Binds the socket (an old socket file is replaced). False on failure (logged to stderr).
    bool listen();
    // Serves clients until stop() is called.
    void run();
    void stop() { stop_ = true; }
    // True while a client is being served (accepted and the simulated device opened for it).
    bool serving() const { return serving_; }

private:
    void serveClient(int fd);

    SimHidBackend& backend_;
    QString path_;
    int listenFd_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<bool> serving_{false};
};

} // namespace devsim
