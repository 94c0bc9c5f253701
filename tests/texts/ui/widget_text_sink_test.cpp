/*
 * Checks that a sink bound to a window puts translated captions on its menus, labels, buttons,
 * tabs, lists and table headers, and can bring the English back. Window builds one small window
 * with English texts; the tests then either call applyCaption directly or run a whole UpdateText
 * through the sink. Captions are addressed by their English default, also when another language is
 * on screen. The window has to exist before the sink and outlive it.
 */
#include "texts/ui/widget_text_sink.h"

#include "core/paths.h"
#include "texts/qstring_print.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace texts;

namespace {

// These stay at file scope because QApplication refers to them for as long as it lives.
int argc = 1;
char arg0[] = "tarvik_texts_ui_tests";
char* argv[] = {arg0, nullptr};

// Holds one control of each kind the tests look at. "Setup" is both a group title and a tab, and
// "Connect" both a button text and its tooltip, so one caption must reach several places. The
// pointers are owned through the widget tree under root and go with it.
struct Window {
    Window() {
        auto* layout = new QVBoxLayout(&root);
        menuBar = new QMenuBar(&root);
        files = menuBar->addMenu("Files");
        exit = files->addAction("Exit");
        label = new QLabel("Device Status", &root);
        button = new QPushButton("Connect", &root);
        button->setToolTip("Connect");
        group = new QGroupBox("Setup", &root);
        tabs = new QTabWidget(&root);
        tabs->addTab(new QWidget, "Start Page");
        tabs->addTab(new QWidget, "Setup");
        combo = new QComboBox(&root);
        combo->addItems({"Standard Mode", "Advanced Mode"});
        table = new QTableWidget(1, 1, &root);
        table->setHorizontalHeaderItem(0, new QTableWidgetItem("Enabled"));
        // The casts give the list a single element type; a braced list of different pointer types
        // would not compile in a range-based for.
        for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(button), static_cast<QWidget*>(group),
                           static_cast<QWidget*>(tabs), static_cast<QWidget*>(combo), static_cast<QWidget*>(table)})
            layout->addWidget(w);
    }
    QWidget root;
    QMenuBar* menuBar;
    QMenu* files;
    QAction* exit;
    QLabel* label;
    QPushButton* button;
    QGroupBox* group;
    QTabWidget* tabs;
    QComboBox* combo;
    QTableWidget* table;
};

} // namespace

TEST(WidgetTextSink, CaptionsFollowTheLanguageAndComeBackToEnglish) {
    if (!qApp) new QApplication(argc, argv);
    Window w;
    WidgetTextSink sink(&w.root);
    const std::pair<const char*, const char*> lt[] = {
        {"Files", "Failai"}, {"Exit", "Išeiti"}, {"Device Status", "Būsena"}, {"Connect", "Jungtis"},
        {"Setup", "Nustatymai"}, {"Advanced Mode", "Išplėstinis"}, {"Enabled", "Įjungta"},
    };
    // "Start Page" and "Standard Mode" get no caption on purpose, so an entry that nobody
    // translated can be checked to keep its text.
    for (auto [en, text] : lt) sink.applyCaption(Section::Main, en, QString::fromUtf8(text));
    EXPECT_EQ(w.files->title(), "Failai");
    EXPECT_EQ(w.exit->text(), QString::fromUtf8("Išeiti"));
    EXPECT_EQ(w.label->text(), QString::fromUtf8("Būsena"));
    EXPECT_EQ(w.button->text(), "Jungtis");
    EXPECT_EQ(w.button->toolTip(), "Jungtis");
    EXPECT_EQ(w.group->title(), "Nustatymai");
    EXPECT_EQ(w.tabs->tabText(1), "Nustatymai");
    EXPECT_EQ(w.tabs->tabText(0), "Start Page");
    EXPECT_EQ(w.combo->itemText(1), QString::fromUtf8("Išplėstinis"));
    EXPECT_EQ(w.table->horizontalHeaderItem(0)->text(), QString::fromUtf8("Įjungta"));

    // A second language (a fresh sink, as after a rescan) still finds the English defaults.
    WidgetTextSink again(&w.root);
    // The controls now show the translations, so this sink cannot match on visible text: no menu
    // reads "Files" any more. The defaults have to be remembered somewhere that outlives the first
    // sink.
    for (auto [en, text] : lt) again.applyCaption(Section::Main, en, QString::fromUtf8(en));
    EXPECT_EQ(w.files->title(), "Files");
    EXPECT_EQ(w.tabs->tabText(1), "Setup");
    EXPECT_EQ(w.combo->itemText(1), "Advanced Mode");
    EXPECT_EQ(w.table->horizontalHeaderItem(0)->text(), "Enabled");
}

TEST(WidgetTextSink, RefilledListsAreLeftAlone) {
    if (!qApp) new QApplication(argc, argv);
    Window w;
    WidgetTextSink sink(&w.root);
    // The scan has to happen before the refill, so that the sink knows entry 1 as "Advanced Mode".
    // When that entry later reads "Z2", a caption for the old text must not be written over it by
    // position.
    sink.rescan();
    w.combo->clear();
    w.combo->addItems({"Z1", "Z2"});
    sink.applyCaption(Section::Main, "Advanced Mode", "X");
    EXPECT_EQ(w.combo->itemText(1), "Z2");
}

TEST(WidgetTextSink, LanguageSwitchRunsEverySectionOnTheWindow) {
    // Each test makes this check itself, so it can run alone or in any order.
    if (!qApp) new QApplication(argc, argv);
    QTemporaryDir dir;
    // The folder is empty, so no language file can change the texts and the window must end up in
    // English.
    paths::setProgramFolder(dir.path());
    Window w;
    std::vector<Section> seen;
    // The window's language switch: the ten loaders on the main window's tables through a sink.
    WidgetTextSink sink(&w.root);
    // The hook refers to seen, which is declared before the sink and therefore destroyed after it.
    sink.setSectionHook([&](Section s, const TextTables&) { seen.push_back(s); });
    UpdateText(0, &sink);
    EXPECT_EQ(seen, std::vector<Section>(kLoadOrder.begin(), kLoadOrder.end()));
    EXPECT_EQ(w.files->title(), "Files");
}
