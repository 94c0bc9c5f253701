#include "texts/ui/caption_texts.h"

#include "texts/qstring_print.h"
#include "texts/text_tables.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace texts;

namespace {

int argc = 1;
char arg0[] = "tarvik_texts_ui_tests";
char* argv[] = {arg0, nullptr};

// The main window's dictionary with a few texts of a language; restored to English afterwards.
class CaptionTexts : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qApp) new QApplication(argc, argv);
        saved_ = activeTexts().translations();
        language({{"Chime Enabled", "Durų skambutis"}, {"Passwords", "Slaptažodžiai"}, {"Zones", "Zonos"},
                  {"Get Log", "Gauti žurnalą"}, {"N/A", "Nėra"}, {"User Code", "Vartotojo kodas"},
                  {"User Code 2", "Antras kodas"}});
    }
    void TearDown() override {
        activeTexts().clearTranslations();
        for (auto it = saved_.cbegin(); it != saved_.cend(); ++it) activeTexts().setTranslation(it.key(), it.value());
    }
    static void language(std::initializer_list<std::pair<const char*, const char*>> texts) {
        for (const auto& [english, text] : texts) activeTexts().setTranslation(english, text);
    }

private:
    QHash<QString, QString> saved_;
};

TEST_F(CaptionTexts, EveryCaptionKindShowsTheActiveTextAndFollowsALanguageChange) {
    QWidget root;
    auto* tabs = new QTabWidget(&root);
    auto* page = new QWidget;
    tabs->addTab(page, "tab");
    QWidget* controls[] = {new QCheckBox(&root), new QGroupBox(&root), new QLabel(&root), new QPushButton(&root), page};
    const char* english[] = {"Chime Enabled", "Passwords", "Zones", "Get Log", "Zones"};
    for (int i = 0; i < 5; ++i) setCaption(controls[i], english[i]);
    EXPECT_EQ(captionText(controls[0]), "Durų skambutis");
    EXPECT_EQ(static_cast<QGroupBox*>(controls[1])->title(), "Slaptažodžiai");
    EXPECT_EQ(tabs->tabText(0), "Zonos");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(captionEnglish(controls[i]), english[i]) << i;

    language({{"Chime Enabled", "Chime"}, {"Passwords", "Hasła"}, {"Zones", "Strefy"}, {"Get Log", "Log"}});
    retranslateCaptions(&root);
    const char* now[] = {"Chime", "Hasła", "Strefy", "Log", "Strefy"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(captionText(controls[i]), now[i]) << i;
        EXPECT_EQ(captionEnglish(controls[i]), english[i]) << i;
    }
}

// A text put on a control directly afterwards (a state, a device value) is the control's own:
// it reads back as it is and a language change leaves it.
TEST_F(CaptionTexts, ATextSetDirectlyAfterwardsIsLeftAlone) {
    QLabel status;
    setCaption(&status, "Zones");
    status.setText("CONNECTED");
    EXPECT_EQ(captionEnglish(&status), "CONNECTED");
    retranslateCaptions(&status);
    EXPECT_EQ(status.text(), "CONNECTED");

    // putCaption without following: its owner re-captions it, a language change does not.
    QLabel built;
    putCaption(&built, "Zones", "Zones");
    retranslateCaptions(&built);
    EXPECT_EQ(built.text(), "Zones");
    EXPECT_EQ(captionEnglish(&built), "Zones");
}

// A page removed from its tab control keeps its caption and English default.
TEST_F(CaptionTexts, ARemovedTabPageKeepsItsCaption) {
    QTabWidget tabs;
    auto* page = new QWidget;
    tabs.addTab(page, "x");
    setCaption(page, "Zones");
    QWidget* stack = page->parentWidget();
    tabs.removeTab(0);
    page->setParent(stack);
    EXPECT_EQ(captionText(page), "Zonos");
    EXPECT_EQ(captionEnglish(page), "Zones");
    EXPECT_EQ(page->property(kTabCaptionProperty).toString(), "Zonos");
}

TEST_F(CaptionTexts, ChoiceEntriesAreReadByTheirEnglishAndRetranslatedWithoutAnEdit) {
    QComboBox box;
    setChoiceItems(&box, {"N/A", "User Code 1", "User Code 2", "Home"});
    // A number after a default takes the default's text, unless the whole has one of its own;
    // a text that is no default (a partition name) shows as it is.
    const QStringList shown = {"Nėra", "Vartotojo kodas 1", "Antras kodas", "Home"};
    for (int i = 0; i < box.count(); ++i) EXPECT_EQ(box.itemText(i), shown[i]) << i;
    EXPECT_EQ(choiceEnglishItems(&box), QStringList({"N/A", "User Code 1", "User Code 2", "Home"}));
    EXPECT_EQ(findChoiceEnglish(&box, "User Code 1"), 1);
    EXPECT_EQ(findChoiceEnglish(&box, "Vartotojo kodas 1"), -1);

    box.setCurrentIndex(1);
    QSignalSpy edits(&box, &QComboBox::currentTextChanged);
    language({{"User Code", "Code"}});
    retranslateCaptions(&box);
    EXPECT_EQ(box.currentText(), "Code 1");
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(edits.count(), 0);
}

TEST(TranslateCaption, NumberedDefaults) {
    struct Case {
        const char* english;
        const char* text;
    };
    activeTexts().setTranslation("Keypad", "Klaviatūra");
    const Case cases[] = {{"Keypad 3", "Klaviatūra 3"}, {"Keypad", "Klaviatūra"}, {"Keypad 3a", "Keypad 3a"},
                          {"Keypad3", "Keypad3"},       {"Unknown 3", "Unknown 3"}, {"3", "3"}};
    for (const Case& c : cases) EXPECT_EQ(translateCaption(c.english), c.text) << c.english;
    activeTexts().setTranslation("Keypad", "Keypad");
}

} // namespace
