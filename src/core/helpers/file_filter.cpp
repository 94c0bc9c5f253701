#include "core/helpers/file_filter.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// "*.CFG" gives "*.CFG *.cfg"; "*.*" gives "*".
QStringList patternsOf(const QString& patterns) {
    QStringList out;
    for (QString p : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        p = p.trimmed();
        if (p == QLatin1String("*.*") || p == QLatin1String("*")) {
            out << QStringLiteral("*");
            continue;
        }
        for (const QString& form : {p, p.toUpper(), p.toLower()})
            if (!out.contains(form)) out << form;
    }
    return out;
}

} // namespace

QStringList nameFiltersOf(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        static const QRegularExpression kShownPatterns(QStringLiteral("\\s*\\([^)]*\\)\\s*$"));
        QString caption = parts[i];
        caption.remove(kShownPatterns);
        out << caption + QStringLiteral(" (") + patternsOf(parts[i + 1]).join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    // A filter already in the toolkit's form, or a bare caption.
    if (out.isEmpty() && !filter.isEmpty()) out = filter.split(QStringLiteral(";;"));
    return out;
}

QString defaultSuffixOf(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    if (parts.size() < 2) return {};
    const QString first = parts[1].split(QLatin1Char(';')).value(0).trimmed();
    const QString ext = first.startsWith(QLatin1String("*.")) ? first.mid(2) : QString();
    if (ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?'))) return {};
    return ext;
}

QString withDefaultSuffix(const QString& path, const QString& suffix) {
    if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
    return path.endsWith(QLatin1Char('.')) ? path + suffix : path + QLatin1Char('.') + suffix;
}
