#pragma once
// A language of the tests' own: every section's file for one slot, in which each line with a
// default shows that default between guillemets ("Zones" becomes "«Zones»"). A text the window
// composes from section lines then shows only marked pieces, numbers and punctuation; a text with
// letters outside the marks did not come from a section.
#include "texts/text_sections.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace langtest {

inline QString changed(const QString& english) { return QStringLiteral("«%1»").arg(english); }

// Writes the files of every section for the slot; false when one could not be written.
inline bool writeChangedLanguage(int slot) {
    for (texts::Section s : texts::kLoadOrder) {
        QStringList lines;
        for (const texts::LineTarget& l : texts::sectionLines(s)) lines << (l.english.isEmpty() ? QString() : changed(l.english));
        const QString path = texts::languageFilePath(s, slot);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(lines.join('\n').toUtf8()) < 0) return false;
    }
    return true;
}

// Every English default of every section.
inline QSet<QString> allDefaults() {
    QSet<QString> out;
    for (texts::Section s : texts::kLoadOrder)
        for (const texts::LineTarget& l : texts::sectionLines(s))
            if (!l.english.isEmpty()) out.insert(l.english);
    return out;
}

// What of a text shown in the changed language is not a section's line: the text without its
// marked pieces, numbers (versions, dates, times, counts) and the given data texts. Empty (or
// without letters) when every word came from a section.
inline QString unmarkedWords(const QString& shown, const QStringList& data = {}) {
    static const QRegularExpression marked(QStringLiteral("«[^«»]*»"));
    static const QRegularExpression numbers(QStringLiteral("\\bv?\\d+([.:/,]\\d+)*\\b"));
    static const QRegularExpression letters(QStringLiteral("\\p{L}"));
    QString rest = shown;
    for (qsizetype before = -1; before != rest.size();) {  // marks inside marks: innermost first
        before = rest.size();
        rest.remove(marked);
    }
    for (const QString& d : data) rest.remove(d);
    rest.remove(numbers);
    return rest.contains(letters) ? rest.trimmed() : QString();
}

// The English a text of the changed language stands for: its marks removed.
inline QString unmarked(QString shown) { return shown.remove(QChar(u'«')).remove(QChar(u'»')); }

} // namespace langtest
