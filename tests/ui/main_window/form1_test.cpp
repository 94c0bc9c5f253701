#include "ui/main_window/form1.h"

#include <QApplication>
#include <QStatusBar>
#include <gtest/gtest.h>

namespace {
int argc = 1;
char arg0[] = "tarvik_main_window_tests";
char* argv[] = {arg0, nullptr};
} // namespace

TEST(Form1, HasTheFixedWindowSize) {
    QApplication app(argc, argv);
    Form1 w;
    EXPECT_EQ(w.size(), QSize(776, 695));
    EXPECT_NE(w.findChild<QStatusBar*>("statusStrip1"), nullptr);
}
