// End to end through the main window: a simulated panel answering "Ferlan " is identified as a
// Sokira and served by the Sokira page; the Ferlan's own tab pages are never in the window.
#include "core/device_code.h"
#include "devsim/models/wireless_model.h"
#include "devsim/sim_hid_backend.h"
#include "form1_sim_support.h"
#include "pages/wireless_panels/ui/wireless_family.h"
#include "pages/wireless_panels/ui/wireless_page.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1_ui.h"
#include "ui/status/status_pump_binding.h"

#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class Form1Ferlan : public form1test::WindowTest<> {};

// Asks the widget itself which tabs are visible, since a hidden tab still counts in count() and
// keeps its index; the texts come back in tab order.
QStringList shownTabs(QTabWidget* tabs) {
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i)) out << tabs->tabText(i);
    return out;
}

TEST_F(Form1Ferlan, AFerlanOpensTheSokiraPageAndTheFerlanTabsStayAway) {
    devsim::SimHidBackend sim(devsim::createSimModel("ferlan"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    // The cast gives null when the Velmora entry is another kind of family, so the assertion stops
    // the test before the pointer is used.
    auto* family = dynamic_cast<WirelessPanelFamily*>(w.family(devcode::Velmora));
    ASSERT_NE(family, nullptr);
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.ConfigPresent == 1; }, 15000)) << messages.join("\n").toStdString();
    EXPECT_EQ(rec.DeviceCode, 16);
    EXPECT_EQ(rec.LayoutIndex, 3);
    auto* name = w.findChild<QLabel*>("usbDevName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Sokira");
    // A loaded configuration does not yet mean an idle window, so the test also waits for the
    // transfer flag to drop and the FollowUp timer to stop before it opens the tab.
    ASSERT_TRUE(form1test::waitFor(
        [&] { return w.windowState().FlagReadOrWrite == 0 && !w.statusPump().timers().isActive(TimerId::FollowUp); },
        8000));

    w.dispatch().commands().ShowUSBdeviceTab();
    // There is no wait after the command, so the page has to be built by the time ShowUSBdeviceTab
    // returns.
    WirelessPage* page = family->builtPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(rec.PageDeviceCode, 16);
    QTabWidget* tabs = w.components().tabControl8;
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->isVisible());
    const QStringList shown = shownTabs(tabs);
    EXPECT_FALSE(shown.isEmpty());
    // Unlike shownTabs this walks the hidden tabs too, so a Ferlan page that was merely hidden
    // would still fail the test.
    for (int i = 0; i < tabs->count(); ++i) {
        EXPECT_FALSE(tabs->tabText(i).contains("ferlan")) << tabs->tabText(i).toStdString();
        // Inside the loop this name hides the outer WirelessPage pointer, which is used again
        // after the loop.
        const QString page = tabs->widget(i)->objectName();
        EXPECT_NE(page, "tpWirelessFerlanSettings");
        EXPECT_NE(page, "tpWirelessFerlanParameters");
    }
    // The Sokira sections show the panel's configuration.
    EXPECT_EQ(page->controls().text(wl_names::kSmsPassword), "4321");
    EXPECT_EQ(page->controls().text(wl_names::kAdminPassword), "1357");
    EXPECT_TRUE(messages.filter("not available yet").isEmpty()) << messages.join("\n").toStdString();
}

} // namespace
