#pragma once
// The numbered text tables that every page, parser and window indexes by number, and the named
// text fields of the main window. Every text has an English default; the language files of the
// active language slot replace them (texts/language_loader.h).
//
// Lookup (UI thread only):
//   texts::tool(43)            ToolStrings[43]          ("It is necessary to restart device ...")
//   texts::rfTool(59)          RfToolStrings[59]        ("min.")
//   texts::diagnostic(6)       DiagnosticStrings[6]     ("-unknown format-")
//   texts::udatabase(i)        UDatabaseStrings[i]
//   texts::wizardQuenta(i)     WizardQuentaStrings[i]
//   texts::audio(18)           AudioStrings[18]
//   texts::wolmerkTool(i)      WolmerkToolStrings[i]
//   texts::deviceText(i)       DeviceTextBuf[i]         (the work buffer of the last section loaded)
//   texts::field("information_str")   a named text field of the main window
//   texts::translate("Read Settings") the active text of an English default (English-keyed users)
// An index outside a table, or an unknown field name, gives an empty text; nothing throws.
// The first lookup before any language was loaded fills every table with the English defaults.
//
// A table entry whose English default is not yet known is empty; the page that uses it adds its
// text to the section's data (src/texts/sections/<section>.cpp, same index), which also gives it a
// fixed line in the language files.
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace texts {

enum class Table : std::uint8_t {
    None,
    Tool,          // ToolStrings, 500
    RfTool,        // RfToolStrings, 300: wireless-device windows
    Diagnostic,    // DiagnosticStrings, 300: diagnostic window
    UDatabase,     // UDatabaseStrings, 300: users database
    WizardQuenta,  // WizardQuentaStrings, 300: start-up wizard
    Audio,         // AudioStrings, 30: voice messages
    WolmerkTool,   // WolmerkToolStrings, 100: keyfob windows
};

inline constexpr int kTableCount = 8;  // including None
inline constexpr int kDeviceTextBufSize = 1000;

// Number of entries of a table (0 for None).
constexpr int tableSize(Table t) {
    switch (t) {
    case Table::Tool: return 500;
    case Table::RfTool: return 300;
    case Table::Diagnostic: return 300;
    case Table::UDatabase: return 300;
    case Table::WizardQuenta: return 300;
    case Table::Audio: return 30;
    case Table::WolmerkTool: return 100;
    case Table::None: break;
    }
    return 0;
}

// The table's name as the program calls it ("ToolStrings", ...).
const char* tableName(Table t);

// One set of tables, fields and the work buffer. The program uses one (activeTexts()); tests make
// their own.
class TextTables {
public:
    TextTables();

    QString get(Table t, int index) const;      // empty when out of range
    void set(Table t, int index, const QString& text);  // ignored when out of range

    QString field(const QString& name) const;   // empty when unknown
    void setField(const QString& name, const QString& text);
    const QHash<QString, QString>& fields() const { return m_fields; }

    QString deviceText(int index) const;
    QStringList& deviceTextBuf() { return m_deviceTextBuf; }  // always kDeviceTextBufSize entries
    const QStringList& deviceTextBuf() const { return m_deviceTextBuf; }

    // English default -> text of the active language, for every text of every section loaded.
    QString translate(const QString& english) const;
    void setTranslation(const QString& english, const QString& text);
    const QHash<QString, QString>& translations() const { return m_translations; }
    void clearTranslations() { m_translations.clear(); }

private:
    std::array<QStringList, kTableCount> m_tables;
    QStringList m_deviceTextBuf;
    QHash<QString, QString> m_fields;
    QHash<QString, QString> m_translations;
};

// The main window's tables. Filled with the English defaults on first use.
TextTables& activeTexts();

QString tool(int index);
QString rfTool(int index);
QString diagnostic(int index);
QString udatabase(int index);
QString wizardQuenta(int index);
QString audio(int index);
QString wolmerkTool(int index);
QString deviceText(int index);
QString field(const char* name);
QString translate(const QString& english);
QString translate(const char* english);
// translate() for captions and choice entries: a default followed by a blank and a number
// ("User Code 7") that has no text of its own takes the text of the default before the number.
QString translateCaption(const QString& english);

} // namespace texts
