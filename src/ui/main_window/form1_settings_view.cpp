/*
 * Moves settings between the stored settings objects and the main window. settingsPresentation
 * gathers translated phrases and lets settings::presentSettings work out what to show;
 * applySettingsPresentation then puts a whole result on the controls, while renewSettingsTexts
 * computes a fresh one and replaces just some of the texts. The way back is
 * collectUserSettingsFromWindow, which reads three check boxes into userSettings. Controls are
 * tied to the presentation's arrays purely by position in the name tables.
 */
#include "ui/main_window/form1.h"

#include "core/paths.h"
#include "texts/text_tables.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QTabWidget>
#include <QVariant>

// Puts the settings on the window's controls, found by objectName; a control that does not
// exist (yet) is skipped. Menu items (QAction) and widgets both take the visible/text/checked
// properties.
namespace {

// Object names of the controls that show settings.
const char* const kModelMenuItemNames[settings::kModelMenuItemCount] = {
    "quentaToolStripMenuItem", "velmoraToolStripMenuItem", "sokiraToolStripMenuItem",
    "tundelToolStripMenuItem", "kemoraToolStripMenuItem", "morvikToolStripMenuItem",
    "talvaneToolStripMenuItem", "gandorToolStripMenuItem", "lorvikToolStripMenuItem",
    "dustanToolStripMenuItem", "holmiraToolStripMenuItem", "vitrolToolStripMenuItem",
    "pemaloToolStripMenuItem", "jastelToolStripMenuItem", "ubrelToolStripMenuItem",
    "wendarToolStripMenuItem", "yarloToolStripMenuItem", "zerkinToolStripMenuItem",
    "mavletToolStripMenuItem", "korvinToolStripMenuItem"};
// The position is the language slot: entry i receives p.languageItems[i], so reordering names
// moves captions to other items. A list with too few names still compiles and leaves null pointers
// at its end.
const char* const kLanguageItemNames[settings::kLanguageSlots] = {
    "englishToolStripMenuItem", "lietuviskaiToolStripMenuItem", "slovenskyToolStripMenuItem",
    "russianToolStripMenuItem", "francaiseToolStripMenuItem", "kalba6ToolStripMenuItem",
    "kalba7ToolStripMenuItem", "kalba8ToolStripMenuItem", "kalba9ToolStripMenuItem",
    "kalba10ToolStripMenuItem", "kalba11ToolStripMenuItem", "kalba12ToolStripMenuItem",
    "kalba13ToolStripMenuItem", "kalba14ToolStripMenuItem", "kalba15ToolStripMenuItem",
    "kalba16ToolStripMenuItem", "kalba17ToolStripMenuItem", "kalba18ToolStripMenuItem"};
constexpr const char* kSeparatorName = "selectDeviceSeparator%1";  // 1..5
constexpr const char* kStandardModeItem = "standardModeToolStripMenuItem";
constexpr const char* kAdvancedModeItem = "advancedModeToolStripMenuItem";
constexpr const char* kStatusDisplayDropDown = "displayModeDropDownButton";
constexpr const char* kDisplayModeCombo = "DisplayMode_Combo";
constexpr const char* kSaveSettingsBox = "SaveSettings_check";
constexpr const char* kAutoUpdateBox = "AutoUpdate_check";
constexpr const char* kPhoneFormatBox = "PhoneFormat_check";
constexpr const char* kVersionLabel = "TarvikVersion_label";
constexpr const char* kLastCheckLabel = "LastCheck_label";
constexpr const char* kHelpVersionLabel = "HelpVersion_label";
constexpr const char* kStartPageItem = "startPageToolStripMenuItem";
constexpr const char* kHelpMenu = "helpToolStripMenuItem";
constexpr const char* kHelpAndSupportItem = "helpAndSupportToolStripMenuItem";
const char* const kRemoteControls[] = {"remotePanel", "remoteCaptionLabel", "remoteStateLabel",
                                       "toolStripSplitButton2"};

// Searches the whole child tree and returns one match, so an objectName has to be unique within
// the window.
QObject* named(QObject* root, const QString& name) { return root->findChild<QObject*>(name); }

// setProperty accepts unknown names by creating a dynamic property, so a misspelt property name
// gives no error and no visible change.
void setProp(QObject* root, const QString& name, const char* property, const QVariant& value) {
    if (QObject* o = named(root, name)) o->setProperty(property, value);
}

} // namespace

settings::SettingsPresentation Form1::settingsPresentation() const {
    settings::PresentationTexts t;
    // Each member starts with its default phrase, which serves as the lookup key and is then
    // overwritten by its translation.
    for (QString* text : {&t.advancedMode, &t.standardMode, &t.displayLabel, &t.releasedAt, &t.notReleased})
        *text = texts::translate(*text);
    return settings::presentSettings(tarvikSettings, userSettings, t);
}

// Leaves checked and visible states, the combo, the last-check line and the language items as they
// are.
void Form1::renewSettingsTexts() {
    const settings::SettingsPresentation p = settingsPresentation();
    setProp(this, kStatusDisplayDropDown, "text", p.statusDisplayText);
    setProp(this, kVersionLabel, "text", p.versionLine);
    setProp(this, kHelpVersionLabel, "text", p.helpVersionLine);
    // Model captions arrive untranslated in the presentation, so they are translated here and
    // again in applySettingsPresentation; both places must agree.
    for (int i = 0; i < settings::kModelMenuItemCount; ++i)
        setProp(this, kModelMenuItemNames[i], "text", texts::translate(p.modelItems[i].caption));
}

void Form1::applySettingsPresentation(const settings::SettingsPresentation& p) {
    // Both items are set from the one flag, so they get opposite states.
    setProp(this, kStandardModeItem, "checked", !p.advancedMode);
    setProp(this, kAdvancedModeItem, "checked", p.advancedMode);
    setProp(this, kStatusDisplayDropDown, "text", p.statusDisplayText);
    // On a non-editable combo this selects the entry with exactly this text; without such an entry
    // the selection stays as it was.
    if (auto* combo = findChild<QComboBox*>(kDisplayModeCombo)) combo->setCurrentText(p.displayModeText);
    setProp(this, kSaveSettingsBox, "checked", p.saveChecked);
    setProp(this, kAutoUpdateBox, "checked", p.autoUpdateChecked);
    setProp(this, kPhoneFormatBox, "checked", p.phoneFormatChecked);
    setProp(this, kVersionLabel, "text", p.versionLine);
    setProp(this, kLastCheckLabel, "text", p.lastCheckLine);
    setProp(this, kStartPageItem, "checked", true);

    for (int i = 0; i < settings::kLanguageSlots; ++i) {
        const QString name = kLanguageItemNames[i];
        setProp(this, name, "visible", p.languageItems[i].visible);
        setProp(this, name, "text", p.languageItems[i].caption);
        setProp(this, name, "checked", p.languageItems[i].checked);
    }
    for (int i = 0; i < settings::kModelMenuItemCount; ++i) {
        setProp(this, kModelMenuItemNames[i], "visible", p.modelItems[i].visible);
        setProp(this, kModelMenuItemNames[i], "text", texts::translate(p.modelItems[i].caption));
    }
    // Object names count from 1 and the array from 0: g = 0 addresses selectDeviceSeparator1.
    for (int g = 0; g < settings::kSeparatorCount; ++g)
        setProp(this, QString(kSeparatorName).arg(g + 1), "visible", p.separators[g]);

    for (const char* name : kRemoteControls) setProp(this, name, "visible", p.remoteVisible);

    setProp(this, kHelpMenu, "visible", p.helpVisible);
    setProp(this, kHelpAndSupportItem, "visible", p.helpVisible);
    setProp(this, kHelpVersionLabel, "text", p.helpVersionLine);
    if (!p.helpVisible) {
        // Runs from the last tab down because removeTab shifts later tabs left: after removing
        // index 2, the old tab 3 sits at 2 and has already been checked. The match is on the
        // translated caption, so the tab must already show the current language. removeTab does
        // not delete the page widget.
        if (auto* shell = findChild<QTabWidget*>("tabControl12"))
            for (int i = shell->count() - 1; i >= 0; --i)
                if (shell->tabText(i) == texts::translate("Help and Support")) shell->removeTab(i);
    }
    // The header picture: the built-in one, or Resources/Pictures/home.jpg when it exists.
    if (auto* header = findChild<QWidget*>("panel117")) {
        const QString home = paths::resourcePath("Pictures/home.jpg");
        // An empty string selects the built-in picture. isFile also rejects a directory of that
        // name. Changing the property does not itself schedule a repaint, hence the update below.
        header->setProperty("headerPicture", p.defaultHeader || !QFileInfo(home).isFile() ? QString() : home);
        header->update();  // drawn by its paint handler with the picture chosen now
    }
}

// Changes userSettings in memory and saves nothing itself. A box that is not found leaves its
// setting at the previous value instead of turning it off.
void Form1::collectUserSettingsFromWindow() {
    auto checked = [this](const char* name, bool& value) {
        if (auto* box = findChild<QAbstractButton*>(name)) value = box->isChecked();
    };
    checked(kSaveSettingsBox, userSettings.SaveSoftSettings);
    checked(kAutoUpdateBox, userSettings.RunAutoUpdateCheck);
    checked(kPhoneFormatBox, userSettings.PhoneFormatON);
}
