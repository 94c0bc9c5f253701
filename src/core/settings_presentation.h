#pragma once
// What the window shows for the settings: menu items, separators, Setup and Update tab lines,
// header, remote and help visibility. Computed here so the rules are testable without a display;
// the window applies the result to whichever of its controls exist.
#include "core/settings.h"

#include <QString>
#include <array>
#include <vector>

namespace settings {

// The "Select Device" menu items in menu order, with the model whose switch and name they show.
enum ModelMenuItem : int {
    kItemQuenta, kItemVelmora, kItemSokira, kItemTundel, kItemKemora, kItemMorvik, kItemTalvane,
    kItemGandor, kItemLorvik, kItemDustan, kItemHolmira, kItemVitrol, kItemPemalo, kItemJastel,
    kItemUbrel, kItemWendar, kItemYarlo, kItemZerkin, kItemMavlet, kItemKorvin, kModelMenuItemCount
};
inline constexpr int kSeparatorCount = 5;

struct MenuItemState {
    bool visible = false;
    QString caption;
    bool checked = false;
};

// Captions that the language files may replace.
struct PresentationTexts {
    QString advancedMode = "Advanced Mode";
    QString standardMode = "Standard Mode";
    QString displayLabel = "Display:";
    QString releasedAt = "released at";
    QString notReleased = "not released";
};

struct SettingsPresentation {
    bool advancedMode = false;
    QString displayModeText;   // the Setup tab's display-mode box
    QString statusDisplayText; // the status strip's display drop-down
    bool saveChecked = false;
    bool autoUpdateChecked = false;
    bool phoneFormatChecked = false;
    QString versionLine;
    QString lastCheckLine;
    std::array<MenuItemState, kLanguageSlots> languageItems;
    std::array<MenuItemState, kModelMenuItemCount> modelItems;
    std::array<bool, kSeparatorCount> separators{};
    bool defaultHeader = true;
    bool remoteVisible = true;
    bool helpVisible = true;
    QString helpVersionLine;
};

SettingsPresentation presentSettings(const TarvikSettings& s, const UserSettings& u,
                                     const PresentationTexts& texts = {});

// The model behind a "Select Device" item (the Velmora item shows the Quenta switch and name).
int modelOfMenuItem(int item);

} // namespace settings
