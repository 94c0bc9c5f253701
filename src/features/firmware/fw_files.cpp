/*
 * Turns the texts of a firmware folder into checked values and a firmware file into wire packets.
 * File names pass isSafeFirmwareName before ParseVersionString reads their numbers, and
 * chooseCandidate compares those with the device's to pick a file. parseManifest gives the
 * expected size and hash that manifestEntryFor looks up by name. The functions keep no state
 * between calls and report unusable input as an empty result.
 */
#include "features/firmware/fw_files.h"

#include "core/helpers/packet_escape.h"

#include <QRegularExpression>

#include <tuple>

namespace fw {

namespace {

// A whole number of one to nine digits.
std::optional<int> wholeNumber(const QString& s) {
    // Nine digits give at most 999999999, which fits an int, so the sum below cannot overflow.
    if (s.isEmpty() || s.size() > 9) return std::nullopt;
    int v = 0;
    for (QChar c : s) {
        if (c < u'0' || c > u'9') return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

// The ordering key compares major first, then middle, then minor. The language is left out, as it
// does not make a version newer. The tuple holds references into v, so v must outlive the
// comparison.
auto key(const FwVersionNumbers& v) { return std::tie(v.major, v.middle, v.minor); }

} // namespace

std::optional<FwVersionNumbers> ParseVersionString(const QString& text) {
    QString t = text;
    t.remove(QStringLiteral(".bin"));
    if (!t.contains(u'.')) return std::nullopt;
    const QStringList parts = t.split(u'.');
    if (parts.size() < 4) return std::nullopt;
    const auto major = wholeNumber(parts[0]);
    const auto middle = wholeNumber(parts[1]);
    const auto minor = wholeNumber(parts[2].left(2));
    const auto lang = wholeNumber(parts[3].left(2));
    if (!major || !middle || !minor || !lang) return std::nullopt;
    return FwVersionNumbers{*major, *middle, *minor, *lang};
}

// Such a name is later appended to a server path. With no slash allowed, it cannot lead to another
// folder.
bool isSafeFirmwareName(const QString& name) {
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9._-]+\\.bin$"));
    return safe.match(name).hasMatch();
}

std::optional<FwVersionNumbers> versionOfFileName(const QString& name) {
    if (!isSafeFirmwareName(name)) return std::nullopt;
    // Both markers are two characters long, so at + 2 is the first digit in either case:
    // "A_V2.05.03.01.bin" leaves "2.05.03.01.bin".
    qsizetype at = name.indexOf(QStringLiteral("_V"));
    if (at < 0) at = name.indexOf(QStringLiteral(".V"));
    if (at < 0) return std::nullopt;
    return ParseVersionString(name.mid(at + 2));
}

// For a device at 2.05.03, a listed 2.05.04 sets newer alone, while 2.06.00 sets
// configNewStructure as well. When the best file is not newer, its name and version are still
// filled in, so callers must look at newer first.
ListingChoice chooseCandidate(const QStringList& names, const FwVersionNumbers& device) {
    ListingChoice c;
    bool found = false;
    for (const QString& raw : names) {
        const QString name = raw.trimmed();
        if (name == QStringLiteral("updates.txt")) c.hasUpdatesFile = true;
        const auto v = versionOfFileName(name);
        if (!v || v->lang != device.lang) continue;
        // Equal versions keep the first name, so one listing always gives one choice.
        if (!found || key(*v) > key(c.version)) {
            found = true;
            c.fileName = name;
            c.version = *v;
        }
    }
    if (!found) return c;
    c.newer = key(c.version) > key(device);
    c.configNewStructure = c.newer && std::tie(c.version.major, c.version.middle) >
                                          std::tie(device.major, device.middle);
    return c;
}

// Every number but the major is padded to two digits. The text is searched for literally in
// "updates.txt", so the padding has to match.
QString updatesLineFor(const FwVersionNumbers& d) {
    return QStringLiteral(".V%1.%2.%3.%4.bin")
        .arg(d.major)
        .arg(d.middle, 2, 10, QChar(u'0'))
        .arg(d.minor, 2, 10, QChar(u'0'))
        .arg(d.lang, 2, 10, QChar(u'0'));
}

// One bad line refuses everything, yet an empty text is valid and gives an empty list. Blank lines
// are skipped but counted, so the number in an error matches the line in the file.
std::optional<QList<ManifestEntry>> parseManifest(const QByteArray& text, QString* error) {
    static const QRegularExpression hex64(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    QList<ManifestEntry> entries;
    int lineNo = 0;
    for (const QByteArray& raw : text.split('\n')) {
        ++lineNo;
        const QByteArray line = raw.trimmed();
        if (line.isEmpty()) continue;
        const QList<QByteArray> f = line.simplified().split(' ');
        const auto fail = [&](const char* what) {
            if (error) *error = QStringLiteral("manifest line %1: %2").arg(lineNo).arg(QLatin1String(what));
            return std::nullopt;
        };
        if (f.size() != 3) return fail("not name, size and SHA-256");
        const QString name = QString::fromLatin1(f[0]);
        if (!isSafeFirmwareName(name)) return fail("file name refused");
        bool ok = false;
        const qint64 size = f[1].toLongLong(&ok);
        // toLongLong accepts a leading sign, so signs are refused separately.
        if (!ok || size < 0 || f[1].startsWith('+') || f[1].startsWith('-')) return fail("size is not a number");
        if (!hex64.match(QString::fromLatin1(f[2])).hasMatch()) return fail("SHA-256 is not 64 hex digits");
        entries.append({name, size, QByteArray::fromHex(f[2])});
    }
    return entries;
}

// If a name is listed twice, the first entry counts.
std::optional<ManifestEntry> manifestEntryFor(const QList<ManifestEntry>& entries, const QString& name) {
    for (const ManifestEntry& e : entries)
        if (e.name == name) return e;
    return std::nullopt;
}

// A file of 300 bytes gives three packets with 128, 128 and 44 data bytes. Number and length go
// low byte first, so the third starts, before escaping, with 00 02 00 2C 00. The size limit keeps
// the last number at 65535; one packet more would wrap to 0.
std::vector<QByteArray> buildFwPackets(const QByteArray& file) {
    std::vector<QByteArray> packets;
    if (file.isEmpty() || file.size() > kMaxFirmwareBytes) return packets;
    const qsizetype count = (file.size() + kPacketDataBytes - 1) / kPacketDataBytes;
    packets.reserve(std::size_t(count));
    std::vector<std::uint8_t> raw;
    for (qsizetype n = 0; n < count; ++n) {
        const qsizetype len = std::min<qsizetype>(kPacketDataBytes, file.size() - n * kPacketDataBytes);
        raw.assign({0x00, std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(len), std::uint8_t(len >> 8)});
        const auto* data = reinterpret_cast<const std::uint8_t*>(file.constData()) + n * kPacketDataBytes;
        raw.insert(raw.end(), data, data + len);
        const std::vector<std::uint8_t> escaped = encodeDataPacketMessage(raw);
        QByteArray wire(reinterpret_cast<const char*>(escaped.data()), qsizetype(escaped.size()));
        // The start byte replaces the leading 0x00 after the escaping, and the closing CR is also
        // added afterwards, so both go out unescaped.
        wire[0] = char(0xAA);
        wire.append('\r');
        packets.push_back(std::move(wire));
    }
    return packets;
}

} // namespace fw
