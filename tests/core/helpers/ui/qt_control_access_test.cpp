#include "core/helpers/bits.h"
#include "core/helpers/ui/control_helper.h"
#include "core/helpers/ui/qt_control_access.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    return a;
}

// The same section routine must behave alike on widgets and on the headless map.
void loadSection(ControlAccess& c) {
    SetBitFromCheckBox(c, "checkBoxArm", 0x04, 2);
    SetIntFromEdit(c, "textBoxDelay", 30);
    SetOutputOption(c, "comboBoxAct", 0x04);
}

} // namespace

TEST(QtControlAccess, FindsWidgetsByObjectNameLikeTheHeadlessMap) {
    app();
    QWidget root;
    auto* layout = new QVBoxLayout(&root);
    auto* tabs = new QTabWidget;
    tabs->setObjectName("tabControl");
    auto* page = new QWidget;
    auto* inner = new QVBoxLayout(page);
    auto* box = new QCheckBox("Arm");
    box->setObjectName("checkBoxArm");
    auto* edit = new QLineEdit;
    edit->setObjectName("textBoxDelay");
    auto* combo = new QComboBox;
    combo->setObjectName("comboBoxAct");
    combo->addItems({"Turn ON", "Turn OFF", "TOGGLE"});
    inner->addWidget(box);
    inner->addWidget(edit);
    inner->addWidget(combo);
    tabs->addTab(page, "p");
    tabs->addTab(new QWidget, "q");
    layout->addWidget(tabs);

    QtControlAccess qt(&root);
    MapControlAccess map;
    map.add("checkBoxArm");
    map.add("textBoxDelay");
    map.addChoice("comboBoxAct", {"Turn ON", "Turn OFF", "TOGGLE"}, 0);
    loadSection(qt);
    loadSection(map);
    for (ControlAccess* c : {static_cast<ControlAccess*>(&qt), static_cast<ControlAccess*>(&map)}) {
        EXPECT_TRUE(c->checked("checkBoxArm"));
        EXPECT_EQ(c->text("textBoxDelay"), "30");
        EXPECT_EQ(c->text("comboBoxAct"), "TOGGLE");
        EXPECT_EQ(c->index("comboBoxAct"), 2);
        c->setText("comboBoxAct", "no such item");  // a fixed list keeps its choice
        EXPECT_EQ(c->index("comboBoxAct"), 2);
        EXPECT_FALSE(c->has("missing"));
        EXPECT_EQ(c->text("missing"), "");
        c->setItems("comboBoxAct", {"a", "b"});
        EXPECT_EQ(c->items("comboBoxAct"), (QStringList{"a", "b"}));
        EXPECT_EQ(c->index("comboBoxAct"), 0);
        c->setEnabled("textBoxDelay", false);
        EXPECT_FALSE(c->enabled("textBoxDelay"));
    }
    qt.setIndex("tabControl", 1);
    EXPECT_EQ(tabs->currentIndex(), 1);
}

TEST(ControlHelper, SuspendAndResumeDrawing) {
    app();
    QWidget w;
    {
        DrawingSuspension hold(&w);
        EXPECT_FALSE(w.updatesEnabled());
    }
    EXPECT_TRUE(w.updatesEnabled());
    ControlHelper::SuspendDrawing(nullptr);  // no control: nothing happens
}
