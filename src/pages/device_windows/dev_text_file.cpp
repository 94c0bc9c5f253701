/*
 * Writes and reads a device window's settings as lines of text and explains a refused file to the
 * user. Loading classifies the file by its first line, and the resulting status is what
 * reportDevFileStatus turns into a message. The layout index is looked up separately by
 * devFileVersionId, so a status of Ok says nothing about the version.
 */
#include "pages/device_windows/dev_text_file.h"

#include "core/atomic_file.h"
#include "core/error_log.h"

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
    // The status is still Unreadable here, the default of DevFileContent.
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QByteArray bytes = f.read(kMaxDevFileBytes);
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        out.lines << QString::fromUtf8(line);
    }
    // The text after the last line end is no line.
    if (!out.lines.isEmpty() && out.lines.back().isEmpty()) out.lines.removeLast();
    // An empty file splits into one empty line, which was removed above. A file of one bare line
    // end keeps an empty line and becomes NotDeviceFile instead.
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
    // ok is tested too because toInt gives 0 for text that is no number, which would otherwise
    // pass for device code 0.
    out.status = ok && code == deviceCode ? DevFileStatus::Ok : DevFileStatus::OtherDevice;
    return out;
}

std::optional<int> devFileVersionId(const QStringList& lines) {
    for (const QString& l : lines)
        if (l.startsWith(QLatin1String("VertionId:"))) {
            bool ok = false;
            const int v = l.mid(10).trimmed().toInt(&ok);
            // A line whose number cannot be read is passed over, and the search goes on to a later
            // one.
            if (ok) return v;
        }
    return std::nullopt;
}

bool reportDevFileStatus(DevFileStatus status, const QString& path, const std::function<void(const QString&)>& error,
                         const std::function<QString(const char*)>& tr, const char* emptyText) {
    // Without a translator the English text is shown as it is.
    const auto t = [&tr](const char* english) { return tr ? tr(english) : QString::fromUtf8(english); };
    const auto show = [&error](const QString& text) {
        if (error) error(text);
    };
    // Each line of a two-line message is a text of its own, as a language file holds one per line.
    const QString reloadHint = t("Please reload or choose appropriate device page on Tarvik.");
    switch (status) {
    case DevFileStatus::Unreadable:
        ErrorToFile(QStringLiteral("LoadDevConfigFromFile: can not read ") + path);
        show(t("Config Load from File has not finished successfully."));
        return false;
    case DevFileStatus::Empty: show(t(emptyText)); return false;
    case DevFileStatus::NotDeviceFile:
        show(t("Config File is corrupted or not suitable with specified device.") + '\n' + reloadHint);
        return false;
    case DevFileStatus::OtherDevice:
        show(t("Config File is not suitable with specified device.") + '\n' + reloadHint);
        return false;
    case DevFileStatus::Ok: break;
    }
    return true;
}
