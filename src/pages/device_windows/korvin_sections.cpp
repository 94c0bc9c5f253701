/*
 * Moves the Korvin settings between MAIN, the window's controls and the lines of the text file.
 * Four loaders fill the controls from MAIN and four savers write them back, two of which can
 * refuse a value. The file functions work on the controls alone, through one key table, so loaded
 * file values reach MAIN only when the savers run. Rules for enabling and visibility read the
 * controls too, and are applied after the loaders have set them.
 */
#include "pages/device_windows/korvin_sections.h"

#include <cstring>

namespace korvin {

using namespace devwin;

namespace {

// ---- control names ----

const char* const kUsers[7] = {"txtUser1", "txtUser2", "txtUser3", "txtUser4", "txtUser5", "txtUser6", "txtUser7"};
// The index is at once the bit in NotifyFlags and the row in NotifyTexts, so the order here must
// not change on its own.
const char* const kNotifChecks[6] = {"chkNotif0", "chkNotif1", "chkNotif2", "chkNotif3", "chkNotif4", "chkNotif5"};
const char* const kNotifTexts[6] = {"txtNotif0", "txtNotif1", "txtNotif2", "txtNotif3", "txtNotif4", "txtNotif5"};
// Content bits 0, 1, 3-7 (bit 2 is not offered).
constexpr int kContentBits[7] = {0, 1, 3, 4, 5, 6, 7};
// Runs parallel to kContentBits: index 2 is chkContent3 and bit 3. A change to one array needs the
// same change in the other.
const char* const kContent[7] = {"chkContent0", "chkContent1", "chkContent3", "chkContent4",
                                 "chkContent5", "chkContent6", "chkContent7"};

// ---- file keys ----

enum class Kind { Text, Phone, Check, NotifRadio, ContactRadio, ModeRadio, SensorName, SensorText, SensorCheck };

// One line of the text file. For the radio kinds `control` is the button for the first value (sms,
// nc, temp.sensor) and `other` must be set, since it receives the opposite state. The order of the
// table is the order of the lines written.
struct FileKey {
    const char* key;
    const char* control;
    Kind kind;
    const char* other = nullptr;  // the second radio button
    bool layout1Only = false;     // users 3 to 7
};

// clang-format off
const FileKey kKeys[] = {
    {"User1:", "txtUser1", Kind::Phone}, {"User2:", "txtUser2", Kind::Phone},
    {"User3:", "txtUser3", Kind::Phone, nullptr, true}, {"User4:", "txtUser4", Kind::Phone, nullptr, true},
    {"User5:", "txtUser5", Kind::Phone, nullptr, true}, {"User6:", "txtUser6", Kind::Phone, nullptr, true},
    {"User7:", "txtUser7", Kind::Phone, nullptr, true},
    {"NotifLowBattery:", "chkNotif0", Kind::Check}, {"NotifDeviceOff:", "chkNotif1", Kind::Check},
    {"NotifBatteryDiscon:", "chkNotif2", Kind::Check}, {"NotifBatteryCon:", "chkNotif3", Kind::Check},
    {"NotifExtPowerLost:", "chkNotif4", Kind::Check}, {"NotifExtPowerRestored:", "chkNotif5", Kind::Check},
    {"NotifLowBatteryMSG:", "txtNotif0", Kind::Text}, {"NotifDeviceOffMSG:", "txtNotif1", Kind::Text},
    {"NotifBatteryDisconMSG:", "txtNotif2", Kind::Text}, {"NotifBatteryConMSG:", "txtNotif3", Kind::Text},
    {"NotifExtPowerLostMSG:", "txtNotif4", Kind::Text}, {"NotifExtPowerRestoredMSG:", "txtNotif5", Kind::Text},
    {"SystemAnswer:", "chkSystemAnswer", Kind::Check}, {"startupSMS:", "chkStartupSms", Kind::Check},
    {"startupSMSmsg:", "txtDeviceName", Kind::Text},
    {"Input1AlarmMSG:", "txtIn1Alarm", Kind::Text}, {"Input2AlarmMSG:", "txtIn2Alarm", Kind::Text},
    {"Input1RestoreMSG:", "txtIn1Restore", Kind::Text}, {"Input2RestoreMSG:", "txtIn2Restore", Kind::Text},
    {"TamperMSG:", "txtTamper", Kind::Text},
    {"InputNotifSettings:", "rbNotifSms", Kind::NotifRadio, "rbNotifCalls"},
    {"Input1AlarmSMS:", "chkIn1AlarmSms", Kind::Check}, {"Input1RestoreSMS:", "chkIn1RestoreSms", Kind::Check},
    {"Input2AlarmSMS:", "chkIn2AlarmSms", Kind::Check}, {"Input2RestoreSMS:", "chkIn2RestoreSms", Kind::Check},
    {"TamperSMS:", "chkTamperSms", Kind::Check},
    {"Input1AlarmCall:", "chkIn1AlarmCall", Kind::Check}, {"Input2AlarmCall:", "chkIn2AlarmCall", Kind::Check},
    {"TamperCall:", "chkTamperCall", Kind::Check},
    {"OutputName:", "txtOutputName", Kind::Text},
    {"TempOnBoard:", "chkBoardSensor", Kind::Check},
    {"TempOnBoardMin:", "txtBoardMin", Kind::Text}, {"TempOnBoardMax:", "txtBoardMax", Kind::Text},
    {"MicGain:", "txtMicGain", Kind::Text},
    {"PeriodicTest:", "chkPeriodicTest", Kind::Check},
    {"PeriodicTestDays:", "txtPeriodicDays", Kind::Text}, {"PeriodicTestHours:", "txtPeriodicHours", Kind::Text},
    {"PeriodicTestDeviceName:", "chkContent0", Kind::Check}, {"PeriodicTestDateTime:", "chkContent1", Kind::Check},
    {"PeriodicTestGsmLevel:", "chkContent3", Kind::Check}, {"PeriodicTestInternalTemp:", "chkContent4", Kind::Check},
    {"PeriodicTestOutputInfo:", "chkContent5", Kind::Check}, {"PeriodicTestInput1Info:", "chkContent6", Kind::Check},
    {"PeriodicTestInput2Info:", "chkContent7", Kind::Check},
    {"Input1Threshold:", "txtIn1Threshold", Kind::Text},
    {"Input1state:", "rbIn1Nc", Kind::ContactRadio, "rbIn1No"},
    {"Input2mode:", "rbIn2Temp", Kind::ModeRadio, "rbIn2Digital"},
    {"Input2Threshold:", "txtIn2Threshold", Kind::Text},
    {"Input2state:", "rbIn2Nc", Kind::ContactRadio, "rbIn2No"},
    {"TempSensorCheckTime:", "txtTempCheckPeriod", Kind::Text},
    {"TempSensorName:", "txtSensorName", Kind::SensorName},
    {"TempSensorState:", "chkSensorEnabled", Kind::SensorCheck},
    {"TempSensorMin:", "txtSensorMin", Kind::SensorText}, {"TempSensorMax:", "txtSensorMax", Kind::SensorText},
};
// clang-format on

bool indexed(Kind k) { return k == Kind::SensorName || k == Kind::SensorText || k == Kind::SensorCheck; }

} // namespace

// ---- loaders ----

void WMainSettings(const ConfigKorvin& m, int layout, ControlAccess& c, const QString& displayName) {
    // Layout 0 has no bytes for users 3 to 7, so their controls are left alone.
    for (int u = 0; u < 7; ++u)
        if (u < 2 || layout != 0) c.setText(kUsers[u], phoneOf(m.Users[u]));
    for (int b = 0; b < 6; ++b) {
        c.setChecked(kNotifChecks[b], bit(m.NotifyFlags, b));
        c.setText(kNotifTexts[b], text8(m.NotifyTexts[b]));
    }
    // Only the value 1 checks these two boxes; another value shows as off and becomes 0 at the
    // next save.
    c.setChecked("chkSystemAnswer", m.SystemAnswer == 1);
    c.setChecked("chkStartupSms", m.StartupSms == 1);
    QString name = text8(m.DeviceName);
    // The model name inside the device name is shown as displayName. The saver stores the text as
    // it stands in the control, so the replaced form is what goes back to MAIN.
    if (name.contains(QLatin1String("Korvin"))) name.replace(QLatin1String("Korvin"), displayName);
    c.setText("txtDeviceName", name);
    applyLayout(layout, c);
    // Comes last, since it derives the enabled states from the check boxes set above.
    applyEnables(c);
}

void WInOutSettings(const ConfigKorvin& m, ControlAccess& c) {
    c.setText("txtIn1Alarm", text8(m.Input1AlarmText));
    c.setText("txtIn2Alarm", text8(m.Input2AlarmText));
    c.setText("txtIn1Restore", text8(m.Input1RestoreText));
    c.setText("txtIn2Restore", text8(m.Input2RestoreText));
    c.setText("txtTamper", text8(m.TamperText));
    c.setText("txtOutputName", text8(m.OutputName));
    c.setChecked("rbNotifSms", m.NotifyMode == 0);
    // Both buttons are set explicitly, and a mode other than 0 counts as calls, so one of the pair
    // is on whatever the byte holds.
    c.setChecked("rbNotifCalls", m.NotifyMode != 0);
    c.setChecked("chkIn1AlarmSms", bit(m.Input1Sms, 0));
    c.setChecked("chkIn1RestoreSms", bit(m.Input1Sms, 1));
    c.setChecked("chkIn2AlarmSms", bit(m.Input2Sms, 0));
    c.setChecked("chkIn2RestoreSms", bit(m.Input2Sms, 1));
    c.setChecked("chkTamperSms", m.TamperSms != 0);
    // CallFlags uses only the even bits 0, 2 and 4 here; WInOutSettingsSAVE must use the same
    // ones.
    c.setChecked("chkIn1AlarmCall", bit(m.CallFlags, 0));
    c.setChecked("chkIn2AlarmCall", bit(m.CallFlags, 2));
    c.setChecked("chkTamperCall", bit(m.CallFlags, 4));
    applyEnables(c);
}

void WSystem(const ConfigKorvin& m, ControlAccess& c) {
    c.setText("txtMicGain", num(m.MicGain));
    c.setChecked("chkPeriodicTest", m.PeriodicTest != 0);
    // Seconds are split into whole days and the hours left over: 93600 gives 1 day and 2 hours. A
    // remainder below one hour is not shown, and so is lost at the next save.
    c.setText("txtPeriodicDays", num(m.PeriodicPeriod / 86400));
    c.setText("txtPeriodicHours", num((m.PeriodicPeriod % 86400) / 3600));
    // The loop runs over positions, not bits; bit 2 has no control and is not read.
    for (int i = 0; i < 7; ++i) c.setChecked(kContent[i], bit(m.PeriodicContent, kContentBits[i]));
    c.setChecked("chkBoardSensor", m.BoardSensorEnabled != 0);
    c.setText("txtBoardMin", num(m.BoardSensorMin));
    c.setText("txtBoardMax", num(m.BoardSensorMax));
    applyEnables(c);
}

void WPeripheralDevices(const ConfigKorvin& m, ControlAccess& c) {
    c.setText("txtIn1Threshold", num(m.Input1Threshold));
    c.setText("txtIn2Threshold", num(m.Input2Threshold));
    c.setChecked("rbIn1Nc", m.Input1Contact == 1);
    c.setChecked("rbIn1No", m.Input1Contact != 1);
    c.setChecked("rbIn2Nc", m.Input2Contact == 1);
    c.setChecked("rbIn2No", m.Input2Contact != 1);
    c.setChecked("rbIn2Temp", m.Input2Mode == 1);
    c.setChecked("rbIn2Digital", m.Input2Mode != 1);
    // Shown in whole minutes: 200 seconds appears as 3 and would be saved as 180.
    c.setText("txtTempCheckPeriod", num(m.SensorCheckPeriod / 60));
    bool used = false;
    // One non-zero byte is enough for the sensor to count as present.
    for (std::uint8_t b : m.SensorId) used = used || b != 0;
    c.setText("lblSensorNumber", QStringLiteral("1"));
    c.setText("lblSensorStatus", used ? QStringLiteral("Used") : QStringLiteral("Not used"));
    QString id;
    // Two hex digits for each byte, zero-padded, so the eight bytes give 16 digits and 0x0A
    // appears as "0A".
    for (std::uint8_t b : m.SensorId) id += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    c.setText("lblSensorId", used ? id : QStringLiteral("--"));
    const QString name = text8(m.SensorName);
    // The stored marker "NA" is shown as "N/A"; WPeripheralDevicesSAVE turns it back.
    c.setText("txtSensorName", name == QLatin1String("NA") ? QStringLiteral("N/A") : name);
    // MAIN holds no measured temperature, so the cell stays at "--" until a live reading arrives.
    c.setText("lblSensorTemp", QStringLiteral("--"));
    c.setText("txtSensorMin", num(m.SensorMin));
    c.setText("txtSensorMax", num(m.SensorMax));
    c.setChecked("chkSensorEnabled", bit(m.SensorFlags, 0));
    c.setEnabled("btnSensorReplace", used);
    c.setEnabled("btnSensorRemove", used);
    applyEnables(c);
}

// ---- savers ----

int WMainSettingsSAVE(ConfigKorvin& m, int layout, ControlAccess& c) {
    for (int u = 0; u < 7; ++u) {
        // Users 3 to 7 keep what MAIN already holds, because layout 0 has no place for them.
        if (u >= 2 && layout == 0) continue;
        setPhone(m.Users[u], c.text(kUsers[u]));
    }
    for (int b = 0; b < 6; ++b) {
        // The flag is stored apart from its text, so a text survives while its notification is
        // off.
        setBit(m.NotifyFlags, b, c.checked(kNotifChecks[b]));
        setText8(m.NotifyTexts[b], c.text(kNotifTexts[b]));
    }
    m.SystemAnswer = c.checked("chkSystemAnswer") ? 1 : 0;
    m.StartupSms = c.checked("chkStartupSms") ? 1 : 0;
    setText8(m.DeviceName, c.text("txtDeviceName"));
    // Nothing in this section can be refused; 0 means saved.
    return 0;
}

int WInOutSettingsSAVE(ConfigKorvin& m, ControlAccess& c) {
    setText8(m.Input1AlarmText, c.text("txtIn1Alarm"));
    setText8(m.Input2AlarmText, c.text("txtIn2Alarm"));
    setText8(m.Input1RestoreText, c.text("txtIn1Restore"));
    setText8(m.Input2RestoreText, c.text("txtIn2Restore"));
    setText8(m.TamperText, c.text("txtTamper"));
    setText8(m.OutputName, c.text("txtOutputName"));
    // Follows the calls button alone: if neither button is on, SMS is stored.
    m.NotifyMode = c.checked("rbNotifCalls") ? 1 : 0;
    setBit(m.Input1Sms, 0, c.checked("chkIn1AlarmSms"));
    setBit(m.Input1Sms, 1, c.checked("chkIn1RestoreSms"));
    setBit(m.Input2Sms, 0, c.checked("chkIn2AlarmSms"));
    setBit(m.Input2Sms, 1, c.checked("chkIn2RestoreSms"));
    m.TamperSms = c.checked("chkTamperSms") ? 1 : 0;
    setBit(m.CallFlags, 0, c.checked("chkIn1AlarmCall"));
    setBit(m.CallFlags, 2, c.checked("chkIn2AlarmCall"));
    setBit(m.CallFlags, 4, c.checked("chkTamperCall"));
    return 0;
}

int WSystemSAVE(ConfigKorvin& m, ControlAccess& c, const Refusal& r) {
    // All checks come before the first write to MAIN, so a refusal leaves the fields of this
    // section as they were.
    const QString gain = c.text("txtMicGain").trimmed();
    if (gain.isEmpty()) return r.refuse(kTabSystem, "Microphone Gain", kCorrupted);
    const long long g = leadingNumber(gain);
    if (g < 0 || g > 15) return r.refuse(kTabSystem, "Microphone Gain", kOutOfRange);
    const QString days = c.text("txtPeriodicDays").trimmed(), hours = c.text("txtPeriodicHours").trimmed();
    if (days.isEmpty() || hours.isEmpty()) return r.refuse(kTabSystem, "Periodic Test", kCorrupted);
    // Days and hours are joined into hours and then seconds: 1 day and 2 hours is 26 * 3600 =
    // 93600.
    const long long period = (leadingNumber(days) * 24 + leadingNumber(hours)) * 3600;
    // Zero days with zero hours is refused, even when the periodic test is switched off. The upper
    // bound is the 32-bit field: 49710 days and 6 hours still fit, one hour more does not.
    if (period <= 0 || period > 0xFFFFFFFFLL) return r.refuse(kTabSystem, "Periodic Test", kOutOfRange);
    m.MicGain = std::uint8_t(g);
    m.PeriodicTest = c.checked("chkPeriodicTest") ? 1 : 0;
    m.PeriodicPeriod = std::uint32_t(period);
    // Bits without a control, such as bit 2, are not addressed, so they pass from the read image
    // to the written one.
    for (int i = 0; i < 7; ++i) setBit(m.PeriodicContent, kContentBits[i], c.checked(kContent[i]));
    m.BoardSensorEnabled = c.checked("chkBoardSensor") ? 1 : 0;
    // The board limits are clamped to the signed byte instead of being refused: 200 is stored as
    // 127. Without the clamp the cast would turn it into -56.
    m.BoardSensorMin = std::int8_t(std::clamp(leadingNumber(c.text("txtBoardMin")), -128LL, 127LL));
    m.BoardSensorMax = std::int8_t(std::clamp(leadingNumber(c.text("txtBoardMax")), -128LL, 127LL));
    return 0;
}

int WPeripheralDevicesSAVE(ConfigKorvin& m, ControlAccess& c, const Refusal& r) {
    // As in WSystemSAVE, the refusals are settled before MAIN is written.
    const QString t1 = c.text("txtIn1Threshold").trimmed(), t2 = c.text("txtIn2Threshold").trimmed();
    if (t1.isEmpty() || t2.isEmpty()) return r.refuse(kTabPeripheral, "Threshold", kCorrupted);
    const QString check = c.text("txtTempCheckPeriod").trimmed();
    if (check.isEmpty()) return r.refuse(kTabPeripheral, "Temperature Sensor", kCorrupted);
    // The 16-bit limit is reached well before 9999: 1092 minutes is 65520 seconds and fits, 1093
    // is 65580 and is refused.
    const long long minutes = leadingNumber(check);
    // Kept in seconds in a 16-bit field: longer periods would wrap around.
    if (minutes < 3 || minutes > 9999 || minutes * 60 > 0xFFFF)
        return r.refuse(kTabPeripheral, "Temperature Sensor", kOutOfRange);
    // Thresholds outside the field are clamped, so 70000 is stored as 65535; only an empty box is
    // refused.
    m.Input1Threshold = std::uint16_t(std::clamp(leadingNumber(t1), 0LL, 0xFFFFLL));
    m.Input2Threshold = std::uint16_t(std::clamp(leadingNumber(t2), 0LL, 0xFFFFLL));
    m.Input1Contact = c.checked("rbIn1Nc") ? 1 : 0;
    m.Input2Contact = c.checked("rbIn2Nc") ? 1 : 0;
    m.Input2Mode = c.checked("rbIn2Temp") ? 1 : 0;
    m.SensorCheckPeriod = std::uint16_t(minutes * 60);
    const QString name = c.text("txtSensorName");
    // Undoes the display form from WPeripheralDevices. SensorId is not saved here, since the
    // window shows it only as a label; MAIN keeps the id it has.
    setText8(m.SensorName, name == QLatin1String("N/A") ? QStringLiteral("NA") : name);
    setBit(m.SensorFlags, 0, c.checked("chkSensorEnabled"));
    m.SensorMin = std::int8_t(std::clamp(leadingNumber(c.text("txtSensorMin")), -128LL, 127LL));
    m.SensorMax = std::int8_t(std::clamp(leadingNumber(c.text("txtSensorMax")), -128LL, 127LL));
    return 0;
}

// ---- rules ----

void applyEnables(ControlAccess& c) {
    // Works from the controls alone, without MAIN, so it gives the right result after a load as
    // well as after a change made by hand.
    for (int b = 0; b < 6; ++b) c.setEnabled(kNotifTexts[b], c.checked(kNotifChecks[b]));
    c.setEnabled("txtDeviceName", c.checked("chkStartupSms"));
    // Derived from the calls button, the same one the saver reads, so the enabled boxes agree with
    // the mode that would be stored.
    const bool sms = !c.checked("rbNotifCalls");
    for (const char* box : {"chkIn1AlarmSms", "chkIn1RestoreSms", "chkIn2AlarmSms", "chkIn2RestoreSms", "chkTamperSms"})
        c.setEnabled(box, sms);
    for (const char* box : {"chkIn1AlarmCall", "chkIn2AlarmCall", "chkTamperCall"}) c.setEnabled(box, !sms);
    // With SMS each text follows its box; with calls every text is disabled.
    c.setEnabled("txtIn1Alarm", sms && c.checked("chkIn1AlarmSms"));
    c.setEnabled("txtIn1Restore", sms && c.checked("chkIn1RestoreSms"));
    c.setEnabled("txtIn2Alarm", sms && c.checked("chkIn2AlarmSms"));
    c.setEnabled("txtIn2Restore", sms && c.checked("chkIn2RestoreSms"));
    c.setEnabled("txtTamper", sms && c.checked("chkTamperSms"));
    const bool board = c.checked("chkBoardSensor");
    c.setEnabled("txtBoardMin", board);
    c.setEnabled("txtBoardMax", board);
    const bool sensorMode = c.checked("rbIn2Temp");
    // Input 2 is either a temperature sensor or a digital input, so exactly one of the two groups
    // is enabled.
    c.setEnabled("grpKorvinSensor", sensorMode);
    c.setEnabled("grpKorvinInput2", !sensorMode);
}

void applyLayout(int layout, ControlAccess& c) {
    // Starts at index 2, which is user 3: control names come from the array, label names are
    // numbered from 1, hence u + 1. A layout other than 1, including -1, hides the rows.
    for (int u = 2; u < 7; ++u) {
        c.setVisible(kUsers[u], layout == 1);
        c.setVisible(QStringLiteral("lblUser%1").arg(u + 1), layout == 1);
    }
}

// The label text itself is the state, so "Used" must stay identical to the text set in
// WPeripheralDevices.
bool sensorUsed(const ControlAccess& c) { return c.text("lblSensorStatus") == QLatin1String("Used"); }

// Resets only what the window shows. The id in MAIN is a separate matter, which
// KorvinManagement::removeSensor clears before calling the view.
void clearSensorRow(ControlAccess& c) {
    c.setText("lblSensorStatus", QStringLiteral("Not used"));
    c.setText("lblSensorId", QStringLiteral("--"));
    // Eight characters, which with the closing NUL just fill the nine bytes of SensorName.
    c.setText("txtSensorName", QStringLiteral("DALLAS 1"));
    c.setText("txtSensorMin", QStringLiteral("20"));
    c.setText("txtSensorMax", QStringLiteral("30"));
    c.setChecked("chkSensorEnabled", false);
    c.setEnabled("btnSensorReplace", false);
    c.setEnabled("btnSensorRemove", false);
}

// Judges the text of one sensor cell. Null means accepted; otherwise the result is the English
// message, not yet translated. Controls other than the name and the two limits are accepted
// unseen.
const char* sensorCellRefusal(const char* control, const QString& text) {
    const QString c = QString::fromLatin1(control);
    if (c == QLatin1String("txtSensorName"))
        return !text.isEmpty() && text[0] >= QLatin1Char('1') && text[0] <= QLatin1Char('9')
                   ? "Device name can not start with a digit."
                   : nullptr;
    if (c != QLatin1String("txtSensorMin") && c != QLatin1String("txtSensorMax")) return nullptr;
    for (QChar ch : text)
        if (ch.isLower()) return "Provided value is not in correct format.";
    // An empty cell and a lone minus sign are states on the way to a number such as -5, so they
    // must pass.
    if (text.isEmpty() || text == QLatin1String("-")) return nullptr;
    bool ok = false;
    const int v = text.toInt(&ok);
    // Both ends are allowed: -55 and 125 pass, -56 and 126 do not.
    if (ok && (v < -55 || v > 125)) return "Temperature range is between -55 C and 125 C.";
    return nullptr;
}

// ---- file ----

QStringList fileLines(const ControlAccess& c, int layout) {
    QStringList out;
    for (const FileKey& k : kKeys) {
        if (k.layout1Only && layout == 0) continue;
        // The sensor keys carry a row number after the key, and the one row is 0:
        // "TempSensorMin:0:20".
        const QString prefix = QString::fromLatin1(k.key) + (indexed(k.kind) ? QStringLiteral("0:") : QString());
        switch (k.kind) {
        // Spaces are taken out of the written number only; the control keeps its text.
        case Kind::Phone: out << prefix + c.text(k.control).remove(QLatin1Char(' ')); break;
        case Kind::Text:
        case Kind::SensorText: out << prefix + c.text(k.control); break;
        case Kind::SensorName:
            // A sensor without a name writes no line, so loading such a file leaves the name cell
            // as it was.
            if (c.text(k.control) != QLatin1String("N/A")) out << prefix + c.text(k.control);
            break;
        case Kind::Check:
        case Kind::SensorCheck: out << prefix + onOff(c.checked(k.control)); break;
        case Kind::NotifRadio:
            // The value has a colon of its own, giving "InputNotifSettings:sms:on"; applyFileLine
            // compares the whole remainder for this reason.
            out << prefix + (c.checked(k.control) ? QStringLiteral("sms:on") : QStringLiteral("calls:on"));
            break;
        case Kind::ContactRadio: out << prefix + (c.checked(k.control) ? QStringLiteral("nc") : QStringLiteral("no")); break;
        case Kind::ModeRadio:
            out << prefix + (c.checked(k.control) ? QStringLiteral("temp.sensor") : QStringLiteral("digital"));
            break;
        }
    }
    return out;
}

bool applyFileLine(const QString& line, ControlAccess& c) {
    // Longer keys are tried before their prefixes.
    const FileKey* match = nullptr;
    // The whole table is searched and the longest fitting key wins, so the order of the entries
    // does not matter. The match is case-sensitive and must begin at the first character of the
    // line.
    for (const FileKey& k : kKeys)
        if (line.startsWith(QLatin1String(k.key)) && (!match || std::strlen(k.key) > std::strlen(match->key))) match = &k;
    // False means only that the key is unknown. A known key returns true even when its row is
    // ignored below.
    if (!match) return false;
    // Only the key is cut off, so colons inside a text survive: "startupSMSmsg:a:b" gives "a:b".
    QString value = line.mid(int(std::strlen(match->key)));
    if (indexed(match->kind)) {
        // Splits the row number from the value: "0:20" gives row 0 and "20". A missing colon, an
        // unreadable number or another row leaves the controls untouched.
        const int colon = value.indexOf(QLatin1Char(':'));
        if (colon < 0) return true;
        bool ok = false;
        const int index = value.left(colon).toInt(&ok);
        if (!ok || index != 0) return true;  // no such row
        value = value.mid(colon + 1);
    }
    switch (match->kind) {
    case Kind::Phone:
    case Kind::Text:
    case Kind::SensorText:
    // Texts are put into the control unchecked; limits are applied when the savers run. Lines for
    // users 3 to 7 are accepted here in either layout, and WMainSettingsSAVE skips them for layout
    // 0.
    case Kind::SensorName: c.setText(match->control, value); break;
    case Kind::Check:
    // Only the exact text "on" checks the box; "ON", "1" or an empty value clears it.
    case Kind::SensorCheck: c.setChecked(match->control, value == QLatin1String("on")); break;
    case Kind::NotifRadio: {
        // Anything other than "sms:on" selects calls, and the two buttons are given opposite
        // states.
        const bool sms = value == QLatin1String("sms:on");
        c.setChecked(match->control, sms);
        c.setChecked(match->other, !sms);
        break;
    }
    case Kind::ContactRadio: {
        // An unknown value falls to the second button, here "no".
        const bool nc = value == QLatin1String("nc");
        c.setChecked(match->control, nc);
        c.setChecked(match->other, !nc);
        break;
    }
    case Kind::ModeRadio: {
        // Here an unknown value selects the digital input. The groups that depend on this choice
        // are not updated in this function; applyEnables does that.
        const bool temp = value == QLatin1String("temp.sensor");
        c.setChecked(match->control, temp);
        c.setChecked(match->other, !temp);
        break;
    }
    }
    return true;
}

QStringList fileKeys() {
    // The keys come in table order and include those of users 3 to 7, whatever the layout.
    QStringList keys;
    for (const FileKey& k : kKeys) keys << QString::fromLatin1(k.key);
    return keys;
}

QStringList controlNames() {
    QStringList names;
    // Collects the names from the key table, so a control added there is listed automatically; a
    // radio entry gives two names.
    for (const FileKey& k : kKeys) {
        names << QString::fromLatin1(k.control);
        if (k.other) names << QString::fromLatin1(k.other);
    }
    // These controls have no file key, so they must be added by hand: the sensor row's labels and
    // buttons, the two groups, and below them the labels that applyLayout shows or hides.
    names << "lblSensorNumber" << "lblSensorStatus" << "lblSensorId" << "lblSensorTemp" << "btnSensorReplace"
          << "btnSensorRemove" << "grpKorvinSensor" << "grpKorvinInput2";
    for (int u = 3; u <= 7; ++u) names << QStringLiteral("lblUser%1").arg(u);
    return names;
}

} // namespace korvin
