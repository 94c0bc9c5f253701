/*
 * Builds the RTF text in memory and hands it to the atomic write in one piece. Backslashes are
 * escaped before braces, because the brace escapes add backslashes that a later pass would double.
 */
#include "pages/device_windows/ui/event_log_file.h"

#include "core/atomic_file.h"

#include <QStringList>

bool writeEventLogRtf(const QString& path, const QString& text, QString* error) {
    QString rtf = QStringLiteral("{\\rtf1\\ansi ");
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QString escaped = line;
        escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('{'), QStringLiteral("\\{"))
            .replace(QLatin1Char('}'), QStringLiteral("\\}"));
        rtf += escaped + QStringLiteral("\\par\n");
    }
    rtf += QLatin1Char('}');
    return atomic_file::write(path, rtf.toLatin1(), error);
}
