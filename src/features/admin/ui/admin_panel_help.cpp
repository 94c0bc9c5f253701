// The Help Section tab: the general help switches and, per help owner, one row per language slot
// with its help file.
#include "core/error_log.h"
#include "core/paths.h"
#include "features/admin/admin_settings.h"
#include "features/admin/ui/admin_panel.h"
#include "texts/text_tables.h"
#include "texts/ui/caption_texts.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// kHelpGen is tested first because it names the general help and not a model, so it must not be
// used as an index into kModels.
QString ownerKey(int owner) {
    return owner == settings::kHelpGen ? QStringLiteral("general") : QString::fromLatin1(settings::kModels[size_t(owner)].key);
}


} // namespace

// Puts the general switches above one tab per help owner. It creates the widgets that
// UploadingHelpPaths and the save, browse and preview methods use, so it has to run before them.
QWidget* AdminPanel::buildHelpTab() {
    auto* page = new QWidget;
    page->setObjectName("helpTab");
    auto* outer = new QVBoxLayout(page);

    auto* general = new QGroupBox(page);
    auto* g = new QGridLayout(general);
    m_helpOn = new QCheckBox(general);
    m_helpOn->setObjectName("helpOnBox");
    texts::setCaption(m_helpOn, "Help Section Enabled");
    m_helpVersion = new QLineEdit(general);
    m_helpVersion->setObjectName("helpVersionBox");
    m_helpRelease = new QLineEdit(general);
    m_helpRelease->setObjectName("helpReleaseBox");
    // The two text boxes follow the switch when it changes; UploadingHelpPaths sets their first
    // state itself.
    connect(m_helpOn, &QCheckBox::toggled, m_helpVersion, &QWidget::setEnabled);
    connect(m_helpOn, &QCheckBox::toggled, m_helpRelease, &QWidget::setEnabled);
    auto* save = captionButton(general, "saveHelpSettings", "Save Settings");
    auto* versionLabel = new QLabel(general);
    texts::setCaption(versionLabel, "Help version:");
    auto* releaseLabel = new QLabel(general);
    texts::setCaption(releaseLabel, "Help release date:");
    g->addWidget(m_helpOn, 0, 0);
    g->addWidget(versionLabel, 0, 1);
    g->addWidget(m_helpVersion, 0, 2);
    g->addWidget(releaseLabel, 0, 3);
    g->addWidget(m_helpRelease, 0, 4);
    g->addWidget(save, 0, 5);
    // The general values reach the settings only through this button; the owner pages are saved
    // separately by saveHelpOwner.
    connect(save, &QPushButton::clicked, this, [this] {
        s.HelpOn = m_helpOn->isChecked();
        s.HelpVersion = m_helpVersion->text();
        s.HelpRelease = m_helpRelease->text();
        settingsSaved();
    });
    outer->addWidget(general);

    auto* owners = new QTabWidget(page);
    owners->setObjectName("helpOwnerTabs");
    // Created without a parent, since adding it to the owner tabs below hands it over. It is
    // filled during the loop but added after it, so it comes last.
    auto* obsolete = new QTabWidget;
    obsolete->setObjectName("helpObsoleteTabs");
    for (int owner : admin::helpOwnerTabs()) {
        QWidget* ownerPage = buildHelpOwnerPage(owner);
        // Inside the loop this flag hides the group box of the same name. It also keeps kHelpGen
        // from being used as an index into kModels.
        const bool general = owner == settings::kHelpGen;
        const char* caption = general ? "Start Page" : settings::kModels[size_t(owner)].displayName;
        (admin::isLegacyHelpOwner(owner) ? obsolete : owners)->addTab(ownerPage, texts::translate(caption));
        texts::setCaption(ownerPage, caption);
    }
    owners->addTab(obsolete, texts::translate("OBSOLETE"));
    texts::setCaption(obsolete, "OBSOLETE");
    outer->addWidget(owners, 1);
    return page;
}

// Builds one line per language slot, with the slot number as grid line. The widgets are kept in
// m_help[owner][slot], where the other help methods find them. Object names join owner and slot:
// slot 2 of the general help gives "helpOn_general_2".
QWidget* AdminPanel::buildHelpOwnerPage(int owner) {
    auto* page = new QWidget;
    const QString key = ownerKey(owner);
    page->setObjectName("helpPage_" + key);
    auto* outer = new QVBoxLayout(page);
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    auto* rows = new QWidget;
    auto* grid = new QGridLayout(rows);
    for (int slot = 0; slot < settings::kLanguageSlots; ++slot) {
        // Has to be a reference, so that the pointers assigned below end up in m_help and not in a
        // copy.
        HelpRow& row = m_help[size_t(owner)][size_t(slot)];
        const QString suffix = QString("_%1_%2").arg(key).arg(slot);
        row.on = new QCheckBox(rows);
        row.on->setObjectName("helpOn" + suffix);
        row.path = new QLineEdit(rows);
        row.path->setObjectName("helpPath" + suffix);
        row.path->setReadOnly(true); // a path comes from the file dialog, which checks it
        row.path->setMinimumWidth(380);
        auto* browse = captionButton(rows, "helpBrowse" + suffix, "Browse...");
        auto* preview = captionButton(rows, "helpPreview" + suffix, "Preview");
        row.browse = browse;
        row.preview = preview;
        // The switch governs the path and the browse button but not the preview, so the file of a
        // switched-off language can still be looked at.
        connect(row.on, &QCheckBox::toggled, row.path, &QWidget::setEnabled);
        connect(row.on, &QCheckBox::toggled, browse, &QWidget::setEnabled);
        // Owner and slot are captured by value, because the loop variables are gone by the time a
        // button is clicked.
        connect(browse, &QPushButton::clicked, this, [this, owner, slot] { browseHelp(owner, slot); });
        connect(preview, &QPushButton::clicked, this, [this, owner, slot] { previewHelp(owner, slot); });
        grid->addWidget(row.on, slot, 0);
        grid->addWidget(row.path, slot, 1);
        grid->addWidget(browse, slot, 2);
        grid->addWidget(preview, slot, 3);
    }
    // The path column takes the spare width, as paths are the longest content.
    grid->setColumnStretch(1, 1);
    scroll->setWidget(rows);
    outer->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    auto* save = captionButton(page, "helpSave_" + key, "Save Settings");
    auto* restore = captionButton(page, "helpRestore_" + key, "Restore Default");
    restore->hide();
    connect(save, &QPushButton::clicked, this, [this, owner] { saveHelpOwner(owner); });
    connect(restore, &QPushButton::clicked, this, [this] { settingsSaved(); });
    buttons->addWidget(save);
    buttons->addWidget(restore);
    buttons->addStretch(1);
    outer->addLayout(buttons);
    return page;
}

// Copies the settings into the widgets, replacing edits not yet saved. It goes through the same
// owner list as buildHelpTab, because only those owners have widgets in m_help.
void AdminPanel::UploadingHelpPaths() {
    m_helpOn->setChecked(s.HelpOn);
    m_helpVersion->setText(s.HelpVersion);
    m_helpRelease->setText(s.HelpRelease);
    // The enabled states are set directly, here and in the rows below, since setChecked sends no
    // toggled signal when the value stays the same.
    m_helpVersion->setEnabled(s.HelpOn);
    m_helpRelease->setEnabled(s.HelpOn);
    for (int owner : admin::helpOwnerTabs()) {
        const settings::HelpFiles& h = s.Help[size_t(owner)];
        for (int slot = 0; slot < settings::kLanguageSlots; ++slot) {
            HelpRow& row = m_help[size_t(owner)][size_t(slot)];
            row.on->setChecked(h.on[size_t(slot)]);
            row.path->setText(h.path[size_t(slot)]);
            row.path->setEnabled(h.on[size_t(slot)]);
            row.browse->setEnabled(h.on[size_t(slot)]);
        }
    }
}

// Collects the whole page into local arrays first, so that a refused page leaves the stored
// settings of this owner untouched.
void AdminPanel::saveHelpOwner(int owner) {
    std::array<bool, settings::kLanguageSlots> on{};
    std::array<QString, settings::kLanguageSlots> path;
    for (int slot = 0; slot < settings::kLanguageSlots; ++slot) {
        on[size_t(slot)] = m_help[size_t(owner)][size_t(slot)].on->isChecked();
        path[size_t(slot)] = m_help[size_t(owner)][size_t(slot)].path->text();
    }
    // One enabled language without a path holds back the whole page, not just its own row.
    if (!admin::helpRowsComplete(on, path)) {
        message(texts::translate("Information"), texts::translate("Specified CHM file path is not provided for enabled language!"));
        return;
    }
    s.Help[size_t(owner)].on = on;
    s.Help[size_t(owner)].path = path;
    settingsSaved();
}

// Lets the user pick a help file for one slot. The result goes only into the path box and reaches
// the settings when saveHelpOwner runs. Cancelling keeps the path that was there.
void AdminPanel::browseHelp(int owner, int slot) {
    const QString folder = paths::programFolder() + "/Resources/Help";
    const QString filter = texts::translate("Help Files") + " (*.chm)";
    QString chosen;
    // A host that supplies its own chooser replaces the Qt dialog. An empty result from it counts
    // as a cancel.
    if (m_host.chooseHelpFile) {
        chosen = m_host.chooseHelpFile(folder, filter);
    } else {
        QFileDialog dialog(this, QString(), folder, filter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() != QDialog::Accepted) return;
        if (!dialog.selectedFiles().isEmpty()) chosen = dialog.selectedFiles().first();
    }
    if (chosen.isEmpty()) return;
    // The chosen path is turned into the form kept in the settings. No value means the file was
    // refused, and the box then keeps its old path.
    const std::optional<QString> stored = admin::storedHelpPath(paths::programFolder(), chosen);
    if (!stored) {
        message(texts::translate("Information"),
                texts::translate("Wrong path selection. Please upload specified file to a Resources\\Help\\...\\ folder"));
        return;
    }
    // The read-only flag blocks typing only; setting the text from code still works.
    m_help[size_t(owner)][size_t(slot)].path->setText(*stored);
}

// Takes the path from the box and not from the settings, so a newly picked file can be previewed
// before it is saved.
void AdminPanel::previewHelp(int owner, int slot) {
    const QString file = admin::helpFileOnDisk(paths::programFolder(), m_help[size_t(owner)][size_t(slot)].path->text());
    // An empty box is tested separately, as the full path is built from the program folder.
    // isFile() is false for a folder as well as for a missing file.
    if (m_help[size_t(owner)][size_t(slot)].path->text().isEmpty() || !QFileInfo(file).isFile()) {
        message(texts::translate("Information"), texts::translate("Cant find specified file."));
        return;
    }
    // Without an openFile handler nothing happens. A failed open is written to the error log and
    // shows no message.
    if (m_host.openFile && !m_host.openFile(file)) ErrorToFile("AdminPanel.previewHelp: can not open " + file);
}
