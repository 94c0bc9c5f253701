#include "core/device_code.h"
#include "core/dispatch/device_commands.h"
#include "core/paths.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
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
    setWindowMessageHookForTests([&](const QString& t, const QString& x, WindowMessageIcon i) { shown.push_back({t, x, i}); });
    {
        Form1 w;
        w.buffer().records[0].PageDeviceCode = devcode::Morvik;
        w.dispatch().commands().CommandSAVEFILE();
        w.buffer().records[0].PageDeviceCode = 20;
        w.dispatch().commands().CommandLOADFILE();
    }
    setWindowMessageHookForTests({});
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].title, "Warning");
    EXPECT_EQ(shown[0].text, dispatch_text::kNoConfiguration);
    EXPECT_EQ(shown[0].icon, WindowMessageIcon::Error);
    EXPECT_EQ(shown[1].text, dispatch_text::kUnknownLoad);
}
