/*
 * Moves settings between the Talvane MAIN structure and the controls and grids of the shared
 * alarm-panel pages, in both directions. loadAll and saveAll run the sections in a fixed order; a
 * section passes its plain fields through the rows of its control map and leaves the rest to hooks
 * that read and write main_ directly. After loading, the state of the controls is kept in shown_
 * and that of the user grid in shownUsers_, and savers compare with these to find edits. Input
 * that is rejected is replaced from MAIN or the snapshot, and the control's name goes into
 * refilled.
 */
#include "pages/alarm_panels/talvane_sections.h"

#include "core/error_log.h"
#include "core/helpers/device_text.h"
#include "pages/alarm_panels/morvik_section_maps.h"
#include "pages/alarm_panels/talvane_section_text.h"
#include "pages/common/page_helpers.h"
#include "texts/text_tables.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace n = morvik_names;
namespace t = talvane_names;

namespace {

// loadRows and saveRows take MAIN as raw bytes. The pointer aliases the structure itself, so what
// they write lands in MAIN without a copy back.
std::uint8_t* bytes(ConfigStructureMAIN_Talvane& m) { return reinterpret_cast<std::uint8_t*>(&m); }

// One hour in milliseconds, and also the mark of the "Grade 2" choice: a custom time-out of 3600
// seconds stores the same number and therefore shows as Grade 2 after the reload.
constexpr std::int32_t kGrade2Ms = 3'600'000;
// The longest custom time-out, 80 minutes. In milliseconds it is 4,800,000, which fits the signed
// 32-bit field.
constexpr int kLostTimeoutMaxSeconds = 4800;

// "00:00" to "23:00". The index of an entry equals its hour, which lets the periodic test store
// the index as it is.
QStringList hourChoices() {
    QStringList l;
    for (int h = 0; h < 24; ++h) l << QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'));
    return l;
}

// Eleven entries, "5" to "55". loadPeriodicTest compares the box with that count to decide whether
// to fill it, so the two must change together.
QStringList minuteChoices() {
    QStringList l;
    for (int m = 5; m <= 55; m += 5) l << QString::number(m);
    return l;
}

using talvane_text::deviceText;
using talvane_text::putText;

// "(4-digit)" without its brackets, with the digit replaced.
QString digitChoice(int length) {
    // The digit has to stay at the front of the text, because savePasswordLength reads the chosen
    // length back from the first character.
    QString d = texts::field("digit4_str");
    d.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    return d.replace(QLatin1Char('4'), QString::number(length));
}

} // namespace

TalvanePageSections::TalvanePageSections(ConfigStructureMAIN_Talvane& main, ControlAccess& controls, TalvaneGrids& grids,
                                         TalvaneSectionEnv env, std::function<DevicePageRecord&()> shownRecord)
    : main_(main), c_(controls), grids_(grids), env_(std::move(env)), shownRecord_(std::move(shownRecord)) {}

// Built anew on each call, so it follows the record's present layout and text base. A base of 0 is
// replaced by 1040, and without a nationalFormat callback the format counts as not national.
BindContext TalvanePageSections::bind() const {
    BindContext b;
    b.where.layout = rec().LayoutIndex;
    b.where.featureLevel = rec().FeatureLevel;
    b.unicodeBase = rec().UnicodeBase ? rec().UnicodeBase : 1040;
    b.nationalFormat = env_.nationalFormat && env_.nationalFormat();
    return b;
}

// Used by both load and save, so a row that this panel variant lacks is neither filled from MAIN
// nor written to it.
std::vector<ControlMapRow> TalvanePageSections::rows(TalvaneSection s) const {
    std::vector<ControlMapRow> out;
    for (const ControlMapRow& r : talvaneSectionMap(s))
        if (!lacks(r)) out.push_back(r);
    return out;
}

// Takes text, tick and index together, whatever kind of control it is. A difference in one of them
// is enough for changed() to report an edit.
void TalvanePageSections::remember(const QString& control) {
    shown_[control] = Shown{c_.text(control), c_.checked(control), c_.index(control)};
}

// Keeps stored values that a control cannot show exactly. A daily SMS limit of 120 is displayed as
// "100", but as the box still equals its snapshot, saving leaves 120 in MAIN.
bool TalvanePageSections::changed(const QString& control) const {
    const auto it = shown_.constFind(control);
    if (it == shown_.cend()) return true;  // never loaded: what it holds is the user's
    return !(*it == Shown{c_.text(control), c_.checked(control), c_.index(control)});
}

bool TalvanePageSections::anyChanged(std::initializer_list<QString> controls) const {
    return std::any_of(controls.begin(), controls.end(), [this](const QString& c) { return changed(c); });
}

void TalvanePageSections::load(TalvaneSection s) {
    const BindContext b = bind();
    const std::vector<ControlMapRow> shownRows = rows(s);
    applyVisibility(talvaneSectionMap(s), c_, b.where);
    // applyVisibility was given the whole map with just the layout and feature level. Rows the
    // variant lacks are hidden after it, as the other order could bring them back.
    for (const ControlMapRow& r : talvaneSectionMap(s))
        if (lacks(r)) c_.setVisible(r.control, false);
    loadRows(shownRows, bytes(main_), c_, b);
    // Shown-only rows belong to hooks, which remember their own controls.
    for (const ControlMapRow& r : shownRows)
        if (b.where.shows(r) && r.conv != Conv::ShownOnly) remember(r.control);
}

void TalvanePageSections::save(TalvaneSection s) {
    // Only the rows of the shown layout: a control with rows for other layouts may be a hook's.
    std::vector<ControlMapRow> edited;
    const LayoutContext where = bind().where;
    // Unedited rows are left out, so their bytes in MAIN stay exactly as they were read, even
    // where converting to the control and back would change them.
    for (const ControlMapRow& r : rows(s))
        if (r.conv != Conv::ShownOnly && where.shows(r) && changed(r.control)) edited.push_back(r);
    // saveRows returns the names of controls it refilled; they join those the hooks report, so the
    // caller finds them in one list.
    const QStringList back = saveRows(edited, bytes(main_), c_, bind());
    refilled << back;
    // A saved box shows what MAIN now holds: the next save compares with that.
    for (const ControlMapRow& r : edited) remember(r.control);
}

// ---- order tables ----

void TalvanePageSections::loadAll(int readPurpose) {
    // A null run means the section has no loader of its own here. The entry still counts, since
    // its name is passed to env_.tableSection, which gives the tables their turn at that place in
    // the order.
    struct Step {
        const char* name;
        void (TalvanePageSections::*run)();
    };
    // Zones, outputs, keypads, virtual zones and wireless tables come with the tables pages,
    // control rules with the automation pages: their rows are empty here.
    static const Step kLoaders[] = {
        {"SecTalvane_TemperatureSensors", &TalvanePageSections::SecTalvane_TemperatureSensors},
        {"SecTalvane_MainSettings", &TalvanePageSections::SecTalvane_MainSettings},
        {"SecTalvane_Management", &TalvanePageSections::SecTalvane_Management},
        {"SecTalvane_ZonesOnBoard", nullptr},
        {"SecTalvane_ZonesBelvun", nullptr},
        {"SecTalvane_ZonesWireless", &TalvanePageSections::SecTalvane_ZonesWireless},
        {"SecTalvane_ZonesKeyboards", nullptr},
        {"SecTalvane_ZonesVirtual", nullptr},
        {"SecTalvane_OutputsOnBoard", nullptr},
        {"SecTalvane_OutputsBelvun", nullptr},
        {"SecTalvane_OutputsWireless", &TalvanePageSections::SecTalvane_OutputsWireless},
        {"SecTalvane_MSSettings", &TalvanePageSections::SecTalvane_MSSettings},
        {"SecTalvane_Keyboards", &TalvanePageSections::SecTalvane_Keyboards},
        {"SecTalvane_Keyfobs", &TalvanePageSections::SecTalvane_Keyfobs},
        {"SecTalvane_System", &TalvanePageSections::SecTalvane_System},
        {"SecTalvane_Wireless", &TalvanePageSections::SecTalvane_Wireless},
        {"SecTalvane_Control", nullptr},
    };
    // A section's own loader runs before the tables' part of the same section, and both go through
    // runSection under the same name.
    auto run = [this](const Step& s) {
        if (s.run) runSection(s.name, [this, &s] { (this->*s.run)(); });
        // The zone, output and wireless tables' part of the section.
        if (env_.tableSection) runSection(s.name, [this, &s] { env_.tableSection(QString::fromLatin1(s.name)); });
    };
    if (readPurpose == 1) {
        for (const Step& s : kLoaders) run(s);
    } else if (readPurpose == 6) {
        // Entries are picked by position: index 2 is Management and index 0, below, is
        // TemperatureSensors. Adding or moving rows ahead of them changes what purposes 6 and 7
        // load.
        run(kLoaders[2]);
    } else if (readPurpose == 7) {
        run(kLoaders[0]);
    }
    // Other purposes refresh the wireless list, which comes with the wireless tables.
}

void TalvanePageSections::saveAll() {
    // Emptied here and filled by the savers, so after the call the list describes this save alone.
    refilled.clear();
    // Has to come before the savers, because saveUsers reads the rows of the grid.
    grids_.commitEdits();
    static const std::pair<const char*, void (TalvanePageSections::*)()> kSavers[] = {
        {"SecTalvane_MainSettingsSAVE", &TalvanePageSections::SecTalvane_MainSettingsSAVE},
        {"SecTalvane_ManagementSAVE", &TalvanePageSections::SecTalvane_ManagementSAVE},
        {"SecTalvane_ZonesOnBoardSAVE", nullptr},
        {"SecTalvane_ZonesBelvunSAVE", nullptr},
        {"SecTalvane_ZonesWirelessSAVE", &TalvanePageSections::SecTalvane_ZonesWirelessSAVE},
        {"SecTalvane_ZonesKeyboardsSAVE", nullptr},
        {"SecTalvane_ZonesVirtualSAVE", nullptr},
        {"SecTalvane_OutputsOnBoardSAVE", nullptr},
        {"SecTalvane_OutputsBelvunSAVE", nullptr},
        {"SecTalvane_OutputsWirelessSAVE", &TalvanePageSections::SecTalvane_OutputsWirelessSAVE},
        {"SecTalvane_MSSettingsSAVE", &TalvanePageSections::SecTalvane_MSSettingsSAVE},
        {"SecTalvane_ControlSAVE", nullptr},
        {"SecTalvane_WirelessSAVE", &TalvanePageSections::SecTalvane_WirelessSAVE},
        {"SecTalvane_KeyboardsSAVE", &TalvanePageSections::SecTalvane_KeyboardsSAVE},
        {"SecTalvane_KeyfobsSAVE", &TalvanePageSections::SecTalvane_KeyfobsSAVE},
        {"SecTalvane_SystemSAVE", &TalvanePageSections::SecTalvane_SystemSAVE},
        {"SecTalvane_TemperatureSensorsSAVE", &TalvanePageSections::SecTalvane_TemperatureSensorsSAVE},
    };
    for (const auto& [name, fn] : kSavers) {
        if (fn) runSection(name, [this, fn = fn] { (this->*fn)(); });
        if (env_.tableSection) runSection(name, [this, name = name] { env_.tableSection(QString::fromLatin1(name)); });
    }
}

// ---- temperature sensors ----

void TalvanePageSections::SecTalvane_TemperatureSensors() {
    // Set before load(), which hands the base to the text conversion through bind(). Data from a
    // file keeps the base that came with it.
    if (!(env_.fileLoading && env_.fileLoading())) rec().UnicodeBase = 1040;
    load(TalvaneSection::TemperatureSensors);
    // From layout 2 the sensors have their own window (it comes with the sensor pages).
}

void TalvanePageSections::SecTalvane_TemperatureSensorsSAVE() { save(TalvaneSection::TemperatureSensors); }

// ---- main settings ----

void TalvanePageSections::fillPartitionChoices() {
    // Before layout 3 there are two names of 16 bytes, from layout 3 four of 17. The size bounds
    // the search for the terminating NUL, so a name that fills its field is not read past its end.
    const int count = layout() >= 3 ? 4 : 2;
    const std::size_t size = layout() >= 3 ? 17 : 16;
    QStringList names;
    for (int i = 0; i < count; ++i) {
        QString name = deviceText(main_.PartitionNames[i], size, bind().unicodeBase);
        // A blank name would leave a choice without a caption, so the second partition, for
        // example, becomes "PART2".
        if (name.trimmed().isEmpty()) name = QStringLiteral("PART%1").arg(i + 1);
        names << name;
    }
    grids_.setPartitionChoices(names);
}

// The order counts: the text base is set before device texts are decoded, the dual-SIM lists are
// filled before load() and loadDualSim(), and the partition names reach the grids before the user
// rows do.
void TalvanePageSections::SecTalvane_MainSettings() {
    DevicePageRecord& r = rec();
    const bool fromFile = env_.fileLoading && env_.fileLoading();
    if (!fromFile) r.UnicodeBase = 1040;
    fillDualSimChoices();
    load(TalvaneSection::MainSettings);
    loadDualSim();
    fillPartitionChoices();
    loadPasswordLength();
    loadUsers();
    loadPeriodicTest();
    loadSmsLanguage();
    loadNotifications();
    // The "Advanced" fault options only on the USB link, and from a finer level or layout 9.
    const bool usb = env_.usbPageShown && env_.usbPageShown();
    c_.setVisible(t::faultsAdvanced, usb && (r.FeatureLevel != 0 || r.LayoutIndex >= 9));
    c_.setText(t::askSmsPassword, texts::tool(r.LayoutIndex >= 9 ? 132 : 131));
    // With data read from a panel, the password stored in MAIN becomes the record's active one.
    // Loading a file leaves the active password as it is.
    if (!fromFile) {
        // strnlen, because a password that fills the whole field has no NUL after it.
        const QByteArray pass = QByteArray(reinterpret_cast<const char*>(main_.ConfigPassword),
                                           qsizetype(strnlen(reinterpret_cast<const char*>(main_.ConfigPassword), sizeof(main_.ConfigPassword))));
        setFieldText(r.ActivePassword, pass.toStdString());
        if (usb && env_.setFirstPassHID) env_.setFirstPassHID(QString::fromLatin1(pass));
    }
}

void TalvanePageSections::SecTalvane_MainSettingsSAVE() {
    // This and the SIM test must be taken before save(), which takes a new snapshot of the rows it
    // writes; after that, changed() would answer false for them.
    const bool passwordsChanged = anyChanged({n::smsPassword});
    const bool simChanged = changed(t::simCurrent);
    save(TalvaneSection::MainSettings);
    saveDualSim(simChanged);
    // Copied on each save, edited or not, so the record holds what the password box contains now.
    setFieldText(rec().TypedPassword, c_.text(n::configPassword).toStdString());
    savePasswordLength();
    // Compared before saveUsers(), which replaces shownUsers_ with the new rows. Either list may
    // be empty, so both are tested before their first entry is used.
    const bool firstPhoneChanged = layout() >= 3 && !grids_.users().empty() && !shownUsers_.empty() &&
                                   grids_.users()[0].phone != shownUsers_[0].phone;
    saveUsers();
    // Must follow saveUsers(), because it looks at the first user's number as already stored in
    // MAIN.
    saveSecondPasswordState(passwordsChanged || firstPhoneChanged);
    savePeriodicTest();
    saveNotifications();
    // An index of -1 means nothing is selected, and the stored language is then kept.
    if (changed(n::smsLanguage) && c_.index(n::smsLanguage) >= 0) main_.SmsLanguage = std::uint8_t(c_.index(n::smsLanguage));
    remember(n::smsLanguage);
}

void TalvanePageSections::loadPasswordLength() {
    const bool choice = layout() >= 8;
    c_.setVisible(t::passwordLength, choice);
    // Layouts below 8 have no length field and use 4; a stored 0 also means 4. Another length gets
    // a third entry so that it can be shown: a stored 5 gives the choices 4, 6, 5 with index 2
    // selected.
    int length = choice ? main_.CodeLengthChoice : 4;
    if (length == 0) length = 4;
    QStringList items = {digitChoice(4), digitChoice(6)};
    if (length != 4 && length != 6) items << digitChoice(length);
    c_.setItems(t::passwordLength, items);
    c_.setIndex(t::passwordLength, length == 4 ? 0 : length == 6 ? 1 : 2);
    remember(t::passwordLength);
    if (env_.setMaxLength)
        for (const QString& box : {n::smsPassword, QStringLiteral("gridAlarmCodes")}) env_.setMaxLength(box, length);
}

void TalvanePageSections::savePasswordLength() {
    if (layout() < 8 || !changed(t::passwordLength)) return;
    const QString chosen = c_.text(t::passwordLength);
    // A text such as "6-digit" gives 6. An empty text and one that starts with something other
    // than a digit both give -1, which falls into the branch that goes back to 4.
    const int digit = chosen.isEmpty() ? -1 : chosen.at(0).digitValue();
    if (digit <= 0) {
        main_.CodeLengthChoice = 4;
        if (env_.setMaxLength)
            for (const QString& box : {n::smsPassword, n::configPassword, QStringLiteral("gridAlarmCodes")})
                env_.setMaxLength(box, 4);
        return;
    }
    main_.CodeLengthChoice = std::uint8_t(digit);
    if (env_.setMaxLength)
        for (const QString& box : {n::smsPassword, n::configPassword, QStringLiteral("gridAlarmCodes")})
            env_.setMaxLength(box, digit);
    remember(t::passwordLength);
}

void TalvanePageSections::loadUsers() {
    shownUsers_.clear();
    // There are no users before layout 3. The grid is emptied so that rows of a previously shown
    // panel do not stay in it.
    if (layout() < 3) {
        grids_.setUsers({});
        return;
    }
    const int base = bind().unicodeBase;
    for (int u = 0; u < 10; ++u) {
        const TalvaneUser& src = main_.Users[u];
        TalvaneUserRow row;
        row.name = deviceText(src.Name, sizeof(src.Name), base);
        std::size_t len = 0;
        while (len < sizeof(src.PhoneNumber) && src.PhoneNumber[len]) ++len;
        const QString phone = QString::fromLatin1(reinterpret_cast<const char*>(src.PhoneNumber), qsizetype(len));
        // A leading '#' marks a user without a number, so the cell stays empty. saveUsers writes
        // the "#" back when the cell is blank.
        row.phone = phone.startsWith(QLatin1Char('#')) ? QString() : phone;
        // The low four bits of Flags are partitions 1 to 4: 0x05 ticks the first and the third. In
        // the call, arm and disarm masks below, a user's bit is the user's index.
        for (int b = 0; b < 4; ++b) row.partitions[std::size_t(b)] = (src.Flags >> b) & 1u;
        if (layout() >= 9) row.callOnAlarm = (main_.AlarmCallMask >> u) & 1u;
        if (layout() >= 13) {
            row.allowArm = (main_.AllowArmMask >> u) & 1u;
            row.allowDisarm = (main_.AllowDisarmMask >> u) & 1u;
        }
        shownUsers_.push_back(row);
    }
    grids_.setUsers(shownUsers_);
}

void TalvanePageSections::saveUsers() {
    if (layout() < 3) return;
    // A copy, because ticks may be added to the rows below; they go back to the grid just when
    // that happened.
    std::vector<TalvaneUserRow> rows = grids_.users();
    const int base = bind().unicodeBase;
    const bool nationalFormat = bind().nationalFormat;
    bool reticked = false;
    for (int u = 0; u < 10 && u < int(rows.size()); ++u) {
        TalvaneUserRow& row = rows[std::size_t(u)];
        // Null when this row was not loaded before. There is then nothing to compare with, and all
        // of the row is written.
        const TalvaneUserRow* before = u < int(shownUsers_.size()) ? &shownUsers_[std::size_t(u)] : nullptr;
        if (before && *before == row) continue;
        TalvaneUser& dst = main_.Users[u];
        // Name and phone are compared separately, so editing a tick or a number does not send an
        // untouched name through the text conversion again.
        if (!before || before->name != row.name) putText(dst.Name, sizeof(dst.Name), SaveZoneNameUnicode(row.name, base));
        if (!before || before->phone != row.phone) {
            const QString number = row.phone.trimmed().isEmpty() ? QStringLiteral("#") : ParseTelNumber(nationalFormat, row.phone);
            putText(dst.PhoneNumber, sizeof(dst.PhoneNumber), number.toStdString());
        }
        // A user belongs to a partition at least: with none ticked, the first one.
        if (std::none_of(row.partitions.begin(), row.partitions.end(), [](bool b) { return b; })) {
            row.partitions[0] = true;
            reticked = true;
        }
        // The upper four bits are kept as stored and the partition bits rebuilt: 0xA3 with just
        // the third partition ticked becomes 0xA4.
        std::uint8_t flags = dst.Flags & 0xF0;
        for (int b = 0; b < 4; ++b)
            if (row.partitions[std::size_t(b)]) flags |= std::uint8_t(1u << b);
        dst.Flags = flags;
        // By value: the masks are members of a packed structure, so no reference may bind to them.
        auto withBit = [u](std::uint32_t mask, bool on) { return on ? mask | (1u << u) : mask & ~(1u << u); };
        if (layout() >= 9) main_.AlarmCallMask = withBit(main_.AlarmCallMask, row.callOnAlarm);
        if (layout() >= 13) {
            main_.AllowArmMask = withBit(main_.AllowArmMask, row.allowArm);
            main_.AllowDisarmMask = withBit(main_.AllowDisarmMask, row.allowDisarm);
        }
    }
    if (reticked) grids_.setUsers(rows);
    // The next save compares with these rows, including a first partition ticked above.
    shownUsers_ = rows;
}

void TalvanePageSections::saveSecondPasswordState(bool inputsChanged) {
    // The state is derived from the password and the first user's number: 1 for the password
    // "0000", 2 for another password without a number, 3 for another password with one. If neither
    // input changed, the stored state is left alone.
    if (layout() < 3 || krastel() || !inputsChanged) return;
    if (c_.text(n::smsPassword) != QLatin1String("0000")) {
        const std::uint8_t* phone = main_.Users[0].PhoneNumber;
        main_.SecondPasswordState = phone[0] && phone[0] != '#' ? 3 : 2;
        return;
    }
    // The all-zero password: the first user's number goes with it.
    putText(main_.Users[0].PhoneNumber, sizeof(main_.Users[0].PhoneNumber), "#");
    // The number is cleared in the snapshot and the grid as well, so the page agrees with MAIN and
    // the next save sees no edit. A first number entered while the password is "0000" is therefore
    // dropped again.
    if (!shownUsers_.empty()) {
        shownUsers_[0].phone.clear();
        grids_.setUsers(shownUsers_);
    }
    main_.SecondPasswordState = 1;
}

// Rounds to an entry of minuteChoices. 23 gives (23 - 7) / 5 + 2 = 5, times 5 is "25"; 57 would
// come to 60 and is held at "55". 0 gives "5", and values outside 0 to 59 give "15".
QString TalvanePageSections::testMinutesChoice(int minutes) {
    if (minutes < 0 || minutes > 59) return QStringLiteral("15");
    if (minutes <= 6) return QStringLiteral("5");
    // 7..11 "10", 12..16 "15", .., 52..59 "55".
    return QString::number(std::min(55, ((minutes - 7) / 5 + 2) * 5));
}

void TalvanePageSections::loadPeriodicTest() {
    const int days = main_.PeriodicTestDays, hours = main_.PeriodicTestHours;
    const bool minutesByte = layout() >= 15;
    // Below layout 15 the byte is not read as minutes; taking it as 0 keeps it from selecting the
    // minutes mode.
    const int minutes = minutesByte ? main_.PeriodicTestOption : 0;
    c_.setVisible(n::testMinutes, minutesByte);
    c_.setVisible(n::testMinutesChoice, minutesByte);
    // Three bytes encode four modes, tested so that just one is ticked. Days other than 0 mean
    // daily, with hours as the time of day; hours alone are an interval; minutes count when both
    // are 0; all 0 is disabled. Days 0 with hours 6 is thus an interval of 6 hours.
    const bool everyMinutes = days == 0 && hours == 0 && minutes != 0;
    c_.setChecked(n::testDisabled, days == 0 && hours == 0 && !everyMinutes);
    c_.setChecked(n::testMinutes, everyMinutes);
    c_.setChecked(n::testHourly, days == 0 && hours != 0);
    c_.setChecked(n::testDaily, days != 0);
    // The same byte fills both the interval box and the hour list. A value unusable as an interval
    // shows 11, so a daily test at midnight has 11 in the interval box and "00:00" in the list.
    c_.setText(n::testHours, QString::number(hours >= 1 && hours <= 23 ? hours : 11));
    c_.setText(n::testDays, QString::number(days >= 1 && days <= 125 ? days : 1));
    if (c_.items(n::testHour).size() != 24) c_.setItems(n::testHour, hourChoices());
    c_.setIndex(n::testHour, hours < 24 ? hours : 11);
    if (c_.items(n::testMinutesChoice).size() != 11) c_.setItems(n::testMinutesChoice, minuteChoices());
    c_.setText(n::testMinutesChoice, testMinutesChoice(minutes));
    for (const QString& x : {n::testDisabled, n::testMinutes, n::testHourly, n::testDaily, n::testHours, n::testDays,
                             n::testHour, n::testMinutesChoice})
        remember(x);
}

void TalvanePageSections::savePeriodicTest() {
    // One edit among the eight controls rewrites the whole group, since the bytes have a meaning
    // only together.
    if (!anyChanged({n::testDisabled, n::testMinutes, n::testHourly, n::testDaily, n::testHours, n::testDays,
                     n::testHour, n::testMinutesChoice}))
        return;
    const bool minutesByte = layout() >= 15;
    if (c_.checked(n::testDisabled)) {
        main_.PeriodicTestDays = 0;
        main_.PeriodicTestHours = 0;
        if (minutesByte) main_.PeriodicTestOption = 0;
    } else if (minutesByte && c_.checked(n::testMinutes)) {
        main_.PeriodicTestDays = 0;
        main_.PeriodicTestHours = 0;
        // Text that is not a number is stored as 15 minutes instead of being rejected.
        main_.PeriodicTestOption = std::uint8_t(parseDecimal(c_.text(n::testMinutesChoice)).value_or(15));
    } else if (c_.checked(n::testHourly)) {
        const auto h = parseDecimal(c_.text(n::testHours));
        // Checked before anything is written, so reloading from the untouched MAIN restores the
        // whole group, including the mode that was selected before the edit.
        if (!h || *h < 1 || *h > 23) {
            loadPeriodicTest();
            refilled << n::testHours;
            return;
        }
        main_.PeriodicTestDays = 0;
        main_.PeriodicTestHours = std::uint8_t(*h);
        if (minutesByte) main_.PeriodicTestOption = 0;
    } else if (c_.checked(n::testDaily)) {
        const auto d = parseDecimal(c_.text(n::testDays));
        if (!d || *d < 1 || *d > 125) {
            loadPeriodicTest();
            refilled << n::testDays;
            return;
        }
        main_.PeriodicTestDays = std::uint8_t(*d);
        // With no hour selected the index is -1, and max turns it into 0, midnight.
        main_.PeriodicTestHours = std::uint8_t(std::max(0, c_.index(n::testHour)));
        if (minutesByte) main_.PeriodicTestOption = 0;
    }
    // Shows the stored result in all eight controls and takes new snapshots of them.
    loadPeriodicTest();
}

void TalvanePageSections::loadSmsLanguage() {
    DevicePageRecord& r = rec();
    if (!(env_.fileLoading && env_.fileLoading())) setFieldText(r.SmsLanguageList, ":lt,ru,en,ee,lv,cz,sk");
    const std::string_view stored = fieldText(r.SmsLanguageList);
    const QString list = QString::fromLatin1(stored.data(), qsizetype(stored.size()));
    // Takes what follows the colon. Without one, indexOf gives -1 and mid starts at 0, so the
    // whole string is the list. SmsLanguage is an index into it, which makes the order of the
    // entries significant.
    const QStringList items = list.mid(list.indexOf(QLatin1Char(':')) + 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (c_.items(n::smsLanguage) != items) c_.setItems(n::smsLanguage, items);
    // A stored index beyond the list shows the first language, yet MAIN keeps its value until
    // another entry is chosen.
    c_.setIndex(n::smsLanguage, main_.SmsLanguage < items.size() ? main_.SmsLanguage : 0);
    remember(n::smsLanguage);
}

// ---- management ----

void TalvanePageSections::SecTalvane_Management() {
    // Filled before load(), so the entries exist when a row selects one. "N/A" comes first, which
    // makes index 1 "C1" and index 76 "C76".
    if (c_.items(n::gsmLossOutput).isEmpty()) {
        QStringList outputs = {QStringLiteral("N/A")};
        for (int i = 1; i <= 76; ++i) outputs << QStringLiteral("C%1").arg(i);
        c_.setItems(n::gsmLossOutput, outputs);
    }
    // A key re-read (purpose 6) shows the keys only.
    loadKeys();
    // The other boxes and their snapshots stay untouched, including edits not yet saved.
    if (rec().ReadPurpose == 6) return;
    load(TalvaneSection::Management);
}

void TalvanePageSections::SecTalvane_ManagementSAVE() {
    saveKeys();
    save(TalvaneSection::Management);
}

// ---- wireless zones: the column choice only ----

void TalvanePageSections::SecTalvane_ZonesWireless() {
    // Partition columns 1..4 from layout 3 and the "Shared" column from layout 6 come with the
    // wireless zone table.
}

// ---- monitoring station ----

std::vector<TalvanePageSections::ChannelChoice> TalvanePageSections::channelChoices(int layout, bool krastel, bool first) {
    // Pairs a caption with a code that does not depend on the layout; channelCode and channelByte
    // translate between that code and the stored byte.
    std::vector<ChannelChoice> l;
    if (krastel) {
        l = {{texts::field("rs485_str"), 2}, {QStringLiteral("PSTN"), 4}};
    } else {
        const QString ip = texts::tool(219);
        l = {{ip + QStringLiteral(" 1 (GPRS)"), 0}, {texts::field("voiceCalls_str"), 1}, {texts::field("csd_str"), 3},
             {QStringLiteral("PSTN"), 4}, {QStringLiteral("SMS"), 5},
             {ip + QStringLiteral(" 1 (Crovan)"), 6}};
        if (layout >= 11) {
            l.push_back({ip + QStringLiteral(" 2 (GPRS)"), 7});
            l.push_back({ip + QStringLiteral(" 3 (GPRS)"), 8});
        }
        if (layout >= 15) {
            l.push_back({ip + QStringLiteral(" 2 (Crovan)"), 9});
            l.push_back({ip + QStringLiteral(" 3 (Crovan)"), 10});
        }
    }
    // The first channel cannot be switched off, so its list has no "N/A".
    if (!first) l.push_back({QStringLiteral("N/A"), -1});
    return l;
}

namespace {
// Which byte means "N/A" depends on the layout, so it is tested before a byte is read as a
// channel: 9 is "N/A" at layout 13 but code 10 at layout 15.
int naByte(int layout) { return layout < 9 ? 6 : layout <= 10 ? 7 : layout <= 14 ? 9 : 11; }
} // namespace

// From layout 13, stored bytes from 2 up are one below the code: a stored 4 is code 5, SMS. The
// result is -1 for "N/A" and for codes 9 and 10 before layout 15, where the list has no such
// entries.
int TalvanePageSections::channelCode(int layout, bool krastel, int stored) {
    if (stored == naByte(layout)) return -1;
    int code = stored;
    if (layout >= 13) {
        // RS485 and voice calls share the stored 1: a Krastel panel has no voice calls.
        if (stored == 1) return krastel ? 2 : 1;
        if (stored >= 2) code = stored + 1;
    }
    if (layout < 15 && (code == 9 || code == 10)) return -1;
    return code;
}

// The reverse of channelCode. From layout 13 codes 1 and 2 both become byte 1, and on reading the
// Krastel flag tells them apart.
int TalvanePageSections::channelByte(int layout, int code) {
    if (code < 0) return naByte(layout);
    if (layout >= 13 && code >= 2) return code - 1;
    return code;
}

void TalvanePageSections::loadChannels() {
    const int count = layout() == 0 ? 5 : 6;
    for (int i = 0; i < 6; ++i) {
        const QString box = t::channel(i);
        c_.setVisible(box, i < count);
        if (i >= count) continue;
        const std::vector<ChannelChoice> choices = channelChoices(layout(), krastel(), i == 0);
        QStringList items;
        for (const ChannelChoice& ch : choices) items << ch.text;
        if (c_.items(box) != items) c_.setItems(box, items);
        const int code = channelCode(layout(), krastel(), main_.ChannelOrder[i]);
        const auto it = std::find_if(choices.begin(), choices.end(), [code](const ChannelChoice& ch) { return ch.code == code; });
        if (it == choices.end())
            ErrorToFile(QStringLiteral("%1: no entry for the stored channel %2; the first is selected").arg(box).arg(main_.ChannelOrder[i]));
        // When the stored channel has no entry, the first is displayed and remembered. MAIN keeps
        // its byte until the user picks a different entry.
        c_.setIndex(box, it == choices.end() ? 0 : int(it - choices.begin()));
        remember(box);
    }
}

void TalvanePageSections::saveChannels() {
    const int count = layout() == 0 ? 5 : 6;
    for (int i = 0; i < count; ++i) {
        const QString box = t::channel(i);
        if (!changed(box)) continue;
        // Must be the list loadChannels showed, built from the same arguments, because the box's
        // index is looked up in it.
        const std::vector<ChannelChoice> choices = channelChoices(layout(), krastel(), i == 0);
        const int index = c_.index(box);
        if (index < 0 || index >= int(choices.size())) continue;
        main_.ChannelOrder[i] = std::uint8_t(channelByte(layout(), choices[std::size_t(index)].code));
        remember(box);
    }
}

void TalvanePageSections::loadSettingsCode() {
    if (layout() < 13) return;
    // Padded to four upper-case hex digits: 0x1A shows as "001A".
    c_.setText(t::settingsCode, QStringLiteral("%1").arg(main_.SettingsCode, 4, 16, QLatin1Char('0')).toUpper());
    remember(t::settingsCode);
}

void TalvanePageSections::saveSettingsCode() {
    if (layout() < 13 || !changed(t::settingsCode)) return;
    // toUInt with base 16 also accepts a prefix such as "0x1F", so the characters are checked
    // separately. The limit of four digits keeps the value within 16 bits.
    static const QRegularExpression notHex(QStringLiteral("[^A-Fa-f0-9]"));
    const QString text = c_.text(t::settingsCode).trimmed();
    bool ok = false;
    const uint v = text.toUInt(&ok, 16);
    if (text.isEmpty() || text.size() > 4 || text.contains(notHex) || !ok) {
        loadSettingsCode();
        refilled << t::settingsCode;
        return;
    }
    main_.SettingsCode = std::uint16_t(v);
    loadSettingsCode();
}

void TalvanePageSections::SecTalvane_MSSettings() {
    // The protocol lists are filled before load(), so that their entries exist when the rows
    // select them. The third protocol is offered from layout 15.
    for (int i = 0; i < 3; ++i) {
        QStringList protocols = {texts::tool(215), texts::tool(216)};
        if (layout() >= 15) protocols << texts::tool(217);
        if (c_.items(n::ipProtocol(i)) != protocols) c_.setItems(n::ipProtocol(i), protocols);
    }
    load(TalvaneSection::MSSettings);
    loadChannels();
    loadSettingsCode();
    loadDataMessages();
    if (!(env_.fileLoading && env_.fileLoading())) rec().MsState = main_.MsMode;
}

void TalvanePageSections::SecTalvane_MSSettingsSAVE() {
    // Unit ids are hex digits only; anything else refills the box and keeps MAIN.
    static const QRegularExpression notHex(QStringLiteral("[^A-Fa-f0-9]"));
    for (const QString& box : {QStringLiteral("tbAlarmIpAccount"), QStringLiteral("tbAlarmIpAccount2"), QStringLiteral("tbAlarmIpAccount3")}) {
        if (changed(box) && c_.text(box).contains(notHex)) {
            // With the loaded text back in the box, changed() is false again and save() passes
            // over the row. The check therefore has to run before save().
            c_.setText(box, shown_.value(box).text);
            refilled << box;
        }
    }
    save(TalvaneSection::MSSettings);
    saveChannels();
    saveSettingsCode();
    saveDataMessages();
}

// ---- system ----

QString TalvanePageSections::dailyLimitChoice(std::int64_t v) {
    // Rounds down to an offered limit, with 25 as the lowest: 250 shows as "200". Anything above
    // 300 shows as "50", not as the highest choice.
    if (v < 50) return QStringLiteral("25");
    if (v < 100) return QStringLiteral("50");
    if (v < 200) return QStringLiteral("100");
    if (v < 300) return QStringLiteral("200");
    if (v == 300) return QStringLiteral("300");
    return QStringLiteral("50");
}

// Works like the daily limit: 2500 shows as "1000", values below 500 as "400", and anything above
// 5000 as "500".
QString TalvanePageSections::monthlyLimitChoice(std::int64_t v) {
    if (v < 500) return QStringLiteral("400");
    if (v < 1000) return QStringLiteral("500");
    if (v < 3000) return QStringLiteral("1000");
    if (v < 5000) return QStringLiteral("3000");
    if (v == 5000) return QStringLiteral("5000");
    return QStringLiteral("500");
}

void TalvanePageSections::loadSmsLimits() {
    if (layout() < 14 || krastel()) return;
    static const QStringList kDaily = {"25", "50", "100", "200", "300"};
    static const QStringList kMonthly = {"400", "500", "1000", "3000", "5000"};
    if (c_.items(t::smsDailyLimit) != kDaily) c_.setItems(t::smsDailyLimit, kDaily);
    if (c_.items(t::smsMonthlyLimit) != kMonthly) c_.setItems(t::smsMonthlyLimit, kMonthly);
    c_.setText(t::smsDailyLimit, dailyLimitChoice(main_.SmsLimits[0]));
    c_.setText(t::smsMonthlyLimit, monthlyLimitChoice(main_.SmsLimits[1]));
    remember(t::smsDailyLimit);
    remember(t::smsMonthlyLimit);
}

void TalvanePageSections::saveSmsLimits() {
    if (layout() < 14 || krastel()) return;
    // Without an edit the exact stored limit survives, even if the box shows a rounded one. Text
    // that is not a number also leaves MAIN as it was.
    if (changed(t::smsDailyLimit))
        if (const auto v = parseDecimal(c_.text(t::smsDailyLimit))) main_.SmsLimits[0] = std::int32_t(*v);
    if (changed(t::smsMonthlyLimit))
        if (const auto v = parseDecimal(c_.text(t::smsMonthlyLimit))) main_.SmsLimits[1] = std::int32_t(*v);
    remember(t::smsDailyLimit);
    remember(t::smsMonthlyLimit);
}

void TalvanePageSections::SecTalvane_System() {
    load(TalvaneSection::System);
    loadSmsLimits();
    loadCloud();
    loadSia();
}

void TalvanePageSections::SecTalvane_SystemSAVE() {
    save(TalvaneSection::System);
    saveSmsLimits();
    saveCloud();
    saveSia();
}

// ---- wireless options: the lost time-out ----

void TalvanePageSections::loadLostTimeout() {
    if (layout() < 10) return;
    const std::int32_t ms = main_.WirelessLostTimeout;
    if (c_.items(t::lostTimeout).size() != 2) c_.setItems(t::lostTimeout, {QStringLiteral("Grade 2"), QStringLiteral("Custom:")});
    c_.setIndex(t::lostTimeout, ms == kGrade2Ms ? 0 : 1);
    // Whole seconds; a remainder is dropped, so 1500 ms shows as 1.
    const std::int64_t seconds = ms / 1000;
    c_.setText(t::lostTimeoutSeconds, QString::number(seconds));
    c_.setEnabled(t::lostTimeoutSeconds, ms != kGrade2Ms);
    // "System treats wireless devices as lost after 1 min. 20 sec. of inactivity"
    QString span;
    // 80 seconds give both parts, 120 seconds the minutes alone. For less than one second the span
    // stays empty.
    if (seconds / 60) span += QStringLiteral("%1 %2 ").arg(seconds / 60).arg(texts::rfTool(59));
    if (seconds % 60) span += QStringLiteral("%1 %2 ").arg(seconds % 60).arg(texts::rfTool(60));
    QString note = texts::tool(169);
    // The span ends in a space, which separates it from the next word; simplified() removes any
    // doubled spaces.
    note.replace(QStringLiteral(" -- "), QStringLiteral(" ") + span);
    c_.setText(t::lostTimeoutNote, note.simplified());
    remember(t::lostTimeout);
    remember(t::lostTimeoutSeconds);
}

void TalvanePageSections::saveLostTimeout() {
    if (layout() < 10 || !anyChanged({t::lostTimeout, t::lostTimeoutSeconds})) return;
    // Grade 2 ignores the seconds box, whatever it holds.
    if (c_.index(t::lostTimeout) == 0) {
        main_.WirelessLostTimeout = kGrade2Ms;
    } else {
        const auto s = parseDecimal(c_.text(t::lostTimeoutSeconds));
        // A negative or unreadable number is rejected before the write; the reload brings back the
        // stored time-out and the choice that goes with it.
        if (!s || *s < 0) {
            loadLostTimeout();
            refilled << t::lostTimeoutSeconds;
            return;
        }
        // Limited in 64 bits before the multiplication, so a huge entry cannot overflow the field:
        // 10000 becomes 4800 seconds and is stored as 4,800,000.
        main_.WirelessLostTimeout = std::int32_t(std::min<std::int64_t>(*s, kLostTimeoutMaxSeconds) * 1000);
    }
    // Shows the limited value, rebuilds the note and takes new snapshots of both controls.
    loadLostTimeout();
}

void TalvanePageSections::SecTalvane_Wireless() {
    load(TalvaneSection::Wireless);
    loadLostTimeout();
    // The wireless device tables come with the wireless tables pages.
}

void TalvanePageSections::SecTalvane_WirelessSAVE() { saveLostTimeout(); }
