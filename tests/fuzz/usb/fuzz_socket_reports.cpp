// The socket transport's report reader: a peer sends packets of any length (empty, short, longer
// than a report), then may hang up; every read gives a whole report or a clear failure.
#include "link/usb/hid_report.h"
#include "link/usb/line_assembler.h"
#include "link/usb/socket_backend.h"

#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

struct Server {
    QTemporaryDir dir;
    QString path = dir.filePath("s");
    int listener = -1;
    Server() {
        listener = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray p = path.toLocal8Bit();
        std::memcpy(addr.sun_path, p.constData(), std::size_t(p.size()));
        if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(listener, 4) != 0)
            __builtin_trap();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Server server;
    usb::UnixSocketHidBackend backend(server.path);
    if (!backend.pollPresence()) __builtin_trap();
    const int peer = ::accept4(server.listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) __builtin_trap();
    auto port = backend.open();
    if (!port) __builtin_trap();
    // [flags][length, bytes]...: bit 0 of flags hangs up after the packets.
    const bool hangUp = size && (data[0] & 1);
    std::size_t pos = size ? 1 : 0, packets = 0;
    while (pos < size && packets < 64) {
        const std::size_t n = std::min<std::size_t>(data[pos], size - pos - 1);
        ::send(peer, data + pos + 1, n, MSG_NOSIGNAL);
        pos += 1 + n;
        ++packets;
    }
    if (hangUp) ::close(peer);
    usb::LineAssembler assembler;
    for (std::size_t i = 0; i <= packets; ++i) {
        usb::Report r;
        r.fill(0xA5);
        const int got = port->read(r, 0);
        if (got > int(usb::kReportSize) || got < -1) __builtin_trap();
        if (got <= 0) break;
        for (std::size_t b = std::size_t(got); b < usb::kReportSize; ++b)
            if (r[b] != 0) __builtin_trap(); // a short packet is padded, never left with old bytes
        QByteArray line;
        (void)assembler.feed(usb::reportPayload(r), line);
    }
    if (hangUp) {
        usb::Report r{};
        if (port->read(r, 0) != -1 || backend.pollPresence()) __builtin_trap();
    } else {
        ::close(peer);
    }
    return 0;
}
