/*
 * Carries diagnostic requests and answers between the windows and two connections: USB, where
 * frames are encrypted, and the remote link, where they are plain. Incoming USB lines are opened
 * with a key made from the device's password and the key table, then pass through
 * ParseDiagnosticMsg to the handOver port; remote answers enter there directly and are checked
 * first. Outgoing requests go through sendRequest, and RequestDiagnosticAssocTree adds the user
 * messages and, over USB, starts timer12. An answer that a window takes stops that timer;
 * otherwise timer12_Tick reports a silent device.
 */
#include "features/diagnostics/diag_transport.h"

#include "core/error_log.h"
#include "link/usb/usb_link.h"
#include "texts/text_tables.h"

namespace diag {

namespace {
constexpr int kTreeTimeoutMs = 3000;
// Any other connection value is treated as the remote link and uses buffer record 1 instead of 0.
constexpr int kUsb = 0;
} // namespace

DiagnosticTransport::DiagnosticTransport(usb::UsbLink& link, usb::TimerFactory& timers, DiagnosticPorts ports)
    : DiagnosticTransport(link, timers, std::move(ports), diagnosticKeyTableFromSite()) {}

DiagnosticTransport::DiagnosticTransport(usb::UsbLink& link, usb::TimerFactory& timers, DiagnosticPorts ports,
                                         std::optional<DiagKeyTable> table)
    : link_(link), ports_(std::move(ports)), table_(table), timer12_(timers.create()) {
    // The callback captures this, so the object must stay at its address while the timer can fire.
    timer12_->onTimeout = [this] { timer12_Tick(); };
}

// Defined here because the header only forward-declares LinkTimer, and unique_ptr needs the
// complete type to delete it.
DiagnosticTransport::~DiagnosticTransport() = default;

// The key is derived anew on each call, so a changed ActivePassword counts from the next line or
// request on.
std::optional<DiagKey> DiagnosticTransport::keyOf(int connection) const {
    if (!table_) return std::nullopt;
    const DevicePageRecord& rec = link_.buffer().records[connection == kUsb ? 0 : 1];
    return CreateEncryptionKey(QString::fromLatin1(fieldText(rec.ActivePassword)), *table_);
}

void DiagnosticTransport::CheckHIDForDiagnosticPackets(const char* line, int length) {
    if (!line || length <= 0) return;
    // The cheap refusals first: most lines are the device's text answers.
    if (length > 2 * kMaxDecodedLine || link_.buffer().records[kUsb].PageDeviceCode == 0) return;
    const std::optional<DiagKey> key = keyOf(kUsb);
    if (!key) return;
    const std::optional<std::vector<std::uint8_t>> frame =
        openUsbLine(std::span(reinterpret_cast<const std::uint8_t*>(line), std::size_t(length)), *key);
    if (frame) ParseDiagnosticMsg(*frame, kUsb);
}

bool DiagnosticTransport::ParseDiagnosticMsg(std::span<const std::uint8_t> frame, int connection) {
    if (connection != kUsb) {
        // Only remote frames are checked here, as USB frames come from openUsbLine. The cut drops
        // whatever follows the CRC, so handOver sees exactly L + 4 bytes.
        if (!IsDiagnosticRequest(frame)) return false;
        frame = frame.first(std::size_t(ParseLen(frame.data())) + 4);
    }
    const std::uint8_t code = link_.buffer().records[connection == kUsb ? 0 : 1].PageDeviceCode;
    const bool taken = ports_.handOver && ports_.handOver(frame, connection, code);
    // An answer no window takes leaves the timer running, so the time-out message can still
    // appear.
    if (taken) timer12_->stop();
    return taken;
}

SendResult DiagnosticTransport::sendRequest(int connection, DiagReqType_e type, std::uint32_t code,
                                            std::span<const RequestArg> args) {
    if (connection != kUsb) {
        if (!remote_.send) {
            ErrorToFile(QStringLiteral("Diagnostic request over the remote link: no remote link"));
            return SendResult::RemoteNotAvailable;
        }
        // Plain over the remote link: the frame and 0x0D.
        std::vector<std::uint8_t> frame = buildRequestFrame(type, code, args);
        frame.push_back(0x0D);
        // Code 0 is the tree request, whatever the type; other codes split into reads (62) and
        // methods (63). Only reads are logged, and only once sent: code 0x1a is logged as 001A.
        const int id = code == 0 ? 61 : type == DiagReqType_e::Read ? 62 : 63;
        if (!remote_.send(id, QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size()))))
            return SendResult::Failed;
        if (id == 62 && remote_.log)
            remote_.log("Diagnostic request. ID: " + QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper(), true);
        return SendResult::Sent;
    }
    const std::optional<DiagKey> key = keyOf(kUsb);
    // The key is tested before the connection, so NoKey is returned even when no device is
    // attached.
    if (!key) return SendResult::NoKey;
    if (!link_.CheckHidConnection()) return SendResult::NotConnected;
    const std::vector<std::uint8_t> sealed = sealUsbFrame(buildRequestFrame(type, code, args), *key);
    if (sealed.empty()) return SendResult::Failed;
    const QByteArray bytes(reinterpret_cast<const char*>(sealed.data()), qsizetype(sealed.size()));
    return link_.WriteToHid(bytes) == 1 ? SendResult::Sent : SendResult::Failed;
}

void DiagnosticTransport::RequestDiagnosticAssocTree(int connection) {
    const DevicePageRecord& rec = link_.buffer().records[connection == kUsb ? 0 : 1];
    auto message = [this](MsgIcon icon, const QString& title, const QString& text) {
        if (ports_.message) ports_.message(icon, title, text);
    };
    if (rec.ConnState != 1) {
        message(MsgIcon::Information, texts::field("information_str"), texts::field("CoNotSetMsg_str"));
        return;
    }
    if (connection != kUsb) {
        if (sendRequest(connection, DiagReqType_e::Read, 0) == SendResult::RemoteNotAvailable)
            message(MsgIcon::Information, texts::field("information_str"), texts::field("notAvailableForGPRS_str"));
        return;
    }
    // Tested before sending because sendRequest answers NoKey for a missing table as well; past
    // this point NoKey is left to mean that the password gave no key.
    if (!table_) {
        ErrorToFile(QStringLiteral("Diagnostics: DiagnosticKeyWords of site.dat missing, not ten hex words or all zero"));
        message(MsgIcon::Error, texts::translate("Error"), texts::field("diagKeyTableMissing_str"));
        return;
    }
    switch (sendRequest(kUsb, DiagReqType_e::Read, 0)) {
    // The wait starts only after a successful write, so a failed send does not also end in the
    // time-out message.
    case SendResult::Sent: timer12_->start(kTreeTimeoutMs); break;
    case SendResult::NoKey:
        message(MsgIcon::Error, texts::translate("Error"), texts::field("diagPinNotDigits_str"));
        break;
    default: break;  // not present: the link has said so
    }
}

void DiagnosticTransport::timer12_Tick() {
    // Stopped before the message port runs, so the request no longer counts as pending while the
    // message is handled.
    timer12_->stop();
    if (ports_.message)
        ports_.message(MsgIcon::Error, texts::translate("Error"),
                       texts::translate("Failed to read/write data to device: Device is not responding."));
}

bool DiagnosticTransport::treeRequestPending() const { return timer12_->isActive(); }

} // namespace diag
