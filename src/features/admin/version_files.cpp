/*
 * Checks the three version parts and writes them to four small files. Nothing is written until all
 * parts pass, but the files are written in turn, so a later failure leaves the earlier ones in
 * place.
 */
#include "features/admin/version_files.h"

#include "core/atomic_file.h"

#include <QDir>

namespace admin {

namespace {

// An empty string, a sign or a space fails; leading zeros pass unchanged.
bool digitsOnly(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

VersionFilesResult generateVersionFiles(const QString& folder, const std::array<QString, 3>& parts) {
    for (const QString& p : parts)
        if (!digitsOnly(p)) return {false, QStringLiteral("the version \"%1\" is not three numbers").arg(p)};
    const QString version = parts[0] + '.' + parts[1] + '.' + parts[2];
    const struct {
        // Parts 1, 2 and 3 give "v1.2.3" with a line end in the first file.
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"tarvik_version.txt", ("v" + version + "\r\n").toUtf8()},
        {"major.dat", parts[0].toUtf8()},
        {"middle.dat", parts[1].toUtf8()},
        {"minor.dat", parts[2].toUtf8()},
    };
    for (const auto& f : files) {
        QString error;
        if (!atomic_file::write(QDir(folder).filePath(f.name), f.bytes, &error)) return {false, error};
    }
    return {};
}

} // namespace admin
