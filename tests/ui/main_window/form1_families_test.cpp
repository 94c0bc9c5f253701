// A second device family joins the window through its row alone: a small family for the Sokira
// code registers its answer parser, page entry, show routine and a pre-write rule, and a read of
// the generic simulator (in "another process") runs through the real USB link to its page.
#include "core/device_code.h"
#include "core/dispatch/dispatch_table.h"
#include "devsim/sim_device.h"
#include "form1_sim_support.h"
#include "link/usb/dump_reader.h"
#include "link/usb/usb_link.h"
#include "pages/alarm_panels/ui/morvik_controls.h"
#include "pages/alarm_panels/ui/morvik_family.h"
#include "pages/common/page_host.h"
#include "pages/families/device_families.h"
#include "ui/controls/control_builder.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/form1_outline.h"
#include "ui/main_window/form1_ui.h"

#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int kImageSize = 1024;

// What the family saw of the window.
struct Seen {
    FamilyWindowParts parts;
    int created = 0;
    QList<QByteArray> lines;  // answers its parser got
    int pageEntries = 0;
    int shows = 0;
    QByteArray shownImage;    // ReceiveArea when the show routine ran
    int destroyed = 0;
};

// The Sokira family in miniature: its parser asks for the dump after the version answer and ends
// the read; its page entry and show routine record what reaches them.
class SokiraTestFamily final : public DeviceFamily {
public:
    explicit SokiraTestFamily(Seen& seen) : seen_(seen) {}
    ~SokiraTestFamily() override { ++seen_.destroyed; }

    void create(const FamilyWindowParts& parts) override {
        ++seen_.created;
        seen_.parts = parts;
        usb::UsbLink& link = *parts.link;
        SharedBuffer& buffer = *parts.buffer;
        link.registerModelParser(devcode::Sokira, [this, &link, &buffer](const char* text, int length) {
            const QByteArray line(text, length);
            seen_.lines << line;
            if (line.startsWith("Sokira V")) {
                link.WriteToHid("getdatadump\r");
                return;
            }
            if (link.readDumpLine(std::string_view(text, std::size_t(length)), usb::kPanelDump) !=
                usb::UsbLink::DumpOutcome::Complete)
                return;
            DevicePageRecord& r = buffer.records[kUsbRecord];
            std::memcpy(r.ConfigImage, buffer.ReceiveArea, kAreaSize);
            r.ReshowAfterRead = 1;  // the page is built again after the read
            postPageState(r, PageStateCode::ReadOk);
        });
        DispatchTable& table = *parts.dispatch;
        table.registerAction(devcode::Sokira, "sokira_page", [this](DispatchContext& c) {
            ++seen_.pageEntries;
            c.rec().PageDeviceCode = devcode::Sokira;
        });
        table.registerAction(devcode::Sokira, "GetConfig_Sokira", [this, &buffer](DispatchContext&) {
            ++seen_.shows;
            seen_.shownImage = QByteArray(reinterpret_cast<const char*>(buffer.ReceiveArea), kImageSize);
        });
        table.registerPreWriteRule({devcode::Sokira, 0, PreWriteKind::BruvaskStatus, kActPreWriteCheck,
                                    TimerId::RequestBusy, 500});
    }

private:
    Seen& seen_;
};

// A label of the family's own, built into its tab page of the outline.
void buildSokiraControls(ControlBuilder& builder) {
    auto* tabs = builder.get<QTabWidget>("tabControl8");
    if (!tabs || tabs->count() == 0) return;
    auto* label = new QLabel("Sokira test family", tabs->widget(0));
    label->setObjectName("lblSokiraTestFamily");
}

class Form1Families : public form1test::WindowTest<> {
protected:
    Seen seen;

    std::vector<DeviceFamilyRow> tableWithSokira() {
        std::vector<DeviceFamilyRow> rows = deviceFamilyTable();
        rows.push_back({devcode::Sokira, &buildSokiraControls, [this] { return std::make_unique<SokiraTestFamily>(seen); }});
        return rows;
    }
};

TEST_F(Form1Families, SecondFamilyGetsTheWindowsPartsBesideMorvikAndIsReleasedWithTheWindow) {
    {
        Form1 w(tableWithSokira());
        EXPECT_EQ(seen.created, 0);  // families are built in the initial set-up
        w.show();
        ASSERT_EQ(seen.created, 1);
        // Its controls join its tab control's outline, built when the family first asks.
        EXPECT_EQ(w.findChild<QLabel*>("lblSokiraTestFamily"), nullptr);
        EXPECT_EQ(w.components().tabControl8->count(), 0);
        ASSERT_TRUE(seen.parts.buildPages);
        seen.parts.buildPages();
        seen.parts.buildPages();  // once only
        EXPECT_EQ(w.findChildren<QLabel*>("lblSokiraTestFamily").size(), 1);
        EXPECT_EQ(w.findChildren<QWidget*>("tpWirelessMainSettings").size(), 1);
        EXPECT_NE(w.family(devcode::Sokira), nullptr);
        EXPECT_EQ(w.family(11), nullptr);  // a code without a model
        auto* morvik = dynamic_cast<MorvikFamily*>(w.family(devcode::Morvik));
        ASSERT_NE(morvik, nullptr);
        EXPECT_NE(morvik->page(), nullptr);
        const FamilyWindowParts& p = seen.parts;
        EXPECT_EQ(p.window, &w);
        EXPECT_EQ(p.tabs, w.components().tabControl8);  // Sokira's tab control
        EXPECT_EQ(p.buffer, &w.buffer());
        EXPECT_EQ(p.state, &w.windowState());
        EXPECT_EQ(p.link, w.usbLink());
        EXPECT_EQ(p.dispatch, &w.dispatch().table());
        EXPECT_NE(p.builder, nullptr);
        EXPECT_NE(p.dataSet, nullptr);
        EXPECT_NE(p.timers, nullptr);
        ASSERT_NE(p.host, nullptr);
        // The one PageHost speaks through the window's message box.
        p.host->showMessage("From the family", "Information", MsgIcon::Information);
        EXPECT_TRUE(messages.contains("Information: From the family")) << messages.join("\n").toStdString();
        EXPECT_EQ(seen.destroyed, 0);
    }
    EXPECT_EQ(seen.destroyed, 1);
}

// The window starts with every model tab control empty; the Morvik page shown for the first time
// (from "Select Device", without a device) has every control of the alarm-panel outline and of
// the Morvik sections, the other tab controls stay empty, and the page shows its tabs.
TEST_F(Form1Families, AFamilysPageShownForTheFirstTimeHasEveryControlItsOutlineLists) {
    Form1 w;
    w.show();
    Form1Ui& u = w.components();
    for (QTabWidget* t : u.modelTabControls()) EXPECT_EQ(t->count(), 0) << t->objectName().toStdString();
    auto* morvik = dynamic_cast<MorvikFamily*>(w.family(devcode::Morvik));
    ASSERT_NE(morvik, nullptr);
    EXPECT_EQ(morvik->builtPage(), nullptr);
    EXPECT_EQ(w.findChild<QWidget*>("tpAlarmMainSettings"), nullptr);

    w.dispatch().commands().selectDeviceOffline(devcode::Morvik);
    ASSERT_NE(morvik->builtPage(), nullptr);
    EXPECT_TRUE(u.tabControl9->isVisible());
    EXPECT_GT(u.tabControl9->count(), 0);
    QStringList missing;
    for (const ControlTable& table : {ControlTable{CaptionSection::Morvik, alarmPanelOutline()}, morvikSectionControls()})
        for (const ControlDesc& d : table.rows)
            if (!w.findChild<QWidget*>(QString::fromUtf8(d.name))) missing << d.name;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
    for (QTabWidget* t : {u.tabControl8, u.tabControl17, u.tabControl4, u.tabControl5})
        EXPECT_EQ(t->count(), 0) << t->objectName().toStdString();
    // Its grids joined the window's grid list once.
    EXPECT_NE(u.grid("gridAlarmUsers"), nullptr);
    const auto before = u.grids.size();
    w.buildModelOutline(u.tabControl9);
    EXPECT_EQ(u.grids.size(), before);
    EXPECT_TRUE(messages.filter("not available yet").isEmpty()) << messages.join("\n").toStdString();
}

TEST_F(Form1Families, ReadOfTheSimulatorReachesTheSecondFamilysParserPageAndShowAndWriteItsPreWriteRule) {
    devsim::SimHidBackend sim(devsim::makeGenericModel("Sokira V2.00", kImageSize));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    QByteArray image;
    {
        std::lock_guard lock(sim.mutex());
        image = sim.device().image;
    }
    auto received = [&](const QByteArray& command) {
        std::lock_guard lock(sim.mutex());
        return sim.device().receivedCommands().contains(command);
    };
    {
        Form1 w(tableWithSokira());
        w.show();
        DevicePageRecord& rec = w.buffer().records[kUsbRecord];
        ASSERT_TRUE(form1test::waitFor([&] { return rec.DeviceCode == devcode::Sokira; }));
        w.dispatch().commands().CommandREAD();
        ASSERT_TRUE(form1test::waitFor([&] { return seen.shows > 0; }, 8000))
            << messages.join("\n").toStdString() << " lines " << seen.lines.size();
        EXPECT_TRUE(received("getdatadump"));
        EXPECT_TRUE(seen.lines.first().startsWith("Sokira V2.00"));
        EXPECT_GE(seen.pageEntries, 1);
        EXPECT_EQ(rec.PageDeviceCode, devcode::Sokira);
        EXPECT_EQ(seen.shownImage, image);  // the dumped image, as the show routine gets it
        // None of the family's routines said it is not available.
        EXPECT_TRUE(messages.filter("not available yet").isEmpty()) << messages.join("\n").toStdString();

        // Write: the family's pre-write rule goes first.
        w.dispatch().commands().CommandWRITE();
        EXPECT_TRUE(form1test::waitFor([&] { return received("getbruvaskstatus"); }));
        EXPECT_EQ(w.windowState().FlagReadOrWrite, kActPreWriteCheck);
    }
}

} // namespace
