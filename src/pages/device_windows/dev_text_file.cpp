#include "pages/device_windows/dev_text_file.h"

#include "core/atomic_file.h"

#include <QFile>

bool SaveDevConfigFile(const QString& path, int deviceCode, int layoutIndex, const QStringList& lines,
                       QString* error) {
    QByteArray bytes;
    bytes += "DeviceId:" + QByteArray::number(deviceCode) + "\n";
    bytes += "VertionId:" + QByteArray::number(layoutIndex) + "\n";
    for (const QString& line : lines) bytes += line.toUtf8() + "\n";
    return atomic_file::write(path, bytes, error, atomic_file::Mode::OwnerOnly);
}

DevFileContent LoadDevConfigFile(const QString& path, int deviceCode) {
    DevFileContent out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QByteArray bytes = f.read(kMaxDevFileBytes);
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        out.lines << QString::fromUtf8(line);
    }
    // The text after the last line end is no line.
    if (!out.lines.isEmpty() && out.lines.back().isEmpty()) out.lines.removeLast();
    if (out.lines.isEmpty()) {
        out.status = DevFileStatus::Empty;
        return out;
    }
    const QString& first = out.lines.front();
    if (!first.startsWith(QLatin1String("DeviceId:"))) {
        out.status = DevFileStatus::NotDeviceFile;
        return out;
    }
    bool ok = false;
    const int code = first.mid(9).trimmed().toInt(&ok);
    out.status = ok && code == deviceCode ? DevFileStatus::Ok : DevFileStatus::OtherDevice;
    return out;
}

std::optional<int> devFileVersionId(const QStringList& lines) {
    for (const QString& l : lines)
        if (l.startsWith(QLatin1String("VertionId:"))) {
            bool ok = false;
            const int v = l.mid(10).trimmed().toInt(&ok);
            if (ok) return v;
        }
    return std::nullopt;
}
