/*
 * Decides whether a log line is stored, appended or written over the last one.
 */
#include "ui/remote/remote_log_box.h"

#include "texts/text_tables.h"

bool RemoteLogBox::add(const QString& line) {
    if (!enabled) return false;
    QString shown = line;
    // "hh:mm:ss [A]text": the mark follows the time and its blank.
    const qsizetype mark = line.indexOf(QStringLiteral("[A]"));
    // Eight time characters and a blank put the mark at index 9; later ones are text.
    if (mark >= 0 && mark <= 9) {
        if (!advanced) return false;
        shown.remove(mark, 3);
    }
    if (lines_.size() >= kMaxLines) lines_ = {texts::translate("Log Cleared") + QStringLiteral("...")};
    if (!lines_.isEmpty() && lines_.last().endsWith('%')) lines_.last() = shown;
    else lines_ << shown;
    return true;
}
