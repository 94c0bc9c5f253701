#pragma once
// The daily error log: "Log Files/Errors/Err_<yyyy>.<mm>.<dd>.txt" in the program folder, one line
// per entry, "HH:MM:SS:mmm->   " followed by the text, UTF-8 with CR LF line ends like the other
// text files of the tool. Safe to call from any thread; writing never fails loudly.
// A run of identical entries is written once and then counted ("... repeated N times"); a day's
// file is capped (a last line says so, later entries of that day are dropped).
#include <QByteArray>
#include <QDateTime>
#include <QString>

// Appends one entry (the caller's text: message, ": ", details, optionally a location tag).
void ErrorToFile(const QString& text);
// Writes the count of a run of identical entries that is still open (at close and at exit).
void flushErrorLog();
// Tests: a smaller daily cap (0 restores the default).
void setErrorLogDailyLimitForTests(qint64 maxBytes);

// The file name, line prefix and whole line for a moment (shared with tests and the log readers).
QString errorLogFileName(const QDateTime& when);
QString errorLogLinePrefix(const QTime& time);
QByteArray errorLogLine(const QTime& time, QString text);
