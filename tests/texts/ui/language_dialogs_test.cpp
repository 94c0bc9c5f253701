/*
 * Drives the dialogs that name a new language or rename an existing one, by filling their boxes
 * and clicking their buttons, and checks the result, the public result fields and the warnings. A
 * hook collects warnings as text, so a refused name can be checked without a message box. Dialogs
 * that must stay open or be closed go through run, which acts inside the modal loop; simpler cases
 * click without showing the dialog. The last test loads a generated language into the active
 * tables and must return them to English.
 */
#include "texts/ui/language_dialogs.h"

#include "texts/language_slots.h"
#include "core/paths.h"
#include "texts/changed_language.h"
#include "texts/language_loader.h"
#include "texts/qstring_print.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace texts;

namespace {

// QApplication keeps a reference to argc and uses argv for its whole life, so these live at file
// scope and not in a function.
int argc = 1;
char arg0[] = "tarvik_texts_ui_tests";
char* argv[] = {arg0, nullptr};

class NamingDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A process can have only one QApplication and widgets need it, so it is created once if
        // absent and left alive for later tests.
        if (!qApp) new QApplication(argc, argv);
    }
    void SetUp() override {
        // The hook captures this fixture, so it must not outlive it; TearDown replaces it with an
        // empty one.
        setLanguageWarningHook([this](QWidget*, const QString& title, const QString& text) {
            warnings.push_back(title + "|" + text);
        });
    }
    void TearDown() override { setLanguageWarningHook({}); }

    // Runs the dialog modally and performs `act` once it is shown; returns exec()'s result.
    static int run(QDialog& d, const std::function<void()>& act) {
        // The zero timer fires only once exec has started its event loop, so act finds the dialog
        // open. The act has to end by closing or accepting the dialog, or exec never returns.
        QTimer::singleShot(0, &d, act);
        return d.exec();
    }

    QStringList warnings;
};

} // namespace

TEST_F(NamingDialogs, CreateNewLanguageNames) {
    struct Case { const char* typed; bool accepted; };
    // Only an empty name and a single space are refused. Two spaces are accepted and returned as
    // typed, so the name is not trimmed.
    const Case cases[] = {{"Deutsch", true}, {"  ", true}, {" ", false}, {"", false}};
    for (const Case& c : cases) {
        warnings.clear();
        CreateNewLanguage d;
        EXPECT_EQ(d.windowTitle(), "Creating New Language...");
        EXPECT_TRUE(d.continueButton()->isDefault());
        EXPECT_FALSE(d.windowFlags() & Qt::WindowMaximizeButtonHint);
        d.nameBox()->setText(QString::fromUtf8(c.typed));
        // The dialog is never shown here; the click runs its handler directly. A refusal leaves
        // result() at its initial value, which is Rejected.
        d.continueButton()->click();
        EXPECT_EQ(d.result() == QDialog::Accepted, c.accepted) << c.typed;
        EXPECT_EQ(d.NewLanuage_str, c.accepted ? QString::fromUtf8(c.typed) : QString()) << c.typed;
        EXPECT_EQ(warnings.size(), c.accepted ? 0 : 1) << c.typed;
        if (!c.accepted) {
            // value(0) gives an empty string when no warning came, so a failed count above does
            // not turn into an index out of range.
            EXPECT_EQ(warnings.value(0), "Warning|Please provide language name to proceed.");
        }
    }
}

TEST_F(NamingDialogs, CreateNewLanguageStaysOpenAfterARefusalAndCloseLeavesNoName) {
    CreateNewLanguage d;
    const int result = run(d, [&] {
        d.nameBox()->setText(" ");
        d.continueButton()->click();
        EXPECT_TRUE(d.isVisible());
        // A valid name is typed before closing to show that it is handed over only on acceptance,
        // not while typing.
        d.nameBox()->setText("Suomi");
        d.closeButton()->click();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(d.NewLanuage_str, "");
    EXPECT_EQ(warnings.size(), 1);

    // Closing the window itself must count the same as the close button: Rejected and no name.
    CreateNewLanguage byBox;
    EXPECT_EQ(run(byBox, [&] { byBox.nameBox()->setText("Suomi"); byBox.close(); }), QDialog::Rejected);
    EXPECT_EQ(byBox.NewLanuage_str, "");

    CreateNewLanguage ok;
    EXPECT_EQ(run(ok, [&] { ok.nameBox()->setText("Suomi"); ok.continueButton()->click(); }), QDialog::Accepted);
    EXPECT_EQ(ok.NewLanuage_str, "Suomi");
}

TEST_F(NamingDialogs, EditLanguageListsNamedSlotsAndReturnsTheChosenSlot) {
    // Slots 0 and 2 have names; "-empty-" and "" both count as unnamed. The list therefore has two
    // rows, and row 1 stands for slot 2.
    const QStringList names = {"English", "-empty-", "Deutsch", "", "-empty-"};
    EditLanguage d(names);
    EXPECT_EQ(d.windowTitle(), "Editing Language...");
    ASSERT_EQ(d.currentNames()->count(), 2);
    EXPECT_EQ(d.currentNames()->itemText(0), "English");
    EXPECT_EQ(d.currentNames()->itemText(1), "Deutsch");
    EXPECT_EQ(d.currentNames()->currentIndex(), 0);

    const int result = run(d, [&] {
        d.currentNames()->setCurrentIndex(1);
        d.nameBox()->setText(" ");
        d.continueButton()->click();  // refused, stays open
        EXPECT_TRUE(d.isVisible());
        d.nameBox()->setText("Deutsch (DE)");
        d.continueButton()->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // LangIndex is the position in the names passed in, not the row chosen in the list, which was
    // 1.
    EXPECT_EQ(d.LangIndex, 2);
    EXPECT_EQ(d.NewLanuage_str, "Deutsch (DE)");
    EXPECT_EQ(warnings.size(), 1);
}

// 255 means that no slot was chosen. Slot 0 is a real slot, so a caller cannot use 0 for that.
TEST_F(NamingDialogs, EditLanguageClosedGives255) {
    EditLanguage d({"English", "Deutsch"});
    EXPECT_EQ(run(d, [&] { d.nameBox()->setText("Neu"); d.closeButton()->click(); }), QDialog::Rejected);
    EXPECT_EQ(d.LangIndex, 255);
    EXPECT_EQ(d.NewLanuage_str, "");

    EditLanguage byBox({"English"});
    EXPECT_EQ(run(byBox, [&] { byBox.close(); }), QDialog::Rejected);
    EXPECT_EQ(byBox.LangIndex, 255);
}

TEST_F(NamingDialogs, EditLanguageWithNoNamedSlotHasNothingToContinue) {
    // With no row to choose there is no slot to return, so the continue button is disabled from
    // the start.
    EditLanguage d({"-empty-", ""});
    EXPECT_EQ(d.currentNames()->count(), 0);
    EXPECT_FALSE(d.continueButton()->isEnabled());
}

TEST(LanguageSlots, FirstFreeSlotAndTheFullMessage) {
    QStringList names;
    // Fills all 18 slots, 0 to 17, so that none is free. With 17 and then 4 emptied, the lowest
    // free one wins.
    for (int i = 0; i < 18; ++i) names << QString("L%1").arg(i);
    EXPECT_EQ(firstFreeLanguageSlot(names), -1);
    names[17] = "-empty-";
    EXPECT_EQ(firstFreeLanguageSlot(names), 17);
    names[4] = "-empty-";
    EXPECT_EQ(firstFreeLanguageSlot(names), 4);
    names << "-empty-";  // a 19th entry is no slot
    names[4] = names[17] = "x";
    EXPECT_EQ(firstFreeLanguageSlot(names), -1);
    EXPECT_EQ(noFreeLanguageSlotMessage(), "No slots for new language - Max 18 languages is available.");
}

// In a language whose files change every line, the dialogs and their warning show the language's
// texts only.
TEST_F(NamingDialogs, TextsComeFromTheLanguageFiles) {
    QTemporaryDir folder;
    paths::setProgramFolder(folder.path());
    constexpr int kSlot = 4;
    ASSERT_TRUE(langtest::writeChangedLanguage(kSlot));
    // Without a tables argument the load goes to the active tables, where the dialogs created
    // below get their texts.
    UpdateText(kSlot);
    QStringList shown;
    {
        CreateNewLanguage create;
        shown << create.windowTitle();
        for (QLabel* l : create.findChildren<QLabel*>()) shown << l->text();
        for (QPushButton* b : create.findChildren<QPushButton*>()) shown << b->text();
        create.continueButton()->click();  // no name: the warning
        EditLanguage edit({"English", "Deutsch"});
        shown << edit.windowTitle();
        for (QLabel* l : edit.findChildren<QLabel*>()) shown << l->text();
        for (QPushButton* b : edit.findChildren<QPushButton*>()) shown << b->text();
    }
    // Warnings are added last, so shown.last() is the refusal, while index 0 is the first dialog's
    // title and index 1 its first label.
    shown << warnings;
    // English is restored before the checks, because a failing ASSERT leaves the test at once and
    // would hand the changed language to later tests.
    UpdateText(0);
    ASSERT_EQ(shown.size(), 11);  // two titles, four labels, four buttons, the warning
    // unmarkedWords returns the words outside the « » marks, so any text that bypassed the
    // language files shows up here by name.
    for (const QString& s : shown) EXPECT_EQ(langtest::unmarkedWords(s), QString()) << s.toStdString();
    EXPECT_EQ(langtest::unmarked(shown[1]), "Enter language name: ");
    EXPECT_EQ(shown.last(), "«Warning»|«Please provide language name to proceed.»");
}
