#include "core/services/event_log/log_file.h"

#include "core/atomic_file.h"

QString logSaveFilter(LogFileKind kind) {
    return kind == LogFileKind::Image ? QStringLiteral("Image Files (*.jpg)|*.jpg|All Files (*.*)|*.*")
                                      : QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
}

QString withOwnExtension(const QString& path, LogFileKind kind) {
    const QString ext = kind == LogFileKind::Image ? QStringLiteral(".jpg") : QStringLiteral(".txt");
    if (path.endsWith(ext, Qt::CaseInsensitive)) return path;
    return path + ext;
}

QByteArray logFileText(const QString& software, const QString& device, QStringList lines) {
    lines.sort();
    QStringList out;
    out << QStringLiteral("Software: ") + software << QStringLiteral("Device: ") + device << QString()
        << QString(60, QLatin1Char('*')) << QStringLiteral("Log Entries:") << QString();
    out << lines;
    QByteArray bytes;
    for (const QString& line : out) bytes += line.toUtf8() + "\r\n";
    return bytes;
}

QString writeWholeFile(const QString& path, const QByteArray& bytes) {
    QString error;
    if (atomic_file::write(path, bytes, &error)) return {};
    return error.isEmpty() ? QStringLiteral("write failed") : error;
}
