// The busy switch against plain setEnabled on a twin set of widgets: while busy every widget that
// can be seen is disabled as setEnabled(false) would leave it, also after tab pages change; once
// idle every widget, shown or not, is as setEnabled(true) would leave it.
#include "ui/status/busy_switch.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>

namespace {
int argc = 1;
char arg0[] = "busy_switch_test";
char* argv[] = {arg0, nullptr};

// A tool strip, and a tab control: page A (shown) holds an edit, a box disabled by its page
// logic and an inner tab control (I1 shown, I2); page B an edit and a disabled box; page C
// is removed from the tab row (it stays in the stack).
struct Tree {
    QWidget window;
    QWidget* strip;
    QTabWidget* tabs;
    QTabWidget* inner;
    QWidget *a, *b, *c, *i1, *i2;
    Tree() {
        auto* layout = new QVBoxLayout(&window);
        strip = new QWidget;
        strip->setObjectName("strip");
        tabs = new QTabWidget;
        tabs->setObjectName("tabs");
        layout->addWidget(strip);
        layout->addWidget(tabs);
        a = page("A", {"a1"});
        auto* boxA = new QCheckBox(a);
        boxA->setObjectName("a2");
        boxA->setEnabled(false);
        a->layout()->addWidget(boxA);
        inner = new QTabWidget;
        inner->setObjectName("inner");
        a->layout()->addWidget(inner);
        i1 = page("I1", {"i1a", "i1b"});
        i2 = page("I2", {"i2a"});
        inner->addTab(i1, "I1");
        inner->addTab(i2, "I2");
        b = page("B", {"b1"});
        auto* boxB = new QCheckBox(b);
        boxB->setObjectName("b2");
        boxB->setEnabled(false);
        b->layout()->addWidget(boxB);
        c = page("C", {"c1"});
        tabs->addTab(a, "A");
        tabs->addTab(b, "B");
        tabs->addTab(c, "C");
        tabs->removeTab(2);  // C stays in the stack, hidden
        window.show();
    }
    static QWidget* page(const char* name, std::initializer_list<const char*> edits) {
        auto* p = new QWidget;
        p->setObjectName(name);
        auto* l = new QVBoxLayout(p);
        for (const char* e : edits) {
            auto* edit = new QLineEdit;
            edit->setObjectName(e);
            l->addWidget(edit);
        }
        return p;
    }
    std::vector<QPointer<QWidget>> busySet() { return {strip, tabs}; }
    template <class T> T* w(const QString& name) { return window.findChild<T*>(name); }
};

struct Case {
    const char* name;
    std::function<void(Tree&)> whileBusy;
};

const Case kCases[] = {
    {"nothing changes", [](Tree&) {}},
    {"the outer page is switched", [](Tree& t) { t.tabs->setCurrentIndex(1); }},
    {"the inner page is switched", [](Tree& t) { t.inner->setCurrentIndex(1); }},
    {"a page shown and the inner one switched", [](Tree& t) {
         t.tabs->setCurrentIndex(1);
         t.tabs->setCurrentIndex(0);
         t.inner->setCurrentIndex(1);
     }},
    {"the removed page comes back and is shown", [](Tree& t) {
         t.tabs->addTab(t.c, "C");
         t.tabs->setCurrentWidget(t.c);
     }},
    {"the shown page is removed", [](Tree& t) { t.tabs->removeTab(0); }},
    {"a shown edit is disabled", [](Tree& t) { t.w<QWidget>("a1")->setEnabled(false); }},
    {"boxes are enabled by their page logic", [](Tree& t) {
         t.w<QWidget>("a2")->setEnabled(true);
         t.w<QWidget>("b2")->setEnabled(true);
     }},
    {"an edit on a page not shown is disabled", [](Tree& t) { t.w<QWidget>("i2a")->setEnabled(false); }},
};

// The twins are built and changed alike, so their widgets pair up in tree order (tab bars and
// stacks included).
void expectSameEnabled(Tree& got, Tree& want, bool shownOnly, const char* when) {
    const auto mine = got.window.findChildren<QWidget*>();
    const auto refs = want.window.findChildren<QWidget*>();
    ASSERT_EQ(mine.size(), refs.size());
    for (qsizetype i = 0; i < refs.size(); ++i) {
        const std::string name = (refs[i]->objectName() + "/" + refs[i]->metaObject()->className()).toStdString();
        ASSERT_EQ(mine[i]->objectName(), refs[i]->objectName()) << name;
        EXPECT_EQ(mine[i]->isVisible(), refs[i]->isVisible()) << when << ": " << name;
        if (shownOnly && !refs[i]->isVisible()) continue;
        EXPECT_EQ(mine[i]->isEnabled(), refs[i]->isEnabled()) << when << ": " << name;
    }
}

class BusySwitchCases : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        if (!qApp) new QApplication(argc, argv);
    }
};

} // namespace

TEST_P(BusySwitchCases, ShownWidgetsLookAsWithSetEnabledAndIdleRestoresEveryOne) {
    const Case& c = GetParam();
    Tree got, want;
    BusySwitch busy;
    for (int round = 0; round < 2; ++round) {  // a second transfer starts from the first one's end
        busy.set(got.busySet(), false);
        for (auto& w : want.busySet()) w->setEnabled(false);
        EXPECT_FALSE(got.tabs->isEnabled());
        EXPECT_FALSE(got.strip->isEnabled());
        expectSameEnabled(got, want, true, "busy");
        c.whileBusy(got);
        c.whileBusy(want);
        expectSameEnabled(got, want, true, "changed while busy");
        busy.set(got.busySet(), true);
        for (auto& w : want.busySet()) w->setEnabled(true);
        expectSameEnabled(got, want, false, "idle");
    }
}

INSTANTIATE_TEST_SUITE_P(Busy, BusySwitchCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             std::string n;
                             for (const char* p = i.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
                             return n;
                         });

TEST(BusySwitch, BusyTwiceAndIdleTwiceAreHarmless) {
    if (!qApp) new QApplication(argc, argv);
    Tree t;
    BusySwitch busy;
    busy.set(t.busySet(), false);
    busy.set(t.busySet(), false);
    EXPECT_FALSE(t.w<QWidget>("i1a")->isEnabled());
    busy.set(t.busySet(), true);
    busy.set(t.busySet(), true);
    EXPECT_TRUE(t.w<QWidget>("i1a")->isEnabled());
    EXPECT_TRUE(t.w<QWidget>("c1")->isEnabled());
    EXPECT_FALSE(t.w<QWidget>("b2")->isEnabled());
}
