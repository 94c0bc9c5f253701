/*
 * Recognises which of a fixed set of wireless answers a received line carries and takes out the id
 * and fields that the answer needs. classifyRfPacket first looks for markers over the whole line
 * and settles the cases of none and of several before it reads a field; only then does it check
 * the rest by kind. A failed check leaves through malformed, which changes the kind but keeps what
 * was already parsed. An AddError code it delivers is the kind of number enrolmentErrorText turns
 * into box text; the two share no state.
 */
#include "features/wireless/rf_packet.h"

#include "features/wireless/rf_kinds.h"

#include <algorithm>
#include <iterator>

namespace rf {
namespace {

struct Marker {
    const char* text;
    RfPacketKind kind;
};
// "addcustomnode:" answers share the form of "addrfnode:".
constexpr Marker kMarkers[] = {
    {"RFTAMPER:", RfPacketKind::Tamper},      {"RFBRODCAST:", RfPacketKind::Broadcast},
    {"Nodeinfo:", RfPacketKind::NodeInfo},    {"zstatus:", RfPacketKind::ZoneStatus},
    {"RFDATA:", RfPacketKind::RfData},        {"addrfnode:", RfPacketKind::AddOk},
    {"addcustomnode:", RfPacketKind::AddOk},  {"deleterfnode:", RfPacketKind::RemoveOk},
};

QByteArray withoutLineEnd(QByteArray s) {
    while (!s.isEmpty() && (s.endsWith('\n') || s.endsWith('\r') || s.endsWith('\0'))) s.chop(1);
    return s;
}

RfPacket malformed(RfPacket p, const char* what) {
    p.kind = RfPacketKind::Malformed;
    p.error = QStringLiteral("ParseRFpacket: ") + QLatin1String(what) + QStringLiteral(": ") +
              QString::fromLatin1(p.text.left(120));
    return p;
}

} // namespace

RfPacket classifyRfPacket(const QByteArray& rawLine) {
    RfPacket p;
    // The line counts only up to its first NUL, so a marker behind one is not seen.
    const qsizetype nul = rawLine.indexOf('\0');
    // Every marker ends with ':': the markers in the line are those ending at one of its colons,
    // each first seen at its first occurrence (one pass, no copy of a line without any).
    const QByteArrayView text(rawLine.constData(), nul >= 0 ? nul : rawLine.size());
    constexpr std::size_t kCount = std::size(kMarkers);
    qsizetype firstAt[kCount];
    std::fill(std::begin(firstAt), std::end(firstAt), qsizetype(-1));
    for (qsizetype colon = text.indexOf(':'); colon >= 0; colon = text.indexOf(':', colon + 1)) {
        for (std::size_t m = 0; m < kCount; ++m) {
            if (firstAt[m] >= 0) continue;
            const QByteArrayView marker(kMarkers[m].text);
            // Example: in "xxzstatus:" the colon is at 9 and the marker is 8 long, so it starts at
            // 9 + 1 - 8 = 2. A marker longer than the text before the colon gives a negative
            // start, which must not reach sliced().
            const qsizetype start = colon + 1 - marker.size();
            if (start >= 0 && text.sliced(start, marker.size()) == marker) firstAt[m] = start;
        }
    }
    const Marker* found = nullptr;
    qsizetype at = -1;
    int count = 0;
    for (std::size_t m = 0; m < kCount; ++m) {
        if (firstAt[m] < 0) continue;
        // Counts different markers, not occurrences: "zstatus:" twice is still one, while
        // "addrfnode:" with "addcustomnode:" is two although both mean AddOk.
        ++count;
        if (!found) {
            found = &kMarkers[m];
            at = firstAt[m];
        }
    }
    if (!found) return p;
    const QByteArray line = withoutLineEnd(text.toByteArray());
    // `at` was found in `text` and still fits `line`, because only the tail was cut. With several
    // markers it belongs to the first in kMarkers, not to the leftmost.
    p.text = line.mid(at);
    if (count > 1) {
        p.kind = RfPacketKind::Corrupted;
        p.error = QStringLiteral("ParseRFpacket: Corrupted packet: ") + QString::fromLatin1(line.left(200));
        return p;
    }
    p.kind = found->kind;
    const QByteArray body = p.text.mid(qsizetype(qstrlen(found->text)));
    const QList<QByteArray> parts = body.split(':');
    const auto takeId = [&p](const QByteArray& field) {
        const auto id = normalizeRfId(QString::fromLatin1(field.trimmed()));
        if (id) p.id = *id;
        return id.has_value();
    };
    switch (found->kind) {
    case RfPacketKind::Tamper:
        // Text after the eighth byte is ignored; a shorter body is refused.
        if (!takeId(body.left(8)) || body.size() < 8) return malformed(p, "bad tamper id");
        break;
    case RfPacketKind::Broadcast:
    case RfPacketKind::ZoneStatus:
        break;  // their own parsers check the fields
    case RfPacketKind::NodeInfo: {
        if (!takeId(parts.value(0))) return malformed(p, "bad node id");
        // Cut at the first colon instead of using parts[1], so colons inside the payload survive.
        const qsizetype colon = body.indexOf(':');
        p.payload = colon >= 0 ? body.mid(colon + 1) : QByteArray();
        break;
    }
    case RfPacketKind::RfData:
        for (const QByteArray& f : p.text.split(':')) p.fields << QString::fromLatin1(f.trimmed());
        // The marker word is fields[0], so the id is fields[1]. The size is tested first because
        // it guards that index.
        if (p.fields.size() < 3 || !takeId(p.fields[1].toLatin1())) return malformed(p, "short extra data");
        break;
    case RfPacketKind::AddOk:
    case RfPacketKind::RemoveOk: {
        if (!takeId(parts.value(0))) return malformed(p, "bad device id");
        const QByteArray result = parts.value(1).trimmed();
        const bool remove = found->kind == RfPacketKind::RemoveOk;
        // Only the beginning is compared, so text after "ok" does no harm and the kind from the
        // table stands.
        if (result.startsWith("ok")) break;
        if (!result.startsWith("error")) return malformed(p, "no result");
        p.kind = remove ? RfPacketKind::RemoveError : RfPacketKind::AddError;
        if (!remove) {
            bool ok = false;
            const int code = parts.value(2).trimmed().toInt(&ok);
            // "addrfnode:" id ":error:65534" gives 65534. Without a readable code the packet stays
            // an AddError with -1, so it still counts as an answer, and `error` is filled as well.
            p.errorCode = ok ? code : -1;
            if (!ok) p.error = QStringLiteral("ParseRFpacket: no error code: ") + QString::fromLatin1(p.text.left(120));
        }
        break;
    }
    default:
        break;
    }
    return p;
}

QString enrolmentErrorText(int code, bool wirelessPanel, QString (*translate)(const QString&)) {
    const auto t = [translate](const char* s) {
        const QString e = QString::fromLatin1(s);
        return translate ? translate(e) : e;
    };
    // Has to come before the table, which holds 65531 too, with another reason.
    if (code == 65531 && wirelessPanel) return t("Can not use more than 4 wireless keyboards for the same device.");
    static const struct {
        int code;
        const char* reason;
    } kReasons[] = {
        {65530, "No zone/output slots for new wireless device."},
        {65531, "No slots for new wireless device."},
        {65532, "Unknown wireless device. Please contact manufacturer for more information."},
        {65533, "Wireless device auth/config error."},
        {65534, "Specified wireless device is already added."},
        {65535, "Processor is busy. Please try again later."},
    };
    // Sentence and reason are translated separately, each looked up by its whole English text. A
    // code outside the table, such as -1, gets this sentence alone.
    const QString first = t("Installation failed. Please try again.");
    for (const auto& r : kReasons)
        if (r.code == code) return first + QStringLiteral(": ") + t(r.reason);
    return first;
}

} // namespace rf
