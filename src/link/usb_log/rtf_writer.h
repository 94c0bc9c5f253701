#pragma once
// A small plain-text to RTF encoder for saving the log: escapes the RTF control characters,
// writes non-ASCII characters as \uN? (UTF-16 units, signed) and every line break as \par.
#include <QByteArray>
#include <QString>

QByteArray plainTextToRtf(const QString& text);
