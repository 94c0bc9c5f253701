#pragma once
// The remote link's frame: 0x7F 0x00 <type> <escaped payload> 0x7F. Payload bytes 0x7F and 0x7A
// travel as 0x7A 0x5E and 0x7A 0x59; no 0x7F occurs between the markers. A TCP stream carries
// frames back to back, split or merged at any byte: StreamDeframer cuts them out again.
#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace ConnectionManagement {

// Frame types sent by the tool.
enum class SentFrame : std::uint8_t { Ping = 0, ConnectRequest = 1, Data = 2 };
// Frame types received from the far side.
enum class ReceivedFrame : std::uint8_t {
    Ping = 0,
    DeviceConnected = 1,
    Data = 2,
    PasswordRequest = 3,
    Notice = 4,
    ImeiAnnouncement = 5,
    Locked = 6,
};

inline constexpr std::uint8_t kFrameMarker = 0x7F;
inline constexpr std::uint8_t kEscape = 0x7A;
// The bare connect request of the Ethernet module (not a frame, never escaped).
inline const QByteArray kModuleConnectRequest = QByteArray::fromHex("7f7f7d");
// The longest frame the reader accepts: a 1,040-byte payload with every byte escaped, plus the
// two markers, the 0x00 and the type.
inline constexpr int kMaxFrameBytes = 2084;

QByteArray escapePayload(const QByteArray& plain);

// EncodePacketToServer: the frame of type `type` around `payload`; empty when there is no payload.
QByteArray EncodePacketToServer(std::uint8_t type, const QByteArray& payload);

enum class FrameFault { None, Markers, InnerMarker, TrailingEscape, TooShort };
// The log line of a dropped frame.
QString frameFaultText(FrameFault fault);

struct Unframed {
    QByteArray body;  // unescaped, starting with the 0x00 and the type byte
    FrameFault fault = FrameFault::None;
    bool ok() const { return fault == FrameFault::None; }
    std::uint8_t type() const { return std::uint8_t(body.at(1)); }
    // What follows the type byte.
    QByteArray payload() const { return body.mid(2); }
};
// DecodePacketFromServer: checks the markers, drops them, refuses an inner 0x7F and a last
// payload byte 0x7A with nothing after it, and unescapes. A valid result holds at least 2 bytes.
Unframed DecodePacketFromServer(const QByteArray& frame);

// Cuts frames out of a byte stream. A frame starts at 0x7F 0x00 and ends at the next 0x7F; bytes
// before a start are skipped. A run longer than kMaxFrameBytes is dropped, and the reader looks
// for the next 0x7F 0x00.
class StreamDeframer {
public:
    struct Result {
        QList<QByteArray> frames;
        int oversizeDropped = 0;
        int skippedBytes = 0;
    };
    Result push(const char* data, qsizetype size);
    Result push(const QByteArray& data) { return push(data.constData(), data.size()); }
    void reset();
    qsizetype pending() const { return buf_.size(); }

private:
    enum class State { Seek, SawMarker, InFrame };
    State state_ = State::Seek;
    QByteArray buf_;
};

} // namespace ConnectionManagement
