#include "core/error_log.h"

#include "core/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace {

// A daily file stops growing here: one more line says so, later entries of the day are dropped.
constexpr qint64 kDefaultMaxDailyBytes = 4 * 1024 * 1024;
// One entry's text is cut here (a log line, not a dump).
constexpr qsizetype kMaxEntryChars = 4096;
// A run of identical entries is written once, then counted; the count is written when another
// entry comes, at a flush, and every this many repeats.
constexpr int kFoldEvery = 1000;

struct LogState {
    QMutex mutex;
    qint64 maxDailyBytes = kDefaultMaxDailyBytes;
    QString lastText;  // the entry being repeated
    QString lastFile;  // the file it went to
    int repeats = 0;   // identical entries since it was written
    QString fullFile;  // the day's file that was found full (its note is written)

    ~LogState() { writeRepeats(QTime::currentTime()); }

    // Appends one line unless the file is full; the first time it is, appends the note instead.
    void append(const QString& name, const QByteArray& line) {
        QDir().mkpath(QFileInfo(name).absolutePath());
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
        if (f.size() + line.size() <= maxDailyBytes) {
            f.write(line);
            return;
        }
        if (fullFile == name) return;
        fullFile = name;
        f.write(errorLogLine(QTime::currentTime(), "Error log is full for today: further entries are dropped."));
    }

    void writeRepeats(const QTime& time) {
        if (repeats == 0) return;
        append(lastFile, errorLogLine(time, QString("... repeated %1 times").arg(repeats)));
        repeats = 0;
    }
};

LogState& logState() {
    static LogState state;
    return state;
}

} // namespace

QString errorLogFileName(const QDateTime& when) {
    const QDate d = when.date();
    return QString("%1/Err_%2.%3.%4.txt")
        .arg(paths::programFolder() + "/Log Files/Errors")
        .arg(d.year())
        .arg(d.month(), 2, 10, QChar('0'))
        .arg(d.day(), 2, 10, QChar('0'));
}

QString errorLogLinePrefix(const QTime& t) {
    return QString("%1:%2:%3:%4->   ")
        .arg(t.hour(), 2, 10, QChar('0'))
        .arg(t.minute(), 2, 10, QChar('0'))
        .arg(t.second(), 2, 10, QChar('0'))
        .arg(t.msec(), 3, 10, QChar('0'));
}

QByteArray errorLogLine(const QTime& time, QString text) {
    // One entry is one line: line breaks inside the text (stack traces) become blanks.
    text.replace("\r\n", " ");
    text.replace('\r', ' ');
    text.replace('\n', ' ');
    if (text.size() > kMaxEntryChars) text = text.left(kMaxEntryChars) + "...";
    return (errorLogLinePrefix(time) + text + "\r\n").toUtf8();
}

void ErrorToFile(const QString& text) {
    // Workers (HID, remote, downloads) log too: one writer at a time keeps lines whole.
    LogState& st = logState();
    QMutexLocker lock(&st.mutex);
    const QDateTime now = QDateTime::currentDateTime();
    const QString name = errorLogFileName(now);
    if (text == st.lastText && name == st.lastFile) {
        if (++st.repeats >= kFoldEvery) st.writeRepeats(now.time());
        return;
    }
    st.writeRepeats(now.time());
    st.lastText = text;
    st.lastFile = name;
    st.append(name, errorLogLine(now.time(), text));
}

void flushErrorLog() {
    LogState& st = logState();
    QMutexLocker lock(&st.mutex);
    st.writeRepeats(QTime::currentTime());
    st.lastText.clear();
}

void setErrorLogDailyLimitForTests(qint64 maxBytes) {
    LogState& st = logState();
    QMutexLocker lock(&st.mutex);
    st.maxDailyBytes = maxBytes > 0 ? maxBytes : kDefaultMaxDailyBytes;
    st.fullFile.clear();
}
