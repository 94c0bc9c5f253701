#include "link/usb/legacy/removable_drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace legacy {

namespace {

QByteArray firstLine(const QString& path, int max) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readLine(max + 1).trimmed();
}

} // namespace

QString unescapeMountPath(const QByteArray& field) {
    QByteArray out;
    for (int i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray oct = field.mid(i + 1, 3);
            bool ok = oct.size() == 3;
            for (char c : oct) ok = ok && c >= '0' && c <= '7';
            if (ok) {
                out += char(oct.toInt(nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromUtf8(out);
}

std::vector<Drive> RemovableDrives(const QString& mountinfoPath, const QString& sysfsRoot) {
    std::vector<Drive> out;
    QFile f(mountinfoPath);
    if (!f.open(QIODevice::ReadOnly)) return out;
    // A line: id parent MAJ:MIN root mount-point options [optional fields] - type source options.
    while (!f.atEnd()) {
        const QList<QByteArray> fields = f.readLine(8192).trimmed().split(' ');
        if (fields.size() < 5) continue;
        Drive d;
        d.device = QString::fromLatin1(fields[2]);
        d.mountPath = unescapeMountPath(fields[4]);
        const QString block = sysfsRoot + QStringLiteral("/dev/block/") + d.device;
        const QFileInfo info(block);
        if (!info.exists()) continue; // not a block device (proc, tmpfs, ...)
        const QString dir = info.canonicalFilePath();
        bool ok = false;
        const std::int64_t sectors = firstLine(dir + QStringLiteral("/size"), 20).toLongLong(&ok);
        if (!ok) continue;
        d.sizeBytes = sectors * 512;
        // A partition's removable flag is its disk's (the folder above it).
        const QString disk = QFileInfo::exists(dir + QStringLiteral("/partition")) ? QFileInfo(dir).absolutePath() : dir;
        d.removable = firstLine(disk + QStringLiteral("/removable"), 4) == "1";
        out.push_back(d);
    }
    return out;
}

QString findFileNoCase(const QString& folder, const QString& name) {
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return {};
}

} // namespace legacy
