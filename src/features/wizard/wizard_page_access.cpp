/*
 * Moves the wizard's values between plain arguments and a wireless-panel page: single values go to
 * named controls, users, zones, outputs and keypad codes to rows of the page's tables. Work that
 * only the window can do runs through the callbacks in env_, and the setters merely prepare the
 * page until writeSettings starts its write. The zone and output methods share deviceRow to find
 * their table row, then use the number in that row's label to update the stored record and the
 * wireless window.
 */
#include "features/wizard/wizard_page_access.h"

#include "core/dataset/data_table.h"
#include "pages/common/page_helpers.h"
#include "pages/wireless_panels/wireless_sections.h"
#include "texts/text_tables.h"

namespace wizard {

namespace wn = wl_names;

namespace {

const QString kUserPhone = QStringLiteral("UserPhoneT37");
const QString kAlarmMessageBox = wn::zoneName(1);  // the panel's own zone: its alarm SMS text
const QString kApnBox = QStringLiteral("tbWlApn");
const QString kApnUserBox = QStringLiteral("tbWlApnUser");
const QString kApnPasswordBox = QStringLiteral("tbWlApnPassword");

// "Z12" -> 12, "C3" -> 3 (the number after the label's first character); 0 when none.
int labelNumber(const QString& label) {
    bool ok = false;
    // The rest of an empty or one-character label is empty, so toInt fails and 0 comes back, which
    // the callers take as no record to update.
    const int n = label.mid(1).toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// Null without a data set; callers test the pointer or let deviceRow turn it into -1.
DataTable* WirelessWizardPage::table(const char* name) const {
    return env_.dataSet ? env_.dataSet->table(QString::fromLatin1(name)) : nullptr;
}

// Without a record the code is 0, which matches none of the panel codes.
int WirelessWizardPage::pageCode() const { return env_.record ? env_.record().PageDeviceCode : 0; }

// Without a record the defaults stay, so the wizard sees no connected device and no configuration.
WizardPageInfo WirelessWizardPage::info() const {
    WizardPageInfo in;
    if (env_.record) {
        const DevicePageRecord& r = env_.record();
        in.pageCode = r.PageDeviceCode;
        in.connState = r.ConnState;
        in.layoutIndex = r.LayoutIndex;
        in.configPresent = r.ConfigPresent != 0;
    }
    in.connection = env_.connection ? env_.connection() : 0;
    in.factorySmsPassword = env_.factorySmsPassword;
    in.factoryAdminPassword = env_.factoryAdminPassword;
    in.factoryUserCode = env_.factoryUserCode;
    return in;
}

// Limits both the numbers read and the positions SetTelNumber accepts: with user 10 reserved,
// position 9 is refused.
int WirelessWizardPage::userCount() const {
    if (pageCode() == 6) return 5;
    return env_.reservedUser10 && env_.reservedUser10() ? 9 : 10;
}

QVariantMap WirelessWizardPage::GetQuentaBasicParams() {
    QVariantMap p;
    // The record and the controls must be set before this call; calling an empty std::function
    // throws.
    const DevicePageRecord& r = env_.record();
    p["LangList"] = c().items(wn::kLanguage);
    // A negative index, meaning no selection, is passed on as the first language.
    p["SelectedLang"] = std::max(0, c().index(wn::kLanguage));
    p["SMSPass"] = c().text(wn::kSmsPassword);
    p["AdminPassOn"] = r.DeviceCode == 6 && r.LayoutIndex < 9 ? 0 : 1;
    p["AdminPass"] = c().text(wn::kAdminPassword);
    const int users = userCount();
    p["UserCount"] = users;
    // Stops at the shorter of user count and table, so a short table leaves the later User keys
    // out of the map. Row 0 becomes User1.
    if (DataTable* t = table("Table37"))
        for (int i = 0; i < users && i < t->rowCount(); ++i) {
            const QString n = t->value(i, kUserPhone).toString();
            p[QStringLiteral("User%1").arg(i + 1)] = pageCode() == 6 ? ParseTelNumber(false, n) : n;
        }
    // The two values encode one schedule: 0 and 0 is off, 0 and 12 is every 12 hours, 3 and 8 is
    // every 3 days at entry 8 of the hour list. infoFromParams decodes the same pair.
    if (c().checked(wn::kTestDisabled)) {
        p["InfoFreq"] = "0";
        p["InfoTime"] = "0";
    } else if (c().checked(wn::kTestHourly)) {
        p["InfoFreq"] = "0";
        p["InfoTime"] = c().text(wn::kTestHours);
    } else {
        p["InfoFreq"] = c().text(wn::kTestDays);
        p["InfoTime"] = QString::number(c().index(wn::kTestHour));
    }
    p["ZoneMsg"] = c().text(kAlarmMessageBox);
    p["PlumetOn"] = c().checked(wn::kCloudEnabled);
    p["Apn"] = c().text(kApnBox);
    p["UserName"] = c().text(kApnUserBox);
    p["Password"] = c().text(kApnPasswordBox);
    p["TimeZone"] = QString::number(c().index(wn::kTimeZone));
    return p;
}

// The language and time zone values are list indexes, the others are texts; an unknown id changes
// nothing.
void WirelessWizardPage::SetParamFromWizard(int id, const QVariant& value) {
    switch (id) {
    case kParamLanguage: c().setIndex(wn::kLanguage, value.toInt()); break;
    case kParamSmsPassword: c().setText(wn::kSmsPassword, value.toString()); break;
    case kParamAdminPassword: c().setText(wn::kAdminPassword, value.toString()); break;
    case kParamAlarmMessage: c().setText(kAlarmMessageBox, value.toString()); break;
    case kParamApn: c().setText(kApnBox, value.toString()); break;
    case kParamApnUser: c().setText(kApnUserBox, value.toString()); break;
    case kParamApnPassword: c().setText(kApnPasswordBox, value.toString()); break;
    case kParamTimeZone: c().setIndex(wn::kTimeZone, value.toInt()); break;
    default: break;
    }
}

void WirelessWizardPage::SetTelNumber(const QString& number, int position) {
    DataTable* t = table("Table37");
    if (!t || position < 0 || position >= userCount() || position >= t->rowCount()) return;
    if (pageCode() == 6) {
        const QString n = ParseTelNumber(false, number);
        // A parse result of just "#" carries no number, so the cell is emptied.
        t->setValue(position, kUserPhone, n == QLatin1String("#") ? QString() : n);
    } else {
        t->setValue(position, kUserPhone, number);
    }
}

void WirelessWizardPage::SetInfoAlarm(int frequency, int time) {
    if (frequency < 0 || time < 0) return;
    // The three conditions exclude each other, so exactly one of the boxes ends up ticked.
    c().setChecked(wn::kTestDisabled, frequency == 0 && time == 0);
    c().setChecked(wn::kTestHourly, frequency == 0 && time != 0);
    c().setChecked(wn::kTestDaily, frequency != 0);
    // Switched off, the hour and day boxes keep their former contents.
    if (frequency == 0 && time == 0) return;
    if (frequency == 0) {
        // Hours outside 1 to kPageMaxTestHours fall back to 11: 100 is kept, 101 becomes 11.
        c().setText(wn::kTestHours, QString::number(time >= 1 && time <= kPageMaxTestHours ? time : 11));
        return;
    }
    c().setText(wn::kTestDays, QString::number(frequency <= kPageMaxTestDays ? frequency : 1));
    // A time past the end of the hour list selects entry 11, so the list must be filled before
    // this call.
    c().setIndex(wn::kTestHour, time < c().items(wn::kTestHour).size() ? time : 11);
}

int WirelessWizardPage::deviceRow(DataTable* t, const QString& rfid, int n) const {
    if (!t || n < 0) return -1;
    // Counts only rows whose id matches, ignoring case. With matches in rows 2 and 5 and n = 1,
    // row 2 raises the count to 1 and row 5 is returned.
    int seen = 0;
    for (int i = 0; i < t->rowCount(); ++i)
        if (t->value(i, "Device ID").toString().compare(rfid, Qt::CaseInsensitive) == 0 && seen++ == n) return i;
    return -1;
}

QString WirelessWizardPage::GetZoneNameForRf(const QString& rfid, int n) {
    DataTable* t = table("Table2");
    const int row = deviceRow(t, rfid, n);
    return row < 0 ? QString() : t->value(row, "Zone Name").toString();
}

void WirelessWizardPage::SetZoneNameForRf(const QString& rfid, int n, const QString& text) {
    DataTable* t = table("Table2");
    const int row = deviceRow(t, rfid, n);
    if (row < 0) return;
    t->setValue(row, "Zone Name", text);
    // The record number comes from the row's label, because n counts only within this device.
    // Without a usable number just the table cell changes.
    const int zone = labelNumber(t->value(row, "Zone Number").toString());
    if (zone > 0 && env_.storeZoneName) env_.storeZoneName(zone, text);
    if (zone > 0 && env_.renameZone) env_.renameZone(rfid, zone, text);
}

QString WirelessWizardPage::GetOutputNameForRf(const QString& rfid, int n) {
    DataTable* t = table("Table3");
    const int row = deviceRow(t, rfid, n);
    return row < 0 ? QString() : t->value(row, "Output Name").toString();
}

void WirelessWizardPage::SetOutputNameForRf(const QString& rfid, int n, const QString& text) {
    DataTable* t = table("Table3");
    const int row = deviceRow(t, rfid, n);
    if (row < 0) return;
    t->setValue(row, "Output Name", text);
    // As for zones, the label's number addresses both the stored record and the tile.
    const int output = labelNumber(t->value(row, "Output Number").toString());
    if (output > 0 && env_.storeOutputName) env_.storeOutputName(output, text);
    if (output > 0 && env_.renameOutput) env_.renameOutput(rfid, output, text);
}

int WirelessWizardPage::GetZoneType(const QString& rfid, int n) {
    DataTable* t = table("Table2");
    const int row = deviceRow(t, rfid, n);
    if (row < 0) return -1;
    const int column = t->columnIndex("Zone Type");
    const QVariant code = t->code(row, column);
    // The stored code is preferred because it does not depend on the display language.
    if (code.isValid()) return code.toInt();
    const QString shown = t->value(row, column).toString();
    // Without a code the shown text is compared with each type name, both untranslated and
    // translated; no match gives -1.
    for (int i = 0; i < 6; ++i)
        if (shown == QLatin1String(kWirelessZoneTypes[i]) || shown == texts::translate(kWirelessZoneTypes[i])) return i;
    return -1;
}

void WirelessWizardPage::SetZoneType(const QString& rfid, int n, int type) {
    DataTable* t = table("Table2");
    const int row = deviceRow(t, rfid, n);
    if (row < 0 || type < 0 || type > 5) return;
    const int column = t->columnIndex("Zone Type");
    t->setValue(row, column, texts::translate(kWirelessZoneTypes[type]));
    // The code must change together with the text, since GetZoneType reads it first and an old
    // code would win over the new text.
    t->setCode(row, column, type);
    const int zone = labelNumber(t->value(row, "Zone Number").toString());
    if (zone > 0 && env_.storeZoneType) env_.storeZoneType(zone, type);
    const int delay = zone > 0 && env_.zoneDelay ? env_.zoneDelay(zone) : 0;
    // The delay is shown for type 3 alone; it is 0 when the zone has no number or no delay source
    // is set.
    t->setValue(row, "Entry Delay, ms", type == 3 ? QString::number(delay) : QStringLiteral("--"));
}

QStringList WirelessWizardPage::GetKeypadPasswords() {
    QStringList codes;
    if (DataTable* t = table("Table36"))
        for (int i = 0; i < 10 && i < t->rowCount(); ++i) codes << t->value(i, "CodeT36").toString();
    return codes;
}

void WirelessWizardPage::SetKeypadPasswords(const QStringList& codes) {
    DataTable* t = table("Table36");
    if (!t) return;
    // Rows beyond the given list keep their codes, and a longer code is cut: "12345" is stored as
    // "1234".
    for (int i = 0; i < 10 && i < t->rowCount() && i < codes.size(); ++i) t->setValue(i, "CodeT36", codes[i].left(4));
}

bool WirelessWizardPage::SetTimeFromWizard(int year, int month, int day, int hour, int minute) {
    return env_.setClock && env_.setClock(year, month, day, hour, minute);
}

bool WirelessWizardPage::AddRemoveRFobject(const QString& rfid) { return env_.enrolAgain && env_.enrolAgain(rfid); }

void WirelessWizardPage::writeSettings() {
    if (env_.write) env_.write();
}

bool WirelessWizardPage::UpdatePlumetStateOnDevice(bool on) {
    // Refused before anything is stored, so a false result leaves the configuration unchanged.
    if (!env_.record || !env_.storeCloud || env_.record().ConnState != 1) return false;
    // The switch and the single-item mark must be set before writeSettings, which takes no
    // arguments and relies on them. True means the write was requested, not that it has finished.
    env_.storeCloud(on);
    env_.record().SingleItemWrite = 2;  // MAIN goes out as it is; the page's box follows after the write
    writeSettings();
    return true;
}

bool WirelessWizardPage::sendUsb(const QByteArray& line) { return env_.sendUsb && env_.sendUsb(line); }

bool WirelessWizardPage::usbLinkUp() const { return env_.usbLinkUp && env_.usbLinkUp(); }

bool WirelessWizardPage::requestRemoteCloudId() { return env_.remoteCloudId && env_.remoteCloudId(); }

void WirelessWizardPage::setWizardActive(bool on) {
    // The callback returns a reference, so the assignment reaches the page's own record.
    if (env_.record) env_.record().WizardActive = on ? 1 : 0;
}

void WirelessWizardPage::postPageState(int code) {
    // The leading :: selects the free function; without it the name would find this method, which
    // takes only the code.
    if (env_.record) ::postPageState(env_.record(), PageStateCode(code));
}

void WirelessWizardPage::setCloudBox(bool on) {
    // The page's own callback takes precedence over ticking the control directly.
    if (env_.cloudBox) env_.cloudBox(on);
    else c().setChecked(wn::kCloudEnabled, on);
}

} // namespace wizard
