#include "features/admin/admin_settings.h"

#include "texts/language_slots.h"

#include <QDir>
#include <QFileInfo>

namespace admin {

std::array<int, kHelpOwnerTabs> helpOwnerTabs() {
    std::array<int, kHelpOwnerTabs> owners{};
    int n = 0;
    owners[n++] = settings::kHelpGen;
    for (int m : kMainDeviceModels) owners[n++] = m;
    for (int m : kObsoleteModels) owners[n++] = m;
    return owners;
}

bool isLegacyHelpOwner(int owner) {
    for (int m : kObsoleteModels)
        if (m == owner) return true;
    return false;
}

QStringList slotNames(const settings::TarvikSettings& s) {
    QStringList names;
    for (const QString& n : s.MainLangStr) names << n;
    return names;
}

bool slotNamed(const settings::TarvikSettings& s, int slot) {
    return slot >= 0 && slot < settings::kLanguageSlots && !s.MainLangStr[size_t(slot)].isEmpty() &&
           s.MainLangStr[size_t(slot)] != QLatin1String(texts::kEmptyLanguageName);
}

std::vector<LanguageEntry> namedLanguages(const settings::TarvikSettings& s) {
    std::vector<LanguageEntry> out;
    for (int i = 0; i < settings::kLanguageSlots; ++i)
        if (slotNamed(s, i)) out.push_back({i, s.MainLangStr[size_t(i)]});
    return out;
}

int createLanguage(settings::TarvikSettings& s, const QString& name) {
    const int slot = texts::firstFreeLanguageSlot(slotNames(s));
    if (slot < 0) return -1;
    s.MainLangStr[size_t(slot)] = name;
    s.MainLang[size_t(slot)] = false;
    return slot;
}

namespace {

// The path with links and "." / ".." resolved; for a file that does not exist (yet), its folder
// resolved and the name appended.
QString resolved(const QString& path) {
    const QFileInfo info(path);
    QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty()) return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) return {};
    return folder + '/' + info.fileName();
}

} // namespace

std::optional<QString> storedHelpPath(const QString& programFolder, const QString& chosenFile) {
    const QString program = resolved(programFolder);
    const QString help = resolved(programFolder + "/Resources/Help");
    const QString file = resolved(chosenFile);
    if (program.isEmpty() || help.isEmpty() || file.isEmpty()) return std::nullopt;
    if (!file.startsWith(help + '/') || !file.startsWith(program + '/')) return std::nullopt;
    QString rest = file.mid(program.size());
    rest.replace('/', '\\');
    return rest;
}

QString helpFileOnDisk(const QString& programFolder, const QString& stored) {
    QString rel = stored;
    rel.replace('\\', '/');
    if (!rel.startsWith('/')) rel.prepend('/');
    return programFolder + rel;
}

bool helpRowsComplete(const std::array<bool, settings::kLanguageSlots>& on,
                      const std::array<QString, settings::kLanguageSlots>& path) {
    for (int row = 1; row <= 3; ++row)
        if (on[size_t(row)] && path[size_t(row)].isEmpty()) return false;
    return true;
}

} // namespace admin
