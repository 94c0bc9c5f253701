#pragma once
// Saved event logs and pictures.
#include "core/services/event_log/log_ui.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The save dialog's filters, in the system's form (file_filter.h).
QString logSaveFilter(LogFileKind kind);

// A saved log always ends in ".txt" and a picture in ".jpg" (any case), whatever the user typed
// or the filter showed, so the desktop opens it with a viewer and nothing else.
QString withOwnExtension(const QString& path, LogFileKind kind);

// The text file: "Software: ", "Device: ", an empty line, 60 asterisks, "Log Entries:", an empty
// line, then the lines sorted as texts; CR LF line ends, UTF-8.
QByteArray logFileText(const QString& software, const QString& device, QStringList lines);

// Writes the bytes atomically; returns an error text, empty on success.
QString writeWholeFile(const QString& path, const QByteArray& bytes);
