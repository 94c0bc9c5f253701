#include "texts/text_tables.h"

#include "texts/language_loader.h"

namespace texts {

const char* tableName(Table t) {
    switch (t) {
    case Table::Tool: return "ToolStrings";
    case Table::RfTool: return "RfToolStrings";
    case Table::Diagnostic: return "DiagnosticStrings";
    case Table::UDatabase: return "UDatabaseStrings";
    case Table::WizardQuenta: return "WizardQuentaStrings";
    case Table::Audio: return "AudioStrings";
    case Table::WolmerkTool: return "WolmerkToolStrings";
    case Table::None: break;
    }
    return "";
}

TextTables::TextTables() {
    for (int t = 0; t < kTableCount; ++t) {
        auto& table = m_tables[static_cast<size_t>(t)];
        const int size = tableSize(static_cast<Table>(t));
        table.reserve(size);
        for (int i = 0; i < size; ++i) table.append(QString());
    }
    m_deviceTextBuf.reserve(kDeviceTextBufSize);
    for (int i = 0; i < kDeviceTextBufSize; ++i) m_deviceTextBuf.append(QString());
}

QString TextTables::get(Table t, int index) const {
    const auto& table = m_tables[static_cast<size_t>(t)];
    if (index < 0 || index >= table.size()) return {};
    return table[index];
}

void TextTables::set(Table t, int index, const QString& text) {
    auto& table = m_tables[static_cast<size_t>(t)];
    if (index < 0 || index >= table.size()) return;
    table[index] = text;
}

QString TextTables::field(const QString& name) const { return m_fields.value(name); }

void TextTables::setField(const QString& name, const QString& text) {
    if (!name.isEmpty()) m_fields.insert(name, text);
}

QString TextTables::deviceText(int index) const {
    if (index < 0 || index >= m_deviceTextBuf.size()) return {};
    return m_deviceTextBuf[index];
}

QString TextTables::translate(const QString& english) const {
    const auto it = m_translations.constFind(english);
    return it == m_translations.cend() ? english : it.value();
}

void TextTables::setTranslation(const QString& english, const QString& text) {
    if (!english.isEmpty()) m_translations.insert(english, text);
}

TextTables& activeTexts() {
    static TextTables tables;
    static const bool filled = [] {
        UpdateText(-1, tables, nullptr);  // English defaults
        return true;
    }();
    (void)filled;
    return tables;
}

QString tool(int index) { return activeTexts().get(Table::Tool, index); }
QString rfTool(int index) { return activeTexts().get(Table::RfTool, index); }
QString diagnostic(int index) { return activeTexts().get(Table::Diagnostic, index); }
QString udatabase(int index) { return activeTexts().get(Table::UDatabase, index); }
QString wizardQuenta(int index) { return activeTexts().get(Table::WizardQuenta, index); }
QString audio(int index) { return activeTexts().get(Table::Audio, index); }
QString wolmerkTool(int index) { return activeTexts().get(Table::WolmerkTool, index); }
QString deviceText(int index) { return activeTexts().deviceText(index); }
QString field(const char* name) { return name ? activeTexts().field(QString::fromUtf8(name)) : QString(); }
QString translate(const QString& english) { return activeTexts().translate(english); }
QString translate(const char* english) { return english ? translate(QString::fromUtf8(english)) : QString(); }

QString translateCaption(const QString& english) {
    const auto& dictionary = activeTexts().translations();
    const auto it = dictionary.constFind(english);
    if (it != dictionary.cend()) return it.value();
    const qsizetype blank = english.lastIndexOf(QLatin1Char(' '));
    if (blank > 0 && blank + 1 < english.size()) {
        bool number = false;
        english.mid(blank + 1).toInt(&number);
        const auto head = dictionary.constFind(english.left(blank));
        if (number && head != dictionary.cend()) return head.value() + english.mid(blank);
    }
    return english;
}

} // namespace texts
