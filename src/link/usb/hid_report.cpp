#include "link/usb/hid_report.h"

#include <algorithm>
#include <cstring>

namespace usb {

Report makeReport(const QByteArray& payload) {
    Report r{};
    const int n = std::min<int>(payload.size(), kMaxReceivedPayload);
    r[1] = static_cast<std::uint8_t>(n);
    if (n > 0) std::memcpy(r.data() + 2, payload.constData(), n);
    return r;
}

std::vector<Report> splitIntoReports(const QByteArray& message) {
    const QByteArray m = message.left(kMaxMessageBytes);
    std::vector<Report> out;
    for (int pos = 0; pos < m.size(); pos += kMaxSentPayload) out.push_back(makeReport(m.mid(pos, kMaxSentPayload)));
    if (m.size() > kMaxSentPayload && m.size() % kMaxSentPayload == 0) out.push_back(Report{});
    return out;
}

QByteArray reportPayload(const Report& report, bool* oversized) {
    int n = report[1];
    if (oversized) *oversized = n > kMaxReceivedPayload;
    n = std::min(n, kMaxReceivedPayload);
    return QByteArray(reinterpret_cast<const char*>(report.data() + 2), n);
}

} // namespace usb
