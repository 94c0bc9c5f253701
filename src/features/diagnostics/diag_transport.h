#pragma once
// The main window's side of the diagnostic exchange: every USB line is tried as an encrypted
// answer, answers go to the diagnostic windows of their connection, and requests (the tree, reads,
// methods) are built, sealed and sent. The tree request has a 3000 ms answer time-out (timer12).
#include "features/diagnostics/diag_cipher.h"
#include "features/diagnostics/diag_packet.h"

#include "core/msg_icon.h"

#include <QString>

#include <functional>
#include <memory>
#include <span>

namespace usb {
class UsbLink;
class LinkTimer;
class TimerFactory;
} // namespace usb

namespace diag {

struct DiagnosticPorts {
    std::function<void(MsgIcon icon, const QString& title, const QString& text)> message;
    // Gives an answer frame to the windows of (device code, connection), creating one for a
    // Talvane when none exists; true when a window took it.
    std::function<bool(std::span<const std::uint8_t> frame, int connection, std::uint8_t deviceCode)> handOver;
};

// The remote link's side: a plain frame ended by 0x0D sent as remote request 61 (tree), 62 (read)
// or 63 (method), true when the link took it; and the remote log.
struct DiagnosticRemotePorts {
    std::function<bool(int requestId, const QByteArray& bytes)> send;
    std::function<void(const QString& text, bool advanced)> log;
};

enum class SendResult { Sent, Failed, NotConnected, NoKey, RemoteNotAvailable };

class DiagnosticTransport {
public:
    // The key table is read once from the installation's site values.
    DiagnosticTransport(usb::UsbLink& link, usb::TimerFactory& timers, DiagnosticPorts ports);
    DiagnosticTransport(usb::UsbLink& link, usb::TimerFactory& timers, DiagnosticPorts ports,
                        std::optional<DiagKeyTable> table);
    ~DiagnosticTransport();
    void setRemotePorts(DiagnosticRemotePorts ports) { remote_ = std::move(ports); }

    // Every received USB line (its text and length minus one, as the link hands it over).
    void CheckHIDForDiagnosticPackets(const char* line, int length);
    // Hands an answer to the windows of that connection; stops timer12 when one took it. A remote
    // answer is checked here (length and CRC) and cut to its frame.
    bool ParseDiagnosticMsg(std::span<const std::uint8_t> frame, int connection);

    // The tree request of the shown page's connection; the not-connected message when it is not.
    void RequestDiagnosticAssocTree(int connection);
    // Builds and sends one request on a connection.
    SendResult sendRequest(int connection, DiagReqType_e type, std::uint32_t code,
                           std::span<const RequestArg> args = {});

    void timer12_Tick();
    bool treeRequestPending() const;

    // Read by a window when the tree arrives: 1 opened from the menu, 0 reloaded.
    int FlOpenDiagWindow = 0;

private:
    std::optional<DiagKey> keyOf(int connection) const;

    usb::UsbLink& link_;
    DiagnosticPorts ports_;
    DiagnosticRemotePorts remote_;
    std::optional<DiagKeyTable> table_;
    std::unique_ptr<usb::LinkTimer> timer12_;
};

} // namespace diag
