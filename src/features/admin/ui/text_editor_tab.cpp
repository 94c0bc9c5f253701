/*
 * Edits translations in one two-column table per text section, with the built-in texts on the left
 * and the editable ones on the right. The constructor builds the pages, and each button handler
 * finds its page again by section. UploadDefault sets the number of rows, so it must run before
 * the right column is filled. EditingText loads a language slot and remembers it in editingSlot,
 * which is the slot SavingText writes to. Saving and searching read the table through column(),
 * while text checks and file contents are left to the admin functions.
 */
#include "features/admin/ui/text_editor_tab.h"

#include "core/error_log.h"
#include "core/helpers/ui/file_dialogs.h"
#include "features/admin/ui/admin_panel.h"
#include "texts/text_tables.h"
#include "texts/ui/caption_texts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The bar separates the translated label from the pattern, giving for example "Data Files
// (*.dat)|*.dat".
QString dataFilesFilter() { return texts::translate("Data Files") + " (*.dat)|*.dat"; }

QString suffix(texts::Section s) { return QString::fromUtf8(texts::sectionInfo(s).name); }

} // namespace

TextEditorTab::TextEditorTab(AdminPanel& panel, QWidget* parent) : QWidget(parent), m_panel(panel) {
    setObjectName("textEditorTab");
    auto* layout = new QVBoxLayout(this);
    auto* link = new QLabel(this);
    link->setObjectName("createNewLanguageLink");
    // The label shows rich text, so the translation is escaped to keep a character such as & or <
    // from being read as markup. The "#" target is ignored; it only makes the text clickable.
    link->setText("<a href=\"#\">" + texts::translate("Create New Language...").toHtmlEscaped() + "</a>");
    connect(link, &QLabel::linkActivated, this, [this] { m_panel.selectTab("Settings"); });
    m_sections = new QTabWidget(this);
    m_sections->setObjectName("editorSections");
    layout->addWidget(m_sections, 1);
    layout->addWidget(link);
    for (size_t i = 0; i < admin::kEditorSections.size(); ++i) {
        SectionPage& p = m_pages[i];
        // The section must be set before buildSectionPage runs, which takes object names and
        // handlers from it.
        p.section = admin::kEditorSections[i].section;
        QWidget* w = buildSectionPage(p);
        m_sections->addTab(w, texts::translate(admin::kEditorSections[i].tab));
        texts::setCaption(w, admin::kEditorSections[i].tab);
    }
}

// A section without a page gets the first page, so callers need no null check but must pass a
// section that has one.
TextEditorTab::SectionPage& TextEditorTab::page(texts::Section s) {
    for (SectionPage& p : m_pages)
        if (p.section == s) return p;
    return m_pages[0];
}

QWidget* TextEditorTab::buildSectionPage(SectionPage& p) {
    auto* w = new QWidget;
    const QString name = suffix(p.section);
    w->setObjectName("editorPage_" + name);
    auto* layout = new QVBoxLayout(w);

    auto* top = new QHBoxLayout;
    auto* languageLabel = new QLabel(w);
    texts::setCaption(languageLabel, "Language:");
    p.language = new QComboBox(w);
    p.language->setObjectName("editorLanguage_" + name);
    p.language->setMinimumWidth(140);
    auto* open = captionButton(w, "editorOpen_" + name, "Open For Editing...");
    p.languageBox = new QLineEdit(w);
    p.languageBox->setObjectName("editorLanguageBox_" + name);
    p.languageBox->setReadOnly(true);
    p.saveCorrections = captionButton(w, "editorSave_" + name, "Save Corrections");
    // Stays disabled until EditingText has set a slot to write to.
    p.saveCorrections->setEnabled(false);
    auto* preview = captionButton(w, "editorPreview_" + name, "   Quick Preview");
    top->addWidget(languageLabel);
    top->addWidget(p.language);
    top->addWidget(open);
    top->addWidget(p.languageBox);
    top->addWidget(p.saveCorrections);
    top->addWidget(preview);
    top->addStretch(1);
    layout->addLayout(top);

    // The table starts with no rows; UploadDefault adds them.
    p.grid = new QTableWidget(0, 2, w);
    p.grid->setObjectName("editorGrid_" + name);
    p.grid->setHorizontalHeaderLabels({texts::translate("Default Text"), texts::translate("Editor")});
    p.grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    p.grid->setWordWrap(false);
    layout->addWidget(p.grid, 1);

    auto* bottom = new QHBoxLayout;
    auto* load = captionButton(w, "editorLoad_" + name, "Load from File...");
    auto* saveFile = captionButton(w, "editorSaveFile_" + name, "Save To File...");
    p.search = new QLineEdit(w);
    p.search->setObjectName("editorSearch_" + name);
    p.searchColumn = new QComboBox(w);
    p.searchColumn->setObjectName("editorSearchColumn_" + name);
    texts::setChoiceItems(p.searchColumn, {"Default Text", "Editor"});
    auto* search = captionButton(w, "editorSearchButton_" + name, "Search");
    bottom->addWidget(load);
    bottom->addWidget(saveFile);
    bottom->addStretch(1);
    bottom->addWidget(p.search);
    bottom->addWidget(p.searchColumn);
    bottom->addWidget(search);
    layout->addLayout(bottom);

    // The handlers capture the section by value and look the page up when clicked, so they do not
    // hold on to the reference parameter p.
    const texts::Section s = p.section;
    connect(open, &QPushButton::clicked, this, [this, s] { EditingText(s, selectedSlot(page(s))); });
    connect(p.saveCorrections, &QPushButton::clicked, this, [this, s] { SavingText(s, true); });
    connect(preview, &QPushButton::clicked, this, [this, s] { SavingText(s, false); });
    connect(load, &QPushButton::clicked, this, [this, s] { LoadingFromFile(s); });
    connect(saveFile, &QPushButton::clicked, this, [this, s] { SaveToFile(s); });
    connect(search, &QPushButton::clicked, this, [this, s] { SearchForValue(s); });
    return w;
}

// Gives -1 when the combo has no current item, which EditingText takes as nothing to open.
int TextEditorTab::selectedSlot(const SectionPage& p) const {
    const QVariant slot = p.language->currentData();
    return slot.isValid() ? slot.toInt() : -1;
}

void TextEditorTab::uploadDefaults() {
    for (SectionPage& p : m_pages) UploadDefault(p.section);
}

// Fills the left column and fits the row count to the section. Right-hand cells are created only
// where missing, so translations already in the remaining rows survive.
void TextEditorTab::UploadDefault(texts::Section s) {
    SectionPage& p = page(s);
    const QStringList defaults = texts::defaultTexts(s);
    // Repainting is held back while the cells change, which avoids a redraw for each one.
    p.grid->setUpdatesEnabled(false);
    p.grid->setRowCount(int(defaults.size()));
    for (int i = 0; i < defaults.size(); ++i) {
        auto* item = new QTableWidgetItem(defaults[i]);
        // Only the built-in text is locked; the right-hand cells keep their editable flag.
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        p.grid->setItem(i, 0, item);
        if (!p.grid->item(i, 1)) p.grid->setItem(i, 1, new QTableWidgetItem);
    }
    p.grid->setUpdatesEnabled(true);
    p.searchColumn->setCurrentIndex(0);
}

// The slot travels as item data because a language's position in the combo need not equal its slot
// number. editingSlot is not touched, so refilling the list does not change where corrections are
// saved.
void TextEditorTab::fillLanguages(const std::vector<admin::LanguageEntry>& languages) {
    for (SectionPage& p : m_pages) {
        p.language->clear();
        for (const admin::LanguageEntry& l : languages) p.language->addItem(l.name, l.slot);
        p.language->setCurrentIndex(languages.empty() ? -1 : 0);
    }
}

// Returns one entry per row, with an empty string for a missing cell, so that index and row number
// stay the same.
QStringList TextEditorTab::column(texts::Section s, int c) {
    SectionPage& p = page(s);
    QStringList out;
    out.reserve(p.grid->rowCount());
    for (int i = 0; i < p.grid->rowCount(); ++i) {
        const QTableWidgetItem* item = p.grid->item(i, c);
        out << (item ? item->text() : QString());
    }
    return out;
}

// The table decides the length: with 5 rows and 3 texts, rows 3 and 4 are emptied, and texts
// beyond the last row are dropped.
void TextEditorTab::setColumn1(SectionPage& p, const QStringList& texts) {
    p.grid->setUpdatesEnabled(false);
    for (int i = 0; i < p.grid->rowCount(); ++i) {
        QTableWidgetItem* item = p.grid->item(i, 1);
        if (!item) p.grid->setItem(i, 1, item = new QTableWidgetItem);
        item->setText(i < texts.size() ? texts[i] : QString());
    }
    p.grid->setUpdatesEnabled(true);
}

// Replaces the whole right column with the texts of the slot, including edits not yet saved. The
// language name is copied into its own box, since the combo may be moved afterwards while this
// slot is still being edited.
void TextEditorTab::EditingText(texts::Section s, int slot) {
    if (slot < 0) return;
    SectionPage& p = page(s);
    UploadDefault(s);
    setColumn1(p, admin::openForEditing(s, slot));
    p.editingSlot = slot;
    p.languageBox->setText(p.language->currentText());
    p.saveCorrections->setEnabled(true);
}

// Serves both buttons: with write false the texts are applied and previewed, with write true they
// are applied and then written to the language file.
void TextEditorTab::SavingText(texts::Section s, bool write) {
    SectionPage& p = page(s);
    const QStringList column1 = column(s, 1);
    const int broken = admin::rowWithLineBreak(column1);
    // Tested before anything is applied or written. The offending cell becomes the current one, so
    // the user can see which text to change.
    if (broken >= 0) {
        p.grid->setCurrentCell(broken, 1);
        m_panel.message(texts::translate("Information"), texts::translate("A text may not hold a line break."));
        return;
    }
    const admin::EditorSection& e = admin::editorSection(s);
    AdminPanelHost& host = m_panel.host();
    // The order depends on the section: with windowFirst the preview opens before the texts are
    // applied, otherwise after them, and then only if the section previews a page.
    if (!write && e.windowFirst && host.showPreview) host.showPreview(e);
    if (host.applySectionTexts) host.applySectionTexts(s, admin::correctedTexts(s, column1));
    if (!write) {
        if (!e.windowFirst && e.previewsPage && host.showPreview) host.showPreview(e);
        return;
    }
    // The file belongs to the slot that was opened, not to the one now picked in the combo. After
    // opening slot 2 and moving the combo to slot 3, saving still writes slot 2.
    const int slot = p.editingSlot;
    if (slot < 0) return;
    const admin::FileResult r = admin::writeLanguageFile(texts::languageFilePath(s, slot),
                                                         admin::languageFileBytes(column(s, 0), column1));
    // The texts have been applied by this point, and a failed write does not take that back here.
    if (!r.ok) {
        ErrorToFile("SavingText_" + suffix(s) + ": " + r.error);
        m_panel.message(texts::translate("Information"), r.error);
        return;
    }
    m_panel.message(texts::translate("Information"), texts::translate("Translations uploaded to file successfully."));
}

// Brings a file into the right column only; nothing is applied or written, and editingSlot stays
// as it is. If reading fails, the table is left unchanged and the error goes to the log.
void TextEditorTab::LoadingFromFile(texts::Section s) {
    SectionPage& p = page(s);
    const QString path = chooseOpenFile(this, dataFilesFilter());
    if (path.isEmpty()) return;
    QStringList lines;
    QString error;
    if (!admin::readDatFile(path, texts::sectionInfo(s).count, lines, error)) {
        ErrorToFile("LoadingFromFile: " + error);
        return;
    }
    // The last argument tells whether slot 0 is picked in the combo; an empty combo gives -1 and
    // so counts as no.
    setColumn1(p, admin::loadedColumn(column(s, 0), column(s, 1), lines, selectedSlot(p) == 0));
}

// Writes the table to a file of the user's choice, without applying the texts and without needing
// an opened slot. The line break test comes before the dialog, so nobody picks a file name in
// vain.
void TextEditorTab::SaveToFile(texts::Section s) {
    SectionPage& p = page(s);
    const QStringList column1 = column(s, 1);
    const int broken = admin::rowWithLineBreak(column1);
    if (broken >= 0) {
        p.grid->setCurrentCell(broken, 1);
        m_panel.message(texts::translate("Information"), texts::translate("A text may not hold a line break."));
        return;
    }
    const QString path = chooseSaveFile(this, dataFilesFilter());
    if (path.isEmpty()) return;
    const admin::FileResult r = admin::writeLanguageFile(path, admin::languageFileBytes(column(s, 0), column1));
    if (!r.ok) {
        ErrorToFile("SaveToFile: " + r.error);
        m_panel.message(texts::translate("Information"), r.error);
        return;
    }
    m_panel.message(texts::translate("Information"), texts::translate("Translations uploaded to file successfully."));
}

void TextEditorTab::SearchForValue(texts::Section s) {
    SectionPage& p = page(s);
    // Compares the English form of the choice, so the test holds whatever language the combo
    // shows.
    const int c = texts::choiceEnglish(p.searchColumn, p.searchColumn->currentIndex()) == "Editor" ? 1 : 0;
    const admin::SearchResult r = admin::searchColumn(column(s, c), p.search->text());
    if (r.tooShort) {
        m_panel.message(texts::translate("Information"), texts::translate("Please provide more accurate search value."));
        return;
    }
    p.grid->clearSelection();
    p.grid->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int row : r.rows) p.grid->item(row, c)->setSelected(true);
    // Current on its own moves the current cell to the first hit without clearing the selection,
    // so all hits stay marked.
    if (!r.rows.isEmpty()) p.grid->setCurrentCell(r.rows.first(), c, QItemSelectionModel::Current);
    p.grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The count is put in after translation, so a translated sentence may place {0} where its
    // grammar needs it.
    m_panel.message(texts::translate("Information"),
                    r.rows.isEmpty() ? texts::translate("Results: No values was found")
                                     : texts::translate("Results: Found {0} value(s)").replace("{0}", QString::number(r.rows.size())));
}
