/*
 * Checks two helpers that pages share: one applies a table of layout rules to named controls, the
 * other runs a page section and turns an exception into a log entry. The layout test first puts
 * its targets in the wrong state, then reads back the control map and the recorded tab calls. The
 * section test points the program folder at a temporary directory and reads the log from there.
 */
#include "pages/common/section_table.h"

#include "core/error_log.h"
#include "core/paths.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

// Each row pairs a name with the layouts that show it. Layout 2, for example, lies outside the
// first set and inside the other two, so tpFirstPage is hidden while tpSecondPage and chkOption
// are shown.
const LayoutVisibilityRow kRows[] = {
    {"tpFirstPage", LayoutSet::from(4)},
    {"tpSecondPage", LayoutSet::range(0, 3)},
    {"chkOption", LayoutSet::of({2, 9})},
};

// Tab pages go to the tab switch when there is one, controls always to ControlAccess.
TEST(SectionTable, LayoutVisibilityShowsTabPagesThroughTheSwitchAndControlsThroughAccess) {
    struct Case {
        int layout;
        bool tabSwitch;
        bool first, second, option;
    };
    const Case cases[] = {
        {2, true, false, true, true},
        {9, true, true, false, true},
        {5, false, true, false, false},
        {0, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout * 10 + c.tabSwitch);
        MapControlAccess controls;
        for (const char* name : {"tpFirstPage", "tpSecondPage", "chkOption"}) controls.add(name);
        std::map<QString, bool> tabs;
        std::function<void(const QString&, bool)> showTab;
        // Without a switch showTab stays an empty std::function, and that emptiness is what sends
        // the tab pages to the control map.
        if (c.tabSwitch) showTab = [&](const QString& page, bool shown) { tabs[page] = shown; };
        // Start from the opposite of what is expected, so every row must be applied.
        controls.setVisible("tpFirstPage", !c.first);
        controls.setVisible("tpSecondPage", !c.second);
        controls.setVisible("chkOption", !c.option);

        applyLayoutVisibility(kRows, c.layout, controls, showTab);

        EXPECT_EQ(controls.visible("chkOption"), c.option);
        if (c.tabSwitch) {
            EXPECT_EQ(tabs, (std::map<QString, bool>{{"tpFirstPage", c.first}, {"tpSecondPage", c.second}}));
            EXPECT_EQ(controls.visible("tpFirstPage"), !c.first);  // left to the switch
        } else {
            EXPECT_EQ(controls.visible("tpFirstPage"), c.first);
            EXPECT_EQ(controls.visible("tpSecondPage"), c.second);
        }
    }
}

TEST(SectionTable, AFailingSectionIsLoggedByNameAndTheNextOneStillRuns) {
    QTemporaryDir dir;
    paths::setProgramFolder(dir.path());
    QStringList ran;
    runSection("SecTest_First", [&] {
        ran << "first";
        // The exception must end inside runSection, otherwise the second section would not run and
        // the test would stop here.
        throw std::runtime_error("field out of range");
    });
    runSection("SecTest_Second", [&] { ran << "second"; });
    EXPECT_EQ(ran, (QStringList{"first", "second"}));
    QFile f(errorLogFileName(QDateTime::currentDateTime()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(log.contains("SecTest_First: field out of range")) << log.toStdString();
    EXPECT_FALSE(log.contains("SecTest_Second"));
}

} // namespace
