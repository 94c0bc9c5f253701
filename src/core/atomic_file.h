#pragma once
// Whole-file writes through a temporary file and a rename, and the clean-up of the temporaries such
// a write leaves when the process is killed before the rename: "<name>.tarvik-" and six ASCII
// letters or digits, beside the target.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace atomic_file {

enum class Mode { Default, OwnerOnly }; // OwnerOnly: the file ends up with mode 0600

// Writes `bytes` to `path` in a folder that exists. On failure returns false, puts
// the reason in `error` and leaves an existing file as it was.
bool write(const QString& path, const QByteArray& bytes, QString* error, Mode mode = Mode::Default);

// True when `fileName` has the form of a temporary of an interrupted write of `targetName`.
bool isTemporaryOf(const QString& fileName, const QString& targetName);

// Removes the leftover temporaries of `path`; returns how many were removed.
int removeStaleTemporaries(const QString& path);

// The same for each of `targetNames` inside `folder`.
int removeStaleTemporaries(const QString& folder, const QStringList& targetNames);

} // namespace atomic_file
