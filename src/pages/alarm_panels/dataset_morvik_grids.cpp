/*
 * Copies typed rows into named data-set tables and rebuilds the same rows from the cells when the
 * page is saved. A setter empties its table and adds one row per element, except that the two
 * event-bit setters keep a table whose row count already fits; the getter walks the table in
 * order, so row order survives the round trip. Both directions of the zone tables take their
 * column names from one map, which lets a single pair of methods serve five differently named
 * layouts. The partition names are shared state: they have to be set before zones or user codes
 * are written, because the cell texts are looked up at that moment. A table missing from the data
 * set is skipped on writing and gives an empty list on reading.
 */
#include "pages/alarm_panels/dataset_morvik_grids.h"

#include <algorithm>

using namespace morvik_tables;

namespace {

// Where a zone table keeps each value; "" = the table has no such column.
struct ZoneColumns {
    // The initialisers in columnsOf() fill these by position, so a field added or moved here must
    // be added or moved in each of them.
    const char* number;
    const char* name;
    const char* status;
    const char* type;
    const char* delay;
    const char* stay;
    const char* tamper;
    const char* entry;
    const char* partition;
    const char* force;
    const char* alarm;
    const char* selected;
    const char* deviceId;
    // True where Status is a choice cell with the texts Enabled and Disabled plus a code; false
    // where it is a plain yes/no cell.
    bool statusIsChoice;
};

// The keypad index matters only for the keypad tables, which share every column name except the
// alarm counter. Absent columns must be given as "", not left out, because the helpers below look
// at the first character of the name.
ZoneColumns columnsOf(ZoneTable t, int keypad) {
    static const char* const kAlarm[] = {"AlarmCountT10", "AlarmCountT11", "AlarmCountT12", "AlarmCountT13"};
    switch (t) {
    case ZoneTable::OnBoard:
        return {"Zone Number", "Zone Name", "Status", "Zone Type", "Delay, mS", "STAY", "Tamper Name",
                "Entry Delay, s", "Partition", "Force", "AlarmCountT4", "", "", false};
    case ZoneTable::Keypad:
        return {"Zone Number", "Zone Name", "Status", "Zone Type", "", "STAY", "Tamper Name", "Entry Delay, s",
                "Partition", "Force", kAlarm[std::clamp(keypad, 0, 3)], "Selected", "", false};
    case ZoneTable::Module:
        return {"Number", "Name", "Status", "Type", "Delay", "Stay", "Tamper", "Entry", "Partition", "Force",
                "AlarmCountT14", "", "", false};
    // The virtual table reuses two fields under other headings: the entry-delay field goes to
    // "Pulse" and the selection field to "Remove". It has no delay, stay or tamper column.
    case ZoneTable::Virtual:
        return {"Number", "Name", "Status", "Type", "", "", "", "Pulse", "Partition", "Force", "AlarmCountT19",
                "Remove", "", true};
    case ZoneTable::Wireless:
        return {"Zone Number", "Zone Name", "Status", "Zone Type", "", "STAY", "Tamper Name", "Entry Delay, s",
                "RFPartition", "Force", "AlarmCountT5", "", "Device ID", false};
    }
    return {};
}

// Stores both halves of a choice cell. The code is what choiceCode() prefers on reading, so a code
// with no matching text still comes back unchanged.
void putChoice(DataTable& t, int row, const char* column, const QString& text, int code) {
    const int c = t.columnIndex(QString::fromLatin1(column));
    t.setValue(row, c, text);
    t.setCode(row, c, code);
}

// Uses the stored code if there is one, otherwise the position of the cell's text in the list. An
// unknown text gives -1 from indexOf, which is raised to 0, so the first choice is the default.
// The fallback equals the real code only where codes run 0, 1, 2 in list order.
int choiceCode(const DataTable& t, int row, const char* column, const QStringList& texts) {
    const int c = t.columnIndex(QString::fromLatin1(column));
    const QVariant code = t.code(row, c);
    if (code.isValid()) return code.toInt();
    return std::max<int>(0, int(texts.indexOf(t.value(row, c).toString())));
}

// An absent column gives a null string rather than an empty one; zones() relies on that difference
// for the tamper name.
QString text(const DataTable& t, int row, const char* column) {
    if (!*column) return QString();
    return t.value(row, QString::fromLatin1(column)).toString();
}

// The name is tested first, so an absent column reads as false without a column lookup.
bool yes(const DataTable& t, int row, const char* column) {
    return *column && t.isYes(row, t.columnIndex(QString::fromLatin1(column)));
}

// Parallel to kActionCodes: position 0, 1 or 2 here must name the code at the same position there,
// as rules() turns a text into a code through that shared index.
const QStringList kActionTexts = {QStringLiteral("Turn ON"), QStringLiteral("Turn OFF"), QStringLiteral("PULSE")};
constexpr int kActionCodes[] = {ActionOn, ActionOff, ActionPulse};

} // namespace

// The order is the bit order: setNotificationBits() and notificationBits() match bits to rows by
// position alone, so bit 5 belongs to "Low Battery". Moving a text would attach its bit to another
// event.
const QStringList& morvikNotificationEvents() {
    static const QStringList k = {"General Alarm",        "System Disarmed",       "System Armed",
                                  "Main Power Loss Event", "Main Power Restore Event", "Low Battery",
                                  "Periodical Info",      "Tamper Alarm Event",    "Battery Failed",
                                  "System Started",       "Wireless Signal Loss",  "Temperature Fallen",
                                  "Temperature Exceeded", "System Shutdown"};
    return k;
}

// Also in bit order, but not the order of the notification list: "Battery Failed" is position 2
// here and 8 there, so the two bit lists cannot be exchanged.
const QStringList& morvikCidEvents() {
    static const QStringList k = {"Alarm/Restore Event", "Main Power Loss/Restore Event", "Battery Failed",
                                  "Armed Event",         "Disarmed Event",                "Test Event",
                                  "System Started",      "Wireless Signal Loss/Restore", "Temperature Fallen",
                                  "Temperature Exceeded", "System Shutdown"};
    return k;
}

// Takes the names from the same map as setZones() and zones(), so a renamed column needs changing
// only there.
DataSetMorvikGrids::TypeColumns DataSetMorvikGrids::typeColumns(ZoneTable table, int keypad) {
    const ZoneColumns c = columnsOf(table, keypad);
    return {QString::fromLatin1(c.number), QString::fromLatin1(c.type), QString::fromLatin1(c.entry),
            QString::fromLatin1(c.alarm)};
}

// The keypad index is clamped just as in columnsOf(), which keeps table and alarm column paired:
// index 2 gives Table12 with AlarmCountT12, and index 7 gives Table13 with AlarmCountT13.
QString DataSetMorvikGrids::zoneTableName(ZoneTable t, int keypad) {
    switch (t) {
    case ZoneTable::OnBoard: return QStringLiteral("Table4");
    case ZoneTable::Keypad: return QStringLiteral("Table%1").arg(10 + std::clamp(keypad, 0, 3));
    case ZoneTable::Module: return QStringLiteral("Table14");
    case ZoneTable::Virtual: return QStringLiteral("Table19");
    case ZoneTable::Wireless: return QStringLiteral("Table5");
    }
    return {};
}

// Replaces the whole table, so edits not yet read through zones() are lost. The selection column,
// where there is one, starts unticked on each load.
void DataSetMorvikGrids::setZones(ZoneTable table, int keypad, const std::vector<ZoneRow>& rows) {
    DataTable* t = ds_.table(zoneTableName(table, keypad));
    if (!t) return;
    const ZoneColumns c = columnsOf(table, keypad);
    // Lets the loop below list every field for every table: a value whose column is absent is
    // dropped here.
    auto set = [&](int row, const char* column, const QVariant& v) {
        if (*column) t->setValue(row, QString::fromLatin1(column), v);
    };
    t->clear();
    for (const ZoneRow& z : rows) {
        const int r = t->addRow();
        set(r, c.number, QStringLiteral("Z%1").arg(z.zone));
        set(r, c.deviceId, z.deviceId);
        set(r, c.name, z.name);
        set(r, c.tamper, z.tamperName);
        // The code is the status as a number, 0 or 1, which is also the position of the text in
        // the Disabled, Enabled list that zones() falls back on.
        if (c.statusIsChoice) putChoice(*t, r, c.status, z.status ? QStringLiteral("Enabled") : QStringLiteral("Disabled"), z.status);
        else set(r, c.status, z.status);
        // A type beyond the end of the text list shows as blank, but its code is still stored and
        // zones() returns it.
        putChoice(*t, r, c.type, zoneTypeTexts().value(z.type), z.type);
        set(r, c.entry, z.entryDelay);
        set(r, c.delay, z.delayMs);
        set(r, c.stay, z.stay);
        set(r, c.force, z.force);
        // An index outside the current partition names likewise gives an empty text while the code
        // keeps the index.
        const QString part = partitions_.value(z.partition);
        if (*c.partition) putChoice(*t, r, c.partition, part, z.partition);
        set(r, c.alarm, z.alarmCount);
        set(r, c.selected, false);
    }
}

// Reverses setZones() cell by cell. Delays and alarm counts stay as the text in the grid; no range
// or number check happens here.
std::vector<ZoneRow> DataSetMorvikGrids::zones(ZoneTable table, int keypad) const {
    std::vector<ZoneRow> rows;
    const DataTable* t = ds_.table(zoneTableName(table, keypad));
    if (!t) return rows;
    const ZoneColumns c = columnsOf(table, keypad);
    for (int r = 0; r < t->rowCount(); ++r) {
        ZoneRow z;
        const QString number = text(*t, r, c.number);
        // "Z12" gives 12; a label without the leading Z, or with something other than a number
        // after it, gives 0.
        z.zone = number.startsWith(QLatin1Char('Z')) ? number.mid(1).toInt() : 0;  // 0: skipped by the saver
        z.deviceId = text(*t, r, c.deviceId);
        z.name = text(*t, r, c.name);
        z.tamperName = *c.tamper ? text(*t, r, c.tamper) : QString();
        // Keeps null for one meaning only, that the table has no tamper column. Where the column
        // exists, a blank cell becomes an empty, non-null string.
        if (*c.tamper && z.tamperName.isNull()) z.tamperName = QStringLiteral("");
        // The list order matters for a cell without a code: "Enabled" must be at position 1 to
        // match the comparison.
        z.status = c.statusIsChoice ? choiceCode(*t, r, c.status, {QStringLiteral("Disabled"), QStringLiteral("Enabled")}) == 1
                                    : yes(*t, r, c.status);
        z.type = choiceCode(*t, r, c.type, zoneTypeTexts());
        z.entryDelay = text(*t, r, c.entry);
        z.delayMs = *c.delay ? text(*t, r, c.delay) : QString();
        // Tells a table without a stay column from a zone whose stay is off; both give false in
        // the next field.
        z.hasStay = *c.stay != 0;
        z.stay = yes(*t, r, c.stay);
        z.force = yes(*t, r, c.force);
        z.partition = *c.partition ? choiceCode(*t, r, c.partition, partitions_) : 0;
        z.alarmCount = text(*t, r, c.alarm);
        z.selected = yes(*t, r, c.selected);
        rows.push_back(z);
    }
    return rows;
}

// The three tables differ in column names as well as in table name: the module table writes
// "OutputNo" and "OutputName" without a space, and outputs() has to make the same distinction.
void DataSetMorvikGrids::setOutputs(OutputTable table, const std::vector<OutputRow>& rows) {
    const char* name = table == OutputTable::OnBoard ? "Table7" : table == OutputTable::Module ? "Table22" : "Table6";
    DataTable* t = ds_.table(QString::fromLatin1(name));
    if (!t) return;
    t->clear();
    for (const OutputRow& o : rows) {
        const int r = t->addRow();
        const QString state = o.on ? QStringLiteral("ON") : QStringLiteral("OFF");
        switch (table) {
        case OutputTable::OnBoard:
            t->setValue(r, "Output Number", QStringLiteral("C%1").arg(o.output));
            t->setValue(r, "Output Name", o.name);
            // On is code 0 and off is code 8, so the code is not the position of the text.
            // outputs() therefore compares with 0 only.
            putChoice(*t, r, "Status", state, o.on ? 0 : 8);
            t->setValue(r, "Armed ON", o.armedOn);
            break;
        case OutputTable::Module:
            t->setValue(r, "OutputNo", QStringLiteral("C%1").arg(o.output));
            t->setValue(r, "OutputName", o.name);
            putChoice(*t, r, "Status", state, o.on ? 0 : 8);
            break;
        // The device ID is written for display; outputs() does not read it back, so rows from
        // there are identified by output number.
        case OutputTable::Wireless:
            t->setValue(r, "Device ID", o.deviceId);
            t->setValue(r, "Output Number", QStringLiteral("C%1").arg(o.output));
            t->setValue(r, "Output Name", o.name);
            putChoice(*t, r, "Status", state, o.on ? 0 : 8);
            break;
        }
    }
}

// Returns one row per grid row, including rows whose number could not be read.
std::vector<OutputRow> DataSetMorvikGrids::outputs(OutputTable table) const {
    std::vector<OutputRow> rows;
    const bool module = table == OutputTable::Module;
    const char* name = table == OutputTable::OnBoard ? "Table7" : module ? "Table22" : "Table6";
    const DataTable* t = ds_.table(QString::fromLatin1(name));
    if (!t) return rows;
    for (int r = 0; r < t->rowCount(); ++r) {
        OutputRow o;
        const QString number = text(*t, r, module ? "OutputNo" : "Output Number");
        // "C7" gives 7, and a text without the leading C gives 0.
        o.output = number.startsWith(QLatin1Char('C')) ? number.mid(1).toInt() : 0;
        o.name = text(*t, r, module ? "OutputName" : "Output Name");
        // Works for both sources: a stored code is 0 or 8, and a text without a code gives
        // position 0 for "ON" or 1 for "OFF". A blank or unknown text without a code also ends at
        // 0 and so reads as on.
        o.on = choiceCode(*t, r, "Status", {QStringLiteral("ON"), QStringLiteral("OFF")}) == 0;
        // The table is tested first because only the on-board table is given an "Armed ON" column.
        o.armedOn = table == OutputTable::OnBoard && yes(*t, r, "Armed ON");
        rows.push_back(o);
    }
    return rows;
}

// Only the action is a choice cell. Event, partition, zone, scheduler and fault are stored as bare
// numbers in the value, which rules() reads with toInt().
void DataSetMorvikGrids::setRules(const std::vector<RuleRow>& rows) {
    DataTable* t = ds_.table(QStringLiteral("Table8"));
    if (!t) return;
    t->clear();
    for (const RuleRow& x : rows) {
        const int r = t->addRow();
        t->setValue(r, "ControlNo", x.no);
        // Column names are lookup keys, so this spelling has to stay the same here, in rules() and
        // in the data set.
        t->setValue(r, "Controll Status", x.enabled);
        // Picks the text only. An action other than off or pulse is shown as "Turn ON", yet its
        // own code goes into the cell, so loading and saving an untouched row does not change it.
        const int a = x.action == ActionOff ? 1 : x.action == ActionPulse ? 2 : 0;
        putChoice(*t, r, "Action", kActionTexts[a], x.action);
        t->setValue(r, "Pulse duration, s", x.pulse);
        t->setValue(r, "Event", x.event);
        t->setValue(r, "Partitions", x.partition);
        t->setValue(r, "ZoneId", x.zone);
        t->setValue(r, "Output Number", x.output);
        t->setValue(r, "SchNo", x.scheduler);
        t->setValue(r, "SMSText", x.sms);
        // Sensor 3 is shown as "#3"; zero or less means no sensor and leaves the cell empty, which
        // rules() turns back into 0.
        t->setValue(r, "TempSensorId", x.sensor > 0 ? QStringLiteral("#%1").arg(x.sensor) : QString());
        t->setValue(r, "FaultId", x.fault);
    }
}

// Reads the cells without checking them against each other, for example whether a rule's event
// uses the zone it names. A number cell that does not parse becomes 0.
std::vector<RuleRow> DataSetMorvikGrids::rules() const {
    std::vector<RuleRow> rows;
    const DataTable* t = ds_.table(QStringLiteral("Table8"));
    if (!t) return rows;
    for (int r = 0; r < t->rowCount(); ++r) {
        RuleRow x;
        x.no = t->value(r, "ControlNo").toInt();
        x.enabled = t->isYes(r, t->columnIndex("Controll Status"));
        const QVariant code = t->code(r, t->columnIndex("Action"));
        // Without a stored code the text's position selects the entry in kActionCodes; an unknown
        // text falls back to position 0, the code of "Turn ON".
        x.action = code.isValid() ? code.toInt()
                                  : kActionCodes[std::max<qsizetype>(0, kActionTexts.indexOf(text(*t, r, "Action")))];
        x.pulse = text(*t, r, "Pulse duration, s");
        x.event = t->value(r, "Event").toInt();
        x.partition = t->value(r, "Partitions").toInt();
        x.zone = t->value(r, "ZoneId").toInt();
        // Kept as text, unlike the numeric fields around it, so an entry that is not a number
        // passes through unchanged.
        x.output = text(*t, r, "Output Number");
        x.scheduler = t->value(r, "SchNo").toInt();
        x.sms = text(*t, r, "SMSText");
        const QString sensor = text(*t, r, "TempSensorId");
        x.sensor = sensor.startsWith(QLatin1Char('#')) ? sensor.mid(1).toInt() : 0;
        x.fault = t->value(r, "FaultId").toInt();
        rows.push_back(x);
    }
    return rows;
}

// Times are written as separate hour, minute and second texts, exactly as the row holds them.
void DataSetMorvikGrids::setSchedulers(const std::vector<SchedulerRow>& rows) {
    DataTable* t = ds_.table(QStringLiteral("Table44"));
    if (!t) return;
    // Position 0 is Monday and matches days[0]. The same list stands in schedulers(), and both
    // must keep one order or days would shift between load and save.
    static const char* const kDays[] = {"MondayT44", "TuesdayT44", "WednesdayT44", "ThursdayT44",
                                        "FridayT44", "SaturdayT44", "SundayT44"};
    t->clear();
    for (const SchedulerRow& s : rows) {
        const int r = t->addRow();
        t->setValue(r, "SchNoT44", s.no);
        t->setValue(r, "StartHourT44", s.startHour);
        t->setValue(r, "StartMinT44", s.startMinute);
        t->setValue(r, "StartSecT44", s.startSecond);
        t->setValue(r, "EndHourT44", s.endHour);
        t->setValue(r, "EndMinT44", s.endMinute);
        t->setValue(r, "EndSecT44", s.endSecond);
        for (int d = 0; d < 7; ++d) t->setValue(r, kDays[d], s.days[std::size_t(d)]);
        // Stored as its own flag: it is neither worked out from the seven days nor used to set
        // them, here or in schedulers().
        t->setValue(r, "EverydayT44", s.everyDay);
    }
}

// Blank or malformed times are passed on as text, so checking and converting them is left to the
// caller.
std::vector<SchedulerRow> DataSetMorvikGrids::schedulers() const {
    std::vector<SchedulerRow> rows;
    const DataTable* t = ds_.table(QStringLiteral("Table44"));
    if (!t) return rows;
    static const char* const kDays[] = {"MondayT44", "TuesdayT44", "WednesdayT44", "ThursdayT44",
                                        "FridayT44", "SaturdayT44", "SundayT44"};
    for (int r = 0; r < t->rowCount(); ++r) {
        SchedulerRow s;
        s.no = t->value(r, "SchNoT44").toInt();
        s.startHour = text(*t, r, "StartHourT44");
        s.startMinute = text(*t, r, "StartMinT44");
        s.startSecond = text(*t, r, "StartSecT44");
        s.endHour = text(*t, r, "EndHourT44");
        s.endMinute = text(*t, r, "EndMinT44");
        s.endSecond = text(*t, r, "EndSecT44");
        for (int d = 0; d < 7; ++d) s.days[std::size_t(d)] = yes(*t, r, kDays[d]);
        s.everyDay = yes(*t, r, "EverydayT44");
        rows.push_back(s);
    }
    return rows;
}

// Rule and zone are texts here, whereas type and partition are numbers; conditions() reads them
// back the same way.
void DataSetMorvikGrids::setConditions(const std::vector<ConditionRow>& rows) {
    DataTable* t = ds_.table(QStringLiteral("Table21"));
    if (!t) return;
    t->clear();
    for (const ConditionRow& c : rows) {
        const int r = t->addRow();
        t->setValue(r, "ControlNumber", c.rule);
        t->setValue(r, "StatusType", c.type);
        t->setValue(r, "PartitionId", c.partition);
        t->setValue(r, "ZoneId", c.zone);
        // A plain text with no code, unlike the Status cell of the outputs, so the exact word is
        // what carries the state.
        t->setValue(r, "Status", c.on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    }
}

std::vector<ConditionRow> DataSetMorvikGrids::conditions() const {
    std::vector<ConditionRow> rows;
    const DataTable* t = ds_.table(QStringLiteral("Table21"));
    if (!t) return rows;
    for (int r = 0; r < t->rowCount(); ++r) {
        ConditionRow c;
        c.rule = text(*t, r, "ControlNumber");
        c.type = t->value(r, "StatusType").toInt();
        c.partition = t->value(r, "PartitionId").toInt();
        c.zone = text(*t, r, "ZoneId");
        // Anything but exactly "ON" is off, including a blank cell; the outputs treat a blank
        // status the other way.
        c.on = text(*t, r, "Status") == QLatin1String("ON");
        rows.push_back(c);
    }
    return rows;
}

// Codes are identified by position: the first element becomes "User Code 1". userCodes() ignores
// that label, so the row order must not change in between.
void DataSetMorvikGrids::setUserCodes(const std::vector<UserCode>& rows) {
    DataTable* t = ds_.table(QStringLiteral("Table26"));
    if (!t) return;
    t->clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = t->addRow();
        t->setValue(r, "KeyboardPassNo", QStringLiteral("User Code %1").arg(i + 1));
        t->setValue(r, "Password", rows[i].code);
        putChoice(*t, r, "Partition", partitions_.value(rows[i].partition), rows[i].partition);
    }
}

// The partition is narrowed to two values: code 1 stays 1 and any other code becomes 0, so a
// stored 2 is returned as 0.
std::vector<MorvikGrids::UserCode> DataSetMorvikGrids::userCodes() const {
    std::vector<UserCode> rows;
    const DataTable* t = ds_.table(QStringLiteral("Table26"));
    if (!t) return rows;
    for (int r = 0; r < t->rowCount(); ++r)
        rows.push_back({text(*t, r, "Password"), choiceCode(*t, r, "Partition", partitions_) == 1 ? 1 : 0});
    return rows;
}

// The two tables are handled independently, so the absence of one does not stop the other from
// being filled.
void DataSetMorvikGrids::setSensorSettings(const std::vector<SensorSettingsRow>& motion,
                                           const std::vector<SensorSettingsRow>& smoke) {
    if (DataTable* t = ds_.table(QStringLiteral("Table29"))) {
        t->clear();
        for (const SensorSettingsRow& s : motion) {
            const int r = t->addRow();
            t->setValue(r, "DeviceIdTab29", s.deviceId);
            t->setValue(r, "ledIndicTab29", s.led);
            t->setValue(r, "pirSensTab29", s.value);
        }
    }
    if (DataTable* t = ds_.table(QStringLiteral("Table41"))) {
        t->clear();
        // Smoke rows have no LED column, so the flag of the incoming row is not stored.
        for (const SensorSettingsRow& s : smoke) {
            const int r = t->addRow();
            t->setValue(r, "DeviceIdT41", s.deviceId);
            t->setValue(r, "SirenaTimeT41", s.value);
        }
    }
}

// One call reads one of the two tables, while the setter fills both.
std::vector<SensorSettingsRow> DataSetMorvikGrids::sensorSettings(bool smoke) const {
    std::vector<SensorSettingsRow> rows;
    const DataTable* t = ds_.table(smoke ? QStringLiteral("Table41") : QStringLiteral("Table29"));
    if (!t) return rows;
    for (int r = 0; r < t->rowCount(); ++r) {
        // The values are given in field order: device ID, value, LED. Smoke rows get false for the
        // LED because their table has no such column.
        if (smoke) rows.push_back({text(*t, r, "DeviceIdT41"), text(*t, r, "SirenaTimeT41"), false});
        else rows.push_back({text(*t, r, "DeviceIdTab29"), text(*t, r, "pirSensTab29"), yes(*t, r, "ledIndicTab29")});
    }
    return rows;
}

// Event texts are written only when the table has to be rebuilt; otherwise just the tick cells
// change.
void DataSetMorvikGrids::setNotificationBits(const std::vector<bool>& bits) {
    DataTable* t = ds_.table(QStringLiteral("TableSMS"));
    if (!t) return;
    // Only the row count is compared, not the texts, so a table that already has 14 rows keeps
    // whatever event names it holds.
    if (t->rowCount() != int(morvikNotificationEvents().size())) {
        t->clear();
        for (const QString& e : morvikNotificationEvents()) t->setValue(t->addRow(), "EventSMS", e);
    }
    // Stops at the shorter of the two. With 10 bits and 14 rows, rows 10 to 13 keep their former
    // ticks, and surplus bits are ignored. The cast passes on a plain bool, whatever
    // std::vector<bool> returns for an element.
    for (int r = 0; r < t->rowCount() && r < int(bits.size()); ++r) t->setValue(r, "EnabledSMS", bool(bits[std::size_t(r)]));
}

// The result has as many bits as the table has rows, and is empty when the table is absent, so
// callers should go by its size.
std::vector<bool> DataSetMorvikGrids::notificationBits() const {
    std::vector<bool> bits;
    if (const DataTable* t = ds_.table(QStringLiteral("TableSMS")))
        for (int r = 0; r < t->rowCount(); ++r) bits.push_back(yes(*t, r, "EnabledSMS"));
    return bits;
}

// Follows the same steps as setNotificationBits(), with the 11 Contact ID texts and their own
// columns.
void DataSetMorvikGrids::setCidBits(const std::vector<bool>& bits) {
    DataTable* t = ds_.table(QStringLiteral("TableCID"));
    if (!t) return;
    if (t->rowCount() != int(morvikCidEvents().size())) {
        t->clear();
        for (const QString& e : morvikCidEvents()) t->setValue(t->addRow(), "CID_Event", e);
    }
    // A short bit list leaves the remaining rows as they were, so pass a bit for each event to set
    // the whole grid.
    for (int r = 0; r < t->rowCount() && r < int(bits.size()); ++r) t->setValue(r, "CID_Enabled", bool(bits[std::size_t(r)]));
}

// Bit n comes from row n, so the result fits morvikCidEvents() only while the rows stay in the
// order they were built.
std::vector<bool> DataSetMorvikGrids::cidBits() const {
    std::vector<bool> bits;
    if (const DataTable* t = ds_.table(QStringLiteral("TableCID")))
        for (int r = 0; r < t->rowCount(); ++r) bits.push_back(yes(*t, r, "CID_Enabled"));
    return bits;
}
