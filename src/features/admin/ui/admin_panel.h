#pragma once
// The manager tool window ("Admin Panel"): the installation's models and their names, the
// peripheral names, the language slots, the update folder and relay server, the header picture,
// the help files, the version files, and the translation editor. It edits the main window's
// distribution settings live; res.dat is written when the window closes, only after a save.
#include "core/msg_icon.h"
#include "core/settings.h"
#include "features/admin/translation_editor.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QCheckBox;
class QPushButton;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class TextEditorTab;

// What the window needs of the main window.
struct AdminPanelHost {
    settings::TarvikSettings* settings = nullptr;
    bool* adminPanelOpened = nullptr;
    std::function<void()> showTarvikSettings;   // menus and pages follow the settings
    std::function<void()> runUpdateCheck;       // the update check of the main window, at once
    std::function<void()> reloadActiveTexts;    // all ten sections of the active language
    std::function<void(texts::Section, const QStringList&)> applySectionTexts;
    std::function<void(const admin::EditorSection&)> showPreview; // the page or window of a section
    std::function<void(const QString& title, const QString& text, MsgIcon icon)> message;
    std::function<bool(const QString& path)> openFile;
    // The help file dialog, opening in `folder`: the chosen path, empty when cancelled. Empty
    // hook: the standard dialog.
    std::function<QString(const QString& folder, const QString& filter)> chooseHelpFile;
    // The naming dialogs: the new name (empty when closed); the chosen slot and name (slot < 0
    // when closed).
    std::function<QString()> askNewLanguage;
    std::function<std::pair<int, QString>(const QStringList& slotNames)> askRenameLanguage;
};

class AdminPanel : public QDialog {
    Q_OBJECT
public:
    AdminPanel(AdminPanelHost host, QWidget* parent = nullptr);
    ~AdminPanel() override;

    void AdminPanel_Load();
    void AdminPanel_FormClosed();
    void UploadingLanguages();
    void UploadingDevicesNames();
    void UploadingHelpPaths();

    bool FlSaving = false;
    QString oldremoteFTPaddress;

    QTabWidget* tabs() const { return m_tabs; }
    TextEditorTab* textEditor() const { return m_editor; }
    // The host's hooks (tests replace the dialogs through it).
    AdminPanelHost& host() { return m_host; }

    // "Settings is successfully updated!" after FlSaving and ShowTarvikSettings.
    void settingsSaved();
    void message(const QString& title, const QString& text, MsgIcon icon = MsgIcon::Information) const;
    // The tab and sub-tab pages by caption path ("Devices", "Main Devices"): selects them.
    void selectTab(const QString& tab, const QString& subTab = QString());

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildDevicesTab();
    QWidget* buildSettingsTab();
    QWidget* buildHelpTab();
    QWidget* buildHelpOwnerPage(int owner);

    void saveMainDevices(bool restore);
    void saveObsoleteDevices(bool restore);
    void savePeripherals(bool restore);
    void saveLanguages();
    void createNewLanguage();
    void editLanguageNames();
    void saveHelpOwner(int owner);
    void browseHelp(int owner, int slot);
    void previewHelp(int owner, int slot);
    void generateVersionFiles();

    AdminPanelHost m_host;
    settings::TarvikSettings& s;
    QTabWidget* m_tabs = nullptr;
    TextEditorTab* m_editor = nullptr;
    bool m_closed = false;

    // Settings tab.
    QLineEdit* m_updateFolder = nullptr;
    QLineEdit* m_releaseDate = nullptr;
    QCheckBox* m_remoteOn = nullptr;
    QLineEdit* m_relayServer = nullptr;
    QRadioButton* m_withBrand = nullptr;
    QRadioButton* m_withoutBrand = nullptr;
    std::array<QCheckBox*, settings::kLanguageSlots> m_languages{};
    // Help tab.
    QCheckBox* m_helpOn = nullptr;
    QLineEdit* m_helpVersion = nullptr;
    QLineEdit* m_helpRelease = nullptr;
    struct HelpRow {
        QCheckBox* on = nullptr;
        QLineEdit* path = nullptr;
        QWidget* browse = nullptr;
        QWidget* preview = nullptr;
    };
    std::array<std::array<HelpRow, settings::kLanguageSlots>, settings::kHelpOwnerCount> m_help{};
    // Devices tab.
    std::array<QCheckBox*, settings::kModelCount> m_deviceOn{};
    std::array<QLineEdit*, settings::kModelCount> m_deviceName{};
    std::array<QLineEdit*, settings::kPeripheralCount> m_peripheralName{};
};

// A push button named `name` showing the active text of `english`.
QPushButton* captionButton(QWidget* parent, const QString& name, const char* english);
