// The Devices tab: the models the menus offer with their display names, and the peripheral names.
#include "features/admin/admin_settings.h"
#include "features/admin/ui/admin_panel.h"
#include "texts/text_tables.h"
#include "texts/ui/caption_texts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

// Builds the three sub-pages and fills m_deviceOn, m_deviceName and m_peripheralName as it goes.
// UploadingDevicesNames and the save methods work through these arrays, so this has to run before
// them.
QWidget* AdminPanel::buildDevicesTab() {
    auto* page = new QWidget;
    page->setObjectName("devicesTab");
    auto* outer = new QVBoxLayout(page);
    auto* sub = new QTabWidget(page);
    sub->setObjectName("devicesSubTabs");
    outer->addWidget(sub);

    // A grid of models: box (offered in the menu), name box, default name.
    auto modelGrid = [this](QWidget* parent, auto models) {
        // The layout starts without a parent; it gets its owner when the caller adds it to the
        // page's layout. The widgets are parented to the page straight away.
        auto* grid = new QGridLayout;
        int row = 0;
        for (int m : models) {
            // Object names are built from the model's key, so they do not depend on the caption or
            // its language.
            const QString key = QString::fromLatin1(settings::kModels[size_t(m)].key);
            const char* model = settings::kModels[size_t(m)].displayName;
            auto* on = new QCheckBox(parent);
            on->setObjectName("deviceOn_" + key);
            texts::setCaption(on, model);
            auto* name = new QLineEdit(parent);
            name->setObjectName("deviceName_" + key);
            auto* def = new QLabel(parent);
            texts::setCaption(def, model);
            // Both arrays are indexed by model number, not by grid position. That lets the main
            // and the obsolete page share them, provided no model stands in both lists: the page
            // built later would replace the pointers of the earlier one.
            m_deviceOn[size_t(m)] = on;
            m_deviceName[size_t(m)] = name;
            connect(on, &QCheckBox::toggled, name, &QWidget::setEnabled);
            grid->addWidget(on, row / 2, (row % 2) * 3);
            grid->addWidget(name, row / 2, (row % 2) * 3 + 1);
            grid->addWidget(def, row / 2, (row % 2) * 3 + 2);
            ++row;
        }
        return grid;
    };
    auto buttons = [](QWidget* parent, const QString& prefix, QVBoxLayout* into) {
        auto* row = new QHBoxLayout;
        auto* save = captionButton(parent, prefix + "Save", "Save Settings");
        auto* restore = captionButton(parent, prefix + "Restore", "Restore Default");
        row->addWidget(save);
        row->addWidget(restore);
        row->addStretch(1);
        into->addLayout(row);
        // The buttons are handed back unconnected, because each page links them to its own save
        // method.
        return std::pair{save, restore};
    };

    auto* mainPage = new QWidget;
    mainPage->setObjectName("mainDevicesPage");
    auto* mainLayout = new QVBoxLayout(mainPage);
    mainLayout->addLayout(modelGrid(mainPage, admin::kMainDeviceModels));
    mainLayout->addStretch(1);
    auto [saveMain, restoreMain] = buttons(mainPage, "mainDevices", mainLayout);
    // With false the save method stores what the page shows; with true it first puts the defaults
    // into the widgets and then stores those.
    connect(saveMain, &QPushButton::clicked, this, [this] { saveMainDevices(false); });
    connect(restoreMain, &QPushButton::clicked, this, [this] { saveMainDevices(true); });

    auto* otherPage = new QWidget;
    otherPage->setObjectName("otherDevicesPage");
    auto* otherLayout = new QVBoxLayout(otherPage);
    // The peripheral kinds in their groups (written order): wireless devices, the two keypad
    // kinds, the expansion module.
    const struct {
        const char* caption;
        // Both ends are inclusive. The groups must follow each other without a gap up to
        // kPeripheralCount - 1, since later code uses every entry of m_peripheralName without a
        // null check.
        int first, last;
    } groups[] = {{"Wireless Devices", 0, 17}, {"Key-pads", 18, 19}, {"Modules", 20, settings::kPeripheralCount - 1}};
    auto* groupRow = new QHBoxLayout;
    for (const auto& g : groups) {
        auto* box = new QGroupBox(otherPage);
        texts::setCaption(box, g.caption);
        auto* grid = new QGridLayout(box);
        for (int p = g.first; p <= g.last; ++p) {
            auto* name = new QLineEdit(box);
            name->setObjectName(QString("peripheralName_") + settings::kPeripherals[size_t(p)]);
            m_peripheralName[size_t(p)] = name;
            grid->addWidget(new QLabel(QString::fromUtf8(settings::kPeripherals[size_t(p)]), box), p - g.first, 0);
            grid->addWidget(name, p - g.first, 1);
        }
        // Top alignment keeps the shorter groups from being stretched to the height of the longest
        // one.
        groupRow->addWidget(box, 0, Qt::AlignTop);
    }
    otherLayout->addLayout(groupRow);
    otherLayout->addStretch(1);
    auto [saveOther, restoreOther] = buttons(otherPage, "peripherals", otherLayout);
    connect(saveOther, &QPushButton::clicked, this, [this] { savePeripherals(false); });
    connect(restoreOther, &QPushButton::clicked, this, [this] { savePeripherals(true); });

    auto* obsoletePage = new QWidget;
    obsoletePage->setObjectName("obsoleteDevicesPage");
    auto* obsoleteLayout = new QVBoxLayout(obsoletePage);
    obsoleteLayout->addLayout(modelGrid(obsoletePage, admin::kObsoleteModels));
    obsoleteLayout->addStretch(1);
    auto [saveOld, restoreOld] = buttons(obsoletePage, "obsoleteDevices", obsoleteLayout);
    connect(saveOld, &QPushButton::clicked, this, [this] { saveObsoleteDevices(false); });
    connect(restoreOld, &QPushButton::clicked, this, [this] { saveObsoleteDevices(true); });

    const struct {
        QWidget* page;
        const char* caption;
    } pages[] = {{mainPage, "Main Devices"}, {otherPage, "Other Devices / Modules"}, {obsoletePage, "OBSOLETE"}};
    for (const auto& p : pages) {
        sub->addTab(p.page, texts::translate(p.caption));
        texts::setCaption(p.page, p.caption);
    }
    return page;
}

// Copies the settings into the widgets, replacing any edits not yet saved.
void AdminPanel::UploadingDevicesNames() {
    for (int m = 0; m < settings::kModelCount; ++m) {
        // A model that is in neither list has no widgets, so its settings are left alone.
        if (!m_deviceOn[size_t(m)]) continue;
        m_deviceOn[size_t(m)]->setChecked(s.DevOn[size_t(m)]);
        m_deviceName[size_t(m)]->setText(s.DevStr[size_t(m)]);
        // Set directly because toggled fires only on a change: an unchecked box that stays
        // unchecked would leave its name box enabled.
        m_deviceName[size_t(m)]->setEnabled(s.DevOn[size_t(m)]);
    }
    for (int p = 0; p < settings::kPeripheralCount; ++p) m_peripheralName[size_t(p)]->setText(s.PeripheralStr[size_t(p)]);
}

namespace {

// Only the models of the given list are read and stored, so saving one page does not pick up edits
// from the other. A restore changes the widgets first and then goes through the same read-back,
// which keeps page and settings equal.
template <class Models>
void copyModels(settings::TarvikSettings& s, const Models& models, bool restore,
                const std::array<QCheckBox*, settings::kModelCount>& on,
                const std::array<QLineEdit*, settings::kModelCount>& name) {
    for (int m : models) {
        if (restore) {
            name[size_t(m)]->setText(QString::fromUtf8(settings::kModels[size_t(m)].displayName));
            on[size_t(m)]->setChecked(true);
        }
        s.DevOn[size_t(m)] = on[size_t(m)]->isChecked();
        // The name is stored for an unchecked model too, so switching a model off does not lose
        // its name.
        s.DevStr[size_t(m)] = name[size_t(m)]->text();
    }
}

} // namespace

void AdminPanel::saveMainDevices(bool restore) {
    copyModels(s, admin::kMainDeviceModels, restore, m_deviceOn, m_deviceName);
    settingsSaved();
}

void AdminPanel::saveObsoleteDevices(bool restore) {
    copyModels(s, admin::kObsoleteModels, restore, m_deviceOn, m_deviceName);
    settingsSaved();
}

// Peripherals have no on/off box, so all names are stored together, an empty one included.
void AdminPanel::savePeripherals(bool restore) {
    for (int p = 0; p < settings::kPeripheralCount; ++p) {
        if (restore) m_peripheralName[size_t(p)]->setText(QString::fromUtf8(settings::kPeripherals[size_t(p)]));
        s.PeripheralStr[size_t(p)] = m_peripheralName[size_t(p)]->text();
    }
    settingsSaved();
}
