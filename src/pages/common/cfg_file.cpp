#include "pages/common/cfg_file.h"

#include "pages/common/layout_engine.h"

#include <QFile>
#include <QSaveFile>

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
    if (imageAt >= 0) out.image = bytes.mid(imageAt);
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

bool writeCfgFile(const QString& path, const QByteArray& header, std::span<const std::uint8_t> image,
                  QString* error) {
    QSaveFile f(path);
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const bool ok = f.write(header) == header.size() &&
                    f.write(reinterpret_cast<const char*>(image.data()), qint64(image.size())) == qint64(image.size()) &&
                    f.flush(); // commit() does not report a flush that stopped half-way
    if (!ok) {
        if (error) *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    // The rename keeps the temporary file's mode; make sure of it for a replaced file too.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

std::optional<QByteArray> readCfgFile(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return std::nullopt;
    }
    return f.read(qint64(kCfgMaxRead));
}
