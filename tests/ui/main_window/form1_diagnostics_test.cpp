// End to end through the main window: a simulated Talvane with its diagnostic responder in
// "another process". "Launch Diagnostic Tool" on the Talvane page asks for the association tree
// over the real USB line path; the window shows the tree, and a selected section its live values.
#include "devsim/models/talvane_diagnostics.h"
#include "devsim/models/talvane_model.h"
#include "features/diagnostics/ui/diag_window.h"
#include "form1_morvik_support.h"
#include "pages/alarm_panels/talvane_layouts.h"
#include "pages/alarm_panels/talvane_main.h"
#include "ui/main_window/form1_ui.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Prepares the settings file before a window exists, so that the window and the simulated device
// work with the same diagnostic key table.
class Form1Diagnostics : public form1test::WindowTest<> {
protected:
    // The base set-up comes first because the settings file edited here lies in its folder. If an
    // ASSERT fails here, the test body is not run.
    void SetUp() override {
        WindowTest::SetUp();
        // The installation's key table: the one the simulated device shares with its tests.
        const QString site = folder.path() + "/Resources/site.dat";
        QFile f(site);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArrayList lines = f.readAll().split('\n');
        f.close();
        // Only lines that start with this key are replaced; the others go back as they were read.
        // Without such a line nothing is added.
        for (QByteArray& l : lines)
            if (l.startsWith("DiagnosticKeyWords=")) l = "DiagnosticKeyWords=" + devsim::TalvaneDiagnostics::testKeyWords();
        // Truncation matters when the new text is shorter than the old: otherwise the old tail
        // would stay at the end of the file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join('\n'));
        f.close();
        // Takes in the edited file before the test creates its window.
        SiteSettings::reload();
    }
};

// Brings the window to a quiet Talvane page and returns false if that takes too long. It waits up
// to 15 s for a finished read, then up to 15 s more for the page.
bool talvaneShown(Form1& w) {
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    if (!form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.PageState == int(PageStateCode::ReadOk); }, 15000))
        return false;
    // Switches to the device's tab only when another page is in front.
    if (rec.PageDeviceCode != 14) w.dispatch().commands().ShowUSBdeviceTab();
    return form1test::waitFor(
        [&] {
            // A visible page is not enough: the read or write flag must be 0 and both timers
            // stopped, so that the diagnostic request does not start in the middle of other
            // traffic.
            return rec.PageDeviceCode == 14 && w.windowState().FlagReadOrWrite == 0 &&
                   w.components().tabControl9->isVisible() &&
                   !w.statusPump().timers().isActive(TimerId::FollowUp) &&
                   !w.statusPump().timers().isActive(TimerId::RequestBusy);
        },
        15000);
}

// Collects the non-empty label texts below `window`. isVisibleTo() leaves out labels hidden within
// it, yet does not depend on `window` itself being on screen.
QStringList shownTexts(QWidget* window) {
    QStringList out;
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->isVisibleTo(window) && !l->text().isEmpty()) out << l->text();
    return out;
}

TEST_F(Form1Diagnostics, LaunchShowsTheTreeAndLiveValues) {
    devsim::SimHidBackend sim(devsim::createSimModel("talvane"));
    {
        // The panel's configuration password, which keys its cipher, is "1234".
        std::lock_guard lock(sim.mutex());
        QByteArray& image = sim.device().image;
        auto main = std::make_unique<ConfigStructureMAIN_Talvane>();
        // The span lies over the simulator's own image, so the conversion back changes the device
        // in place. The image must not be resized while it is in use.
        auto bytes = std::span(reinterpret_cast<std::uint8_t*>(image.data()), std::size_t(image.size()));
        talvaneImageToMain(18, bytes, *main);
        // Clears the whole field first, so nothing of a longer password remains behind the four
        // new characters.
        std::memset(main->ConfigPassword, 0, sizeof(main->ConfigPassword));
        std::memcpy(main->ConfigPassword, "1234", 4);
        talvaneMainToImage(18, *main, bytes);
        // The device keeps the password apart from its image, so both are set to the same value.
        sim.device().configPassword = "1234";
    }
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    ASSERT_TRUE(talvaneShown(w)) << messages.join("\n").toStdString();
    // Confirms that the window took the password over before the diagnostic request depends on it.
    ASSERT_EQ(fieldText(w.buffer().records[kUsbRecord].ActivePassword), "1234");
    messages.clear();
    QAction* item = w.components().diagnosticToolItem;
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isVisible());
    item->trigger();
    QTabWidget* tabs = w.components().tabControl9;
    diag::DiagnosticWindow* window = nullptr;
    // The window is looked up again on each try because it appears only after the menu item has
    // run. Top-level items show that the tree has been filled.
    ASSERT_TRUE(form1test::waitFor([&] {
        window = tabs->findChild<diag::DiagnosticWindow*>();
        return window && window->tree()->topLevelItemCount() > 0;
    }, 8000)) << messages.join("\n").toStdString() << " conn " << int(w.buffer().records[kUsbRecord].ConnState);
    EXPECT_EQ(tabs->currentWidget(), window);
    EXPECT_EQ(tabs->tabText(tabs->indexOf(window)), "Diagnostic Management");

    QTreeWidgetItem* battery = nullptr;
    // child(0) is null for a section without children, which the ASSERT after the loop catches.
    for (int i = 0; i < window->tree()->topLevelItemCount(); ++i)
        if (window->tree()->topLevelItem(i)->text(0) == "Power Supply") battery = window->tree()->topLevelItem(i)->child(0);
    ASSERT_NE(battery, nullptr);
    EXPECT_EQ(battery->text(0), "External Battery");
    // Selecting the section is what starts its live values; the test sends no request itself.
    window->tree()->setCurrentItem(battery);
    EXPECT_TRUE(form1test::waitFor([&] { return shownTexts(window->sectionPanel()).contains("12.345 V"); }, 8000))
        << shownTexts(window->sectionPanel()).join(", ").toStdString();
    EXPECT_TRUE(shownTexts(window->sectionPanel()).contains("CONNECTED"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    // The device refuses a read (answer type 4): the failure box, after the line was handed on.
    {
        std::lock_guard lock(sim.mutex());
        // Removes one value while the section stays selected. The lock ends with this block,
        // before the wait, so the simulator can answer the window's next request, which then
        // fails.
        static_cast<devsim::TalvaneModel&>(sim.device().model()).diagnostics.values.erase(0x104);
    }
    EXPECT_TRUE(form1test::waitFor([&] { return messages.contains("Error: Failed. Please try again later. ID:4"); }, 8000))
        << messages.join("\n").toStdString();
}

} // namespace
