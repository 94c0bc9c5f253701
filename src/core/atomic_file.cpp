#include "core/atomic_file.h"

#include "core/error_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace atomic_file {

namespace {

constexpr int kTemporarySuffixLength = 6;

bool isAsciiLetter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

} // namespace

bool isTemporaryOf(const QString& fileName, const QString& targetName) {
    if (targetName.isEmpty() || fileName.size() != targetName.size() + 1 + kTemporarySuffixLength) return false;
    if (!fileName.startsWith(targetName) || fileName[targetName.size()] != QLatin1Char('.')) return false;
    for (qsizetype i = targetName.size() + 1; i < fileName.size(); ++i)
        if (!isAsciiLetter(fileName[i])) return false;
    return true;
}

int removeStaleTemporaries(const QString& folder, const QStringList& targetNames) {
    int removed = 0;
    const QDir dir(folder);
    if (!dir.exists()) return 0;
    // Names are compared as they are (a name filter would read '[' or '*' in them as wildcards).
    const QFileInfoList candidates = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : candidates) {
        bool ours = false;
        for (const QString& name : targetNames) ours = ours || isTemporaryOf(f.fileName(), name);
        if (!ours || f.isSymLink()) continue;
        if (QFile::remove(f.absoluteFilePath())) {
            ++removed;
            ErrorToFile(QStringLiteral("Removed a leftover temporary file: ") + f.fileName());
        } else {
            ErrorToFile(QStringLiteral("Can not remove the leftover temporary file ") + f.fileName());
        }
    }
    return removed;
}

int removeStaleTemporaries(const QString& path) {
    const QFileInfo target(path);
    return removeStaleTemporaries(target.absolutePath(), {target.fileName()});
}

bool write(const QString& path, const QByteArray& bytes, QString* error, Mode mode) {
    removeStaleTemporaries(path);
    QSaveFile f(path);
    f.setDirectWriteFallback(false);
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    bool ok = f.open(QIODevice::WriteOnly);
    if (ok && mode == Mode::OwnerOnly) f.setPermissions(ownerOnly);
    // commit() does not report a flush that stopped half-way (disk full, size limit): flush first.
    ok = ok && f.write(bytes) == bytes.size() && f.flush();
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
    if (mode == Mode::OwnerOnly) QFile::setPermissions(path, ownerOnly);
    return true;
}

} // namespace atomic_file
