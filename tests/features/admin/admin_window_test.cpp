// The manager tool reached through the real window: the start page's label opens it, a loaded
// configuration keeps it closed, its previews change the window's texts until it closes, a
// preview of a page not built yet says so, and the version files it writes are read back by the
// window's update check.
#include "core/dispatch/device_commands.h"
#include "core/services/loopback_http_server.h"
#include "core/services/update_check.h"
#include "features/admin/ui/admin_panel.h"
#include "features/admin/ui/text_editor_tab.h"
#include "texts/qstring_print.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1_morvik_support.h"
#include "ui/main_window/shown_texts.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using form1test::waitFor;

class AdminWindow : public form1test::WindowTest<> {
protected:
    static void clickLabel(Form1& w) {
        auto* label = w.findChild<QLabel*>("OpenManager_label");
        ASSERT_NE(label, nullptr);
        QTest::mouseClick(label, Qt::LeftButton);
    }
    static int mainRowOf(const QString& english) {
        return int(texts::defaultTexts(texts::Section::Main).indexOf(english));
    }
};

} // namespace

TEST_F(AdminWindow, StartPageLabelOpensTheToolWhosePreviewLastsUntilItCloses) {
    Form1 w;
    w.show();
    clickLabel(w);
    AdminPanel* panel = w.adminPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(w.AdminPanelOpened);
    clickLabel(w);
    EXPECT_EQ(w.adminPanel(), panel);  // one window at a time

    // A main-section text edited and previewed shows on the start page; no file is written.
    auto* label = w.findChild<QLabel*>("OpenManager_label");
    const QString english = label->text();
    const int row = mainRowOf(english);
    ASSERT_GE(row, 0) << english.toStdString();
    auto* grid = panel->findChild<QTableWidget*>("editorGrid_main");
    grid->item(row, 1)->setText("Verwaltung...");
    panel->findChild<QPushButton*>("editorPreview_main")->click();
    EXPECT_EQ(label->text(), "Verwaltung...");
    EXPECT_FALSE(QFile::exists(texts::languageFilePath(texts::Section::Main, 0)));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();

    panel->close();
    EXPECT_TRUE(waitFor([&] { return w.adminPanel() == nullptr; }));
    EXPECT_FALSE(w.AdminPanelOpened);
    EXPECT_EQ(label->text(), english);  // the active language's texts are back

    // Closed with Escape, it opens again as a new window.
    clickLabel(w);
    ASSERT_NE(w.adminPanel(), nullptr);
    EXPECT_TRUE(w.AdminPanelOpened);
    QTest::keyClick(w.adminPanel(), Qt::Key_Escape);
    EXPECT_FALSE(w.AdminPanelOpened);
    clickLabel(w);
    ASSERT_NE(w.adminPanel(), nullptr);
    EXPECT_TRUE(w.adminPanel()->isVisible());
    EXPECT_TRUE(w.AdminPanelOpened);
    w.adminPanel()->close();
}

TEST_F(AdminWindow, APreviewOfAPageNotBuiltYetSaysSo) {
    Form1 w;
    w.show();
    w.openManagerTool();
    AdminPanel* panel = w.adminPanel();
    ASSERT_NE(panel, nullptr);
    int unbuilt = 0;
    for (const admin::EditorSection& e : admin::kEditorSections) {
        if (!e.previewsPage || e.previewCode == 0) continue;
        const DispatchRow& row = w.dispatch().commands().table().row(e.previewCode);
        messages.clear();
        panel->findChild<QPushButton*>(QString("editorPreview_") + texts::sectionInfo(e.section).name)->click();
        if (row.page.available) continue;
        ++unbuilt;
        EXPECT_EQ(messages.value(0), QString("Information: %1: this function is not available yet in this version of "
                                             "Tarvik.").arg(row.model))
            << texts::sectionInfo(e.section).name;
    }
    // The Lorvik page was the last previewed page not built; any that is not says so above.
    (void)unbuilt;
    panel->close();
}

TEST_F(AdminWindow, TheGeneratedVersionFileIsReadBackByTheUpdateCheck) {
    Form1 w;
    w.show();
    // The automatic check of the start (against the shipped folder) ends first.
    ASSERT_TRUE(waitFor([&] { return !w.updateChecker()->busy(); }, 10000));
    messages.clear();
    w.tarvikSettings.TarvikVersionParts = {"3", "0", "87"};
    w.openManagerTool();
    AdminPanel* panel = w.adminPanel();
    ASSERT_NE(panel, nullptr);
    panel->findChild<QPushButton*>("generateVersionFiles")->click();
    ASSERT_EQ(messages, QStringList{"Information: Files is generated successfully and stored in the same folder as .exe file."});
    QFile file(folder.path() + "/tarvik_version.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    const auto parsed = update::parseVersion(QString::fromUtf8(written).trimmed());
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->major, 3);
    EXPECT_EQ(parsed->middle, 0);
    EXPECT_EQ(parsed->minor, 87);

    // The test button checks the folder in the box at once; the tool being open, the result shows.
    update::UpdateChecker::allowPlainHttpToLoopbackForTests(true);
    LoopbackHttpServer server;
    server.serve("tarvik_version.txt", written);
    messages.clear();
    const QString saved = w.tarvikSettings.remoteFTPaddress;
    panel->findChild<QLineEdit*>("updateFolderBox")->setText(server.baseUrl());
    panel->findChild<QPushButton*>("testUpdateFolder")->click();
    EXPECT_TRUE(waitFor([&] { return messages.contains("Information: www address path is OK."); }))
        << messages.join("\n").toStdString();
    EXPECT_TRUE(server.requested.contains("tarvik_version.txt")) << server.requested.join(",").toStdString();
    panel->close();
    EXPECT_EQ(w.tarvikSettings.remoteFTPaddress, saved);
    update::UpdateChecker::allowPlainHttpToLoopbackForTests(false);
}

TEST_F(AdminWindow, AConfigurationReadFromTheSimulatedPanelKeepsTheToolClosed) {
    devsim::SimHidBackend sim(devsim::createSimModel("morvik"));
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(waitFor([&] { return rec.DeviceCode == 7; }, 8000));
    ASSERT_TRUE(form1test::readPanel(w)) << messages.join("\n").toStdString();
    messages.clear();
    w.dispatch().commands().CommandHOME();
    clickLabel(w);
    EXPECT_EQ(w.adminPanel(), nullptr);
    EXPECT_EQ(messages, QStringList{"Information: Can not start Manager Tool - device configuration is in edit mode."});
}

TEST_F(AdminWindow, SavedDeviceNamesAreLiveInTheMenusAndATestedFolderIsNotKept) {
    settings::TarvikSettings before = settings::defaultTarvikSettings(SiteSettings::instance());
    ASSERT_TRUE(settings::TarvikSettingsFromFile(before).ok);
    const QString saved = before.remoteFTPaddress;
    {
        Form1 w;
        w.show();
        w.openManagerTool();
        AdminPanel* panel = w.adminPanel();
        ASSERT_NE(panel, nullptr);
        auto* item = w.findChild<QAction*>("morvikToolStripMenuItem");
        ASSERT_NE(item, nullptr);
        panel->findChild<QLineEdit*>("deviceName_Morvik")->setText("Panel M");
        panel->findChild<QCheckBox*>("deviceOn_Lorvik")->setChecked(false);
        panel->findChild<QPushButton*>("mainDevicesSave")->click();
        EXPECT_EQ(item->text(), "Panel M");
        EXPECT_FALSE(w.findChild<QAction*>("lorvikToolStripMenuItem")->isVisible());

        // A folder only tested, then the main window closed while the tool is open.
        panel->findChild<QLineEdit*>("updateFolderBox")->setText("https://example.invalid/tried/");
        ASSERT_TRUE(waitFor([&] { return !w.updateChecker()->busy(); }, 10000));
        panel->findChild<QPushButton*>("testUpdateFolder")->click();
        w.close();
    }
    settings::TarvikSettings back = settings::defaultTarvikSettings(SiteSettings::instance());
    ASSERT_TRUE(settings::TarvikSettingsFromFile(back).ok);
    EXPECT_EQ(back.DevStr[settings::kMorvik], "Panel M");
    EXPECT_FALSE(back.DevOn[settings::kLorvik]);
    EXPECT_EQ(back.remoteFTPaddress, saved);
    EXPECT_NE(saved, "https://example.invalid/tried/");
}

// Every text the tool shows is a default of a text section (so a language file translates it),
// apart from names: language slots, peripherals and the sections' own names.
TEST_F(AdminWindow, EveryShownTextIsASectionDefault) {
    Form1 w;
    w.show();
    w.openManagerTool();
    AdminPanel* panel = w.adminPanel();
    ASSERT_NE(panel, nullptr);
    QSet<QString> known;
    for (texts::Section s : texts::kLoadOrder)
        for (const QString& t : texts::defaultTexts(s)) known.insert(t);
    for (const QString& n : w.tarvikSettings.MainLangStr) known.insert(n);
    for (const char* p : settings::kPeripherals) known.insert(p);
    for (const admin::EditorSection& e : admin::kEditorSections) known.insert(e.tab);
    QStringList unknown;
    const std::vector<form1test::ShownText> shown = form1test::shownWindowTexts(panel);
    EXPECT_GT(shown.size(), 500u);  // every tab was walked
    for (const form1test::ShownText& t : shown)
        if (!known.contains(t.text)) unknown << t.control + " " + t.kind + ": " + t.text;
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join("\n").toStdString();
    for (auto* grid : panel->findChildren<QTableWidget*>())
        for (int c = 0; c < 2; ++c) EXPECT_TRUE(known.contains(grid->horizontalHeaderItem(c)->text()));
    panel->close();
}
