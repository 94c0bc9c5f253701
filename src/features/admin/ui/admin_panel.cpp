#include "features/admin/ui/admin_panel.h"

#include "core/error_log.h"
#include "core/paths.h"
#include "core/site_settings.h"
#include "features/admin/admin_settings.h"
#include "features/admin/ui/text_editor_tab.h"
#include "features/admin/version_files.h"
#include "texts/language_slots.h"
#include "texts/text_tables.h"
#include "texts/ui/caption_texts.h"
#include "texts/ui/language_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

QPushButton* captionButton(QWidget* parent, const QString& name, const char* english) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    texts::setCaption(b, english);
    return b;
}

namespace {

QLabel* label(QWidget* parent, const char* english) {
    auto* l = new QLabel(parent);
    texts::setCaption(l, english);
    return l;
}

} // namespace

AdminPanel::AdminPanel(AdminPanelHost host, QWidget* parent)
    : QDialog(parent), m_host(std::move(host)), s(*m_host.settings) {
    setObjectName("AdminPanel");
    setWindowTitle(texts::translate("Admin Panel"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("adminTabs");
    layout->addWidget(m_tabs);
    m_editor = new TextEditorTab(*this, m_tabs);
    const struct {
        QWidget* page;
        const char* caption;
    } pages[] = {{buildDevicesTab(), "Devices"},
                 {buildSettingsTab(), "Settings"},
                 {m_editor, "Text Editor"},
                 {buildHelpTab(), "Help Section"}};
    for (const auto& p : pages) {
        m_tabs->addTab(p.page, texts::translate(p.caption));
        texts::setCaption(p.page, p.caption);
    }
    resize(900, 640);
    connect(this, &QDialog::finished, this, [this] { AdminPanel_FormClosed(); });
    AdminPanel_Load();
}

// The main window may go first (its own shut-down writes res.dat while the tool is open): the
// closing rules run only when this window is closed.
AdminPanel::~AdminPanel() = default;

void AdminPanel::message(const QString& title, const QString& text, MsgIcon icon) const {
    if (m_host.message) m_host.message(title, text, icon);
}

void AdminPanel::settingsSaved() {
    FlSaving = true;
    if (m_host.showTarvikSettings) m_host.showTarvikSettings();
    message(texts::translate("Information"), texts::translate("Settings is successfully updated!"));
}

void AdminPanel::selectTab(const QString& tab, const QString& subTab) {
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (texts::captionEnglish(m_tabs->widget(i)) != tab) continue;
        m_tabs->setCurrentIndex(i);
        if (subTab.isEmpty()) return;
        for (auto* sub : m_tabs->widget(i)->findChildren<QTabWidget*>()) {
            for (int j = 0; j < sub->count(); ++j) {
                if (texts::captionEnglish(sub->widget(j)) == subTab || sub->tabText(j) == subTab) {
                    sub->setCurrentIndex(j);
                    return;
                }
            }
        }
    }
}

void AdminPanel::AdminPanel_Load() {
    if (m_host.adminPanelOpened) *m_host.adminPanelOpened = true;
    FlSaving = false;
    m_updateFolder->setText(s.remoteFTPaddress);
    m_releaseDate->setText(s.TarvikVersionRelease);
    oldremoteFTPaddress = s.remoteFTPaddress;
    UploadingLanguages();
    m_remoteOn->setChecked(s.RemoteOn);
    m_relayServer->setText(s.RemoteServerIpAddress);
    (s.DefaultHeader ? m_withBrand : m_withoutBrand)->setChecked(true);
    UploadingDevicesNames();
    UploadingHelpPaths();
    m_editor->uploadDefaults();
}

void AdminPanel::closeEvent(QCloseEvent* event) {
    AdminPanel_FormClosed();
    QDialog::closeEvent(event);
}

void AdminPanel::AdminPanel_FormClosed() {
    if (m_closed) return;
    m_closed = true;
    if (m_host.adminPanelOpened) *m_host.adminPanelOpened = false;
    s.remoteFTPaddress = oldremoteFTPaddress;
    if (FlSaving) {
        const settings::FileResult r = settings::SavingTarvikSettingsToFile(s);
        if (!r.ok) {
            ErrorToFile("AdminPanel_FormClosed: " + r.error);
            message(texts::translate("Error"), r.error, MsgIcon::Error);
        }
    }
    // Texts a preview put on the window and nobody saved go away.
    if (m_host.reloadActiveTexts) m_host.reloadActiveTexts();
}

void AdminPanel::UploadingLanguages() {
    for (int i = 0; i < settings::kLanguageSlots; ++i) {
        QCheckBox* box = m_languages[size_t(i)];
        box->setText(s.MainLangStr[size_t(i)]);
        box->setChecked(s.MainLang[size_t(i)]);
        box->setEnabled(admin::slotNamed(s, i));
    }
    for (int owner : admin::helpOwnerTabs()) {
        for (int i = 0; i < settings::kLanguageSlots; ++i) {
            HelpRow& row = m_help[size_t(owner)][size_t(i)];
            row.on->setText(s.MainLangStr[size_t(i)]);
            row.on->setEnabled(admin::slotNamed(s, i));
        }
    }
    m_editor->fillLanguages(admin::namedLanguages(s));
}

// ---- Settings tab ----

QWidget* AdminPanel::buildSettingsTab() {
    auto* page = new QWidget;
    page->setObjectName("settingsTab");
    auto* grid = new QGridLayout(page);

    auto* updater = new QGroupBox(page);
    texts::setCaption(updater, "Auto Updater/Installer Settings");
    auto* u = new QGridLayout(updater);
    m_updateFolder = new QLineEdit(updater);
    m_updateFolder->setObjectName("updateFolderBox");
    m_updateFolder->setMinimumWidth(520);
    m_releaseDate = new QLineEdit(updater);
    m_releaseDate->setObjectName("releaseDateBox");
    auto* test = captionButton(updater, "testUpdateFolder", "Test");
    test->setToolTip(texts::translate("Test update folder"));
    u->addWidget(label(updater, "Update folder:"), 0, 0);
    u->addWidget(m_updateFolder, 0, 1);
    u->addWidget(test, 0, 2);
    u->addWidget(label(updater, "Release date:"), 1, 0);
    u->addWidget(m_releaseDate, 1, 1);
    auto* updaterButtons = new QHBoxLayout;
    auto* saveUpdater = captionButton(updater, "saveUpdaterSettings", "Save Settings");
    auto* restoreUpdater = captionButton(updater, "restoreUpdaterSettings", "Restore Default");
    auto* generate = captionButton(updater, "generateVersionFiles", "Generate necessarry files");
    updaterButtons->addWidget(saveUpdater);
    updaterButtons->addWidget(restoreUpdater);
    updaterButtons->addWidget(generate);
    u->addLayout(updaterButtons, 2, 0, 1, 3);
    connect(saveUpdater, &QPushButton::clicked, this, [this] {
        s.remoteFTPaddress = m_updateFolder->text();
        s.TarvikVersionRelease = m_releaseDate->text();
        oldremoteFTPaddress = s.remoteFTPaddress;
        settingsSaved();
    });
    connect(restoreUpdater, &QPushButton::clicked, this, [this] {
        const QString folder = SiteSettings::instance().updateFolder();
        m_updateFolder->setText(folder);
        s.remoteFTPaddress = folder;
        oldremoteFTPaddress = folder;
        settingsSaved();
    });
    connect(test, &QPushButton::clicked, this, [this] {
        s.remoteFTPaddress = m_updateFolder->text();
        if (m_host.runUpdateCheck) m_host.runUpdateCheck();
    });
    connect(generate, &QPushButton::clicked, this, [this] { generateVersionFiles(); });

    auto* remote = new QGroupBox(page);
    texts::setCaption(remote, "Remote Configuration Settings");
    auto* r = new QGridLayout(remote);
    m_remoteOn = new QCheckBox(remote);
    m_remoteOn->setObjectName("remoteOnBox");
    texts::setCaption(m_remoteOn, "Remote Configuration Enabled");
    m_relayServer = new QLineEdit(remote);
    m_relayServer->setObjectName("relayServerBox");
    auto* saveRemote = captionButton(remote, "saveRemoteSettings", "Save Settings");
    auto* restoreRemote = captionButton(remote, "restoreRemoteSettings", "Restore Default");
    r->addWidget(m_remoteOn, 0, 0, 1, 2);
    r->addWidget(label(remote, "Relay server:"), 1, 0);
    r->addWidget(m_relayServer, 1, 1);
    r->addWidget(saveRemote, 2, 0);
    r->addWidget(restoreRemote, 2, 1);
    connect(saveRemote, &QPushButton::clicked, this, [this] {
        s.RemoteServerIpAddress = m_relayServer->text();
        s.RemoteOn = m_remoteOn->isChecked();
        settingsSaved();
    });
    connect(restoreRemote, &QPushButton::clicked, this, [this] {
        s.RemoteServerIpAddress = SiteSettings::instance().relayServer();
        s.RemoteOn = true;
        m_relayServer->setText(s.RemoteServerIpAddress);
        m_remoteOn->setChecked(true);
        settingsSaved();
    });

    auto* languages = new QGroupBox(page);
    texts::setCaption(languages, "Visible Languages in Tarvik");
    auto* l = new QGridLayout(languages);
    constexpr int kColumns = 3;
    for (int i = 0; i < settings::kLanguageSlots; ++i) {
        auto* box = new QCheckBox(languages);
        box->setObjectName(QString("languageBox%1").arg(i));
        m_languages[size_t(i)] = box;
        l->addWidget(box, i / kColumns, i % kColumns);
    }
    const int after = (settings::kLanguageSlots + kColumns - 1) / kColumns;
    auto* saveLanguagesButton = captionButton(languages, "saveLanguages", "Save Settings");
    auto* create = captionButton(languages, "createLanguage", "Create New...");
    auto* rename = captionButton(languages, "editLanguageNames", "Edit Names...");
    auto* editor = captionButton(languages, "viewTextEditor", "View Text Editor...");
    l->addWidget(saveLanguagesButton, after, 0);
    l->addWidget(create, after, 1);
    l->addWidget(rename, after, 2);
    l->addWidget(editor, after + 1, 0);
    connect(saveLanguagesButton, &QPushButton::clicked, this, [this] { saveLanguages(); });
    connect(create, &QPushButton::clicked, this, [this] { createNewLanguage(); });
    connect(rename, &QPushButton::clicked, this, [this] { editLanguageNames(); });
    connect(editor, &QPushButton::clicked, this, [this] { selectTab("Text Editor", "main"); });

    auto* header = new QGroupBox(page);
    texts::setCaption(header, "Header Image");
    auto* h = new QVBoxLayout(header);
    m_withBrand = new QRadioButton(header);
    m_withBrand->setObjectName("withBrandBox");
    texts::setCaption(m_withBrand, "with Navro brand");
    m_withoutBrand = new QRadioButton(header);
    m_withoutBrand->setObjectName("withoutBrandBox");
    texts::setCaption(m_withoutBrand, "without Navro brand");
    auto* saveHeader = captionButton(header, "saveHeader", "Save Settings");
    h->addWidget(m_withBrand);
    h->addWidget(m_withoutBrand);
    h->addWidget(saveHeader);
    connect(saveHeader, &QPushButton::clicked, this, [this] {
        s.DefaultHeader = m_withBrand->isChecked();
        settingsSaved();
    });

    auto* also = new QGroupBox(page);
    texts::setCaption(also, "Also:");
    auto* a = new QVBoxLayout(also);
    auto* names = captionButton(also, "changeDeviceNames", "Change Device Names...");
    auto* help = captionButton(also, "uploadHelpFiles", "Upload New Help Files...");
    a->addWidget(names);
    a->addWidget(help);
    connect(names, &QPushButton::clicked, this, [this] { selectTab("Devices", "Main Devices"); });
    connect(help, &QPushButton::clicked, this, [this] { selectTab("Help Section", "Start Page"); });

    grid->addWidget(updater, 0, 0, 1, 2);
    grid->addWidget(languages, 1, 0, 3, 1);
    grid->addWidget(remote, 1, 1);
    grid->addWidget(header, 2, 1);
    grid->addWidget(also, 3, 1);
    grid->setRowStretch(4, 1);
    return page;
}

void AdminPanel::saveLanguages() {
    for (int i = 0; i < settings::kLanguageSlots; ++i) {
        s.MainLang[size_t(i)] = m_languages[size_t(i)]->isChecked();
        s.MainLangStr[size_t(i)] = m_languages[size_t(i)]->text();
    }
    settingsSaved();
}

void AdminPanel::createNewLanguage() {
    if (texts::firstFreeLanguageSlot(admin::slotNames(s)) < 0) {
        message(texts::translate("Information"), texts::noFreeLanguageSlotMessage());
        return;
    }
    QString name;
    if (m_host.askNewLanguage) {
        name = m_host.askNewLanguage();
    } else {
        texts::CreateNewLanguage dialog(this);
        dialog.exec();
        name = dialog.NewLanuage_str;
    }
    if (name.isEmpty()) return;
    admin::createLanguage(s, name);
    UploadingLanguages();
}

void AdminPanel::editLanguageNames() {
    std::pair<int, QString> chosen{-1, QString()};
    if (m_host.askRenameLanguage) {
        chosen = m_host.askRenameLanguage(admin::slotNames(s));
    } else {
        texts::EditLanguage dialog(admin::slotNames(s), this);
        dialog.exec();
        if (dialog.LangIndex != texts::EditLanguage::kClosed) chosen = {dialog.LangIndex, dialog.NewLanuage_str};
    }
    if (chosen.first < 0 || chosen.first >= settings::kLanguageSlots || chosen.second.isEmpty()) return;
    s.MainLangStr[size_t(chosen.first)] = chosen.second;
    UploadingLanguages();
}

void AdminPanel::generateVersionFiles() {
    const admin::VersionFilesResult r = admin::generateVersionFiles(paths::programFolder(), s.TarvikVersionParts);
    if (!r.ok) {
        ErrorToFile("AdminPanel.button193_Click: " + r.error);
        message(texts::translate("Error"), texts::translate("Failed. Reason: ") + r.error, MsgIcon::Error);
        return;
    }
    message(texts::translate("Information"),
            texts::translate("Files is generated successfully and stored in the same folder as .exe file."));
}
