#pragma once
// The two settings files beside the program: "Resources/res.dat" (what this installation offers:
// models, languages, help files, update folder, relay server, header) and "Resources/bin.dat"
// (the user's choices). Key=value text lines, read as UTF-8 (byte-order mark accepted), written
// as UTF-8 without byte-order mark with CR LF line ends, always atomically.
#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

class SiteSettings;

namespace settings {

inline constexpr int kLanguageSlots = 18;
inline constexpr int kModelCount = 19;
inline constexpr int kPeripheralCount = 21;
inline constexpr int kHelpOwnerCount = kModelCount + 1; // every model, then the general help

// Models in the order of res.dat: key form, display-name default, help folder and file.
struct ModelInfo {
    const char* key;
    const char* displayName;
    const char* helpFolder;
    const char* helpFile;
};
extern const std::array<ModelInfo, kModelCount> kModels;
extern const std::array<const char*, kPeripheralCount> kPeripherals;

// Indexes into kModels (and into the help owners; kHelpGen is the general help).
enum ModelIndex : int {
    kQuenta, kSokira, kTundel, kKemora, kMorvik, kTalvane, kGandor, kLorvik, kDustan, kHolmira,
    kVitrol, kSarnet, kJastel, kUbrel, kWendar, kYarlo, kZerkin, kMavlet, kKorvin, kHelpGen
};

struct HelpFiles {
    std::array<bool, kLanguageSlots> on{};
    std::array<QString, kLanguageSlots> path;
};

// res.dat and the fixed tool values kept beside it.
struct TarvikSettings {
    QString remoteFTPaddress;
    QString TarvikVer_filename;
    QString TarvikVersion;
    std::array<QString, 3> TarvikVersionParts;
    QString TarvikVersionRelease;
    bool RemoteOn = true;
    QString RemoteServerIpAddress;
    bool DefaultHeader = true;
    std::array<bool, kLanguageSlots> MainLang{};
    std::array<QString, kLanguageSlots> MainLangStr;
    bool HelpOn = true;
    QString HelpVersion;
    QString HelpRelease;
    std::array<bool, kModelCount> DevOn{};
    std::array<QString, kModelCount> DevStr;
    std::array<QString, kPeripheralCount> PeripheralStr;
    std::array<HelpFiles, kHelpOwnerCount> Help;
};

// bin.dat.
struct UserSettings {
    int ActiveLanguage = 0;
    int DisplayMode = 0; // 0 standard, 1 advanced
    bool SaveSoftSettings = true;
    bool RunAutoUpdateCheck = true;
    QString UpdateCheckDate = "--";
    bool UpdateNotificationON = true;
    bool AdminPanelON = false;
    bool DevelopmentON = false;
    bool PhoneFormatON = false;
    bool IsTranslationTarvikEdition = false;
};

// Defaults before any file is read; endpoints come from the installation's site settings.
TarvikSettings defaultTarvikSettings(const SiteSettings& site);

struct ReadResult {
    bool complete = true; // false: reading stopped at a line that could not be parsed
    QString error;        // why, for the error log
    // Lines that were not understood, by number from 1 (skipped, the defaults stay for them).
    QList<int> badLines;
    bool empty = false;   // no text at all
    bool damaged() const { return !complete || empty || !badLines.isEmpty(); }
};

// Applies the lines of res.dat over `s` (values read before a bad line stay). Lines with a key
// that is not one of res.dat's, and lines that are not valid UTF-8, are skipped and listed.
ReadResult readTarvikSettings(const QByteArray& content, TarvikSettings& s);
QByteArray writeTarvikSettings(const TarvikSettings& s);

// Sets the user defaults, then applies the lines of bin.dat. Lines with no key of bin.dat, lines
// that are not valid UTF-8 and a last line cut short inside its value are listed.
ReadResult readUserSettings(const QByteArray& content, UserSettings& u);
// The bin.dat text. With saving off, `current` file's user lines are kept as they are (a missing
// one becomes an empty line), "Saving=off" and the current check date are written.
QByteArray writeUserSettings(const UserSettings& u, const QByteArray& currentFile = {});

// ---- Files in the program folder ----

QString resDatPath();
QString binDatPath();

// Both files must exist before the main window is created; `missing` names the first absent one.
bool settingsFilesPresent(QString* missing = nullptr);

struct FileResult {
    bool ok = true;
    QString error;        // for the user: what is wrong and what the program does about it
    bool damaged = false; // the file's content is damaged: keep a copy before it is rewritten
};

// Reads res.dat when it exists (defaults stay otherwise); every problem is logged with its line.
FileResult TarvikSettingsFromFile(TarvikSettings& s);
// Reads bin.dat after setting the user defaults; every problem is logged with its line.
FileResult SoftwareSetupFromFile(UserSettings& u);

// Whether a rewrite first keeps the file that is there as "<name>.bad" (a damaged file).
enum class KeepOld { No, AsBad };

// Rewrite res.dat / bin.dat atomically, creating "Resources" when missing.
FileResult SavingTarvikSettingsToFile(const TarvikSettings& s, KeepOld keep = KeepOld::No);
FileResult SavingSetupToFile(const UserSettings& u, KeepOld keep = KeepOld::No);

// "<path>.bad": where a damaged settings file is kept.
QString damagedCopyPath(const QString& path);

// The temporaries of interrupted writes of res.dat and bin.dat are removed (start-up).
void removeStaleSettingsTemporaries();

// Writes `bytes` to `path` through a temporary file and a rename.
FileResult writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace settings
