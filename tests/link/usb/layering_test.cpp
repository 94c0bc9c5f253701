// The layering the folders promise, read from the sources: the USB link knows no window and no
// page, and the main window knows families only through the family table.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The "#include "..."" lines of every source under `folder` whose path starts with one of `banned`.
QStringList bannedIncludes(const QString& folder, const QStringList& banned) {
    QStringList found;
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"),
                                            QRegularExpression::MultilineOption);
    QDirIterator it(QStringLiteral(TARVIK_SOURCE_DIR) + "/" + folder, {"*.h", "*.cpp"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        auto m = include.globalMatch(QString::fromUtf8(f.readAll()));
        while (m.hasNext()) {
            const QString target = m.next().captured(1);
            for (const QString& b : banned)
                if (target.startsWith(b)) found << path.section('/', -2) + ": " + target;
        }
    }
    return found;
}

TEST(Layering, FoldersIncludeOnlyWhatTheirLayerMayKnow) {
    struct Case {
        const char* folder;
        QStringList banned;
    };
    const Case cases[] = {
        {"src/link", {"ui/", "pages/"}},
        {"src/ui/main_window", {"pages/alarm_panels/", "pages/dispatch_rows/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        ASSERT_TRUE(QFile::exists(QStringLiteral(TARVIK_SOURCE_DIR) + "/" + c.folder));
        const QStringList found = bannedIncludes(c.folder, c.banned);
        EXPECT_TRUE(found.isEmpty()) << found.join("\n").toStdString();
    }
}

} // namespace
