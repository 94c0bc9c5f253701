// End to end through the main window: the simulated Talvane C19. "Control / Scheduler" shows the
// panel's rules, schedulers and conditions as tiles; a rule, a scheduler, a condition and a
// system-control entry edited through the editor's controls reach exactly their own bytes (and
// the CRC with its complement) when written.
#include "devsim/models/talvane_image.h"
#include "devsim/models/talvane_model.h"
#include "form1_morvik_support.h"
#include "pages/alarm_panels/talvane_module.h"
#include "pages/alarm_panels/ui/control_rules_editor.h"
#include "pages/alarm_panels/ui/talvane_page.h"
#include "ui/controls/data_grid_view.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using control_rules::ControlRulesEditor;

class Form1ControlRules : public form1test::WindowTest<::testing::Test> {};

bool talvanePageShown(Form1& w) {
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    if (!form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.PageState == int(PageStateCode::ReadOk); }, 15000))
        return false;
    if (rec.PageDeviceCode != 14) w.dispatch().commands().ShowUSBdeviceTab();
    return form1test::waitFor(
        [&] {
            return rec.PageDeviceCode == 14 && w.windowState().FlagReadOrWrite == 0 &&
                   w.components().tabControl9->isVisible() && w.components().tabControl9->isEnabled() &&
                   !w.statusPump().timers().isActive(TimerId::FollowUp) &&
                   !w.statusPump().timers().isActive(TimerId::RequestBusy);
        },
        15000);
}

// A user's choice in a choice box.
void pick(QComboBox* box, int index) {
    ASSERT_NE(box, nullptr);
    ASSERT_LT(index, box->count());
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The tile editor of the window's alarm-panel pages (nullptr before they are built).
ControlRulesEditor* editorOf(Form1& w) {
    auto* family = dynamic_cast<MorvikFamily*>(w.family(devcode::Morvik));
    return family ? family->controlEditor() : nullptr;
}

void openTile(ControlRulesEditor& e, ControlRulesEditor::Page page, int slot) {
    e.selectTile(page, slot);
    for (int i = 0; i < 200 && e.animationStep(); ++i) {
    }
}

constexpr int kRulesAt = 5084, kSchedulersAt = 5724, kConditionsAt = 6693, kSystemAt = 7782;

TEST_F(Form1ControlRules, TilesShowThePanelAndEachEditReachesOnlyItsBytes) {
    devsim::SimHidBackend sim(devsim::createSimModel("talvane"));
    // Rule 1 on the panel: enabled, ON, output C1, when armed; scheduler 2 on Monday.
    {
        std::lock_guard lock(sim.mutex());
        QByteArray& img = sim.device().image;
        // Sixteen free rules (zone byte 255), schedulers at midnight, conditions unused, no
        // system control: the simulator's fill pattern is no configuration.
        for (int r = 0; r < 16; ++r)
            for (int k = 0; k < 40; ++k) img[kRulesAt + 40 * r + k] = char(k == 38 ? 255 : 0);
        for (int k = 0; k < 7 * 16; ++k) img[kSchedulersAt + k] = 0;
        for (int k = 0; k < 20; ++k) img[kConditionsAt + k] = char(k % 5 == 1 ? 0 : 255);
        for (int k = 0; k < 24; ++k) img[kSystemAt + k] = 0;
        img[kRulesAt] = 1;
        img[kSchedulersAt + 7 + 6] = 1;
        devsim::writeTalvaneTrailer(img, 18);
    }
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    auto locked = [&](auto fn) {
        std::lock_guard lock(sim.mutex());
        return fn(sim.device());
    };
    const QByteArray original = locked([](devsim::SimDevice& d) { return d.image; });
    Form1 w;
    w.show();
    ASSERT_TRUE(talvanePageShown(w)) << messages.join("\n").toStdString();
    ControlRulesEditor* e = editorOf(w);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->tile(ControlRulesEditor::Page::Rules, 15), nullptr);
    EXPECT_TRUE(e->tile(ControlRulesEditor::Page::Rules, 0)->text().startsWith("1: -ON- Turn ON PGM output 'C1' when System Armed in"))
        << e->tile(ControlRulesEditor::Page::Rules, 0)->text().toStdString();
    EXPECT_TRUE(e->tile(ControlRulesEditor::Page::Schedulers, 1)->text().startsWith("2: On certain days - Monday;"))
        << e->tile(ControlRulesEditor::Page::Schedulers, 1)->text().toStdString();
    EXPECT_EQ(e->tile(ControlRulesEditor::Page::Conditions, 0)->text(), "1: Not used");

    auto child = [&](const char* name) { return w.findChild<QWidget*>(QString::fromLatin1(name)); };
    // A rule: rule 2 enabled, turning C1 off when disarmed.
    openTile(*e, ControlRulesEditor::Page::Rules, 1);
    EXPECT_EQ(e->ActiveControlSlot, 1);
    EXPECT_EQ(e->panel(ControlRulesEditor::Page::Rules)->height(), 180);
    qobject_cast<QRadioButton*>(child("rbControlEnabled"))->click();
    pick(qobject_cast<QComboBox*>(child("cmbControlAction")), 1);
    pick(qobject_cast<QComboBox*>(child("cmbControlEvent")), 1);
    EXPECT_TRUE(e->tile(ControlRulesEditor::Page::Rules, 1)->text().startsWith("2: -ON- Turn OFF PGM output"));
    // A scheduler: scheduler 3 starts at 07 on Friday.
    openTile(*e, ControlRulesEditor::Page::Schedulers, 2);
    auto* day5 = qobject_cast<QAbstractButton*>(child("chkSchedulerDay5"));
    ASSERT_NE(day5, nullptr);
    day5->click();
    auto* hour = qobject_cast<QLineEdit*>(child("tbSchedulerStartHour"));
    hour->selectAll();
    QTest::keyClicks(hour, "07");
    EXPECT_TRUE(e->tile(ControlRulesEditor::Page::Schedulers, 2)->text().contains("Friday;"));
    // A condition: condition 1 names rule 2 (the enabled rules are offered).
    openTile(*e, ControlRulesEditor::Page::Conditions, 0);
    auto* rule = qobject_cast<QComboBox*>(child("cmbConditionRule"));
    ASSERT_NE(rule, nullptr);
    const int two = rule->findText("2");
    ASSERT_GT(two, 0);
    pick(rule, two);
    EXPECT_TRUE(e->tile(ControlRulesEditor::Page::Conditions, 0)->text().startsWith("1: -Control No. 2: only if"));
    // A system-control entry: "Add New..." arms all partitions on scheduler 1.
    qobject_cast<QPushButton*>(child("btnAlarmSystemControlAdd"))->click();
    EXPECT_EQ(w.components().NewDataSet->table("Table30")->rowCount(), 1);

    const int before = locked([](devsim::SimDevice& d) { return d.writesCommitted; });
    w.dispatch().commands().CommandWRITE();
    ASSERT_TRUE(form1test::waitFor(
        [&] {
            return locked([](devsim::SimDevice& d) { return d.writesCommitted; }) > before &&
                   w.buffer().records[kUsbRecord].PageState == int(PageStateCode::WriteOk);
        },
        40000))
        << messages.join("\n").toStdString();
    const QByteArray now = locked([](devsim::SimDevice& d) { return d.image; });
    ASSERT_EQ(now.size(), original.size());
    const int size = int(now.size());
    for (int i = 0; i < size; ++i) {
        if (now[i] == original[i]) continue;
        const bool rule2 = i >= kRulesAt + 40 && i < kRulesAt + 80;
        const bool scheduler3 = i >= kSchedulersAt + 14 && i < kSchedulersAt + 21;
        const bool condition1 = i >= kConditionsAt && i < kConditionsAt + 5;
        const bool system1 = i >= kSystemAt && i < kSystemAt + 3;
        const bool crc = i >= size - 8 && i < size - 4;
        EXPECT_TRUE(rule2 || scheduler3 || condition1 || system1 || crc) << "byte " << i;
    }
    EXPECT_EQ(now[kRulesAt + 40], 1);
    EXPECT_EQ(now[kRulesAt + 41], 8);
    EXPECT_EQ(now[kRulesAt + 48], 1);
    EXPECT_EQ(now[kSchedulersAt + 14], 7);
    EXPECT_EQ(now[kSchedulersAt + 20], 0x10);
    EXPECT_EQ(now[kConditionsAt], 1);
    EXPECT_EQ(now[kSystemAt], 1);
    EXPECT_EQ(std::uint8_t(now[kSystemAt + 2]), 255);
}

// Selects a tab page of the window and every tab page above it, and lays the window out.
void showTabPage(Form1& w, const char* name) {
    QWidget* page = w.findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(page, nullptr) << name;
    for (QWidget* p = page; p && p != &w; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
            tabs->setCurrentWidget(p);
    QCoreApplication::processEvents();
    ASSERT_TRUE(page->isVisible()) << name;
}

QRect inWindow(Form1& w, const QWidget* x) { return QRect(x->mapTo(&w, QPoint(0, 0)), x->size()); }

// The simulator's own configuration: scheduler 2 runs Monday to Friday, a long summary in the
// rule panel's scheduler choice; one system-control entry. The rule column still fits its page
// (no sideways scrolling, the choice's arrow in view), and "Add New..." sits above the
// system-control grid, whose "Remove" buttons show their caption whole.
TEST_F(Form1ControlRules, TheEditorsFitTheirPages) {
    devsim::SimHidBackend sim(devsim::createSimModel("talvane"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    ASSERT_TRUE(talvanePageShown(w)) << messages.join("\n").toStdString();
    ControlRulesEditor* e = editorOf(w);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->tile(ControlRulesEditor::Page::Schedulers, 1)->text().contains("Friday;"));

    showTabPage(w, "tpAlarmControlOptions");
    openTile(*e, ControlRulesEditor::Page::Rules, 1);
    QCoreApplication::processEvents();
    auto* column = w.findChild<QScrollArea*>("scrollControlTiles");
    ASSERT_NE(column, nullptr);
    EXPECT_LE(column->widget()->width(), column->viewport()->width());
    auto* scheduler = w.findChild<QComboBox*>("cmbControlScheduler");
    ASSERT_NE(scheduler, nullptr);
    EXPECT_TRUE(inWindow(w, column->viewport()).contains(inWindow(w, scheduler)));

    showTabPage(w, "tpAlarmControlSystem");
    auto* add = w.findChild<QPushButton*>("btnAlarmSystemControlAdd");
    auto* grid = w.findChild<DataGridView*>("gridAlarmSystemControl");
    ASSERT_NE(add, nullptr);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->columns()->rowCount(), 1);
    EXPECT_FALSE(inWindow(w, add).intersects(inWindow(w, grid)));
    const int last = grid->columns()->columnCount() - 1;
    EXPECT_GE(grid->columnWidth(last), grid->fontMetrics().horizontalAdvance("Remove") + 12);
}

} // namespace
