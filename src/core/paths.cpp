#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString& folderRef() {
    static QString folder;
    return folder;
}

bool isWritableFolder(const QString& folder) {
    QTemporaryFile probe(folder + "/.tarvik-write-probe-XXXXXX");
    return probe.open();
}

// Copy every file of `from` into `to` that `to` does not have yet.
void copyMissingFiles(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + "/" + QDir(from).relativeFilePath(src);
        if (QFileInfo::exists(dst)) continue;
        QDir().mkpath(QFileInfo(dst).absolutePath());
        QFile::copy(src, dst);
    }
}

} // namespace

namespace paths {

void initProgramFolder() {
    const QString appDir = QCoreApplication::applicationDirPath();
    if (isWritableFolder(appDir)) {
        folderRef() = appDir;
        return;
    }
    // XDG: an unset or relative XDG_DATA_HOME means ~/.local/share.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + "/.local/share";
    const QString user = base + "/tarvik";
    QDir().mkpath(user + "/Resources");
    copyMissingFiles(appDir + "/Resources", user + "/Resources");
    folderRef() = user;
}

void setProgramFolder(const QString& folder) { folderRef() = folder; }

QString programFolder() {
    if (folderRef().isEmpty()) folderRef() = QCoreApplication::applicationDirPath();
    return folderRef();
}

QString resourcesFolder() { return programFolder() + "/Resources"; }

QString resourcePath(const QString& name) { return resourcesFolder() + "/" + name; }

} // namespace paths
