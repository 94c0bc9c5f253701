/*
 * Carries the Ubrel configuration image to the page's controls and tables and back. Each loader
 * has a saver that walks the same control names, table names and record fields, so a change to one
 * side has to be made on the other as well. The message section goes through one pair of table
 * templates, and the system section handles the timing boxes directly. No state is held here: the
 * caller owns the image, and savers change it in place.
 */
#include "pages/communicators/ubrel_sections.h"

#include "core/dataset/data_table.h"
#include "core/device_page_record.h"
#include "core/helpers/control_access.h"
#include "pages/communicators/wendar_sections.h"

#include <QString>

#include <string>

namespace ubrel {

namespace {

template <std::size_t N>
QString text(const char (&field)[N]) {
    const std::string_view t = fieldText(field);
    return QString::fromLatin1(t.data(), qsizetype(t.size()));
}
// The byte array is a named local because the view passed on points into it and must stay valid
// for the whole call.
template <std::size_t N>
void store(char (&field)[N], const QString& value) {
    const QByteArray bytes = value.toLatin1();
    setFieldText(field, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

QString timingBox(int i) { return QStringLiteral("tbCommTiming%1").arg(i + 1); }
QString recipientBox(int i) { return QStringLiteral("tbCommSmsRecipient%1").arg(i + 1); }

// One table's rows: number from 1, the ID cell and the message cell of each record.
template <class Record, std::size_t N, class Id, class Message>
void loadTable(DataSet* tables, const char* name, const Record (&records)[N], Id id, Message message) {
    DataTable* t = tables ? tables->table(QString::fromLatin1(name)) : nullptr;
    if (!t) return;
    // The row count is set first so that every index written below exists.
    t->setRowCount(int(N));
    for (int i = 0; i < int(N); ++i) {
        t->setValue(i, QStringLiteral("No."), QString::number(i + 1));
        t->setValue(i, QStringLiteral("ID"), text(id(records[i])));
        t->setValue(i, QStringLiteral("Message"), text(message(records[i])));
    }
}

template <class Record, std::size_t N, class Id, class Message>
void saveTable(const DataSet* tables, const char* name, Record (&records)[N], Id id, Message message) {
    const DataTable* t = tables ? tables->table(QString::fromLatin1(name)) : nullptr;
    if (!t) return;
    // Stops at the shorter of the two: with three rows in "TableQ", Qualifiers[3] keeps its old
    // content, and surplus rows are ignored.
    for (int i = 0; i < int(N) && i < t->rowCount(); ++i) {
        store(id(records[i]), t->value(i, QStringLiteral("ID")).toString());
        store(message(records[i]), t->value(i, QStringLiteral("Message")).toString());
    }
}

} // namespace

void SecUbrel_MessagingSettings(const CIDMsgObj& m, ControlAccess& c, DataSet* tables) {
    // The accessors return auto& so that the array keeps its length in the type; a decayed pointer
    // would not match the templates of text and store.
    loadTable(tables, "TableQ", m.Qualifiers, [](auto& r) -> auto& { return r.Qualifier; },
              [](auto& r) -> auto& { return r.Message; });
    loadTable(tables, "TableXYZ", m.EventCodes, [](auto& r) -> auto& { return r.EventCode; },
              [](auto& r) -> auto& { return r.Message; });
    loadTable(tables, "TableCCC", m.Zones, [](auto& r) -> auto& { return r.ZoneNumber; },
              [](auto& r) -> auto& { return r.Message; });
    loadTable(tables, "TableGG", m.Groups, [](auto& r) -> auto& { return r.GroupNumber; },
              [](auto& r) -> auto& { return r.Message; });
    for (int i = 0; i < 5; ++i) c.setText(recipientBox(i), text(m.SmsRecipients[i]));
}

void SecUbrel_MessagingSettingsSAVE(CIDMsgObj& m, const ControlAccess& c, const DataSet* tables) {
    saveTable(tables, "TableQ", m.Qualifiers, [](auto& r) -> auto& { return r.Qualifier; },
              [](auto& r) -> auto& { return r.Message; });
    saveTable(tables, "TableXYZ", m.EventCodes, [](auto& r) -> auto& { return r.EventCode; },
              [](auto& r) -> auto& { return r.Message; });
    saveTable(tables, "TableCCC", m.Zones, [](auto& r) -> auto& { return r.ZoneNumber; },
              [](auto& r) -> auto& { return r.Message; });
    saveTable(tables, "TableGG", m.Groups, [](auto& r) -> auto& { return r.GroupNumber; },
              [](auto& r) -> auto& { return r.Message; });
    // A recipient whose box does not exist keeps its stored number.
    for (int i = 0; i < 5; ++i)
        if (c.has(recipientBox(i))) store(m.SmsRecipients[i], wendar_sections::cleanPhone(c.text(recipientBox(i)), true));
}

void SecUbrel_System(const CIDMsgObj& m, ControlAccess& c) {
    for (int i = 0; i < 8; ++i) {
        const std::int32_t v = m.Timings[i];
        // Zero shows as an empty box, which the saver turns back into 0.
        c.setText(timingBox(i), v == 0 ? QString() : QString::number(v));
    }
}

void SecUbrel_SystemSAVE(CIDMsgObj& m, const ControlAccess& c) {
    for (int i = 0; i < 8; ++i) {
        if (!c.has(timingBox(i))) continue;
        bool ok = false;
        // Parsed as 64 bits so the range test can work: 3000000000 parses, exceeds INT32_MAX and
        // stores 0 instead of wrapping to a negative time.
        const qint64 v = c.text(timingBox(i)).trimmed().toLongLong(&ok);
        // An empty box stores 0; the boxes take digits only, so nothing else reaches here.
        m.Timings[i] = ok && v >= INT32_MIN && v <= INT32_MAX ? std::int32_t(v) : 0;
    }
}

} // namespace ubrel
