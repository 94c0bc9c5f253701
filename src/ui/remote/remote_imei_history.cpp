/*
 * Keeps the recently used IMEIs in a small text file that is read and rewritten whole. remember()
 * loads the old list, withUsed() puts the new entry in front, and the result replaces the file.
 * Failures go to the error log and come back as an empty list or false.
 */
#include "ui/remote/remote_imei_history.h"

#include "core/error_log.h"
#include "core/paths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace {
bool allDigits(const QString& s) {
    for (QChar c : s)
        if (c < '0' || c > '9') return false;
    return !s.isEmpty();
}
} // namespace

bool remoteCodeUsable(const QString& code) { return (code.size() == 4 || code.size() == 6) && allDigits(code); }

bool remoteImeiUsable(const QString& imei) { return imei.size() == 15 && allDigits(imei); }

namespace remote_imei {

QString historyPath() { return paths::programFolder() + QStringLiteral("/Resources/imei.csv"); }

QStringList load(const QString& path) {
    QFile f(path);
    // A missing file is the normal first-run case, so it is not logged.
    if (!f.exists()) return {};
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ErrorToFile(QStringLiteral("imei.csv: ") + f.errorString());
        return {};
    }
    QStringList out;
    int lineNumber = 0;
    // The limit counts accepted entries, so blank and bad lines use no place. lineNumber counts
    // every line read, which makes the logged number match the file.
    while (!f.atEnd() && out.size() < kMaxEntries) {
        ++lineNumber;
        const QString line = QString::fromLatin1(f.readLine()).trimmed();
        if (line.isEmpty()) continue;
        if (!remoteImeiUsable(line)) {
            ErrorToFile(QStringLiteral("imei.csv: line %1 is not an IMEI; skipped").arg(lineNumber));
            continue;
        }
        out << line;
    }
    return out;
}

QStringList withUsed(const QString& used, const QStringList& previous) {
    QStringList out{used};
    // Five older entries at most are looked at, so the list can not exceed six. If the used one is
    // third of six, the result has five: it and four others.
    for (int i = 0; i < previous.size() && i < kMaxEntries - 1; ++i)
        if (previous[i] != used) out << previous[i];
    return out;
}

bool remember(const QString& used, const QString& path) {
    if (!remoteImeiUsable(used)) return false;
    const QStringList list = withUsed(used, load(path));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the old one only in commit(), so a failed
    // write leaves the previous history intact.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        ErrorToFile(QStringLiteral("imei.csv: ") + f.errorString());
        return false;
    }
    const QByteArray text = list.join('\n').toLatin1() + '\n';
    if (f.write(text) != text.size() || !f.commit()) {
        ErrorToFile(QStringLiteral("imei.csv: ") + f.errorString());
        return false;
    }
    return true;
}

} // namespace remote_imei
