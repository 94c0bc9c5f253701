#pragma once
// The four small files the update check downloads from the update folder: "tarvik_version.txt"
// ("v" + version + CR LF) and "major.dat", "middle.dat", "minor.dat" (the three parts, digits
// only, no line end). Each is written atomically; files written before a failure stay.
#include <QString>

#include <array>

namespace admin {

struct VersionFilesResult {
    bool ok = true;
    QString error; // the reason, for "Failed. Reason: "
};

VersionFilesResult generateVersionFiles(const QString& folder, const std::array<QString, 3>& parts);

} // namespace admin
