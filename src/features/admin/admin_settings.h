#pragma once
// What the manager tool's Devices, Settings and Help Section tabs edit: the models it lists, the
// help owners, the language slots as the lists show them, and the check of a chosen help file.
#include "core/settings.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace admin {

// Models of "Main Devices" and of "OBSOLETE", as indexes into settings::kModels.
inline constexpr std::array<int, 14> kMainDeviceModels = {
    settings::kQuenta, settings::kSokira, settings::kTundel, settings::kMorvik, settings::kTalvane,
    settings::kLorvik, settings::kDustan, settings::kVitrol, settings::kSarnet, settings::kJastel,
    settings::kWendar, settings::kYarlo,  settings::kMavlet, settings::kKorvin,
};
inline constexpr std::array<int, 4> kObsoleteModels = {settings::kKemora, settings::kGandor, settings::kHolmira,
                                                       settings::kUbrel};

// Help owners in the order of the Help Section's sub-tabs: the general help ("Start Page"), the
// main models, then the legacy ones (under "OBSOLETE").
inline constexpr int kHelpOwnerTabs = 1 + 14 + 4;
std::array<int, kHelpOwnerTabs> helpOwnerTabs();
bool isLegacyHelpOwner(int owner);

// The name of a slot as the lists show it, and whether the slot is in use.
QStringList slotNames(const settings::TarvikSettings& s);
bool slotNamed(const settings::TarvikSettings& s, int slot);

// A language that the editor's combos offer: slot number and name, in slot order.
struct LanguageEntry {
    int slot;
    QString name;
};
std::vector<LanguageEntry> namedLanguages(const settings::TarvikSettings& s);

// "Create New...": names the first free slot of all eighteen and switches it off. Returns the
// slot, or -1 when none is free (nothing changes).
int createLanguage(settings::TarvikSettings& s, const QString& name);

// A help file chosen in the file dialog, as stored: the program folder cut off, "\" separators,
// so the text begins with "\Resources\Help\". Empty when the file does not lie inside
// "<program folder>/Resources/Help" (compared on resolved paths, at a separator boundary).
std::optional<QString> storedHelpPath(const QString& programFolder, const QString& chosenFile);

// The file a stored help path names under the program folder.
QString helpFileOnDisk(const QString& programFolder, const QString& stored);

// "Save Settings" of a help sub-tab may go on: rows 1, 2 and 3 that are ticked have a path.
bool helpRowsComplete(const std::array<bool, settings::kLanguageSlots>& on,
                      const std::array<QString, settings::kLanguageSlots>& path);

} // namespace admin
