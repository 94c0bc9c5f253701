#include "core/services/event_log/log_file.h"

#include <QSaveFile>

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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // commit() does not report a flush that stopped half-way (disk full): flush first.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) return file.errorString();
    return {};
}
