/*
 * Runs window commands without a device by writing device codes straight into record 0 and
 * catching the message box through a hook. One test checks the warnings of save and load, the
 * other follows menus, tabs and links as the page and the display mode change. Both create the
 * application first, then the hook, then the window in an inner block, so the window is gone
 * before the hook is removed.
 */
#include "core/device_code.h"
#include "core/dispatch/device_commands.h"
#include "core/paths.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// QApplication keeps references to these, so they must outlive it; at file level they serve both
// tests.
int argc = 1;
char arg0[] = "form1_dispatch_test";
char* argv[] = {arg0, nullptr};
} // namespace

// The window's commands reach the dispatch table and speak through the window's message box.
TEST(Form1Dispatch, SaveWithoutConfigurationWarnsThroughTheWindow) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    paths::setProgramFolder(folder.path());
    struct Shown { QString title, text; WindowMessageIcon icon; };
    QList<Shown> shown;
    // The hook writes into the local list, so it has to be removed before the list goes out of
    // scope.
    setWindowMessageHookForTests([&](const QString& t, const QString& x, WindowMessageIcon i) { shown.push_back({t, x, i}); });
    {
        Form1 w;
        w.buffer().records[0].PageDeviceCode = devcode::Morvik;
        w.dispatch().commands().CommandSAVEFILE();
        // Another page code leads the load to a different message from the one the save gave.
        w.buffer().records[0].PageDeviceCode = 20;
        w.dispatch().commands().CommandLOADFILE();
    }
    setWindowMessageHookForTests({});
    // Stops here on a wrong count, since the checks below index both entries.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].title, "Warning");
    EXPECT_EQ(shown[0].text, dispatch_text::kNoConfiguration);
    EXPECT_EQ(shown[0].icon, WindowMessageIcon::Error);
    EXPECT_EQ(shown[1].text, dispatch_text::kUnknownLoad);
}

#include "ui/main_window/form1_handlers.h"
#include "ui/main_window/form1_ui.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

TEST(Form1Dispatch, MenusRunTheCommandsAndFollowTheirMenuSets) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    paths::setProgramFolder(folder.path());
    QStringList shown;
    setWindowMessageHookForTests([&](const QString&, const QString& x, WindowMessageIcon) { shown << x; });
    {
        Form1 w;
        Form1Ui& u = w.components();
        w.buffer().records[0].PageDeviceCode = devcode::Morvik;
        // A disabled action ignores trigger(), so the item is enabled first to let the command run
        // and give its warning.
        u.saveConfigItem->setEnabled(true);
        u.saveConfigItem->trigger();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0], dispatch_text::kNoConfiguration);

        // Home: the start page's menu set.
        u.homeItem->setVisible(true);
        u.homeItem->trigger();
        EXPECT_EQ(w.buffer().records[0].PageDeviceCode, 0);
        EXPECT_FALSE(u.optionsMenu->menuAction()->isVisible());
        // The item was made visible just before the trigger, so this shows that Home hid it. The
        // save item was likewise enabled above.
        EXPECT_FALSE(u.homeItem->isVisible());
        EXPECT_FALSE(u.saveConfigItem->isEnabled());

        // The display mode hides the advanced-only tabs of the device's page.
        w.buffer().records[0].DeviceCode = devcode::Morvik;
        w.buildModelOutline(u.tabControl9);  // as the page's first showing builds it
        // Searches by caption on each call because indexes shift when tabs are removed or added;
        // -1 means the tab is not there.
        auto msSettings = [&] {
            for (int i = 0; i < u.tabControl9->count(); ++i)
                if (u.tabControl9->tabText(i) == "MS Settings") return i;
            return -1;
        };
        // Proves the tab exists at first, so that its absence after the mode change means
        // something.
        ASSERT_GE(msSettings(), 0);
        u.handlers->commands.setDisplayMode(0);
        EXPECT_EQ(msSettings(), -1); // removed, not merely hidden
        EXPECT_EQ(w.userSettings.DisplayMode, 0);
        u.handlers->commands.setDisplayMode(1);
        // Added back after the tabs present, then "System".
        EXPECT_EQ(msSettings(), u.tabControl9->count() - 2);
        // With five tabs, for example, "MS Settings" would be at index 3 and "System" at 4.
        EXPECT_EQ(u.tabControl9->tabText(u.tabControl9->count() - 1), "System");

        // The device-information window's "View..." links select the page's tabs.
        w.buffer().records[0].PageDeviceCode = devcode::Morvik;
        w.dispatch().deviceInfo().ShowZoneswindow();
        EXPECT_EQ(u.tabControl9->currentWidget(), u.control("tpAlarmZones"));
        w.dispatch().deviceInfo().ShowRFwindow();
        EXPECT_EQ(u.tabControl9->currentWidget(), u.control("tpAlarmWirelessManagement"));
    }
    // The hook still refers to this test's list and must not survive it.
    setWindowMessageHookForTests({});
}
