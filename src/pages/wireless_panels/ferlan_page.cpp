/*
 * Carries values between the Sokira MAIN and the Ferlan's controls and tables, and keeps user
 * names free of characters the devices cannot show. loadAll fills the page from MAIN and saveAll
 * writes it back, section by section, in the same order. Table43 is shared state: the sections
 * load and save it, usersCellChanged corrects a name after editing, and FerlanConfigValidation
 * checks the names again before a write. The set-up function must fill the output combos first,
 * because the handlers and savers rely on index 0 being ON.
 */
#include "pages/wireless_panels/ferlan_page.h"

#include "core/dataset/data_table.h"
#include "pages/common/page_helpers.h"
#include "texts/text_tables.h"

#include <cstddef>
#include <cstring>

namespace fn = ferlan_names;

QString ferlan_names::doorZone(int zone) { return QStringLiteral("chkFerlanDoorZone%1").arg(zone); }
QString ferlan_names::doorZoneDelay(int zone) { return QStringLiteral("tbFerlanZone%1Delay").arg(zone); }

namespace {

using SM = ConfigStructureMAIN_Sokira;

// The door-sensor zones are the two zones on board: enabled and their entry delay.
const std::vector<ControlMapRow> kFerlanParameters = [] {
    std::vector<ControlMapRow> r;
    for (int z = 0; z < 2; ++z) {
        const std::size_t zone = offsetof(SM, Zones) + std::size_t(z) * sizeof(SokiraZoneRecord);
        r.push_back({fn::doorZone(z + 1), {zone + offsetof(SokiraZoneRecord, Enabled), 1, FieldType::U8},
                     LayoutSet::all(), Conv::CheckNonZero});
        r.push_back({fn::doorZoneDelay(z + 1), {zone + offsetof(SokiraZoneRecord, EntryDelay), 2, FieldType::U16},
                     LayoutSet::all(), Conv::Number, 0, 65535});
    }
    return r;
}();

// The characters the devices cannot show, in the order they are looked for.
const QString kUmlauts[] = {QStringLiteral("\u00fc"), QStringLiteral("\u00e4"), QStringLiteral("\u00f6"),
                            QStringLiteral("\u03b2"), QStringLiteral("\u00df")};

// The order of the list decides, not the position in the text: "Jörg Müller" finds "ü" first. The
// comparison is case-sensitive, so capital umlauts are not matched. The result points into the
// static list, and null means nothing was found.
const QString* firstUmlaut(const QString& text) {
    for (const QString& u : kUmlauts)
        if (text.contains(u)) return &u;
    return nullptr;
}

QString onOff(bool on) { return texts::translate(on ? "ON" : "OFF"); }

// strnlen stops at the field's end, so a name that fills the whole field without a closing zero is
// read correctly.
template <std::size_t N> QString latin1(const std::uint8_t (&f)[N]) {
    return QString::fromLatin1(reinterpret_cast<const char*>(f), qsizetype(strnlen(reinterpret_cast<const char*>(f), N)));
}
template <std::size_t N> QString latin1(const char (&f)[N]) { return QString::fromLatin1(f, qsizetype(strnlen(f, N))); }
// Clears the field, then copies at most N - 1 bytes, so a closing zero always remains and nothing
// of a longer old text survives. A 20-character text in a 16-byte field keeps its first 15.
template <typename Byte, std::size_t N> void putLatin1(Byte (&f)[N], const QString& text) {
    const QByteArray b = text.toLatin1();
    std::memset(f, 0, N);
    std::memcpy(f, b.constData(), std::size_t(std::min<qsizetype>(b.size(), qsizetype(N - 1))));
}

// The SMS events a user gets when the users grid ticks SMS for one who had none.
constexpr std::uint32_t kAllSmsEvents = 0xFFFFu;

} // namespace

// One call removes one kind of character: "Jörg Müller" becomes "Jörg Mller" and still holds "ö".
// FerlanConfigValidation catches what is left before a write.
QString Teksto_tikrinimas(const QString& text, PageHost& host) {
    const QString* found = firstUmlaut(text);
    if (!found) return text;
    host.showMessage(texts::field("umlautFerlan_str"), texts::tool(281), MsgIcon::Warning);
    QString cleaned = text;
    cleaned.remove(*found);
    return cleaned;
}

// ---------------- sections ----------------

FerlanPageSections::FerlanPageSections(ConfigStructureMAIN_Sokira& main, ControlAccess& controls, DataSet* dataSet,
                                       WirelessSectionEnv env)
    : WirelessPageSections(controls, dataSet, std::move(env)), main_(main) {}

std::vector<std::span<const ControlMapRow>> FerlanPageSections::maps() const { return {kFerlanParameters}; }

void FerlanPageSections::applyLayout() { applyVisibility(kFerlanParameters, c_, bind().where); }

// Any purpose other than 1 refreshes only the wireless devices and leaves the other controls as
// they are, including edits not yet saved.
void FerlanPageSections::loadAll(int readPurpose) {
    if (readPurpose != 1) {
        RF_devicesRefreshFerlan(readPurpose);
        return;
    }
    SecFerlan_Settings();
    SecFerlan_Parameters();
    SecFerlan_ZonesWireless();
    SecFerlan_Wireless();
    applyLayout();
}

void FerlanPageSections::saveAll() {
    SecFerlan_SettingsSAVE();
    SecFerlan_ParametersSAVE();
    SecFerlan_ZonesWirelessSAVE();
    SecFerlan_WirelessSAVE();
    // Set after all sections have written their part, on every save, whether or not a value
    // changed.
    main_.SaveBits |= 1;
}

void FerlanPageSections::SecFerlan_Settings() {
    DataTable* t = table("Table43");
    if (!t) return;
    t->setRowCount(10);
    for (int i = 0; i < 10; ++i) {
        t->setValue(i, "NoT43", QString::number(i + 1));
        t->setValue(i, "NameT43", latin1(main_.UserNames[i]));
        const QString phone = latin1(main_.UserPhones[i]);
        // A stored "#" stands for no number and is shown as an empty cell; the saver turns an
        // empty cell back into "#".
        t->setValue(i, "MobileT43", phone.startsWith('#') ? QString() : ParseTelNumber(true, phone));
        t->setValue(i, "smsT43", main_.SmsEvents[i] != 0);
        // Bit i belongs to user i + 1, so a value of 5 ticks users 1 and 3.
        t->setValue(i, "ringT43", bool((main_.AlarmCallUsers >> i) & 1));
    }
}

void FerlanPageSections::SecFerlan_SettingsSAVE() {
    DataTable* t = table("Table43");
    if (!t) return;
    // The table may hold fewer than ten rows; users without a row keep their values in MAIN.
    for (int i = 0; i < 10 && i < t->rowCount(); ++i) {
        putLatin1(main_.UserNames[i], t->value(i, "NameT43").toString());
        const QString typed = t->value(i, "MobileT43").toString();
        putLatin1(main_.UserPhones[i], typed.trimmed().isEmpty() ? QStringLiteral("#") : ParseTelNumber(true, typed));
        // Unticked clears the user's SMS events; ticked keeps them, or gives all when there were none.
        if (!t->isYes(i, t->columnIndex("smsT43"))) main_.SmsEvents[i] = 0;
        else if (main_.SmsEvents[i] == 0) main_.SmsEvents[i] = kAllSmsEvents;
        const std::uint32_t bit = 1u << i;
        // Only this user's bit changes. With 5 stored, unticking user 3 (bit value 4) leaves 1, so
        // user 1 is still called.
        main_.AlarmCallUsers = t->isYes(i, t->columnIndex("ringT43")) ? main_.AlarmCallUsers | bit : main_.AlarmCallUsers & ~bit;
    }
}

// The test period is kept in two bytes, and days take precedence: 0 days and 24 hours is hourly, 3
// days is daily whatever the hours say, and both at 0 is disabled. The box of the mode not in use
// gets a default, 11 hours or 1 day.
void FerlanPageSections::SecFerlan_Parameters() {
    loadMap(kFerlanParameters);
    c_.setText(fn::kSiren, onOff(main_.OutputMode == 0));
    c_.setText(fn::kIndicator, onOff(main_.OutputMode == 1));
    const std::uint8_t days = main_.TestDays, hours = main_.TestHours;
    c_.setChecked(fn::kTestDisabled, days == 0 && hours == 0);
    c_.setChecked(fn::kTestHourly, days == 0 && hours != 0);
    c_.setChecked(fn::kTestDaily, days != 0);
    c_.setText(fn::kTestHours, QString::number(days == 0 && hours >= 1 && hours <= 100 ? hours : 11));
    c_.setText(fn::kTestDays, QString::number(days >= 1 ? days : 1));
}

// Index 0 is ON in both combos, and the siren is asked first, so it wins if both should be ON.
void FerlanPageSections::SecFerlan_ParametersSAVE() {
    saveMap(kFerlanParameters);
    // OFF in both combos keeps the stored mode.
    if (c_.index(fn::kSiren) == 0) main_.OutputMode = 0;
    else if (c_.index(fn::kIndicator) == 0) main_.OutputMode = 1;
    // A number outside its range is refilled from MAIN, which keeps its value.
    std::int64_t n = 0;
    if (c_.checked(fn::kTestDisabled)) {
        main_.TestDays = 0;
        main_.TestHours = 0;
    } else if (c_.checked(fn::kTestHourly)) {
        if (numberBox(fn::kTestHours, 1, 100, n)) {
            // Days must be cleared here, since any other value would make the next load show the
            // test as daily. The daily branch needs no such step, because hours are ignored once
            // days are set.
            main_.TestDays = 0;
            main_.TestHours = std::uint8_t(n);
        } else c_.setText(fn::kTestHours, QString::number(main_.TestHours));
    } else if (c_.checked(fn::kTestDaily)) {
        if (numberBox(fn::kTestDays, 1, 255, n)) main_.TestDays = std::uint8_t(n);
        else c_.setText(fn::kTestDays, QString::number(main_.TestDays));
    }
}

// The zone tables are filled from MAIN first, then the devices are refreshed through the window's
// hook with purpose 1, the full-load value.
void FerlanPageSections::SecFerlan_ZonesWireless() {
    RFzonesRefreshFerlan();
    RF_devicesRefreshFerlan(1);
}

void FerlanPageSections::SecFerlan_ZonesWirelessSAVE() { RFzonesSaveFerlan(); }

void FerlanPageSections::RFzonesRefreshFerlan() { loadSokiraWirelessTables(ds_, main_); }

// MAIN is updated from the tables before the hook runs, so the hook finds the new values there.
void FerlanPageSections::RFzonesSaveFerlan() {
    saveSokiraWirelessTables(ds_, main_);
    if (env_.saveWirelessTables) env_.saveWirelessTables();
}

void FerlanPageSections::RF_devicesRefreshFerlan(int readPurpose) {
    if (env_.loadWirelessTables) env_.loadWirelessTables(readPurpose);
}

// ---------------- page ----------------

FerlanPage::FerlanPage(ConfigStructureMAIN_Sokira& main, ControlAccess& controls, DataSet* dataSet, PageHost& host,
                       WirelessSectionEnv env)
    : c_(controls), ds_(dataSet), host_(host), env_(env), sections_(main, controls, dataSet, std::move(env)) {}

void FerlanPage::ferlan_pradiniai_nustatymai() {
    // ON must stay first: exclusiveCombo and SecFerlan_ParametersSAVE take index 0 as ON and index
    // 1 as OFF.
    const QStringList items = {onOff(true), onOff(false)};
    c_.setItems(fn::kSiren, items);
    c_.setItems(fn::kIndicator, items);
    if (!ds_) return;
    // Only an empty table is numbered, so calling this again does not disturb users already
    // loaded.
    if (DataTable* t = ds_->table(QStringLiteral("Table43")); t && t->rowCount() == 0) {
        t->setRowCount(10);
        for (int i = 0; i < 10; ++i) t->setValue(i, "NoT43", QString::number(i + 1));
    }
}

void FerlanPage::ferlan_page() {
    if (env_.showTab) {
        env_.showTab(fn::kSettingsTab, true);
        env_.showTab(fn::kParametersTab, true);
    }
    sections_.applyLayout();
}

// Unlike Teksto_tikrinimas, this changes no text: it stops at the first bad name, brings up its
// tab and leaves the correction to the user. Without the table there is nothing to check and the
// write may go on.
bool FerlanPage::FerlanConfigValidation() {
    const DataTable* t = ds_ ? ds_->table(QStringLiteral("Table43")) : nullptr;
    if (!t) return true;
    for (int i = 0; i < t->rowCount(); ++i) {
        if (!firstUmlaut(t->value(i, "NameT43").toString())) continue;
        if (env_.showTab) env_.showTab(fn::kSettingsTab, true);
        host_.showMessage(texts::field("umlautFerlan_str"), texts::tool(281), MsgIcon::Warning);
        return false;
    }
    return true;
}

// Only ON acts on the other combo. Setting that one to OFF makes its own handler do nothing, so
// the two cannot keep triggering each other, and both may be OFF together.
void FerlanPage::exclusiveCombo(const QString& changed, const QString& other) {
    if (c_.index(changed) == 0) c_.setIndex(other, 1);
}

void FerlanPage::sirenChanged() { exclusiveCombo(fn::kSiren, fn::kIndicator); }
void FerlanPage::indicatorChanged() { exclusiveCombo(fn::kIndicator, fn::kSiren); }

// Unticking a box does not tick another, so all three can be off. The number boxes are set last,
// from the state after the others were cleared: ticking daily disables the hours and enables the
// days.
void FerlanPage::testBoxChanged(const QString& box) {
    const QString boxes[] = {fn::kTestDisabled, fn::kTestHourly, fn::kTestDaily};
    if (c_.checked(box))
        for (const QString& b : boxes)
            if (b != box) c_.setChecked(b, false);
    c_.setEnabled(fn::kTestHours, c_.checked(fn::kTestHourly));
    c_.setEnabled(fn::kTestDays, c_.checked(fn::kTestDaily));
}

void FerlanPage::doorZoneChanged(int zone) { c_.setEnabled(fn::doorZoneDelay(zone), c_.checked(fn::doorZone(zone))); }

void FerlanPage::usersCellChanged(int row, const QString& column) {
    if (column != QStringLiteral("NameT43") || !ds_) return;
    DataTable* t = ds_->table(QStringLiteral("Table43"));
    // The row is checked against the table, so a call for a row that no longer exists is ignored.
    if (!t || row < 0 || row >= t->rowCount()) return;
    const QString typed = t->value(row, column).toString();
    const QString checked = Teksto_tikrinimas(typed, host_);
    // Written back only when something was removed, so an acceptable name causes no further change
    // of the cell.
    if (checked != typed) t->setValue(row, column, checked);
}
