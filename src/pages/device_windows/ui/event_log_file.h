#pragma once
// The device windows' event log saved as an RTF file: one paragraph per line, the RTF control
// characters escaped.
#include <QString>

bool writeEventLogRtf(const QString& path, const QString& text, QString* error);
