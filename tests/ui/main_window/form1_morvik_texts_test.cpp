// The texts of the Morvik page through the main window and a simulated panel: every caption, tab
// title, group title, choice entry and column header the page shows is a default of a text
// section (so a language file can replace it), and a language file with changed lines changes
// every one of them on the running page, without touching the configuration.
#include "devsim/models/morvik_model.h"
#include "form1_sim_support.h"
#include "shown_texts.h"
#include "texts/qstring_print.h"
#include "texts/text_sections.h"
#include "ui/dispatch/window_dispatch.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/form1_ui.h"
#include "ui/status/status_pump_binding.h"

#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

struct Panel {
    const char* model;
    int layoutIndex;
};

class Form1MorvikTexts : public form1test::WindowTest<::testing::TestWithParam<Panel>> {};

// The language slot the test writes its files for.
constexpr int kSlot = 5;
// What the test's language files make of a default: "Zones" becomes "«Zones»".
QString changed(const QString& english) { return QStringLiteral("«%1»").arg(english); }

QSet<QString> allDefaults() {
    QSet<QString> out;
    for (texts::Section s : texts::kLoadOrder)
        for (const texts::LineTarget& l : texts::sectionLines(s))
            if (!l.english.isEmpty()) out.insert(l.english);
    return out;
}

// A default, or a default followed by a blank and a number ("User Code 7").
bool isDefault(const QSet<QString>& defaults, const QString& text) {
    if (defaults.contains(text)) return true;
    static const QRegularExpression numbered(QStringLiteral("^(.*\\S) \\d+$"));
    const QRegularExpressionMatch m = numbered.match(text);
    return m.hasMatch() && defaults.contains(m.captured(1));
}

// Texts that are the panel's own or the user's, not the program's: numbers, times and time zones
// ("UTC+2"), zone and output numbers ("Z3", "C13"), the partition names of the configuration, the SMS languages
// (shown in their own language) and the state labels the keypad status fills.
bool isData(const form1test::ShownText& t, const QStringList& partitionNames) {
    static const QRegularExpression letters(QStringLiteral("[A-Za-z]"));
    // Zones, outputs, keyfob buttons and time zones are names of inputs, not texts.
    static const QRegularExpression inputs(QStringLiteral("^([ZCB]|UTC[+-])\\d+$"));
    if (!t.text.contains(letters) || inputs.match(t.text).hasMatch()) return true;
    if (partitionNames.contains(t.text) && (t.kind == "choice" || t.kind == "cell choice")) return true;
    // The control tiles' summaries are sentences put together from defaults and the
    // configuration's numbers (their own tests check the parts).
    static const QStringList summaries = {"lblControlHeader", "lblSchedulerHeader", "lblConditionHeader",
                                          "lblControlCondition", "cmbControlScheduler"};
    if (summaries.contains(t.control)) return true;
    return t.control == "cmbAlarmSmsLanguage";
}

// Writes a language file of every section for the slot: each line with a default becomes its
// changed text, the others stay empty (keeping the default).
void writeChangedLanguage() {
    for (texts::Section s : texts::kLoadOrder) {
        QStringList lines;
        for (const texts::LineTarget& l : texts::sectionLines(s)) lines << (l.english.isEmpty() ? QString() : changed(l.english));
        const QString path = texts::languageFilePath(s, kSlot);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(lines.join('\n').toUtf8());
    }
}

QString describe(const form1test::ShownText& t) {
    return t.kind + " " + t.control + ": \"" + t.text + "\"";
}

// Read, until the page shows the configuration and the read's follow-up requests are over.
bool readPanel(Form1& w) {
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    w.dispatch().commands().CommandREAD();
    if (!form1test::waitFor([&] { return rec.ConfigPresent == 1 && rec.PageState == int(PageStateCode::ReadOk); }, 8000))
        return false;
    if (rec.PageDeviceCode != 7) w.dispatch().commands().ShowUSBdeviceTab();
    return form1test::waitFor(
        [&] {
            return rec.PageDeviceCode == 7 && w.windowState().FlagReadOrWrite == 0 &&
                   !w.statusPump().timers().isActive(TimerId::FollowUp) &&
                   !w.statusPump().timers().isActive(TimerId::RequestBusy);
        },
        8000);
}

QStringList partitionNames(Form1& w) {
    QStringList out;
    for (const char* box : {"tbAlarmPartitionName1", "tbAlarmPartitionName2"})
        if (auto* e = w.findChild<QLineEdit*>(box); e && !e->text().isEmpty()) out << e->text();
    return out;
}

TEST_P(Form1MorvikTexts, EveryShownTextIsASectionDefaultAndALanguageFileChangesItOnThePage) {
    const Panel p = GetParam();
    devsim::SimHidBackend sim(devsim::createSimModel(p.model));
    // The radio stays quiet: the walk compares snapshots of the page, and the live values of
    // devices in range would differ between them.
    if (auto* morvik = dynamic_cast<devsim::MorvikModel*>(&sim.device().model())) morvik->radio.broadcastIntervalMs = 0;
    form1test::SimServer server(sim, folder.path());
    ASSERT_TRUE(server.listening());
    writeChangedLanguage();
    Form1 w;
    w.show();
    DevicePageRecord& rec = w.buffer().records[kUsbRecord];
    ASSERT_TRUE(form1test::waitFor([&] { return rec.DeviceCode == 7; }, 8000));
    ASSERT_TRUE(readPanel(w)) << messages.join("\n").toStdString();
    ASSERT_EQ(rec.LayoutIndex, p.layoutIndex);
    QTabWidget* page = w.components().tabControl9;
    const QStringList names = partitionNames(w);

    // In English every text of the page is a default of a section.
    const QSet<QString> defaults = allDefaults();
    const auto english = form1test::shownTexts(page);
    ASSERT_GT(english.size(), 300u);
    QStringList missing;
    for (const auto& t : english)
        if (!isData(t, names) && !isDefault(defaults, t.text) && !missing.contains(describe(t))) missing << describe(t);
    EXPECT_TRUE(missing.isEmpty()) << "not a default of any section:\n" << missing.join('\n').toStdString();

    // The language of the slot changes every one of them on the running page.
    QByteArray image;
    int commits = 0;
    {
        std::lock_guard lock(sim.mutex());
        image = sim.device().image;
        commits = sim.device().writesCommitted;
    }
    QAction* language = w.components().languageItems[kSlot];
    ASSERT_NE(language, nullptr);
    language->setVisible(true);
    language->trigger();
    QStringList unchanged;
    for (const auto& t : form1test::shownTexts(page))
        if (!isData(t, names) && !t.text.contains(QStringLiteral("«")) && !unchanged.contains(describe(t))) unchanged << describe(t);
    EXPECT_TRUE(unchanged.isEmpty()) << "not changed by the language file:\n" << unchanged.join('\n').toStdString();
    EXPECT_EQ(page->tabText(0), changed("Morvik Main Settings"));
    // Assistive tools read the inputs' labels in the new language too.
    for (auto [box, label] : {std::pair{"tbAlarmUserNumber1", "User1 Tel Number"}, {"tbAlarmUserNumber5", "User5 Tel Number"}}) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w.findChild<QWidget*>(box));
        ASSERT_NE(a, nullptr) << box;
        EXPECT_EQ(a->text(QAccessible::Name), changed(label)) << box;
    }

    // The page still works in English underneath: a Write without edits keeps the image.
    w.dispatch().commands().CommandWRITE();
    ASSERT_TRUE(form1test::waitFor(
        [&] {
            std::lock_guard lock(sim.mutex());
            return sim.device().writesCommitted > commits && rec.PageState == int(PageStateCode::WriteOk);
        },
        20000))
        << messages.join("\n").toStdString();
    {
        std::lock_guard lock(sim.mutex());
        EXPECT_EQ(sim.device().image, image);
    }

    // A slot without files gives every English text back.
    w.components().languageItems[0]->trigger();
    QStringList before, after;
    for (const auto& t : english) before << describe(t);
    for (const auto& t : form1test::shownTexts(page)) after << describe(t);
    QStringList lost, gained;
    for (const QString& t : before)
        if (!after.contains(t)) lost << t;
    for (const QString& t : after)
        if (!before.contains(t)) gained << t;
    EXPECT_TRUE(lost.isEmpty() && gained.isEmpty()) << "English before:\n" << lost.join('\n').toStdString()
                                                    << "\nafter:\n" << gained.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Panels, Form1MorvikTexts,
                         ::testing::Values(Panel{"morvik", 18}, Panel{"morvik-17.11b", 14}, Panel{"morvik-audio", 7}),
                         [](const auto& info) { return std::to_string(info.param.layoutIndex); });

} // namespace
