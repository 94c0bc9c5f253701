#include "core/atomic_file.h"

#include "core/error_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>
#include <cstdio>

namespace atomic_file {

namespace {

// A temporary is "<name>" + kTemporaryInfix + six letters or digits: a form no user file has by
// chance, so the clean-up never takes a user's "<name>.backup" for one of ours.
constexpr QLatin1StringView kTemporaryInfix(".tarvik-");
constexpr int kTemporarySuffixLength = 6;

bool isAsciiLetterOrDigit(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

} // namespace

bool isTemporaryOf(const QString& fileName, const QString& targetName) {
    const qsizetype stem = targetName.size() + kTemporaryInfix.size();
    if (targetName.isEmpty() || fileName.size() != stem + kTemporarySuffixLength) return false;
    if (!fileName.startsWith(targetName) || QStringView(fileName).mid(targetName.size(), kTemporaryInfix.size()) != kTemporaryInfix)
        return false;
    for (qsizetype i = stem; i < fileName.size(); ++i)
        if (!isAsciiLetterOrDigit(fileName[i])) return false;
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
    // A link is written through, as an editor would: the file it names is replaced.
    const QFileInfo link(path);
    const QString target = link.isSymLink() ? link.symLinkTarget() : path;
    removeStaleTemporaries(target);
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions keep =
        mode == Mode::OwnerOnly ? ownerOnly
        : QFileInfo::exists(target) ? QFile::permissions(target)
                                    : ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QTemporaryFile f(target + kTemporaryInfix + QStringLiteral("XXXXXX"));
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;  // the temporary file removes itself
    };
    if (!f.open()) return fail(f.errorString());
    // A flush that stops half-way (disk full, size limit) is a failure, and the bytes reach the disk
    // before the rename makes them the file.
    if (f.write(bytes) != bytes.size() || !f.flush()) return fail(f.errorString());
    if (::fsync(f.handle()) != 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!f.setPermissions(keep)) return fail(f.errorString());
    if (::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    f.setAutoRemove(false);
    return true;
}

} // namespace atomic_file
