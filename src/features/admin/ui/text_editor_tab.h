#pragma once
// The manager tool's "Text Editor" tab: one sub-tab per text section with its two-column table
// (the built-in text and the translation), its language combo, the box naming the language
// being edited, and its search.
#include "features/admin/admin_settings.h"
#include "features/admin/translation_editor.h"

#include <QWidget>

#include <array>
#include <vector>

class AdminPanel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

class TextEditorTab : public QWidget {
    Q_OBJECT
public:
    TextEditorTab(AdminPanel& panel, QWidget* parent = nullptr);

    struct SectionPage {
        texts::Section section;
        QTableWidget* grid = nullptr;
        QComboBox* language = nullptr;   // the named slots; the slot is the item's data
        QLineEdit* languageBox = nullptr;
        QLineEdit* search = nullptr;
        QComboBox* searchColumn = nullptr;
        QPushButton* saveCorrections = nullptr;
        int editingSlot = -1;            // the slot last opened for editing
    };

    // Column 0 of every table with its section's built-in texts.
    void uploadDefaults();
    void UploadDefault(texts::Section s);
    void fillLanguages(const std::vector<admin::LanguageEntry>& languages);

    void EditingText(texts::Section s, int slot);
    void SavingText(texts::Section s, bool write);
    void LoadingFromFile(texts::Section s);
    void SaveToFile(texts::Section s);
    void SearchForValue(texts::Section s);

    SectionPage& page(texts::Section s);
    QTabWidget* sections() const { return m_sections; }
    QStringList column(texts::Section s, int c);

private:
    QWidget* buildSectionPage(SectionPage& p);
    void setColumn1(SectionPage& p, const QStringList& texts);
    int selectedSlot(const SectionPage& p) const;

    AdminPanel& m_panel;
    QTabWidget* m_sections = nullptr;
    std::array<SectionPage, texts::kSectionCount> m_pages;
};
