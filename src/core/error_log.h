#pragma once
// The daily error log: "Log Files/Errors/Err_<yyyy>.<mm>.<dd>.txt" in the program folder, one line
// per entry, "HH:MM:SS:mmm->   " followed by the text. Writing never fails loudly.
#include <QDateTime>
#include <QString>

// Appends one entry (the caller's text: message, ": ", details, optionally a location tag).
void ErrorToFile(const QString& text);

// The file name and line prefix for a moment (shared with tests and the log readers).
QString errorLogFileName(const QDateTime& when);
QString errorLogLinePrefix(const QTime& time);
