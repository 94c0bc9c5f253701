#pragma once
// The IMEI history of the remote windows: "Resources/imei.csv" beside the program, one IMEI per
// line, newest first, at most six. Only 15-digit IMEIs are read or stored; a bad line is skipped
// and written to the error log.
#include <QString>
#include <QStringList>

namespace remote_imei {

inline constexpr int kMaxEntries = 6;

QString historyPath();
// The IMEIs of the file (empty when it is missing or unreadable).
QStringList load(const QString& path = historyPath());
// The history after `used`: it first, then the older entries of the file's first five lines
// without it. False (error log) when the file can not be written or `used` is not an IMEI.
bool remember(const QString& used, const QString& path = historyPath());
// The history list itself, without the file.
QStringList withUsed(const QString& used, const QStringList& previous);

} // namespace remote_imei

// An IMEI the remote link can use: 15 digits.
bool remoteImeiUsable(const QString& imei);
// A code the remote link can use: 4 or 6 digits.
bool remoteCodeUsable(const QString& code);
