#include "pages/common/cfg_file.h"

#include "pages/common/layout_engine.h"

#include "core/atomic_file.h"

#include <QFile>

#include <algorithm>
#include <charconv>

QByteArray buildCfgHeader(int deviceCode, int layoutIndex, std::string_view fwText) {
    QByteArray fw;
    for (char c : fwText)
        if (c != '\r' && c != '\n') fw.append(c);
    QByteArray h;
    h += "dev=" + QByteArray::number(deviceCode) + ";\n";
    h += "ver=" + QByteArray::number(layoutIndex) + ";\n";
    h += "verFw=" + fw + ";\n";
    h += "con=";
    return h;
}

namespace {

// The decimal number after `key` in `part`, ignoring surrounding blanks and line ends.
std::optional<int> numberAfter(QByteArrayView part, QByteArrayView key) {
    const auto at = part.indexOf(key);
    if (at < 0) return std::nullopt;
    QByteArrayView v = part.sliced(at + key.size()).trimmed();
    if (v.empty() || v.size() > 9) return std::nullopt;
    int n = 0;
    const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || p != v.data() + v.size()) return std::nullopt;
    return n;
}

} // namespace

CfgContents parseCfgFile(const QByteArray& all) {
    const QByteArray bytes = all.left(qsizetype(kCfgMaxRead));
    CfgContents out;
    if (!(bytes.contains("dev=") && bytes.contains("ver=") && bytes.contains("con="))) {
        out.image = bytes;
        return out;
    }
    out.hasHeader = true;
    // Parts between the first semicolons; the last part runs to the end (the image may hold ';').
    qsizetype starts[4] = {0, -1, -1, -1};
    for (int i = 1; i < 4; ++i) {
        const qsizetype s = bytes.indexOf(';', starts[i - 1]);
        if (s < 0) break;
        starts[i] = s + 1;
    }
    auto part = [&](int i) -> QByteArrayView {
        if (starts[i] < 0) return {};
        const qsizetype end = (i < 3 && starts[i + 1] > 0) ? starts[i + 1] - 1 : bytes.size();
        return QByteArrayView(bytes).sliced(starts[i], end - starts[i]);
    };
    if (part(0).contains("dev=")) out.deviceCode = numberAfter(part(0), "dev=");
    if (part(1).contains("ver=")) out.layoutIndex = numberAfter(part(1), "ver=");
    qsizetype imageAt = -1;
    if (part(2).contains("verFw=") && starts[3] >= 0) {
        const qsizetype fwAt = bytes.indexOf("verFw=", starts[2]);
        out.fwText = bytes.mid(fwAt + 6, starts[3] - 1 - (fwAt + 6));
        const qsizetype con = bytes.indexOf("con=", starts[3]);
        if (con >= 0) imageAt = con + 4;
    } else if (starts[2] >= 0) {
        const qsizetype con = bytes.indexOf("con=", starts[2]);
        if (con >= 0) imageAt = con + 4;
    }
    if (imageAt >= 0) {
        out.image = bytes.mid(imageAt);
        out.imageOffset = imageAt;
    }
    return out;
}

std::optional<int> findCfgLayout(const CfgFamilyRules& rules, const CfgContents& file) {
    const auto image = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(file.image.constData()),
                                                     std::size_t(file.image.size()));
    auto fits = [&](int layout) {
        const auto size = rules.layoutSize(layout);
        return size && hasEndMarker(image, *size, rules.marker);
    };
    if (file.layoutIndex) {
        const int index = *file.layoutIndex;
        if (index < 0 || index >= rules.layoutCount) return std::nullopt;
        for (int layout : rules.layoutsForIndex(index))
            if (fits(layout)) return layout;
        return std::nullopt;
    }
    for (int layout : rules.probeOrder)
        if (fits(layout)) return layout;
    return std::nullopt;
}

std::size_t largestCfgLayout(const CfgFamilyRules& rules) {
    std::size_t largest = 0;
    auto consider = [&](int layout) {
        if (const auto size = rules.layoutSize(layout)) largest = std::max(largest, *size);
    };
    for (int layout : rules.probeOrder) consider(layout);
    for (int index = 0; index < rules.layoutCount; ++index)
        for (int layout : rules.layoutsForIndex(index)) consider(layout);
    return largest;
}

bool cfgFileTooLong(const CfgFamilyRules& rules, const CfgContents& file, qint64 fileSize) {
    return fileSize > file.imageOffset + qint64(largestCfgLayout(rules));
}

bool writeCfgFile(const QString& path, const QByteArray& header, std::span<const std::uint8_t> image,
                  QString* error) {
    QByteArray bytes = header;
    bytes.append(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()));
    return atomic_file::write(path, bytes, error, atomic_file::Mode::OwnerOnly);
}

std::optional<QByteArray> readCfgFile(const QString& path, QString* error, qint64* fileSize) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return std::nullopt;
    }
    QByteArray bytes = f.read(qint64(kCfgMaxRead));
    if (fileSize) *fileSize = std::max(f.size(), qint64(bytes.size()) + (f.atEnd() ? 0 : 1));
    return bytes;
}
