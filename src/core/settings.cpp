/*
 * Holds the settings in memory and moves them to and from two text files, res.dat for the program
 * and bin.dat for the user's choices. Reading splits the bytes into checked lines, matches each
 * line to a key by its prefix, and gathers the numbers of lines it can't use in a ReadResult,
 * which the loading functions turn into log entries and one message for the user. Saving runs the
 * other way: a writer builds the whole text in a fixed order and the file is replaced in one
 * atomic step. The reader and writer of a file must change together, since a key known to just one
 * of them is either lost or reported as not understood. Defaults for res.dat have to be in place
 * before it is read, while reading bin.dat resets its settings first.
 */
#include "core/settings.h"

#include "core/atomic_file.h"
#include "core/error_log.h"
#include "core/paths.h"
#include "core/site_settings.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <functional>

namespace settings {

// The position of a row is the model's number: DevOn, DevStr and Help are indexed by it, and
// kZerkin must keep naming its row. The key becomes part of res.dat line names, so renaming
// "Quenta" would orphan stored lines such as "DevQuenta=on". Several models share one help file,
// as Sokira and Tundel do with Quenta.
const std::array<ModelInfo, kModelCount> kModels = {{
    // key        display name  help folder  help file
    {"Quenta",    "Quenta",     "quenta",    "Quenta_en.chm"},
    {"Sokira",    "Sokira",     "quenta",    "Quenta_en.chm"},
    {"Tundel",    "Tundel",     "quenta",    "Quenta_en.chm"},
    {"Kemora",    "Kemora",     "morvik",    "Morvik_en.chm"},
    {"Morvik",    "Morvik",     "morvik",    "Morvik_en.chm"},
    {"Talvane",   "Talvane",    "morvik",    "Morvik_en.chm"},
    {"Gandor",    "Gandor",     "gandor",    "Gandor_en.chm"},
    {"Lorvik",    "Lorvik",     "lorvik",    "Lorvik_en.chm"},
    {"Dustan",    "Dustan",     "dustan",    "Dustan_en.chm"},
    {"Holmira",   "Holmira",    "holmira",   "Holmira_en.chm"},
    {"Vitrol",    "Vitrol",     "vitrol",    "Vitrol_en.chm"},
    {"Sarnet",    "Sarnet",     "sarnet",    "Sarnet_en.chm"},
    {"Jastel",    "Jastel",     "jastel",    "Jastel_en.chm"},
    {"Ubrel",     "Ubrel",      "ubrel",     "Ubrel_en.chm"},
    {"Wendar",    "Wendar",     "wendar",    "Wendar_en.chm"},
    {"Yarlo",     "Yarlo",      "yarlo",     "Yarlo_en.chm"},
    {"Zerkin",    "Zerkin",     "yarlo",     "Yarlo_en.chm"},
    {"Mavlet",    "Mavlet",     "mavlet",    "Mavlet_en.chm"},
    {"Korvin",    "Korvin",     "korvin",    "Korvin_en.chm"},
}};

// Each name serves both as the res.dat key, as in "DevPelvokStr=", and as the default display
// text. A name must not repeat a model key, because both use the form "Dev<key>Str" and the
// model's entry stands earlier in the key table, so it would take the line.
const std::array<const char*, kPeripheralCount> kPeripherals = {
    "Pelvok", "Tramek", "Dramik", "Folbrin", "Kelvask", "Porvel", "Zolvar",
    "Merivo", "Jorvel", "Lankor", "Zenvok", "Hulmek", "Tolmir", "Vesnor",
    "Palvek", "Tilvor", "Pravon", "Selkur", "Gosmar", "Vermask", "Belvun"};

namespace {

// The general help has no row in kModels, so its key, folder and file stand here and are chosen
// wherever the owner is kHelpGen.
constexpr const char* kGeneralHelpKey = "Gen";
constexpr const char* kGeneralHelpFolder = "general";
constexpr const char* kGeneralHelpFile = "general_en.chm";

// The test for kHelpGen comes first because any other owner is used directly as an index into
// kModels.
QString helpKey(int owner) { return owner == kHelpGen ? kGeneralHelpKey : kModels[owner].key; }

// Help owners in the order res.dat lists them: the models without Zerkin, then the general help.
std::array<int, kHelpOwnerCount - 1> writtenHelpOwners() {
    // One entry fewer than there are help owners, because Zerkin is left out. Leaving out another
    // model means changing this size as well, or the array ends with zeros that stand for model 0.
    std::array<int, kHelpOwnerCount - 1> owners{};
    int n = 0;
    for (int m = 0; m < kModelCount; ++m)
        if (m != kZerkin) owners[n++] = m;
    // After the loop n is the first free place, so the general help follows the last model.
    owners[n] = kHelpGen;
    return owners;
}

// The only two words written for a switch; isOn and isSwitchLine expect the same spelling.
QString onOff(bool on) { return on ? "on" : "off"; }

// One line of a settings file and whether its bytes were valid UTF-8.
struct Line {
    QString text;
    // Kept beside the text because decoding replaces bad bytes and the text alone no longer shows
    // that something was lost.
    bool validUtf8 = true;
};

// Lines of a settings file: UTF-8 with an optional byte-order mark; CR LF, LF or CR ends.
QList<Line> splitLinesChecked(const QByteArray& content) {
    QByteArray bytes = content;
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    // CR LF has to be joined before single CRs are turned into line ends. In the other order
    // "a\r\nb" would give an extra empty line and shift the line numbers shown to the user.
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    QList<QByteArray> raw = bytes.split('\n');
    // A closing line end leaves an empty piece after it, which is no line: "a\r\n" gives one line,
    // and empty content gives none. Empty lines in the middle stay, so that positions match the
    // file.
    if (!raw.isEmpty() && raw.last().isEmpty()) raw.removeLast();
    QList<Line> lines;
    lines.reserve(raw.size());
    for (const QByteArray& r : raw) {
        // A new decoder for each line keeps an error in one line from marking the lines after it
        // as invalid.
        QStringDecoder utf8(QStringDecoder::Utf8);
        Line l;
        l.text = utf8(r);
        // Asked after the conversion above, since the error state is only known once the bytes
        // have been decoded.
        l.validUtf8 = !utf8.hasError();
        lines.push_back(std::move(l));
    }
    return lines;
}

// For callers that need the text alone; whether a line was valid UTF-8 is dropped here.
QStringList splitLines(const QByteArray& content) {
    QStringList lines;
    for (const Line& l : splitLinesChecked(content)) lines << l.text;
    return lines;
}

// A file with nothing but blanks (after an optional byte-order mark).
bool isBlank(const QByteArray& content) {
    QByteArray bytes = content;
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    return bytes.trimmed().isEmpty();
}

// The last line gets its CR LF too. readUserSettings relies on this to tell a complete file from
// one that was cut short.
QByteArray joinLines(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines) out += l.toUtf8() + "\r\n";
    return out;
}

// The text after the first "="; a line without one is its own value.
QString valueOf(const QString& line) {
    // Only the first "=" divides the line, so a value may contain more of them: "LangStr[2]=a=b"
    // gives "a=b".
    const qsizetype eq = line.indexOf('=');
    return eq < 0 ? line : line.mid(eq + 1);
}

// Looks at the beginning only, so "on" followed by blanks still counts as on. Everything else, an
// empty value included, is off.
bool isOn(const QString& value) { return value.startsWith("on"); }

// OutOfRange and Bad are kept apart because they end differently: a well-formed number without a
// slot is passed over, while text that is no number stops the reading of res.dat.
enum class Index { Ok, OutOfRange, Bad };

// The number between "[" and "]"; only 0..17 address a slot.
Index bracketIndex(const QString& line, int& index) {
    const qsizetype open = line.indexOf('[');
    // The search for "]" starts behind the "[" and is skipped when there is none, so one test of
    // close covers both missing brackets.
    const qsizetype close = open < 0 ? -1 : line.indexOf(']', open + 1);
    if (close < 0) return Index::Bad;
    bool ok = false;
    // Blanks inside the brackets are allowed: "Lang[ 5 ]=on" addresses slot 5, "Lang[18]=on" is
    // out of range and "Lang[x]=on" is bad. The caller's index is written only for Ok.
    const int n = line.mid(open + 1, close - open - 1).trimmed().toInt(&ok);
    if (!ok) return Index::Bad;
    if (n < 0 || n >= kLanguageSlots) return Index::OutOfRange;
    index = n;
    return Index::Ok;
}

// One recognised key of res.dat: the line prefix and what the line does.
struct ResKey {
    QString prefix;
    std::function<bool(const QString& line, TarvikSettings& s)> apply; // false: unparsable line
};

// Builds the key for a line with a slot number, so the bracket rules stand in one place and the
// setter receives an index that is already checked. The setter is copied into the stored function
// because the key lives on after this call.
template <typename Setter>
ResKey indexed(const QString& prefix, Setter set) {
    return {prefix, [set](const QString& line, TarvikSettings& s) {
                int i = 0;
                switch (bracketIndex(line, i)) {
                case Index::Bad: return false;
                // True means the line was recognised, so it is neither applied nor reported and
                // reading goes on.
                case Index::OutOfRange: return true;
                case Index::Ok: set(s, i, valueOf(line)); return true;
                }
                return true;
            }};
}

// Builds the reading table for res.dat. The stored functions capture the model, peripheral, owner
// or field by value, because they run long after the loops here have ended; a capture by reference
// would dangle.
std::vector<ResKey> buildResKeys() {
    std::vector<ResKey> keys;
    // Adds a key whose whole value goes into one text field. The reference to the list is used
    // only while the table is being built; the stored function keeps just the member pointer.
    auto text = [&](const QString& prefix, QString TarvikSettings::*field) {
        keys.push_back({prefix, [field](const QString& line, TarvikSettings& s) {
                            s.*field = valueOf(line);
                            return true;
                        }});
    };
    keys.push_back({"helpSection", [](const QString& l, TarvikSettings& s) {
                        s.HelpOn = isOn(valueOf(l));
                        return true;
                    }});
    // Compares the whole line, so only "header=default" selects the default header and any other
    // value means the new one.
    keys.push_back({"header=", [](const QString& l, TarvikSettings& s) {
                        s.DefaultHeader = l == "header=default";
                        return true;
                    }});
    keys.push_back({"remote=", [](const QString& l, TarvikSettings& s) {
                        s.RemoteOn = isOn(valueOf(l));
                        return true;
                    }});
    text("ftp server", &TarvikSettings::remoteFTPaddress);
    text("release date", &TarvikSettings::TarvikVersionRelease);
    text("remote server", &TarvikSettings::RemoteServerIpAddress);
    keys.push_back(indexed("Lang[", [](TarvikSettings& s, int i, const QString& v) {
        s.MainLang[i] = isOn(v);
    }));
    keys.push_back(indexed("LangStr[", [](TarvikSettings& s, int i, const QString& v) {
        s.MainLangStr[i] = v;
    }));
    // The "=" belongs to this prefix, which keeps the switch "DevQuenta=on" apart from the text
    // "DevQuentaStr=...".
    for (int m = 0; m < kModelCount; ++m)
        keys.push_back({QString("Dev%1=").arg(kModels[m].key),
                        [m](const QString& l, TarvikSettings& s) {
                            s.DevOn[m] = isOn(valueOf(l));
                            return true;
                        }});
    for (int m = 0; m < kModelCount; ++m)
        keys.push_back({QString("Dev%1Str").arg(kModels[m].key),
                        [m](const QString& l, TarvikSettings& s) {
                            s.DevStr[m] = valueOf(l);
                            return true;
                        }});
    for (int p = 0; p < kPeripheralCount; ++p)
        keys.push_back({QString("Dev%1Str").arg(kPeripherals[p]),
                        [p](const QString& l, TarvikSettings& s) {
                            s.PeripheralStr[p] = valueOf(l);
                            return true;
                        }});
    text("help release", &TarvikSettings::HelpRelease);
    text("help version", &TarvikSettings::HelpVersion);
    // Uses the same owner list as the writer. Zerkin has no help keys, so a "helpZerkin[0]" line
    // counts as not understood.
    for (int owner : writtenHelpOwners()) {
        const QString k = helpKey(owner);
        // The "[" in the prefix separates "helpGen[0]", the switch, from "helpGenStr[0]", the
        // path.
        keys.push_back(indexed("help" + k + "[", [owner](TarvikSettings& s, int i, const QString& v) {
            s.Help[owner].on[i] = isOn(v);
        }));
        keys.push_back(indexed("help" + k + "Str[", [owner](TarvikSettings& s, int i,
                                                            const QString& v) {
            s.Help[owner].path[i] = v;
        }));
    }
    return keys;
}

const std::vector<ResKey>& resKeys() {
    // Built on first use and never changed afterwards. resKeysFor keeps pointers into this vector,
    // so adding a key later could move the elements and leave those pointers dangling.
    static const std::vector<ResKey> keys = buildResKeys();
    return keys;
}

// The keys a line may start with, by its first character, in table order (a key with an empty
// prefix stands in every list): the first that matches is the line's key, as in the whole table.
const std::vector<const ResKey*>& resKeysFor(const QString& line) {
    // Local to this function and unrelated to the enum of the same name. byFirst narrows the
    // search to keys sharing the line's first character; a line starting with "L" is compared with
    // the language keys alone.
    struct Index {
        QHash<QChar, std::vector<const ResKey*>> byFirst;
        std::vector<const ResKey*> emptyPrefix;
    };
    static const Index index = [] {
        Index ix;
        // The first pass only creates a list for every first character. Without it, a key with an
        // empty prefix met in the second pass would miss the lists of characters that first occur
        // after it.
        for (const ResKey& key : resKeys())
            if (!key.prefix.isEmpty()) ix.byFirst[key.prefix.front()];
        for (const ResKey& key : resKeys()) {
            if (key.prefix.isEmpty()) {
                ix.emptyPrefix.push_back(&key);
                for (auto& list : ix.byFirst) list.push_back(&key);
            } else {
                ix.byFirst[key.prefix.front()].push_back(&key);
            }
        }
        return ix;
    }();
    if (line.isEmpty()) return index.emptyPrefix;
    const auto it = index.byFirst.constFind(line.front());
    // For an unknown first character only keys with an empty prefix could match. The present table
    // has none, so the list is empty and the line is reported as not understood.
    return it == index.byFirst.cend() ? index.emptyPrefix : *it;
}

// bin.dat keys with the prefix that recognises their lines.
constexpr const char* kLanguage = "Language";
// These prefixes are shared by the reader, by the checks for damaged lines and by the code that
// keeps stored lines. writeUserSettings spells most of its lines out itself, so a renamed key must
// be changed there too.
constexpr const char* kDisplay = "Display";
constexpr const char* kSaving = "Saving";
constexpr const char* kAutoUpdate = "AutoUpdateCheck";
constexpr const char* kCDate = "CDate";
constexpr const char* kNotification = "UpdateNotification";
constexpr const char* kAdminPanel = "AdminPanel";
constexpr const char* kDevelopment = "Development";
constexpr const char* kPhoneFormat = "PhoneFormat";
constexpr const char* kTranslation = "TranslationEdition";
// Stands in the file when there is no check date; in memory the same state is "--". Reader and
// writer translate between the two.
constexpr const char* kNoDate = "no data";

} // namespace

// Gives a complete set of values, on which readTarvikSettings then lays what res.dat contains. The
// version and the version file's name have no res.dat key, so for those the values set here
// survive a read.
TarvikSettings defaultTarvikSettings(const SiteSettings& site) {
    TarvikSettings s;
    s.remoteFTPaddress = site.updateFolder();
    s.TarvikVer_filename = "tarvik_version.txt";
    // The same version as the text below, split at its dots; both have to be changed together.
    s.TarvikVersionParts = {"3", "0", "87"};
    s.TarvikVersion = "v3.0.87";
    s.TarvikVersionRelease = "2012/09/25";
    s.RemoteOn = true;
    s.RemoteServerIpAddress = site.relayServer();
    s.DefaultHeader = true;
    for (int i = 0; i < kLanguageSlots; ++i) {
        // Only slot 0 starts in use, as English; the others are off and carry the placeholder
        // text.
        s.MainLang[i] = i == 0;
        s.MainLangStr[i] = i == 0 ? "English" : "-empty-";
    }
    s.HelpOn = true;
    s.HelpVersion = "v1.3.0";
    s.HelpRelease = "2012/06/15";
    for (int m = 0; m < kModelCount; ++m) {
        // Zerkin starts switched off, and so does its help below.
        s.DevOn[m] = m != kZerkin;
        s.DevStr[m] = kModels[m].displayName;
    }
    for (int p = 0; p < kPeripheralCount; ++p) s.PeripheralStr[p] = kPeripherals[p];
    for (int owner = 0; owner < kHelpOwnerCount; ++owner) {
        const bool gen = owner == kHelpGen;
        const QString folder = gen ? kGeneralHelpFolder : kModels[owner].helpFolder;
        const QString file = gen ? kGeneralHelpFile : kModels[owner].helpFile;
        s.Help[owner] = HelpFiles{};
        s.Help[owner].on[0] = owner != kZerkin;
        // Only slot 0 gets a path. For Sokira, which uses Quenta's help, it is
        // "\Resources\Help\quenta\Quenta_en.chm".
        s.Help[owner].path[0] = "\\Resources\\Help\\" + folder + "\\" + file;
    }
    return s;
}

// Changes only the fields whose lines are present, so the caller must fill s with defaults first.
// Where a key occurs twice the later line wins, and values set before a bad index stay set.
ReadResult readTarvikSettings(const QByteArray& content, TarvikSettings& s) {
    ReadResult r;
    r.empty = isBlank(content);
    const QList<Line> lines = splitLinesChecked(content);
    for (int n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n].text;
        if (line.trimmed().isEmpty()) continue;
        if (!lines[n].validUtf8) {
            // Line numbers count from 1, as an editor shows them. A line with broken UTF-8 is left
            // out whole, so no replacement characters get into a path or an address.
            r.badLines << n + 1;
            continue;
        }
        bool known = false;
        for (const ResKey* keyAt : resKeysFor(line)) {
            const ResKey& key = *keyAt;
            if (!line.startsWith(key.prefix)) continue;
            known = true;
            if (!key.apply(line, s)) {
                // A bad index ends the reading, unlike an unknown line, which is noted and passed
                // over. complete tells the caller that the lines after this one were not looked
                // at.
                r.complete = false;
                r.error = QString("res.dat line %1: bad index in \"%2\"").arg(n + 1).arg(key.prefix);
                return r;
            }
            break;
        }
        if (!known) r.badLines << n + 1;
    }
    return r;
}

// Writes every key that buildResKeys knows, in a fixed order. Zerkin's help is the exception: it
// is neither written nor read.
QByteArray writeTarvikSettings(const TarvikSettings& s) {
    QStringList l;
    l << "ftp server=" + s.remoteFTPaddress;
    l << "release date=" + s.TarvikVersionRelease;
    l << (s.DefaultHeader ? "header=default" : "header=new");
    l << "remote=" + onOff(s.RemoteOn);
    l << "remote server=" + s.RemoteServerIpAddress;
    for (int i = 0; i < kLanguageSlots; ++i) l << QString("Lang[%1]=%2").arg(i).arg(onOff(s.MainLang[i]));
    // The text is filled in last, so a "%1" or "%2" inside it is written as it stands and not
    // taken for a place to fill.
    for (int i = 0; i < kLanguageSlots; ++i) l << QString("LangStr[%1]=%2").arg(i).arg(s.MainLangStr[i]);
    for (int m = 0; m < kModelCount; ++m) l << QString("Dev%1=%2").arg(kModels[m].key, onOff(s.DevOn[m]));
    // The form of arg with two texts fills both places in one pass, which likewise leaves percent
    // signs in the name untouched.
    for (int m = 0; m < kModelCount; ++m) l << QString("Dev%1Str=%2").arg(kModels[m].key, s.DevStr[m]);
    for (int p = 0; p < kPeripheralCount; ++p)
        l << QString("Dev%1Str=%2").arg(kPeripherals[p], s.PeripheralStr[p]);
    l << "helpSection=" + onOff(s.HelpOn);
    l << "help release=" + s.HelpRelease;
    l << "help version=" + s.HelpVersion;
    for (int owner : writtenHelpOwners()) {
        const QString k = helpKey(owner);
        for (int i = 0; i < kLanguageSlots; ++i)
            l << QString("help%1[%2]=%3").arg(k).arg(i).arg(onOff(s.Help[owner].on[i]));
        for (int i = 0; i < kLanguageSlots; ++i)
            l << QString("help%1Str[%2]=%3").arg(k).arg(i).arg(s.Help[owner].path[i]);
    }
    return joinLines(l);
}

namespace {

// Accepts exactly key, "=", and "on" or "off". The length is tested before line[n] is read, so a
// line consisting of the key alone is refused without reading past its end. "Saving=of" is refused
// as well, which is how a cut value is noticed.
bool isSwitchLine(const QString& line, const char* key) {
    const qsizetype n = qsizetype(qstrlen(key));
    if (!line.startsWith(QLatin1String(key, n)) || line.size() <= n || line[n] != QLatin1Char('=')) return false;
    const QStringView value = QStringView(line).mid(n + 1);
    return value == QLatin1String("on") || value == QLatin1String("off");
}

// The slot of a "Language=n" line as the writer writes it (n = 0..17, no sign or blank), else -1.
int languageSlot(const QString& line) {
    static const QString key = QStringLiteral("Language=");
    // One or two characters must follow the key, which also keeps the sum below from overflowing.
    if (!line.startsWith(key) || line.size() > key.size() + 2 || line.size() == key.size()) return -1;
    // Refuses a leading zero in a two-digit number: "Language=0" is slot 0, but "Language=07" is
    // no slot.
    if (line.size() == key.size() + 2 && line[key.size()] == QLatin1Char('0')) return -1;
    int n = 0;
    for (qsizetype i = key.size(); i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        if (c < '0' || c > '9') return -1;
        // For "Language=17" n becomes 1 and then 1 * 10 + 7 = 17, the last valid slot;
        // "Language=18" gives 18 and therefore -1.
        n = n * 10 + (c - '0');
    }
    return n < kLanguageSlots ? n : -1;
}

// True for the lines the writer writes (and the empty line it writes for a missing kept one).
bool isWrittenUserLine(const QString& line) {
    if (line.isEmpty() || languageSlot(line) >= 0) return true;
    if (line == QLatin1String("Display=advanced") || line == QLatin1String("Display=standart")) return true;
    for (const char* key : {kSaving, kAutoUpdate, kNotification, kAdminPanel, kDevelopment, kPhoneFormat, kTranslation})
        if (isSwitchLine(line, key)) return true;
    // Any check date is the user's text: it is written back as it was read.
    return line.startsWith(QString(kCDate) + "=");
}

// True for a line the reading rules take: one that begins with a key of bin.dat.
bool isUserKeyLine(const QString& line) {
    // Looks at the prefix only, so "Saving=maybe" is a key line although its value is unknown. A
    // key added to the reader must be added here too, or its lines are reported as not understood.
    for (const char* key : {kLanguage, kDisplay, kSaving, kAutoUpdate, kCDate, kNotification, kAdminPanel,
                            kDevelopment, kPhoneFormat, kTranslation})
        if (line.startsWith(QLatin1String(key))) return true;
    return false;
}

// Whether the content's last line has its line end (a file cut short has none).
bool endsWithLineEnd(const QByteArray& content) { return content.endsWith('\n') || content.endsWith('\r'); }

} // namespace

// Starts from a fresh UserSettings, so nothing of the caller's earlier values remains and empty
// content gives plain defaults. Where a key occurs twice the later line wins.
ReadResult readUserSettings(const QByteArray& content, UserSettings& u) {
    u = UserSettings{};
    ReadResult r;
    r.empty = isBlank(content);
    const QList<Line> lines = splitLinesChecked(content);
    for (int n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n].text;
        // Not understood: no key of bin.dat, not UTF-8, or a last line cut short inside its value.
        const bool cut = n == lines.size() - 1 && !endsWithLineEnd(content) && !isWrittenUserLine(line);
        // A cut line is reported but still evaluated below: a file ending in "Saving=o" gets that
        // line noted, and saving is read as off. Lines that are not UTF-8 are left out entirely.
        // An empty line is no problem, since the writer itself produces them.
        if (!lines[n].validUtf8 || (!line.isEmpty() && !isUserKeyLine(line)) || cut) r.badLines << n + 1;
        if (!lines[n].validUtf8) continue;
        if (line.startsWith(kLanguage)) {
            // Only the exact line "Language=" + n sets slot n.
            if (const int slot = languageSlot(line); slot >= 0) u.ActiveLanguage = slot;
        } else if (line.startsWith(kDisplay)) {
            // Each value is compared as a whole line, so any spelling other than the exact one
            // selects the other state.
            u.DisplayMode = line == "Display=advanced" ? 1 : 0;
        } else if (line.startsWith(kSaving)) {
            u.SaveSoftSettings = line == "Saving=on";
        } else if (line.startsWith(kAutoUpdate)) {
            u.RunAutoUpdateCheck = line == "AutoUpdateCheck=on";
        } else if (line.startsWith(kCDate)) {
            // Skips the key and the character after it, which is the "=" in a written line.
            const QString v = line.mid(qsizetype(qstrlen(kCDate)) + 1);
            u.UpdateCheckDate = v == kNoDate ? "--" : v;
        } else if (line.startsWith(kNotification)) {
            u.UpdateNotificationON = line == "UpdateNotification=on";
        } else if (line.startsWith(kAdminPanel)) {
            u.AdminPanelON = line == "AdminPanel=on";
        } else if (line.startsWith(kDevelopment)) {
            u.DevelopmentON = line == "Development=on";
        } else if (line.startsWith(kPhoneFormat)) {
            u.PhoneFormatON = line == "PhoneFormat=on";
        } else if (line.startsWith(kTranslation)) {
            u.IsTranslationTarvikEdition = line == "TranslationEdition=on";
        }
    }
    return r;
}

// Builds the text of bin.dat. currentFile is looked at only while SaveSoftSettings is off; the
// caller has to read it before the file is replaced.
QByteArray writeUserSettings(const UserSettings& u, const QByteArray& currentFile) {
    QString language = QString("Language=%1").arg(u.ActiveLanguage);
    QString display = u.DisplayMode == 1 ? "Display=advanced" : "Display=standart";
    QString autoUpdate = "AutoUpdateCheck=" + onOff(u.RunAutoUpdateCheck);
    QString notification = "UpdateNotification=" + onOff(u.UpdateNotificationON);
    QString admin = "AdminPanel=" + onOff(u.AdminPanelON);
    QString development = "Development=" + onOff(u.DevelopmentON);
    QString phone = "PhoneFormat=" + onOff(u.PhoneFormatON);
    bool translation = u.IsTranslationTarvikEdition;
    if (!u.SaveSoftSettings) {
        // Keep the user's stored choices; only the saving switch and the check date change.
        language = display = autoUpdate = notification = admin = development = phone = QString();
        translation = false;
        // Lines are taken over as they stand: with "Language=3" in the file and slot 5 active,
        // "Language=3" is written again. As in the reader, the last line of a key wins.
        for (const QString& line : splitLines(currentFile)) {
            if (line.startsWith(kLanguage)) language = line;
            else if (line.startsWith(kDisplay)) display = line;
            else if (line.startsWith(kAutoUpdate)) autoUpdate = line;
            else if (line.startsWith(kNotification)) notification = line;
            else if (line.startsWith(kAdminPanel)) admin = line;
            else if (line.startsWith(kDevelopment)) development = line;
            else if (line.startsWith(kPhoneFormat)) phone = line;
            else if (line == "TranslationEdition=on") translation = true;
        }
    }
    QStringList l;
    // The order is fixed, and a kept line that the file did not have becomes an empty line in its
    // place.
    l << language << display << ("Saving=" + onOff(u.SaveSoftSettings)) << autoUpdate << notification
      << ("CDate=" + (u.UpdateCheckDate == "--" ? QString(kNoDate) : u.UpdateCheckDate)) << admin
      << development << phone;
    // Written only when on; the edition switch never appears as "off".
    if (translation) l << "TranslationEdition=on";
    return joinLines(l);
}

QString resDatPath() { return paths::resourcePath("res.dat"); }
QString binDatPath() { return paths::resourcePath("bin.dat"); }

// Looks for res.dat first and stops at the first file that is absent, so missing names one path
// even if both are gone. A folder of that name does not count as the file. The caller may pass
// null.
bool settingsFilesPresent(QString* missing) {
    for (const QString& path : {resDatPath(), binDatPath()}) {
        if (!QFileInfo(path).isFile()) {
            if (missing) *missing = path;
            return false;
        }
    }
    return true;
}

namespace {

// Settings files are small; anything much larger is not one of ours.
constexpr qint64 kMaxSettingsFile = 1024 * 1024;
// Lines logged one by one per file; the rest are counted in one more line.
constexpr int kLoggedBadLines = 20;

// Gives the content only on true; on false, error starts with the bare file name, ready for the
// log and the message.
bool readSmallFile(const QString& path, QByteArray& out, QString& error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QString("%1: %2").arg(QFileInfo(path).fileName(), f.errorString());
        return false;
    }
    if (f.size() > kMaxSettingsFile) {
        error = QString("%1: file too large").arg(QFileInfo(path).fileName());
        return false;
    }
    // Asks for one byte more than is allowed, so a file that grew after the size test, or whose
    // size was not reported, is still noticed. Exactly 1024 * 1024 bytes are accepted.
    out = f.read(kMaxSettingsFile + 1);
    if (out.size() > kMaxSettingsFile) {
        error = QString("%1: file too large").arg(QFileInfo(path).fileName());
        return false;
    }
    return true;
}

// Logs every problem of a read with its line and returns the sentence for the user ("" when
// the file was read whole).
QString reportProblems(const QString& routine, const QString& name, const ReadResult& r) {
    // An empty file gets one entry and one sentence; the checks by line have nothing to add.
    if (r.empty) {
        ErrorToFile(routine + ": " + name + " is empty");
        return name + " is empty.";
    }
    // With 25 bad lines the first 20 are logged singly and one more entry says that 5 more are not
    // understood.
    for (int i = 0; i < r.badLines.size() && i < kLoggedBadLines; ++i)
        ErrorToFile(QString("%1: %2 line %3 is not understood").arg(routine, name).arg(r.badLines[i]));
    if (r.badLines.size() > kLoggedBadLines)
        ErrorToFile(QString("%1: %2: %3 more lines are not understood")
                        .arg(routine, name)
                        .arg(r.badLines.size() - kLoggedBadLines));
    if (!r.complete) ErrorToFile(routine + ": " + r.error);
    // Unknown lines and an early stop can occur in the same read; each gets its sentence, on a
    // line of its own.
    QStringList parts;
    if (!r.badLines.isEmpty())
        parts << (r.badLines.size() == 1
                      ? QString("%1: line %2 is not understood.").arg(name).arg(r.badLines.first())
                      : QString("%1: %2 lines are not understood (the first is line %3).")
                            .arg(name)
                            .arg(r.badLines.size())
                            .arg(r.badLines.first()));
    if (!r.complete) parts << r.error + ": the lines after it are not read.";
    return parts.join('\n');
}

} // namespace

QString damagedCopyPath(const QString& path) { return path + ".bad"; }

// Expects s to hold the defaults already, since the message promises them for whatever could not
// be read. A missing res.dat is no error here and leaves s as it is.
FileResult TarvikSettingsFromFile(TarvikSettings& s) {
    if (!QFileInfo::exists(resDatPath())) return {};
    QByteArray content;
    QString error;
    if (!readSmallFile(resDatPath(), content, error)) {
        ErrorToFile("TarvikSettingsFromFile: " + error);
        return {false, error + ".\nDefault values are used for what could not be read.", true};
    }
    const ReadResult r = readTarvikSettings(content, s);
    if (!r.damaged()) return {};
    const QString problem = reportProblems("TarvikSettingsFromFile", "res.dat", r);
    return {false, problem + "\nDefault values are used for what could not be read.", true};
}

// Always leaves u in a defined state. Unlike res.dat, a missing bin.dat is reported, because
// opening it fails.
FileResult SoftwareSetupFromFile(UserSettings& u) {
    QByteArray content;
    QString error;
    // The promise in this text holds only if the caller later saves with KeepOld::AsBad.
    constexpr const char* kKept = "\nDefault values are used for what could not be read; the file is kept as "
                                  "bin.dat.bad when the settings are saved.";
    if (!readSmallFile(binDatPath(), content, error)) {
        // Reading empty content is the way to reset u to its defaults when the file can't be used.
        readUserSettings({}, u);
        ErrorToFile("SoftwareSetupFromFile: " + error);
        return {false, error + "." + kKept, true};
    }
    const ReadResult r = readUserSettings(content, u);
    if (!r.damaged()) return {};
    return {false, reportProblems("SoftwareSetupFromFile", "bin.dat", r) + kKept, true};
}

// Creates the target's folder first, because the write needs it. On failure the error names the
// file and the reason; logging is left to the caller.
FileResult writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    FileResult r;
    QString reason;
    r.ok = atomic_file::write(path, bytes, &reason);
    if (!r.ok) r.error = QFileInfo(path).fileName() + ": " + reason;
    return r;
}

namespace {

// Keeps the file at `path` as "<path>.bad" (replacing an older copy) before it is rewritten.
void keepDamagedCopy(const QString& routine, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return; // nothing there to keep
    // Read without the size limit, so a file refused as too large is still kept whole.
    const QByteArray old = f.readAll();
    f.close();
    QString error;
    if (atomic_file::write(damagedCopyPath(path), old, &error))
        ErrorToFile(routine + ": the damaged file is kept as " + QFileInfo(damagedCopyPath(path)).fileName());
    else
        ErrorToFile(routine + ": can not keep the damaged file: " + error);
}

} // namespace

// Makes the copy first, then replaces the file. The result speaks of the new file only; a copy
// that failed appears just in the log.
FileResult SavingTarvikSettingsToFile(const TarvikSettings& s, KeepOld keep) {
    if (keep == KeepOld::AsBad) keepDamagedCopy("SavingTarvikSettingsToFile", resDatPath());
    FileResult r = writeFileAtomically(resDatPath(), writeTarvikSettings(s));
    if (!r.ok) ErrorToFile("SavingTarvikSettingsToFile: " + r.error);
    return r;
}

FileResult SavingSetupToFile(const UserSettings& u, KeepOld keep) {
    if (keep == KeepOld::AsBad) keepDamagedCopy("SavingSetupToFile", binDatPath());
    QByteArray current;
    // With saving off, the stored lines must be fetched before the file is replaced, since
    // writeUserSettings takes them over. With saving on they are not needed.
    if (!u.SaveSoftSettings) {
        QString ignored;
        readSmallFile(binDatPath(), current, ignored);
    }
    FileResult r = writeFileAtomically(binDatPath(), writeUserSettings(u, current));
    if (!r.ok) ErrorToFile("SavingSetupToFile: " + r.error);
    return r;
}

// The ".bad" names are listed too because the damaged copies are written through atomic_file as
// well. A further file saved that way needs its name here.
void removeStaleSettingsTemporaries() {
    atomic_file::removeStaleTemporaries(paths::resourcesFolder(), {"res.dat", "bin.dat", "res.dat.bad", "bin.dat.bad"});
}

} // namespace settings
