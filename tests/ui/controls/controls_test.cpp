#include "core/dataset/data_table.h"
#include "support/qt_app.h"
#include "ui/controls/command_button.h"
#include "core/helpers/ui/qt_control_access.h"
#include "ui/controls/control_builder.h"
#include "ui/controls/data_grid_view.h"
#include "texts/ui/caption_texts.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QBoxLayout>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

GridDef zoneGrid() {
    GridDef s;
    s.objectName = "gridZones";
    s.table = "Zones";
    s.tracked = true;
    s.columns = parseGridColumns("Zone No.=Number:r|Zone Type=Type:c|Status:x|Settings:b");
    return s;
}

struct GridFixture : ::testing::Test {
    struct App {
        App() { testApp(); }
    } app; // before the widgets
    DataTable table{"Zones", {{"Number"}, {"Type"}, {"Status", ColumnType::YesNo}}};
    DataGridView grid{zoneGrid(), &table};
    GridColumnModel& m = *grid.columns();
};

} // namespace

TEST_F(GridFixture, GridShowsItsColumnsInItsOwnOrder) {
    table.addRow({"7", "Delay", 1});
    EXPECT_EQ(m.columnCount(), 4);
    EXPECT_EQ(grid.cellText(0, 0), "7");
    EXPECT_EQ(grid.cellText(0, 1), "Delay");
    EXPECT_EQ(grid.cellText(0, 2), "True");
    EXPECT_EQ(m.tableColumn(3), -1);
}

TEST_F(GridFixture, RenamingAHeaderKeepsTheColumnItShows) {
    table.addRow({"7", "Delay", 0});
    m.setHeaderText(1, "Zonentyp");
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Zonentyp");
    EXPECT_EQ(m.tableColumn(1), table.columnIndex("Type"));
    EXPECT_EQ(grid.cellText(0, 1), "Delay");
}

TEST_F(GridFixture, ChoiceEditsStoreTheCodeAndFollowTranslatedEntries) {
    table.addRow();
    m.setItems(1, {"Instant", "Delay", "24h"});
    ASSERT_TRUE(m.setData(m.index(0, 1), "24h", Qt::EditRole));
    EXPECT_EQ(table.value(0, 1).toString(), "24h");
    EXPECT_EQ(table.code(0, 1), QVariant(2));
    m.setItems(1, {"Sofort", "Verzögert", "24 Std."}); // the texts of another language
    EXPECT_EQ(grid.cellText(0, 1), "24 Std.");
    EXPECT_EQ(table.code(0, 1), QVariant(2));
}

TEST_F(GridFixture, ReadOnlyColumnsAndCellsRefuseEdits) {
    table.addRow({"7", "--", 0});
    EXPECT_FALSE(m.flags(m.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m.flags(m.index(0, 2)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m.flags(m.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.flags(m.index(0, 3)) & Qt::ItemIsEditable);
    grid.enterGrid(0); // cells holding "--" become read-only
    EXPECT_FALSE(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);
    m.setCellReadOnly(0, 1, false);
    EXPECT_TRUE(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(GridFixture, CellStylesStayWithTheirRowsWhileRowsComeAndGo) {
    table.addRow({"1"});
    m.setCellReadOnly(0, 1, true);
    table.addRow({"2"}); // filling row by row keeps what was set on the rows before
    m.setCellReadOnly(1, 2, true);
    EXPECT_TRUE(m.cellReadOnly(0, 1));
    EXPECT_TRUE(m.cellReadOnly(1, 2));
    table.removeRow(0);
    EXPECT_TRUE(m.cellReadOnly(0, 2)); // row "2" moved up with its style
    EXPECT_FALSE(m.cellReadOnly(0, 1));
    table.clear();
    table.addRow();
    EXPECT_FALSE(m.cellReadOnly(0, 2));
}

TEST_F(GridFixture, CellChangesReportInGridCoordinates) {
    table.addRow();
    std::vector<std::pair<int, int>> changes;
    QObject::connect(&grid, &DataGridView::cellValueChanged, [&](int r, int c) { changes.emplace_back(r, c); });
    table.setValue(0, "Status", true);
    m.setData(m.index(0, 2), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 2}, {0, 2}}));
    EXPECT_FALSE(table.isYes(0, 2));
}

namespace {

const ControlDesc kPage[] = {
    {"tabs", ControlKind::TabControl, "", -1, ""},
    {"pageA", ControlKind::TabPage, "tabs", 3, "Settings", NoFlags, ChildLayout::Form},
    {"lblName", ControlKind::Label, "pageA", 4, "Name:"},
    {"txtName", ControlKind::TextBox, "pageA", -1, "", Tracked},
    {"chkOn", ControlKind::CheckBox, "pageA", 5, "Enabled", Tracked},
    {"chkFree", ControlKind::CheckBox, "pageA", -1, "Free"},
    {"pageB", ControlKind::TabPage, "tabs", -1, "Other"},
    {"grpB", ControlKind::GroupBox, "pageB", 6, "Group", StartHidden},
};

struct Sink : ChangeSink {
    QStringList calls;
    void TextValue_Changed(QObject* s) override { calls << "text " + s->objectName(); }
    void CheckValue_Changed(QObject* s) override { calls << "check " + s->objectName(); }
    void CellValue_Changed(DataGridView*, int r, int c) override { calls << QString("cell %1,%2").arg(r).arg(c); }
};

} // namespace

TEST(ControlBuilder, BuildsTheTableIntoNamedControls) {
    testApp();
    QWidget root;
    ControlBuilder b(&root);
    new QVBoxLayout(&root);
    ASSERT_TRUE(b.build({CaptionSection::Morvik, kPage}));
    auto* tabs = root.findChild<QTabWidget*>("tabs");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "Settings");
    auto* form = qobject_cast<QFormLayout*>(tabPageContent(b.widget("pageA"))->layout());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->labelForField(b.widget("txtName")), b.widget("lblName"));
    EXPECT_TRUE(b.widget("grpB")->isHidden());
}

// The name -> widget map pages resolve their controls in: it follows controls that come
// (built or registered later) and go (destroyed), and a controls access over it finds them
// without searching the widget tree.
TEST(ControlBuilder, TheNameMapFollowsControlsThatComeAndGo) {
    testApp();
    QWidget root;
    new QVBoxLayout(&root);
    ControlBuilder b(&root);
    ASSERT_TRUE(b.build({CaptionSection::Morvik, kPage}));
    QtControlAccess controls([&b](const QString& name) { return b.widget(name); });
    controls.setText("txtName", "Morvik");
    EXPECT_EQ(qobject_cast<QLineEdit*>(b.widget("txtName"))->text(), "Morvik");

    std::uint64_t generation = b.generation();
    delete b.widget("txtName");
    EXPECT_EQ(b.widget("txtName"), nullptr);
    EXPECT_FALSE(controls.has("txtName"));
    EXPECT_NE(b.generation(), generation) << "lists collected from the map are stale";

    generation = b.generation();
    auto* later = new QLineEdit(&root);
    later->setObjectName("txtLater");
    EXPECT_FALSE(controls.has("txtLater")) << "only what was built or registered";
    b.registerWidget(later);
    EXPECT_TRUE(controls.has("txtLater"));
    EXPECT_NE(b.generation(), generation);

    // A widget of the same name elsewhere in the tree is not what the map names.
    auto* decoy = new QLineEdit(&root);
    decoy->setObjectName("txtLater");
    controls.setText("txtLater", "x");
    EXPECT_EQ(later->text(), "x");
    EXPECT_TRUE(decoy->text().isEmpty());
}

TEST(ControlBuilder, ControlsMayOutliveTheirBuilder) {
    testApp();
    auto root = std::make_unique<QWidget>();
    {
        ControlBuilder b(root.get());
        ASSERT_TRUE(b.build({CaptionSection::Morvik, kPage}));
    }
    root.reset(); // the controls go after their builder: nothing may reach the builder then
    SUCCEED();
}

TEST(ControlBuilder, UnknownParentIsReportedAndSkipped) {
    testApp();
    QWidget root;
    ControlBuilder b(&root);
    const ControlDesc bad[] = {{"orphan", ControlKind::Label, "nowhere", -1, "x"}};
    EXPECT_FALSE(b.build({CaptionSection::Main, bad}));
    EXPECT_EQ(b.widget("orphan"), nullptr);
}

TEST(ControlBuilder, CaptionsComeFromTheTablesAndFallBackToEnglish) {
    testApp();
    QWidget root;
    ControlBuilder b(&root);
    ASSERT_TRUE(b.build({CaptionSection::Morvik, kPage}));
    b.applyCaptions([](CaptionSection s, int i) {
        if (s != CaptionSection::Morvik) return QString();
        return i == 3 ? QString("Nustatymai") : i == 5 ? QString("Įjungta") : QString();
    });
    EXPECT_EQ(root.findChild<QTabWidget*>("tabs")->tabText(0), "Nustatymai");
    EXPECT_EQ(b.get<QCheckBox>("chkOn")->text(), "Įjungta");
    EXPECT_EQ(b.get<QLabel>("lblName")->text(), "Name:");
    EXPECT_EQ(b.get<QGroupBox>("grpB")->title(), "Group");
    b.applyCaptions({}); // a language without files restores every default
    EXPECT_EQ(root.findChild<QTabWidget*>("tabs")->tabText(0), "Settings");
}

// A language's texts reach the controls of a section however the load and the builds interleave:
// built before the load (with or without the load's index), or built after it (an outline built
// on demand); other sections and re-captioned controls keep their texts.
TEST(ControlBuilder, TableTextsReachControlsBuiltBeforeAndAfterTheLoad) {
    testApp();
    const ControlDesc later[] = {
        {"pageC", ControlKind::TabPage, "tabs", -1, "Settings"},
        {"chkLater", ControlKind::CheckBox, "pageC", -1, "Enabled"},
    };
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "within a load" : "single texts");
        QWidget root;
        ControlBuilder b(&root);
        ASSERT_TRUE(b.build({CaptionSection::Morvik, kPage}));
        texts::putCaption(b.get<QCheckBox>("chkFree"), "Enabled", "Enabled");
        b.get<QCheckBox>("chkFree")->setText("ON");  // a state text of its own
        if (indexed) b.beginCaptionLoad();
        b.applyCaption(CaptionSection::Morvik, "Settings", "Nustatymai");
        b.applyCaption(CaptionSection::Morvik, "Enabled", "Įjungta");
        b.applyCaption(CaptionSection::Main, "Name:", "Vardas:");
        if (indexed) b.endCaptionLoad();
        EXPECT_EQ(root.findChild<QTabWidget*>("tabs")->tabText(0), "Nustatymai");
        EXPECT_EQ(b.get<QCheckBox>("chkOn")->text(), "Įjungta");
        EXPECT_EQ(b.get<QCheckBox>("chkFree")->text(), "ON");
        EXPECT_EQ(b.get<QLabel>("lblName")->text(), "Name:");  // another section's text
        ASSERT_TRUE(b.build({CaptionSection::Morvik, later}));
        EXPECT_EQ(root.findChild<QTabWidget*>("tabs")->tabText(2), "Nustatymai");
        EXPECT_EQ(b.get<QCheckBox>("chkLater")->text(), "Įjungta");
        // The next load's text replaces the kept one, on the late controls too.
        b.applyCaption(CaptionSection::Morvik, "Enabled", "On");
        EXPECT_EQ(b.get<QCheckBox>("chkLater")->text(), "On");
    }
}

TEST(ControlBuilder, OnlyTrackedControlsReportChanges) {
    testApp();
    QWidget root;
    ControlBuilder b(&root);
    ASSERT_TRUE(b.build({CaptionSection::Main, kPage}));
    Sink sink;
    b.wireChangeTracking(sink);
    b.get<QLineEdit>("txtName")->setText("abc");
    b.get<QCheckBox>("chkOn")->setChecked(true);
    b.get<QCheckBox>("chkFree")->setChecked(true);
    EXPECT_EQ(sink.calls, QStringList({"text txtName", "check chkOn"}));
}

TEST(ControlBuilder, ALabelNamesTheInputAfterItInAnyLayout) {
    testApp();
    for (ChildLayout layout : {ChildLayout::Form, ChildLayout::HBox, ChildLayout::VBox}) {
        const ControlDesc rows[] = {
            {"grp", ControlKind::GroupBox, "", -1, "User Settings", NoFlags, layout},
            {"lblPhone", ControlKind::Label, "grp", -1, "User1 Tel Number"},
            {"txtPhone", ControlKind::TextBox, "grp", -1, ""},
            {"lblPart", ControlKind::Label, "grp", -1, "User1"},
            {"cmbPart", ControlKind::ComboBox, "grp", -1, ""},
            {"lblLimit", ControlKind::Label, "grp", -1, "Limit"},
            {"numLimit", ControlKind::NumericUpDown, "grp", -1, ""},
            {"lblFree", ControlKind::Label, "grp", -1, "Options"},
            {"chkFree", ControlKind::CheckBox, "grp", -1, "Free"},
            {"txtAfterCheck", ControlKind::TextBox, "grp", -1, ""},  // its label is the group's
        };
        QWidget root;
        new QVBoxLayout(&root);
        ControlBuilder b(&root);
        ASSERT_TRUE(b.build({CaptionSection::Main, rows}));
        const auto trace = ::testing::Message() << "layout " << int(layout);
        EXPECT_EQ(b.get<QLabel>("lblPhone")->buddy(), b.widget("txtPhone")) << trace;
        EXPECT_EQ(b.get<QLabel>("lblPart")->buddy(), b.widget("cmbPart")) << trace;
        EXPECT_EQ(b.get<QLabel>("lblLimit")->buddy(), b.widget("numLimit")) << trace;
        EXPECT_EQ(b.get<QLabel>("lblFree")->buddy(), nullptr) << trace;
        QAccessibleInterface* phone = QAccessible::queryAccessibleInterface(b.widget("txtPhone"));
        ASSERT_NE(phone, nullptr);
        EXPECT_EQ(phone->text(QAccessible::Name), "User1 Tel Number") << trace;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(b.widget("txtAfterCheck"))->text(QAccessible::Name),
                  "User Settings")
            << trace;
        // The name follows the label's text (a language change).
        b.get<QLabel>("lblPhone")->setText("Vartotojo1 tel. numeris");
        EXPECT_EQ(phone->text(QAccessible::Name), "Vartotojo1 tel. numeris") << trace;
    }
}

// A button built inside a text box (the "Show" of a password box) sits at its right end and the
// box's text ends before it: what the box holds stays visible, masked or not.
TEST(ControlBuilder, AButtonInsideATextBoxLeavesTheTextVisible) {
    testApp();
    const ControlDesc rows[] = {
        {"grp", ControlKind::GroupBox, "", -1, "Passwords", NoFlags, ChildLayout::HBox},
        {"txtPass", ControlKind::TextBox, "grp", -1, "", Password},
        {"btnShow", ControlKind::Button, "txtPass", -1, "Show"},
    };
    QWidget root;
    new QVBoxLayout(&root);
    ControlBuilder b(&root);
    ASSERT_TRUE(b.build({CaptionSection::Main, rows}));
    auto* box = b.get<QLineEdit>("txtPass");
    QWidget* show = b.widget("btnShow");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->parentWidget(), box);
    box->setText("4321");
    root.resize(400, 80);
    root.show();
    QCoreApplication::processEvents();
    box->setCursorPosition(box->text().size());
    EXPECT_EQ(show->geometry().right(), box->rect().right());
    EXPECT_GT(show->x(), 0);
    EXPECT_GE(box->textMargins().right(), show->width());
    EXPECT_LT(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), show->x());
    // Pressed, the same box shows the text in the clear in the same place.
    box->setEchoMode(QLineEdit::Normal);
    EXPECT_LT(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), show->x());
}

TEST(ControlBuilder, ATabPageScrollsItsControlsUnderAFixedTabBar) {
    testApp();
    std::vector<ControlDesc> rows = {{"tabs", ControlKind::TabControl, "", -1, ""},
                                     {"page", ControlKind::TabPage, "tabs", -1, "Zones"}};
    std::vector<QByteArray> names;
    for (int i = 0; i < 30; ++i) names.push_back("txtZone" + QByteArray::number(i));
    for (const QByteArray& n : names) rows.push_back({n.constData(), ControlKind::TextBox, "page", -1, ""});
    QWidget root;
    new QVBoxLayout(&root);
    ControlBuilder b(&root);
    ASSERT_TRUE(b.build({CaptionSection::Main, rows}));
    root.resize(300, 200);
    root.show();
    QCoreApplication::processEvents();
    auto* tabs = b.get<QTabWidget>("tabs");
    QWidget* page = b.widget("page");
    QWidget* last = root.findChild<QWidget*>("txtZone29");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(tabControlOf(page), tabs);
    EXPECT_EQ(tabs->indexOf(page), 0);
    EXPECT_TRUE(page->isAncestorOf(last));
    EXPECT_LE(root.minimumSizeHint().height(), 200) << "the page does not stretch its tab control";

    auto* area = qobject_cast<QScrollArea*>(page);
    ASSERT_NE(area, nullptr);
    const QPoint barAt = tabs->tabBar()->mapTo(&root, QPoint());
    EXPECT_TRUE(last->visibleRegion().isEmpty());
    area->ensureWidgetVisible(last);
    QCoreApplication::processEvents();
    EXPECT_FALSE(last->visibleRegion().isEmpty());
    EXPECT_EQ(tabs->tabBar()->mapTo(&root, QPoint()), barAt);

    // Tab goes from the tab bar to the page's first control, and the page follows the focus down.
    root.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    area->verticalScrollBar()->setValue(0);
    tabs->tabBar()->setFocus();
    QTest::keyClick(tabs->tabBar(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), root.findChild<QWidget*>("txtZone0"));
    for (int i = 1; i < 30; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), last);
    EXPECT_FALSE(last->visibleRegion().isEmpty());

    // Removed and added back, the page keeps its controls.
    setTabPagePresent(page, false);
    EXPECT_EQ(tabs->count(), 0);
    EXPECT_EQ(root.findChild<QWidget*>("txtZone29"), last);
    setTabPagePresent(page, true);
    EXPECT_EQ(tabs->tabText(0), "Zones");
}

TEST(ControlBuilder, SpaceOrEnterOnALinkLabelClicksIt) {
    testApp();
    const ControlDesc rows[] = {{"lnkHelp", ControlKind::LinkLabel, "", -1, "Open Help..."}};
    QWidget root;
    new QVBoxLayout(&root);
    ControlBuilder b(&root);
    ASSERT_TRUE(b.build({CaptionSection::Main, rows}));
    QWidget* link = b.widget("lnkHelp");
    EXPECT_TRUE(link->focusPolicy() & Qt::TabFocus);
    // A page's click handler watches the label's mouse releases.
    struct Clicks : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonRelease) ++count;
            return false;
        }
    } clicks;
    link->installEventFilter(&clicks);
    root.show();
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_A, Qt::Key_Tab})
        QTest::keyClick(link, key);
    EXPECT_EQ(clicks.count, 3);
}

namespace {
// The ways a user, an assistive tool or the program presses a tool-strip button.
enum class Press { Mouse, SpaceKey, EnterKey, ReturnKey, AccessiblePress, AccessibleToggle, Click, Toggle };
constexpr struct {
    Press press;
    const char* name;
    bool checkableOnly;  // the way exists only for a checkable button
} kPresses[] = {
    {Press::Mouse, "mouse", false},
    {Press::SpaceKey, "space key", false},
    {Press::EnterKey, "enter key", false},
    {Press::ReturnKey, "return key", false},
    {Press::AccessiblePress, "accessible press", false},
    {Press::AccessibleToggle, "accessible toggle", true},
    {Press::Click, "click()", false},
    {Press::Toggle, "toggle()", true},
};

void press(QToolButton& b, Press p) {
    switch (p) {
    case Press::Mouse: QTest::mouseClick(&b, Qt::LeftButton); break;
    case Press::SpaceKey: QTest::keyClick(&b, Qt::Key_Space); break;
    case Press::EnterKey: QTest::keyClick(&b, Qt::Key_Enter); break;
    case Press::ReturnKey: QTest::keyClick(&b, Qt::Key_Return); break;
    case Press::AccessiblePress:
    case Press::AccessibleToggle: {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&b);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(a->actionInterface(), nullptr);
        const QString action = p == Press::AccessiblePress ? QAccessibleActionInterface::pressAction()
                                                           : QAccessibleActionInterface::toggleAction();
        ASSERT_TRUE(a->actionInterface()->actionNames().contains(action) || p == Press::AccessiblePress)
            << action.toStdString();
        a->actionInterface()->doAction(action);
        break;
    }
    case Press::Click: b.click(); break;
    case Press::Toggle: b.toggle(); break;
    }
    QTest::qWait(1);
}
} // namespace

TEST(CommandButton, EveryWayOfPressingRunsTheCommandOnceAndKeepsTheShownState) {
    testApp();
    for (bool checkable : {false, true}) {
        for (bool shown : {false, true}) {
            if (!checkable && shown) continue;
            for (const auto& k : kPresses) {
                if (k.checkableOnly && !checkable) continue;
                QToolButton b;
                b.setText(" Write Settings");
                b.setCheckable(checkable);
                int runs = 0;
                connectCommandButton(&b, &b, [&] { ++runs; });
                if (checkable) setCommandButtonChecked(&b, shown);
                EXPECT_EQ(runs, 0) << "showing a state is no press";
                b.show();
                press(b, k.press);
                EXPECT_EQ(runs, 1) << k.name << " checkable " << checkable << " shown " << shown;
                EXPECT_EQ(b.isChecked(), shown) << k.name << " checkable " << checkable;
            }
        }
    }
}

TEST(CommandButton, TheBlinkTogglesTheShownStateWithoutRunningTheCommand) {
    testApp();
    QToolButton b;
    b.setCheckable(true);
    int runs = 0;
    connectCommandButton(&b, &b, [&] { ++runs; });
    for (bool on : {true, false, true, true, false}) {
        setCommandButtonChecked(&b, on);
        EXPECT_EQ(b.isChecked(), on);
    }
    EXPECT_EQ(runs, 0);
    b.click();  // a press while the blink shows "off"
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(b.isChecked());
    setCommandButtonChecked(&b, true);  // and the blink goes on
    EXPECT_TRUE(b.isChecked());
    EXPECT_EQ(runs, 1);
}
