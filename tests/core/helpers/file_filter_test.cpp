#include "core/helpers/file_filter.h"

#include <gtest/gtest.h>

namespace {

std::string str(const QStringList& l) { return l.join(QStringLiteral(" ;; ")).toStdString(); }

TEST(FileFilter, SystemFiltersBecomeOneToolkitEntryPerCaption) {
    struct Case { const char* in; QStringList out; };
    const Case cases[] = {
        {"Config Files (*.CFG)|*.CFG|All Files (*.*)|*.*", {"Config Files (*.CFG *.cfg)", "All Files (*)"}},
        {"Text Files (*.txt)|*.txt|All Files (*.*)|*.*", {"Text Files (*.txt *.TXT)", "All Files (*)"}},
        {"Text CSV (*.csv)|*.csv|All Files (*.*)|*.*", {"Text CSV (*.csv *.CSV)", "All Files (*)"}},
        // Several patterns of one entry, and a caption that does not show them.
        {"Pictures|*.jpg;*.png", {"Pictures (*.jpg *.JPG *.png *.PNG)"}},
        // Already in the toolkit's form: taken as it is.
        {"RTF Files(*.rtf)", {"RTF Files(*.rtf)"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(str(nameFiltersOf(QString::fromUtf8(c.in))), str(c.out)) << c.in;
}

TEST(FileFilter, SaveAddsTheFirstEntrysExtensionOnlyToANameWithout) {
    const QString cfg = "Config Files (*.CFG)|*.CFG|All Files (*.*)|*.*";
    EXPECT_EQ(defaultSuffixOf(cfg), "CFG");
    EXPECT_EQ(defaultSuffixOf("All Files (*.*)|*.*"), "");
    EXPECT_EQ(defaultSuffixOf("no pattern"), "");
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"/home/u/panel", "/home/u/panel.CFG"},
        {"/home/u/panel.", "/home/u/panel.CFG"},
        {"/home/u/panel.cfg", "/home/u/panel.cfg"},
        {"/home/u/panel.backup", "/home/u/panel.backup"},
        {"/home/u.d/panel", "/home/u.d/panel.CFG"}, // a dot in a folder is no extension
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(withDefaultSuffix(c.in, defaultSuffixOf(cfg)), c.out) << c.in;
    EXPECT_EQ(withDefaultSuffix("/home/u/panel", ""), "/home/u/panel");
}

} // namespace
