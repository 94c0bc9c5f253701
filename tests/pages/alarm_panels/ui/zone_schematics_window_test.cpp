#include "pages/alarm_panels/ui/zone_schematics_window.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
int argc = 1;
char arg0[] = "tarvik_pages_alarm_panels_ui_tests";
char* argv[] = {arg0, nullptr};

class ZoneSchematics : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!qApp) new QApplication(argc, argv);
    }
};

TEST_F(ZoneSchematics, CaptionsFromTheTextTableAndOneWindowPerClick) {
    QWidget page;
    // The text table translates one caption; the others keep their fixed text.
    auto text = [](const QString& fixed) {
        return fixed == QStringLiteral("Type4 (ATZ mode)") ? QStringLiteral("Tipas4 (ATZ)") : QString();
    };
    QPointer<ZoneSchematicsWindow> a = ZoneSchematicsWindow::open(&page, text);
    QPointer<ZoneSchematicsWindow> b = ZoneSchematicsWindow::open(&page, text);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.data(), b.data());
    EXPECT_FALSE(a->isModal());
    EXPECT_TRUE(a->isVisible() && b->isVisible());
    EXPECT_EQ(a->windowTitle(), "Schematics - Zone Type");
    const QStringList want = {"Type1 (no ATZ mode)", "Type2 (no ATZ mode)", "Type3 (no ATZ mode)", "Tipas4 (ATZ)",
                              "Type5 (ATZ mode)"};
    for (int i = 0; i < want.size(); ++i) {
        auto* l = a->findChild<QLabel*>(QStringLiteral("lblZoneType%1").arg(i + 1));
        ASSERT_NE(l, nullptr) << i;
        EXPECT_EQ(l->text(), want[i]);
        EXPECT_NE(a->findChild<QLabel*>(QStringLiteral("picZoneType%1").arg(i + 1)), nullptr) << i;
    }
    auto* close = a->findChild<QPushButton*>(QStringLiteral("btnClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "Close");
    close->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());  // freed on close
    EXPECT_FALSE(b.isNull()); // the other stays open
}

} // namespace
