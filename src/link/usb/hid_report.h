#pragma once
// The 49-byte HID report that carries the text protocol in both directions:
// [0] report id (always 0), [1] payload length, [2..48] payload (bytes past the length are padding).
#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

namespace usb {

inline constexpr int kReportSize = 49;
inline constexpr int kMaxReceivedPayload = 47; // a received length above this is cut to it
inline constexpr int kMaxSentPayload = 46;     // a sent report carries at most this much
inline constexpr int kMaxMessageBytes = 2047;  // longer outgoing messages are cut to this

using Report = std::array<std::uint8_t, kReportSize>;

// Splits one outgoing message into reports: chunks of 46 bytes, and when the length is a multiple
// of 46 above 46, a final report of length 0. A message longer than 2047 bytes is cut first.
std::vector<Report> splitIntoReports(const QByteArray& message);

// A report holding the given payload (at most 47 bytes are taken).
Report makeReport(const QByteArray& payload);

// The payload of a received report: the length byte bounded to 47. `oversized` tells whether the
// length byte was above 47.
QByteArray reportPayload(const Report& report, bool* oversized = nullptr);

} // namespace usb
