// End to end through the main window: the simulated Morvik's radio in "another process", the
// wireless device window on the page's wireless tab: devices in range appear as tiles, enrolling
// and removing change the panel's slot table and the page's tables, test and radar refresh send
// their lines, and the window polls its enrolled devices while the tab is shown.
#include "devsim/models/morvik_model.h"
#include "features/wireless/ui/wireless_windows.h"
#include "form1_morvik_support.h"
#include "pages/alarm_panels/ui/morvik_page.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using form1test::readPanel;
using form1test::selectTab;
using form1test::statusText;

class Form1Wireless : public form1test::WindowTest<> {
protected:
    devsim::SimHidBackend sim{devsim::createSimModel("morvik")};

    QList<QByteArray> received() {
        std::lock_guard lock(sim.mutex());
        return sim.device().receivedCommands();
    }
    bool sent(const QByteArray& command) { return received().contains(command); }
    QList<QByteArray> slotIds() {
        std::lock_guard lock(sim.mutex());
        return devsim::MorvikRadio().slotIds(sim.device().image);
    }
    RFManagement* openWindow(Form1& w) {
        selectTab(w, "tpAlarmWirelessManagement");
        RFManagement* rf = w.wirelessWindows()->window(7, 0);
        return rf && form1test::waitFor([rf] { return rf->isVisible(); }) ? rf : nullptr;
    }
};

TEST_F(Form1Wireless, EnrolAndRemoveChangeThePanelAndThePageTables) {
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    ASSERT_TRUE(form1test::waitFor([&] { return w.buffer().records[kUsbRecord].DeviceCode == 7; }, 8000));
    ASSERT_TRUE(readPanel(w)) << messages.join("\n").toStdString();
    RFManagement* rf = openWindow(w);
    ASSERT_NE(rf, nullptr);

    // The devices in range broadcast: their tiles appear, not enrolled.
    ASSERT_TRUE(form1test::waitFor([rf] { return rf->manager().tile("0B123456") != nullptr; }, 8000));
    EXPECT_EQ(rf->manager().tile("0B123456")->connection, 0);
    EXPECT_EQ(rf->manager().tile("0B123456")->signal, 68);
    // The unknown kind is shown with the unknown name and nothing to do with it.
    ASSERT_TRUE(form1test::waitFor([rf] { return rf->manager().tile("1C12AB34") != nullptr; }, 8000));
    EXPECT_EQ(rf->manager().tile("1C12AB34")->model, "-unknown-");
    auto* addRemove = rf->findChild<QPushButton*>("btnRfAddRemove");
    rf->setTypedId("1C12AB34");
    EXPECT_EQ(addRemove->text(), "Add / Remove");
    EXPECT_FALSE(addRemove->isEnabled());

    // Enrol, typed in lower case.
    rf->setTypedId("0b123456");
    EXPECT_EQ(addRemove->text(), "Add");
    addRemove->click();
    ASSERT_TRUE(form1test::waitFor([&] { return statusText(w).contains("Wireless device is added successfully"); }, 10000))
        << statusText(w).toStdString() << messages.join("\n").toStdString();
    EXPECT_TRUE(sent("addrfnode:0B123456"));
    EXPECT_TRUE(slotIds().contains("0B123456"));
    ASSERT_TRUE(form1test::waitFor([rf] { return rf->manager().tile("0B123456")->connection == 1 && !rf->manager().busy(); }));
    EXPECT_EQ(addRemove->text(), "Remove");
    // The page's wireless zone table shows the device's zone, the window its zone.
    MorvikPage* page = form1test::morvikPage(w);
    ASSERT_NE(page, nullptr);
    const auto zonesOf = [page] {
        QStringList ids;
        for (const auto& z : page->grids().zones(morvik_tables::ZoneTable::Wireless, 0)) ids << z.deviceId;
        return ids;
    };
    EXPECT_EQ(zonesOf(), QStringList{"0B123456"});
    EXPECT_EQ(rf->manager().tile("0B123456")->zones.size(), 1);

    // The enrolled device is polled while the tab is shown.
    ASSERT_TRUE(form1test::waitFor([&] { return sent("GetNodeinfo:0B123456;"); }, 8000));
    ASSERT_TRUE(form1test::waitFor([&] { return sent("zstatus"); }, 8000));

    // Remove it again: the panel forgets it, the page's tables free its zone.
    addRemove->click();
    ASSERT_TRUE(form1test::waitFor([&] { return statusText(w).contains("Wireless device is removed successfully"); }, 10000))
        << statusText(w).toStdString() << messages.join("\n").toStdString();
    EXPECT_TRUE(sent("deleterfnode:0B123456"));
    EXPECT_FALSE(slotIds().contains("0B123456"));
    EXPECT_TRUE(zonesOf().isEmpty());
    EXPECT_EQ(rf->manager().tile("0B123456")->connection, 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(Form1Wireless, TheWindowSitsBelowThePagesWirelessModuleBox) {
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.resize(900, 700);
    w.show();
    ASSERT_TRUE(form1test::waitFor([&] { return w.buffer().records[kUsbRecord].DeviceCode == 7; }, 8000));
    ASSERT_TRUE(readPanel(w)) << messages.join("\n").toStdString();
    RFManagement* rf = openWindow(w);
    ASSERT_NE(rf, nullptr);
    auto* module = w.findChild<QWidget*>("gbAlarmWirelessModule");
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(form1test::waitFor([module] { return module->isVisible(); }));
    // Both in the page's content, laid out one above the other: no control covers another.
    EXPECT_EQ(rf->parentWidget(), module->parentWidget());
    QCoreApplication::processEvents();
    const QRect box(module->mapTo(&w, QPoint(0, 0)), module->size());
    const QRect window(rf->mapTo(&w, QPoint(0, 0)), rf->size());
    EXPECT_FALSE(box.intersects(window)) << box.y() << "+" << box.height() << " vs " << window.y();
    EXPECT_GT(window.height(), 200);
}

TEST_F(Form1Wireless, SirenTestAndRadarRefreshSendTheirLinesAndErrorsShowTheirReason) {
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    ASSERT_TRUE(form1test::waitFor([&] { return w.buffer().records[kUsbRecord].DeviceCode == 7; }, 8000));
    ASSERT_TRUE(readPanel(w)) << messages.join("\n").toStdString();
    RFManagement* rf = openWindow(w);
    ASSERT_NE(rf, nullptr);
    ASSERT_TRUE(form1test::waitFor([rf] { return rf->manager().tile("06D00D01") != nullptr; }, 8000));

    // A siren's test at layout 18 is the newer command; the older firmware's below layout 9.
    rf->manager().select("06D00D01");
    rf->onTest();
    ASSERT_TRUE(form1test::waitFor([&] { return sent("Gravik_CTRL:06D00D01"); }));
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    const int layout = rec.LayoutIndex;
    rec.LayoutIndex = 8;
    rf->onTest();
    rec.LayoutIndex = layout;
    ASSERT_TRUE(form1test::waitFor([&] { return sent("Bell_Tolmir:06D00D01"); }));

    // The radar refresh reads the configuration with its own purpose and ends refreshed.
    rf->onRefreshRadar();
    EXPECT_EQ(rec.ReadPurpose, 5);
    ASSERT_TRUE(form1test::waitFor([&] { return statusText(w).contains("Wireless Device Radar Refreshed"); }, 10000));
    EXPECT_EQ(rec.PageState, int(PageStateCode::RadarRefreshed));
    EXPECT_TRUE(sent("getdatadump"));

    // The panel refuses an enrolment: the reason, and the window is free again.
    {
        std::lock_guard lock(sim.mutex());
        sim.device().setFailure(devsim::Failure::EnrolmentError);
    }
    rf->setTypedId("0B123456");
    rf->onAddRemove();
    ASSERT_TRUE(form1test::waitFor([&] { return !messages.isEmpty(); }, 8000));
    EXPECT_EQ(messages.first(),
              "Information: Installation failed. Please try again.: Specified wireless device is already added.");
    ASSERT_TRUE(form1test::waitFor([rf] { return !rf->manager().busy(); }, 8000));
    EXPECT_FALSE(slotIds().contains("0B123456"));
}

} // namespace
