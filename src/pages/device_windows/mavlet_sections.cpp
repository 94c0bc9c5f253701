/*
 * Moves the Mavlet configuration between ConfigMavlet, the window's controls and the lines of a
 * settings file. The loaders fill the controls and finish with applyEnables; the savers check them
 * and store them back, and a refused value makes saveSections stop. Controls are reached by name
 * through ControlAccess, with row numbers built into the names, so a name here must match the
 * window's exactly. The layout number, 0 to 4, decides which fields take part, and loader, saver,
 * applyLayout and file table have to agree on it. The file functions share one table, keys(), for
 * writing and reading.
 */
#include "pages/device_windows/mavlet_sections.h"

#include <algorithm>
#include <cstring>

namespace mavlet {

using namespace devwin;

// Joins stem, row and tail into a control name: "txtIn", 3 and "Alarm" give txtIn3Alarm. Rows in
// names count from 1, whereas the arrays and bits of the configuration count from 0, hence the
// many i + 1.
QString rowName(const char* stem, int row, const char* tail) {
    return QString::fromLatin1(stem) + QString::number(row) + QString::fromLatin1(tail);
}

namespace {

QString n1(const char* stem, int row, const char* tail = "") { return rowName(stem, row, tail); }

// These four rules describe the layouts for loaders and savers alike. Layout 0 has two inputs, the
// others four; layout 1 has five users and no sensors; alarm delays begin with layout 2. Changing
// one here changes what is shown and what is stored together.
bool hasInputs34(int layout) { return layout >= 1; }
bool hasSensors(int layout) { return layout != 1; }
bool hasDelays(int layout) { return layout >= 2; }
int userCount(int layout) { return layout == 1 ? 5 : 10; }

// A whole number typed in a box: digits with an optional leading minus, nothing else.
std::optional<long long> wholeNumber(const QString& s) {
    const QString t = s.trimmed();
    bool ok = false;
    const long long v = t.toLongLong(&ok);
    // The cap of 12 characters lets callers multiply before they test the range: 999999999999 days
    // times 24 times 3600 is about 8.6e16, still well inside a long long.
    if (!ok || t.size() > 12) return std::nullopt;
    return v;
}

// Corrects without telling the user: with limits 0 and 0xFFFF a typed 70000 becomes 65535. Fields
// that must refuse a bad number use wholeNumber with a range test instead.
long long clampNumber(const QString& s, long long lo, long long hi) { return std::clamp(leadingNumber(s), lo, hi); }

// The position in this list is the bit number in PeriodicContent, and the content list in keys()
// follows the same order. Moving an entry would attach a stored bit to another box.
constexpr const char* kContentNames[8] = {"chkContent0", "chkContent1", "chkContent2", "chkContent3",
                                          "chkContent4", "chkContent5", "chkContent6", "chkContent7"};

QString hourText(int h) { return QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')); }

// The index of an item equals its hour, 7 being "07:00". WSystemSAVE relies on that when it stores
// the list index as the hour.
QStringList hourItems() {
    QStringList out;
    for (int h = 0; h < 24; ++h) out << hourText(h);
    return out;
}

QStringList sensitivityItems() {
    QStringList out;
    for (const SensitivityPreset& p : kSensitivityPresets) out << QString::fromLatin1(p.caption);
    // The custom entry has to stay last: showSensitivity and applyEnables recognise it by an index
    // equal to the number of presets.
    out << QString::fromLatin1(kCustomSensitivity);
    return out;
}

} // namespace

// Prints the six id bytes from last to first as upper-case hex: stored bytes 01 02 03 04 05 06
// read "060504030201". An unused key gives an empty text, which the saver in turn reads as no key.
// The saver turns the order round again, so both must change together.
QString keyIdText(const MavletKey& k) {
    if (!k.Used) return {};
    QString out;
    for (int i = 5; i >= 0; --i) out += QStringLiteral("%1").arg(k.Id[i], 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

// ---- loaders ----

void WMainSettings(const ConfigMavlet& m, int layout, ControlAccess& c) {
    for (int u = 0; u < userCount(layout); ++u) c.setText(n1("txtUser", u + 1), phoneOf(m.Users[u]));
    // Arming by user, its messages and the buzzer begin with layout 1, so on layout 0 these
    // controls are left as they are.
    if (layout != 0) {
        for (int u = 0; u < userCount(layout); ++u) {
            c.setChecked(n1("chkArm", u + 1), bit(m.ArmUsers, u));
            c.setChecked(n1("chkDisarm", u + 1), bit(m.DisarmUsers, u));
        }
        c.setText("txtArmingMsg", text8(m.ArmingText));
        c.setText("txtDisarmingMsg", text8(m.DisarmingText));
        c.setChecked("chkBuzzer", bit(m.Buzzer, 0));
    }
    c.setText("txtSmsPassword", text8(m.SmsPassword));
    c.setChecked("chkSystemAnswer", m.SystemAnswer == 1);
    c.setChecked("chkStartupSms", m.StartupSms == 1);
    c.setText("txtDeviceName", text8(m.DeviceName));
    c.setChecked("chkAutoTime", m.AutoTime != 0);
    applyEnables(c);
}

void WInOutSettings(const ConfigMavlet& m, int layout, ControlAccess& c) {
    const int inputs = hasInputs34(layout) ? 4 : 2;
    for (int i = 0; i < inputs; ++i) {
        c.setText(n1("txtIn", i + 1, "Alarm"), text8(m.AlarmText[i]));
        c.setText(n1("txtIn", i + 1, "Restore"), text8(m.RestoreText[i]));
    }
    c.setText("txtOutputName", text8(m.OutputName));
    // Layout 0 packs its flags differently. Each input has its own SMS byte with bit 0 for alarm
    // and bit 1 for restore, and the calls share one byte in pairs, so input 2 uses bits 2 and 3.
    // The later layouts keep one mask for each kind of event, with one bit for each input.
    if (layout == 0) {
        for (int i = 0; i < 2; ++i) {
            c.setChecked(n1("chkIn", i + 1, "AlarmSms"), bit(m.L0Sms[i], 0));
            c.setChecked(n1("chkIn", i + 1, "RestoreSms"), bit(m.L0Sms[i], 1));
            c.setChecked(n1("chkIn", i + 1, "AlarmCall"), bit(m.Calls, 2 * i));
            c.setChecked(n1("chkIn", i + 1, "RestoreCall"), bit(m.Calls, 2 * i + 1));
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            c.setChecked(n1("chkIn", i + 1, "AlarmSms"), bit(m.AlarmSms, i));
            c.setChecked(n1("chkIn", i + 1, "RestoreSms"), bit(m.RestoreSms, i));
            c.setChecked(n1("chkIn", i + 1, "AlarmCall"), bit(m.AlarmCall, i));
            c.setChecked(n1("chkIn", i + 1, "RestoreCall"), bit(m.RestoreCall, i));
        }
    }
    applyEnables(c);
}

// Two numbers encode three choices: 0 and 0 is off, 0 days with 5 hours is every 5 hours, and 3
// days with 7 hours is every third day at 07:00. Numbers outside the offered range are shown as 11
// hours, 1 day or 11:00. The file reader uses the same function, so both sources set the radio
// buttons alike.
void updatePeriodicTestSettings(int days, int hours, ControlAccess& c) {
    if (days == 0 && hours == 0) {
        c.setChecked("rbPeriodicOff", true);
        c.setChecked("rbPeriodicHours", false);
        c.setChecked("rbPeriodicDays", false);
    } else if (days == 0) {
        c.setChecked("rbPeriodicOff", false);
        c.setChecked("rbPeriodicHours", true);
        c.setChecked("rbPeriodicDays", false);
        c.setText("txtPeriodicEveryHours", num(hours >= 1 && hours <= 23 ? hours : 11));
    } else {
        c.setChecked("rbPeriodicOff", false);
        c.setChecked("rbPeriodicHours", false);
        c.setChecked("rbPeriodicDays", true);
        c.setText("txtPeriodicEveryDays", num(days >= 1 && days <= 124 ? days : 1));
        c.setIndex("cmbPeriodicHour", hours >= 0 && hours <= 23 ? hours : 11);
    }
    applyEnables(c);
}

void WSystem(const ConfigMavlet& m, int layout, ControlAccess& c) {
    c.setText("txtMicGain", num(m.MicGain));
    c.setChecked("chkLowBattery", m.LowBatteryTest != 0);
    c.setText("txtLowBatteryLevel", num(m.LowBatteryLevel));
    c.setText("txtLowBatteryMsg", text8(m.LowBatteryText));
    c.setText("txtModemOnTime", num(m.ModemOnTime));
    // The interval is stored in seconds and shown in whole minutes, with 0 meaning off. The
    // division drops a remainder, so a stored 90 shows as 1.
    c.setChecked("chkRetrans", m.RetransInterval != 0);
    c.setText("txtRetransInterval", num(m.RetransInterval / 60));
    c.setText("txtRetransAttempts", num(m.RetransAttempts));
    c.setText("txtClockCorrection", num(m.ClockCorrection));
    if (layout == 4) {
        updatePeriodicTestSettings(m.PeriodicDays, m.PeriodicHours, c);
    } else {
        c.setChecked("chkPeriodicTest", m.PeriodicTest != 0);
        // A single count of seconds is split into days and hours: 93600 gives 1 day, and the
        // remaining 7200 seconds give 2 hours. Minutes beyond a full hour are not shown.
        c.setText("txtPeriodicDays", num(m.PeriodicPeriod / 86400));
        c.setText("txtPeriodicHours", num((m.PeriodicPeriod % 86400) / 3600));
    }
    for (int b = 0; b < 8; ++b) c.setChecked(kContentNames[b], bit(m.PeriodicContent, b));
    // One set of names serves each time window: the prefix Wake1 reaches chkWake1 and
    // txtWake1StartH to txtWake1StopM, and the event sending window uses the prefix Send.
    const auto window = [&c](const MavletTimeWindow& w, const QString& prefix) {
        c.setChecked(QStringLiteral("chk") + prefix, w.Enabled != 0);
        c.setText(QStringLiteral("txt") + prefix + QStringLiteral("StartH"), num(w.StartHour));
        c.setText(QStringLiteral("txt") + prefix + QStringLiteral("StartM"), num(w.StartMin));
        c.setText(QStringLiteral("txt") + prefix + QStringLiteral("StopH"), num(w.StopHour));
        c.setText(QStringLiteral("txt") + prefix + QStringLiteral("StopM"), num(w.StopMin));
    };
    for (int r = 0; r < kWakeRows; ++r) window(m.WakeUp[r], n1("Wake", r + 1));
    window(m.EventSending, QStringLiteral("Send"));
    applyEnables(c);
}

void showSensitivity(int threshold, int durationMs, ControlAccess& c) {
    // Starts at the custom entry, one past the last preset, and moves to a preset just when
    // threshold and duration both match. The closing applyEnables then shows the two number boxes
    // for the custom entry or hides them.
    int index = int(std::size(kSensitivityPresets));
    for (int i = 0; i < int(std::size(kSensitivityPresets)); ++i)
        if (kSensitivityPresets[i].threshold == threshold && kSensitivityPresets[i].durationMs == durationMs) index = i;
    c.setIndex("cmbShockSensitivity", index);
    c.setText("txtShockThreshold", num(threshold));
    c.setText("txtShockDuration", num(durationMs));
    applyEnables(c);
}

void WPeripheralDevices(const ConfigMavlet& m, int layout, ControlAccess& c) {
    c.setText("txtIn1Threshold", num(m.Input1Threshold));
    c.setText("txtIn2Threshold", num(m.Input2Threshold));
    // Sets both radio buttons of a pair explicitly, so the result does not depend on the control
    // layer clearing the other one.
    const auto contact = [&c](int input, bool nc) {
        c.setChecked(n1("rbIn", input, "Nc"), nc);
        c.setChecked(n1("rbIn", input, "No"), !nc);
    };
    if (layout == 0) {
        contact(1, m.L0Contact[0] == 1);
        contact(2, m.L0Contact[1] == 1);
    } else {
        for (int i = 0; i < 4; ++i) contact(i + 1, bit(m.Contacts, i));
        c.setChecked("chkIn1Atz", bit(m.Atz, 0));
        c.setChecked("chkIn2Atz", bit(m.Atz, 1));
    }
    c.setChecked("rbIn1Analog", m.Input1Mode == 1);
    c.setChecked("rbIn1Digital", m.Input1Mode != 1);
    // From layout 2 on the level is stored in tenths of a milliampere, so 45 is shown as 4.5;
    // layouts 0 and 1 store whole milliamperes. currentLevel does the reverse when saving.
    c.setText("txtIn1Current", layout >= 2 ? QString::number(m.Input1CurrentLevel / 10.0, 'f', 1) : num(m.Input1CurrentLevel));
    c.setChecked("chkAux", m.AuxEnabled != 0);
    c.setText("txtIn1Period", num(m.Input1Period));
    c.setText("txtAuxPowerUp", num(m.AuxPowerUp));
    // A stored mode that the layout does not offer, such as temperature on layout 1 or keys on
    // layout 0, is shown as digital. The saver applies the same two limits.
    const int mode2 = m.Input2Mode == 1 && hasSensors(layout) ? 1 : m.Input2Mode == 2 && layout != 0 ? 2 : 0;
    c.setChecked("rbIn2Digital", mode2 == 0);
    c.setChecked("rbIn2Temp", mode2 == 1);
    c.setChecked("rbIn2Key", mode2 == 2);
    if (hasDelays(layout)) {
        // Delays are stored in seconds and shown in minutes; the fifth entry belongs to the shock
        // sensor.
        for (int i = 0; i < 4; ++i) c.setText(n1("txtDelay", i + 1), num(m.AlarmDelay[i] / 60));
        c.setText("txtDelayShock", num(m.AlarmDelay[4] / 60));
        c.setText("txtShockAlarmMsg", text8(m.ShockAlarmText));
        c.setText("txtShockRestoreMsg", text8(m.ShockRestoreText));
    }
    if (hasSensors(layout)) {
        c.setChecked("chkShock", m.ShockEnabled != 0);
        c.setText("txtShockAlarmCount", num(m.ShockAlarmCount));
        c.setText("txtShockAlarmPeriod", num(m.ShockAlarmPeriod));
        c.setText("txtShockRestoreCount", num(m.ShockRestoreCount));
        c.setText("txtShockRestorePeriod", num(m.ShockRestorePeriod));
        for (int r = 0; r < kSensorRows; ++r) {
            const MavletSensor& s = m.Sensors[r];
            const int row = r + 1;
            // A sensor row counts as used as soon as one byte of its id is not zero.
            // MavletManagement::removeSensors frees a row by zeroing exactly these bytes.
            bool used = false;
            for (std::uint8_t b : s.Id) used = used || b != 0;
            QString id;
            for (std::uint8_t b : s.Id) id += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
            c.setText(n1("lblSensNo", row), num(row));
            c.setText(n1("lblSensId", row), used ? id : QStringLiteral("Not used"));
            const QString name = text8(s.Name);
            // The name is stored without the slash and shown with it; the saver converts it back.
            c.setText(n1("txtSensName", row), name == QLatin1String("NA") ? QStringLiteral("N/A") : name);
            c.setText(n1("lblSensTemp", row), QStringLiteral("--"));
            c.setText(n1("txtSensMin", row), num(s.Min));
            c.setText(n1("txtSensMax", row), num(s.Max));
            c.setChecked(n1("chkSensEnabled", row), bit(m.SensorsEnabled, r));
            c.setChecked(n1("chkSensRemove", row), false);
            c.setEnabled(n1("chkSensRemove", row), false);
        }
        c.setItems("cmbSensReplace", {});
        c.setText("txtTempCheckPeriod", num(m.SensorCheckPeriod / 60));
    }
    if (layout >= 3) {
        c.setChecked("chkShockAlarmSms", bit(m.ShockNotify, 0));
        c.setChecked("chkShockAlarmCall", bit(m.ShockNotify, 1));
        c.setChecked("chkShockRestoreSms", bit(m.ShockNotify, 2));
        c.setChecked("chkShockRestoreCall", bit(m.ShockNotify, 3));
    }
    if (layout == 4) {
        // The visibility of this group doubles as the flag that the device supports the setting:
        // fileLines and applyFileLine ask for it instead of the configuration.
        c.setVisible("grpShockSensitivity", m.ShockSensitivitySupported != 0);
        showSensitivity(m.ShockImpulseThreshold, m.ShockImpulseDuration, c);
    }
    if (layout != 0) {
        // Lists just the keys in use, as "No.#3" for row 3. MavletManagement::removeKey takes the
        // row from this text, so the wording is part of the contract. The list starts without a
        // selection.
        QStringList removable;
        for (int r = 0; r < kKeyRows; ++r) {
            const MavletKey& k = m.Keys[r];
            const int row = r + 1;
            c.setText(n1("lblKeyNo", row), num(row));
            c.setChecked(n1("chkKeyEnabled", row), bit(m.KeysEnabled, r));
            c.setText(n1("lblKeyId", row), keyIdText(k));
            c.setText(n1("txtKeyName", row), text8(k.Name));
            if (k.Used) removable << QStringLiteral("No.#") + num(row);
        }
        c.setItems("cmbKeyRemove", removable);
        c.setIndex("cmbKeyRemove", -1);
    }
    applyEnables(c);
}

// ---- savers ----

int WMainSettingsSAVE(ConfigMavlet& m, const SaveEnv& env, ControlAccess& c) {
    const Refusal& r = env.refusal;
    const QString password = c.text("txtSmsPassword");
    // Both password tests run before the first field is stored, so a refusal here leaves the
    // configuration unchanged. An empty factory password switches the first test off.
    if (!env.factorySms.isEmpty() && password == env.factorySms)
        return r.refuse(kTabMain, r.text("Please change the default password to a new 4-digit password."));
    // XX is a placeholder inside the translated sentence, filled with the translated field name
    // afterwards; a translation has to keep it.
    if (password.size() != 4)
        return r.refuse(kTabMain, r.text("It is necessarry to use 4-digit XX.").replace(QStringLiteral("XX"), r.text("SMS Password")));
    for (int u = 0; u < userCount(env.layout); ++u) setPhone(m.Users[u], c.text(n1("txtUser", u + 1)));
    if (env.layout != 0) {
        for (int u = 0; u < userCount(env.layout); ++u) {
            setBit(m.ArmUsers, u, c.checked(n1("chkArm", u + 1)));
            setBit(m.DisarmUsers, u, c.checked(n1("chkDisarm", u + 1)));
        }
        setText8(m.ArmingText, c.text("txtArmingMsg"));
        setText8(m.DisarmingText, c.text("txtDisarmingMsg"));
        setBit(m.Buzzer, 0, c.checked("chkBuzzer"));
    }
    setText8(m.SmsPassword, password);
    m.SystemAnswer = c.checked("chkSystemAnswer") ? 1 : 0;
    m.StartupSms = c.checked("chkStartupSms") ? 1 : 0;
    setText8(m.DeviceName, c.text("txtDeviceName"));
    m.AutoTime = c.checked("chkAutoTime") ? 1 : 0;
    return 0;
}

int WInOutSettingsSAVE(ConfigMavlet& m, const SaveEnv& env, ControlAccess& c) {
    // On layout 0 the texts of inputs 3 and 4 are not touched and keep their stored values. This
    // section refuses nothing and returns 0 in each case.
    const int inputs = hasInputs34(env.layout) ? 4 : 2;
    for (int i = 0; i < inputs; ++i) {
        setText8(m.AlarmText[i], c.text(n1("txtIn", i + 1, "Alarm")));
        setText8(m.RestoreText[i], c.text(n1("txtIn", i + 1, "Restore")));
    }
    setText8(m.OutputName, c.text("txtOutputName"));
    if (env.layout == 0) {
        for (int i = 0; i < 2; ++i) {
            setBit(m.L0Sms[i], 0, c.checked(n1("chkIn", i + 1, "AlarmSms")));
            setBit(m.L0Sms[i], 1, c.checked(n1("chkIn", i + 1, "RestoreSms")));
            setBit(m.Calls, 2 * i, c.checked(n1("chkIn", i + 1, "AlarmCall")));
            setBit(m.Calls, 2 * i + 1, c.checked(n1("chkIn", i + 1, "RestoreCall")));
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            setBit(m.AlarmSms, i, c.checked(n1("chkIn", i + 1, "AlarmSms")));
            setBit(m.RestoreSms, i, c.checked(n1("chkIn", i + 1, "RestoreSms")));
            setBit(m.AlarmCall, i, c.checked(n1("chkIn", i + 1, "AlarmCall")));
            setBit(m.RestoreCall, i, c.checked(n1("chkIn", i + 1, "RestoreCall")));
        }
    }
    return 0;
}

// Works in two halves: first each number is read, checked and kept in a local, then all are
// stored. A refusal returns from the first half, so this section is stored completely or not at
// all. New checks belong above the first assignment to m.
int WSystemSAVE(ConfigMavlet& m, const SaveEnv& env, ControlAccess& c) {
    const Refusal& r = env.refusal;
    const auto number = [&c](const char* box) { return wholeNumber(c.text(box)); };
    const auto gain = number("txtMicGain");
    if (!gain) return r.refuse(kTabSystem, "Microphone Gain", kCorrupted);
    if (*gain < 0 || *gain > 15) return r.refuse(kTabSystem, "Microphone Gain", kOutOfRange);
    // Both stay 0 when neither the hours nor the days button is chosen, which is the stored form
    // of a disabled periodic test.
    std::uint8_t days4 = 0, hours4 = 0;
    std::uint32_t period = m.PeriodicPeriod;
    if (env.layout == 4) {
        if (c.checked("rbPeriodicHours")) {
            const auto h = number("txtPeriodicEveryHours");
            if (!h) return r.refuse(kTabSystem, "Periodic Test", kCorrupted);
            if (*h < 1 || *h > 23) return r.refuse(kTabSystem, "Periodic Test", kOutOfRange);
            hours4 = std::uint8_t(*h);
        } else if (c.checked("rbPeriodicDays")) {
            const auto d = number("txtPeriodicEveryDays");
            if (!d) return r.refuse(kTabSystem, "Periodic Test", kCorrupted);
            if (*d < 1 || *d > 124) return r.refuse(kTabSystem, "Periodic Test", kOutOfRange);
            const int hour = c.index("cmbPeriodicHour");
            if (hour < 0 || hour > 23) return r.refuse(kTabSystem, "Periodic Test", kCorrupted);
            days4 = std::uint8_t(*d);
            hours4 = std::uint8_t(hour);
        }
    } else {
        const auto d = number("txtPeriodicDays"), h = number("txtPeriodicHours");
        if (!d || !h) return r.refuse(kTabSystem, "Periodic Test", kCorrupted);
        // The 32-bit field sets the upper limit: 49710 days are 4294944000 seconds and still fit,
        // while 49711 days are refused. Zero days with zero hours are refused too, even when the
        // periodic test box is not ticked.
        const long long seconds = (*d * 24 + *h) * 3600;
        if (*d < 0 || *h < 0 || seconds <= 0 || seconds > 0xFFFFFFFFLL)
            return r.refuse(kTabSystem, "Periodic Test", kOutOfRange);
        period = std::uint32_t(seconds);
    }
    const auto level = number("txtLowBatteryLevel");
    if (!level) return r.refuse(kTabSystem, "Low Battery Test", kCorrupted);
    if (*level < 1 || *level > 100) return r.refuse(kTabSystem, "Low Battery Test", kOutOfRange);
    const auto onTime = number("txtModemOnTime");
    if (!onTime) return r.refuse(kTabSystem, "Modem ON Time", kCorrupted);
    if (*onTime < 0 || *onTime > 65535) return r.refuse(kTabSystem, "Modem ON Time", kOutOfRange);
    // Stays 0 when the box is off, and the loader reads 0 as off.
    std::uint16_t retrans = 0;
    if (c.checked("chkRetrans")) {
        const auto minutes = number("txtRetransInterval");
        if (!minutes) return r.refuse(kTabSystem, "Event Retransmission", kCorrupted);
        // The product is what must fit in 16 bits: 1092 minutes are 65520 seconds and pass, 1093
        // minutes are 65580 and are refused.
        if (*minutes < 0 || *minutes * 60 > 65535) return r.refuse(kTabSystem, "Event Retransmission", kOutOfRange);
        retrans = std::uint16_t(*minutes * 60);
    }
    const auto attempts = number("txtRetransAttempts");
    if (!attempts) return r.refuse(kTabSystem, "Attempts", kCorrupted);
    if (*attempts < 0 || *attempts > 255) return r.refuse(kTabSystem, "Attempts", kOutOfRange);
    // While the box is hidden its text is not read and the stored correction is written back. A
    // shown box has to fit a signed byte, -128 to 127.
    std::int8_t correction = m.ClockCorrection;
    if (c.visible("txtClockCorrection")) {
        const auto v = number("txtClockCorrection");
        if (!v) return r.refuse(kTabSystem, "Clock Correction", kCorrupted);
        if (*v < -128 || *v > 127) return r.refuse(kTabSystem, "Clock Correction", kOutOfRange);
        correction = std::int8_t(*v);
    }
    // The scheduler windows: hours 0 to 23, minutes 0 to 59.
    MavletTimeWindow windows[kWakeRows + 1];
    // The last pass, with w equal to kWakeRows, handles the event sending window, so one loop
    // checks them all. The times are checked even when a window's box is off.
    for (int w = 0; w <= kWakeRows; ++w) {
        const QString prefix = w < kWakeRows ? n1("Wake", w + 1) : QStringLiteral("Send");
        const char* group = w < kWakeRows ? "GSM Modem Wake-up Scheduler" : "Alarm/Restore Event Sending Scheduler";
        const auto cell = [&](const char* tail) { return wholeNumber(c.text(QStringLiteral("txt") + prefix + QLatin1String(tail))); };
        const auto sh = cell("StartH"), sm = cell("StartM"), eh = cell("StopH"), em = cell("StopM");
        if (!sh || !sm || !eh || !em) return r.refuse(kTabSystem, group, kCorrupted);
        if (*sh < 0 || *sh > 23 || *eh < 0 || *eh > 23 || *sm < 0 || *sm > 59 || *em < 0 || *em > 59)
            return r.refuse(kTabSystem, group, kOutOfRange);
        // The braces fill the struct by position. Its values are all of the same small type, so a
        // changed member order would compile and quietly swap hours and minutes.
        windows[w] = {std::uint8_t(c.checked(QStringLiteral("chk") + prefix) ? 1 : 0), std::uint8_t(*sh),
                      std::uint8_t(*sm), std::uint8_t(*eh), std::uint8_t(*em)};
    }
    m.MicGain = std::uint8_t(*gain);
    if (env.layout == 4) {
        m.PeriodicDays = days4;
        m.PeriodicHours = hours4;
    } else {
        m.PeriodicTest = c.checked("chkPeriodicTest") ? 1 : 0;
        // On the layouts that have it, this is the checked period; layout 4 leaves both old fields
        // alone and stores its two bytes instead.
        m.PeriodicPeriod = period;
    }
    for (int b = 0; b < 8; ++b) setBit(m.PeriodicContent, b, c.checked(kContentNames[b]));
    m.LowBatteryTest = c.checked("chkLowBattery") ? 1 : 0;
    m.LowBatteryLevel = std::uint8_t(*level);
    setText8(m.LowBatteryText, c.text("txtLowBatteryMsg"));
    m.ModemOnTime = std::uint16_t(*onTime);
    m.RetransInterval = retrans;
    m.RetransAttempts = std::uint8_t(*attempts);
    m.ClockCorrection = correction;
    for (int w = 0; w < kWakeRows; ++w) m.WakeUp[w] = windows[w];
    m.EventSending = windows[kWakeRows];
    m.SetBySave = 1;
    return 0;
}

namespace {

// The current level in the device's unit: whole mA (layouts 0, 1) or tenths; empty when not a
// number. A value below 1.0 is taken as "keep the stored level" (0 returned).
std::optional<int> currentLevel(const QString& text, int layout, bool* tooLow) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = layout >= 2 ? t.toDouble(&ok) : double(t.toInt(&ok));
    if (!ok || t.isEmpty()) return std::nullopt;
    *tooLow = v < 1.0;
    if (*tooLow) return 0;
    // Adding 0.5 before the cut rounds to the nearest tenth: 12.34 becomes 123.9 and is stored as
    // 123. Without it a product that lands just under a whole number would lose a tenth.
    return layout >= 2 ? int(v * 10.0 + 0.5) : int(v);
}

} // namespace

// Checks first and stores later, like WSystemSAVE, with one exception: a current level that is too
// low is replaced in its box by the stored level while the checks still run. Boxes that are merely
// tested for being empty are clamped later instead of refused.
int WPeripheralDevicesSAVE(ConfigMavlet& m, const SaveEnv& env, ControlAccess& c) {
    const Refusal& r = env.refusal;
    const int layout = env.layout;
    const QString t1 = c.text("txtIn1Threshold").trimmed(), t2 = c.text("txtIn2Threshold").trimmed();
    if (t1.isEmpty()) return r.refuse(kTabInput1, "Threshold", kCorrupted);
    if (t2.isEmpty()) return r.refuse(kTabInput2, "Threshold", kCorrupted);
    const bool analog = c.checked("rbIn1Analog");
    // In digital mode the stored level is kept and the box is not read, so whatever stands in it
    // cannot block the save.
    std::uint8_t current = m.Input1CurrentLevel;
    if (analog) {
        bool tooLow = false;
        const auto level = currentLevel(c.text("txtIn1Current"), layout, &tooLow);
        if (!level) return r.refuse(kTabInput1, "Current Level", kCorrupted);
        if (tooLow) {
            c.setText("txtIn1Current", layout >= 2 ? QString::number(m.Input1CurrentLevel / 10.0, 'f', 1)
                                                   : num(m.Input1CurrentLevel));
        } else {
            // Both limits mean 24 mA, in tenths from layout 2 on. The larger one, 240, still fits
            // the byte the level is stored in.
            if (*level > (layout >= 2 ? 240 : 24)) return r.refuse(kTabInput1, "Current Level", kOutOfRange);
            current = std::uint8_t(*level);
        }
    } else if (c.text("txtIn1Period").trimmed().isEmpty() || c.text("txtAuxPowerUp").trimmed().isEmpty()) {
        // Asked for in digital mode alone; in analog mode empty boxes pass and go through
        // clampNumber below.
        return r.refuse(kTabInput1, "AUX Enabled", kCorrupted);
    }
    std::uint32_t delays[5];
    // Starting from the stored delays lets the copy back into m run for all layouts: where delays
    // are not offered it rewrites the same values.
    std::copy(std::begin(m.AlarmDelay), std::end(m.AlarmDelay), delays);
    if (hasDelays(layout)) {
        const char* const boxes[5] = {"txtDelay1", "txtDelay2", "txtDelay3", "txtDelay4", "txtDelayShock"};
        // Entry i names the page of box i, so a refusal points to the right tab. Inputs 3 and 4
        // share the pages of inputs 1 and 2.
        const char* const tabs[5] = {kTabInput1, kTabInput2, kTabInput1, kTabInput2, kTabPeripheral};
        for (int i = 0; i < 5; ++i) {
            const auto minutes = wholeNumber(c.text(boxes[i]));
            if (!minutes) return r.refuse(tabs[i], "Alarm Delay", kCorrupted);
            // Whole minutes of a day; a negative delay would be stored as a huge unsigned one.
            if (*minutes < 0 || *minutes > 1439)
                return r.refuse(tabs[i], r.text("Alarm Delay") + QStringLiteral(": ") + r.text(kOutOfRange) +
                                             QStringLiteral(" [up to 1440 min.]"));
            // Stored in seconds; the largest accepted value, 1439 minutes, becomes 86340.
            delays[i] = std::uint32_t(*minutes * 60);
        }
    }
    std::uint16_t checkPeriod = m.SensorCheckPeriod;
    if (hasSensors(layout)) {
        const char* const shock[4] = {"txtShockAlarmCount", "txtShockAlarmPeriod", "txtShockRestoreCount",
                                      "txtShockRestorePeriod"};
        for (int i = 0; i < 4; ++i)
            if (c.text(shock[i]).trimmed().isEmpty())
                return r.refuse(kTabPeripheral, r.text(i < 2 ? "Alarm Event:" : "Restore Event:") + QStringLiteral(" ") +
                                                    r.text(kCorrupted));
        const QString check = c.text("txtTempCheckPeriod").trimmed();
        if (check.isEmpty()) return r.refuse(kTabPeripheral, "Temperature Sensor", kCorrupted);
        // Accepts 3 to 1092 minutes: 1092 times 60 is 65520 and fits in the field, 1093 times 60
        // is 65580 and does not.
        const long long minutes = leadingNumber(check);
        // Kept in seconds in a 16-bit field: longer periods would wrap around.
        if (minutes < 3 || minutes * 60 > 0xFFFF) return r.refuse(kTabPeripheral, "Temperature Sensor", kOutOfRange);
        checkPeriod = std::uint16_t(minutes * 60);
    }
    // Begins with the stored pair, which is written back unchanged when the device does not
    // support the setting. Otherwise a preset supplies both numbers, and any other list index, no
    // selection included, takes them from the boxes.
    int threshold = m.ShockImpulseThreshold, duration = m.ShockImpulseDuration;
    if (layout == 4 && m.ShockSensitivitySupported) {
        const int preset = c.index("cmbShockSensitivity");
        if (preset >= 0 && preset < int(std::size(kSensitivityPresets))) {
            threshold = kSensitivityPresets[preset].threshold;
            duration = kSensitivityPresets[preset].durationMs;
        } else {
            const auto t = wholeNumber(c.text("txtShockThreshold")), d = wholeNumber(c.text("txtShockDuration"));
            if (!t || !d) return r.refuse(kTabPeripheral, "Shock Sensitivity", kCorrupted);
            if (*t < 0 || *t > 100 || *d < 0 || *d > 2000) return r.refuse(kTabPeripheral, "Shock Sensitivity", kOutOfRange);
            threshold = int(*t);
            duration = int(*d);
        }
    }

    // Nothing below refuses any more; numbers not checked above are clamped to the width of their
    // fields.
    m.Input1Threshold = std::uint16_t(clampNumber(t1, 0, 0xFFFF));
    m.Input2Threshold = std::uint16_t(clampNumber(t2, 0, 0xFFFF));
    if (layout == 0) {
        m.L0Contact[0] = c.checked("rbIn1Nc") ? 1 : 0;
        m.L0Contact[1] = c.checked("rbIn2Nc") ? 1 : 0;
    } else {
        for (int i = 0; i < 4; ++i) setBit(m.Contacts, i, c.checked(n1("rbIn", i + 1, "Nc")));
        setBit(m.Atz, 0, c.checked("chkIn1Atz"));
        setBit(m.Atz, 1, c.checked("chkIn2Atz"));
    }
    m.Input1Mode = analog ? 1 : 0;
    m.Input1CurrentLevel = current;
    m.AuxEnabled = c.checked("chkAux") ? 1 : 0;
    m.Input1Period = std::uint32_t(clampNumber(c.text("txtIn1Period"), 0, 0xFFFFFFFFLL));
    m.AuxPowerUp = std::uint16_t(clampNumber(c.text("txtAuxPowerUp"), 0, 0xFFFF));
    // Repeats the layout limits of the loader, so a button left checked from another layout falls
    // back to mode 0, digital.
    if (c.checked("rbIn2Temp") && hasSensors(layout)) m.Input2Mode = 1;
    else if (c.checked("rbIn2Key") && layout != 0) m.Input2Mode = 2;
    else m.Input2Mode = 0;
    std::copy(std::begin(delays), std::end(delays), m.AlarmDelay);
    if (hasDelays(layout)) {
        setText8(m.ShockAlarmText, c.text("txtShockAlarmMsg"));
        setText8(m.ShockRestoreText, c.text("txtShockRestoreMsg"));
    }
    if (hasSensors(layout)) {
        m.ShockEnabled = c.checked("chkShock") ? 1 : 0;
        m.ShockAlarmCount = std::uint16_t(clampNumber(c.text("txtShockAlarmCount"), 0, 0xFFFF));
        m.ShockAlarmPeriod = std::uint16_t(clampNumber(c.text("txtShockAlarmPeriod"), 0, 0xFFFF));
        m.ShockRestoreCount = std::uint16_t(clampNumber(c.text("txtShockRestoreCount"), 0, 0xFFFF));
        m.ShockRestorePeriod = std::uint16_t(clampNumber(c.text("txtShockRestorePeriod"), 0, 0xFFFF));
        for (int s = 0; s < kSensorRows; ++s) {
            MavletSensor& sensor = m.Sensors[s];
            const QString name = c.text(n1("txtSensName", s + 1));
            setText8(sensor.Name, name == QLatin1String("N/A") ? QStringLiteral("NA") : name);
            setBit(m.SensorsEnabled, s, c.checked(n1("chkSensEnabled", s + 1)));
            // The limits are signed bytes. A number outside -128 to 127 is pulled to the nearest
            // end instead of wrapping to the other sign.
            sensor.Min = std::int8_t(clampNumber(c.text(n1("txtSensMin", s + 1)), -128, 127));
            sensor.Max = std::int8_t(clampNumber(c.text(n1("txtSensMax", s + 1)), -128, 127));
        }
        m.SensorCheckPeriod = checkPeriod;
    }
    if (layout >= 3) {
        setBit(m.ShockNotify, 0, c.checked("chkShockAlarmSms"));
        setBit(m.ShockNotify, 1, c.checked("chkShockAlarmCall"));
        setBit(m.ShockNotify, 2, c.checked("chkShockRestoreSms"));
        setBit(m.ShockNotify, 3, c.checked("chkShockRestoreCall"));
    }
    if (layout == 4) {
        m.ShockImpulseThreshold = std::uint8_t(threshold);
        m.ShockImpulseDuration = std::uint16_t(duration);
    }
    if (layout != 0) {
        for (int k = 0; k < kKeyRows; ++k) {
            MavletKey& key = m.Keys[k];
            setBit(m.KeysEnabled, k, c.checked(n1("chkKeyEnabled", k + 1)));
            setText8(key.Name, c.text(n1("txtKeyName", k + 1)));
            // The id cell: empty removes a key, twelve hex digits (as shown) program one.
            const QString id = c.text(n1("lblKeyId", k + 1)).trimmed();
            if (id.isEmpty()) {
                // Clears the same first 8 bytes that MavletManagement::removeKey does, the used
                // flag among them. Empty cells of unused keys are left as they are.
                if (key.Used) std::memset(&key, 0, 8);
                continue;
            }
            // An id equal to the stored one needs no work, which is the usual case after a load
            // without edits.
            if (id == keyIdText(key)) continue;
            const QByteArray bytes = QByteArray::fromHex(id.toLatin1());
            // QByteArray::fromHex skips characters that are not hex digits, so the result is
            // turned back into text and compared: "0102030405ZZ" yields five bytes and is turned
            // down. Lower-case digits pass. A malformed id is ignored without a refusal, and the
            // key keeps its stored id.
            if (id.size() != 12 || bytes.size() != 6 || bytes.toHex().toUpper() != id.toUpper().toLatin1()) continue;
            key.Used = 1;
            // The cell shows the bytes from last to first, so they are reversed here to match
            // keyIdText.
            for (int i = 0; i < 6; ++i) key.Id[i] = std::uint8_t(bytes[5 - i]);
        }
    }
    return 0;
}

// Each section stores into m as soon as its own checks pass. When a later one refuses, the changes
// of the sections before it are already in m, so false means that m must not be written out as a
// complete configuration.
bool saveSections(ConfigMavlet& m, const SaveEnv& env, ControlAccess& c) {
    // A refusal stops the save at that section, as the window's savers do.
    if (WMainSettingsSAVE(m, env, c) != 0) return false;
    if (WInOutSettingsSAVE(m, env, c) != 0) return false;
    if (WSystemSAVE(m, env, c) != 0) return false;
    return WPeripheralDevicesSAVE(m, env, c) == 0;
}

// ---- rules ----

bool tabOffered(int layout, const char* tabPage) {
    const QLatin1String t(tabPage);
    // The key page needs layout 1 or later, and the peripheral page is left out on layout 1, the
    // one without sensors. Other pages are offered on each layout.
    if (t == QLatin1String(kTabKeys)) return layout != 0;
    if (t == QLatin1String(kTabPeripheral)) return layout != 1;
    return true;
}

// Sets visibility and the unit text, not values. It belongs before the loaders, as
// MavletManagement::loadSections does it, because WPeripheralDevices afterwards decides on layout
// 4 whether the sensitivity group is shown.
void applyLayout(int layout, bool clockCorrection, ControlAccess& c) {
    for (int u = 6; u <= 10; ++u)
        for (const char* stem : {"txtUser", "lblUser", "chkArm", "chkDisarm"}) c.setVisible(n1(stem, u), layout != 1);
    for (int u = 1; u <= 5; ++u)
        for (const char* stem : {"chkArm", "chkDisarm"}) c.setVisible(n1(stem, u), layout != 0);
    c.setVisible("grpMavletArming", layout != 0);
    for (const char* name : {"chkIn1Atz", "chkIn2Atz", "grpMavletInput3", "grpMavletInput4", "rbIn2Key"})
        c.setVisible(name, layout != 0);
    c.setVisible("rbIn2Temp", hasSensors(layout));
    for (const char* name : {"lblDelay1", "txtDelay1", "lblDelay2", "txtDelay2", "lblDelayShock", "txtDelayShock",
                             "lblShockAlarmMsg", "txtShockAlarmMsg", "lblShockRestoreMsg", "txtShockRestoreMsg"})
        c.setVisible(name, hasDelays(layout));
    for (const char* name : {"lblDelay3", "txtDelay3", "lblDelay4", "txtDelay4"}) c.setVisible(name, hasDelays(layout));
    for (const char* name : {"chkShockAlarmSms", "chkShockAlarmCall", "chkShockRestoreSms", "chkShockRestoreCall"})
        c.setVisible(name, layout >= 3);
    c.setVisible("grpPeriodicDaysHours", layout != 4);
    c.setVisible("grpPeriodicChoice", layout == 4);
    // Hidden here on the other layouts. On layout 4 the group is left alone, since its visibility
    // depends on the device and is set by the loader or by a ShockSensitivityDetected: line.
    if (layout != 4) c.setVisible("grpShockSensitivity", false);
    c.setVisible("lblClockCorrection", clockCorrection);
    c.setVisible("txtClockCorrection", clockCorrection);
    c.setText("lblIn1CurrentUnit", layout >= 2 ? QStringLiteral("(1.0...24.0) mA") : QStringLiteral("(1...24) mA"));
    applyEnables(c);
}

// Derives everything from what the controls currently hold and keeps no state, so it can be called
// at any time and as often as needed. The loaders call it last because it has to see the final
// values.
void applyEnables(ControlAccess& c) {
    c.setEnabled("txtDeviceName", c.checked("chkStartupSms"));
    for (int i = 1; i <= 4; ++i) {
        c.setEnabled(n1("txtIn", i, "Alarm"), c.checked(n1("chkIn", i, "AlarmSms")));
        c.setEnabled(n1("txtIn", i, "Restore"), c.checked(n1("chkIn", i, "RestoreSms")));
    }
    const bool low = c.checked("chkLowBattery");
    c.setEnabled("txtLowBatteryLevel", low);
    c.setEnabled("txtLowBatteryMsg", low);
    const bool retrans = c.checked("chkRetrans");
    c.setEnabled("txtRetransInterval", retrans);
    c.setEnabled("txtRetransAttempts", retrans);
    const bool periodic = c.checked("chkPeriodicTest");
    c.setEnabled("txtPeriodicDays", periodic);
    c.setEnabled("txtPeriodicHours", periodic);
    c.setEnabled("txtPeriodicEveryHours", c.checked("rbPeriodicHours"));
    c.setEnabled("txtPeriodicEveryDays", c.checked("rbPeriodicDays"));
    c.setEnabled("cmbPeriodicHour", c.checked("rbPeriodicDays"));
    for (int w = 0; w <= kWakeRows; ++w) {
        const QString prefix = w < kWakeRows ? n1("Wake", w + 1) : QStringLiteral("Send");
        const bool on = c.checked(QStringLiteral("chk") + prefix);
        for (const char* tail : {"StartH", "StartM", "StopH", "StopM"}) c.setEnabled(QStringLiteral("txt") + prefix + QLatin1String(tail), on);
    }
    const bool analog = c.checked("rbIn1Analog");
    // Threshold and current level exclude each other: analog mode opens the current box, digital
    // mode the threshold box.
    c.setEnabled("txtIn1Current", analog);
    c.setEnabled("txtIn1Threshold", !analog);
    const bool digital2 = c.checked("rbIn2Digital");
    c.setEnabled("grpMavletIn2Digital", digital2);
    const bool shock = c.checked("chkShock");
    for (const char* name : {"txtShockAlarmCount", "txtShockAlarmPeriod", "txtShockRestoreCount", "txtShockRestorePeriod"})
        c.setEnabled(name, shock);
    // The index one past the presets is the custom entry; for a preset the number boxes are
    // hidden.
    const bool custom = c.index("cmbShockSensitivity") == int(std::size(kSensitivityPresets));
    for (const char* name : {"lblShockThreshold", "txtShockThreshold", "lblShockDuration", "txtShockDuration"})
        c.setVisible(name, custom);
}

bool sensorUsed(const ControlAccess& c, int row) {
    const QString id = c.text(n1("lblSensId", row));
    // Judges by the label on screen, not by the stored id. The text "Not used" must therefore stay
    // the same here, in WPeripheralDevices and in clearSensorRow.
    return !id.isEmpty() && id != QLatin1String("Not used");
}

// Resets the controls of one row and leaves the configuration alone; zeroing the stored id is up
// to the caller. The defaults, such as the name "DALLAS 3" for row 3 with limits 20 and 30, reach
// the configuration with the next save.
void clearSensorRow(ControlAccess& c, int row) {
    c.setText(n1("lblSensId", row), QStringLiteral("Not used"));
    c.setText(n1("txtSensName", row), QStringLiteral("DALLAS ") + num(row));
    c.setText(n1("txtSensMin", row), QStringLiteral("20"));
    c.setText(n1("txtSensMax", row), QStringLiteral("30"));
    c.setText(n1("lblSensTemp", row), QStringLiteral("--"));
    c.setChecked(n1("chkSensRemove", row), false);
    c.setEnabled(n1("chkSensRemove", row), false);
    c.setChecked(n1("chkSensEnabled", row), false);
}

// ---- file ----

namespace {

// Decides how a line is written and how it is read back. A new kind needs a case in both fileLines
// and applyFileLine, and fileControls has to be checked for it.
enum class Kind {
    Text,        // the box as typed
    Phone,       // blanks removed
    Check,       // "on" / "off"
    Choice,      // one of the words; the radio buttons of `choices`
    Retrans,     // minutes, "0" when the box is off
    PeriodicOff, // "PeriodicTest:": the box, and layout 4's choice reset to disabled
    PeriodicPP,  // layout 4's days byte
    PeriodicVV,  // layout 4's hours byte
    Current,     // written only when the box is not empty
    Clock,       // written only where the clock correction is shown; shows it on layout 0
    Sensitivity, // threshold ":" duration, only when the device supports it
    Detected,    // "on" shows the sensitivity group
    SensorName,  // not written for "N/A"
};

// Ties a word in the file to the radio button it stands for. A word whose bit for the layout is
// missing counts as unknown when read.
struct Choice {
    const char* word;
    const char* radio;
    unsigned layouts;  // where the word is offered
};

// Bit n stands for layout n. kNot1 is 0x1D, binary 11101, so bits 0, 2, 3 and 4 are set and layout
// 1 is left out.
constexpr unsigned kAll = 0x1F, kL0 = 0x01, kL1to4 = 0x1E, kL2to4 = 0x1C, kL3to4 = 0x18, kNot1 = 0x1D,
                   kL0to3 = 0x0F, kL4 = 0x10, kNot0or1 = 0x1C;

// One kind of line in the file. The key includes its closing colon and the value follows at once:
// "MicGain:" followed by 7. The control is the one the value belongs to, and choices is filled for
// radio groups alone.
struct FileKey {
    QString key;
    Kind kind;
    QString control;
    unsigned layouts = kAll;
    QList<Choice> choices;
    int fallback = -1;  // the choice an unknown word selects; -1 leaves them
};

// The range test comes first because a shift by a negative or too large layout would be undefined.
bool offered(const FileKey& k, int layout) { return layout >= 0 && layout <= 4 && (k.layouts >> layout) & 1u; }

// Built once at the first call and shared by all file functions afterwards. The order of the
// entries is the order in which fileLines writes the lines.
const QList<FileKey>& keys() {
    static const QList<FileKey> table = [] {
        QList<FileKey> t;
        const auto add = [&t](const QString& key, Kind kind, const QString& control, unsigned layouts = kAll) {
            t.push_back(FileKey{key, kind, control, layouts, {}, -1});
        };
        const auto choice = [&t](const QString& key, const QList<Choice>& choices, int fallback, unsigned layouts = kAll) {
            t.push_back(FileKey{key, Kind::Choice, QString::fromLatin1(choices.front().radio), layouts, choices, fallback});
        };
        for (int k = 0; k < kKeyRows; ++k) {
            // The file counts keys from 0 and the controls from 1. This key is also the beginning
            // of the id and name keys below, which is why applyFileLine looks for the longest
            // match.
            const QString p = QStringLiteral("ibutton:%1:").arg(k);
            add(p, Kind::Check, n1("chkKeyEnabled", k + 1), kL1to4);
            add(p + QStringLiteral("id:"), Kind::Text, n1("lblKeyId", k + 1), kL1to4);
            add(p + QStringLiteral("name:"), Kind::Text, n1("txtKeyName", k + 1), kL1to4);
        }
        // Clearing bit 1 removes layout 1 for users 6 to 10, as that layout has five. Their arming
        // lines additionally drop layout 0, which leaves layouts 2 to 4.
        for (int u = 1; u <= 10; ++u) add(QStringLiteral("User%1:").arg(u), Kind::Phone, n1("txtUser", u), u <= 5 ? kAll : kAll & ~0x02u);
        for (int u = 1; u <= 10; ++u) {
            add(QStringLiteral("User%1:arm:").arg(u), Kind::Check, n1("chkArm", u), u <= 5 ? kL1to4 : kL2to4);
            add(QStringLiteral("User%1:disarm:").arg(u), Kind::Check, n1("chkDisarm", u), u <= 5 ? kL1to4 : kL2to4);
        }
        add("SystemArmingMsg:", Kind::Text, "txtArmingMsg", kL1to4);
        add("SystemDisarmingMsg:", Kind::Text, "txtDisarmingMsg", kL1to4);
        add("SMSPassword:", Kind::Text, "txtSmsPassword");
        add("SystemAnswer:", Kind::Check, "chkSystemAnswer");
        add("startupSMS:", Kind::Check, "chkStartupSms");
        add("startupSMSmsg:", Kind::Text, "txtDeviceName");
        add("AutoTimeSynchronization:", Kind::Check, "chkAutoTime");
        add("OutputBuzzer:", Kind::Check, "chkBuzzer");
        for (int i = 1; i <= 2; ++i) {
            add(QStringLiteral("Input%1AlarmMSG:").arg(i), Kind::Text, n1("txtIn", i, "Alarm"));
            add(QStringLiteral("Input%1RestoreMSG:").arg(i), Kind::Text, n1("txtIn", i, "Restore"));
        }
        for (int i = 3; i <= 4; ++i) {
            add(QStringLiteral("Input%1AlarmMSG:").arg(i), Kind::Text, n1("txtIn", i, "Alarm"), kL1to4);
            add(QStringLiteral("Input%1RestoreMSG:").arg(i), Kind::Text, n1("txtIn", i, "Restore"), kL1to4);
        }
        // The file spells SMS in capitals while the control names use Sms, so the replacement
        // turns the key Input1AlarmSMS: into the control chkIn1AlarmSms.
        for (const char* what : {"AlarmSMS", "AlarmCall", "RestoreSMS", "RestoreCall"})
            for (int i = 1; i <= 4; ++i)
                add(QStringLiteral("Input%1%2:").arg(i).arg(QLatin1String(what)), Kind::Check,
                    n1("chkIn", i, QByteArray(what).replace("SMS", "Sms").constData()), kL1to4);
        // Inputs 1 and 2 get the same keys a second time for layout 0, in another order: input by
        // input, alarm before restore. Each copy is offered on its own layouts, so a file holds
        // one of them, and applyFileLine settles the tie by the layout.
        for (const char* how : {"SMS", "Call"})
            for (int i = 1; i <= 2; ++i)
                for (const char* what : {"Alarm", "Restore"}) {
                    const QString key = QStringLiteral("Input%1%2%3:").arg(i).arg(QLatin1String(what), QLatin1String(how));
                    add(key, Kind::Check, n1("chkIn", i, (QByteArray(what) + (how[0] == 'S' ? "Sms" : "Call")).constData()), kL0);
                }
        add("OutputName:", Kind::Text, "txtOutputName");
        add("NotifLowBattery:", Kind::Check, "chkLowBattery");
        add("NotifLowBatteryPercent:", Kind::Text, "txtLowBatteryLevel");
        add("NotifLowBatteryMSG:", Kind::Text, "txtLowBatteryMsg");
        add("ModemONTimeout:", Kind::Text, "txtModemOnTime");
        add("MicGain:", Kind::Text, "txtMicGain");
        add("EventRetransmittionTimeout:", Kind::Retrans, "txtRetransInterval");
        add("EventRetransmittionAttempts:", Kind::Text, "txtRetransAttempts");
        add("TimeCalibration:", Kind::Clock, "txtClockCorrection", kL0);
        add("PeriodicTest:", Kind::PeriodicOff, "chkPeriodicTest");
        add("PeriodicTestDays:", Kind::Text, "txtPeriodicDays", kL0to3);
        add("PeriodicTestHours:", Kind::Text, "txtPeriodicHours", kL0to3);
        add("PeriodicTestPP:", Kind::PeriodicPP, "rbPeriodicDays", kL4);
        add("PeriodicTestVV:", Kind::PeriodicVV, "rbPeriodicHours", kL4);
        // Must stay in the order of kContentNames, since the two are paired by index.
        const char* const content[8] = {"DeviceName", "DateTime", "BatteryInfo", "GsmLevel",
                                        "InternalTemp", "OutputInfo", "Input1Info", "Input2Info"};
        for (int b = 0; b < 8; ++b)
            add(QStringLiteral("PeriodicTest%1:").arg(QLatin1String(content[b])), Kind::Check, QString::fromLatin1(kContentNames[b]));
        // The window number in the file counts from 0 while the prefix counts from 1:
        // EventReceiveStartHour:0: belongs to txtWake1StartH.
        const auto window = [&add](const QString& stem, const QString& prefix, int n) {
            add(QStringLiteral("%1Time:%2:").arg(stem).arg(n), Kind::Check, QStringLiteral("chk") + prefix);
            add(QStringLiteral("%1StartHour:%2:").arg(stem).arg(n), Kind::Text, QStringLiteral("txt") + prefix + "StartH");
            add(QStringLiteral("%1StartMin:%2:").arg(stem).arg(n), Kind::Text, QStringLiteral("txt") + prefix + "StartM");
            add(QStringLiteral("%1StopHour:%2:").arg(stem).arg(n), Kind::Text, QStringLiteral("txt") + prefix + "StopH");
            add(QStringLiteral("%1StopMin:%2:").arg(stem).arg(n), Kind::Text, QStringLiteral("txt") + prefix + "StopM");
        };
        for (int w = 0; w < kWakeRows; ++w) window(QStringLiteral("EventReceive"), n1("Wake", w + 1), w);
        window(QStringLiteral("EventSent"), QStringLiteral("Send"), 0);
        add("Input1Threshold:", Kind::Text, "txtIn1Threshold");
        add("Input1CurrentLevel:", Kind::Current, "txtIn1Current");
        // The fallback 1 selects "no" when the file holds an unknown word. The mode lines use -1
        // instead, which leaves the buttons as they were.
        choice("Input1state:", {{"nc", "rbIn1Nc", kAll}, {"no", "rbIn1No", kAll}}, 1);
        choice("Input3state:", {{"nc", "rbIn3Nc", kAll}, {"no", "rbIn3No", kAll}}, 1, kL1to4);
        add("Input1atz:", Kind::Check, "chkIn1Atz", kL1to4);
        add("Input2atz:", Kind::Check, "chkIn2Atz", kL1to4);
        choice("Input1mode:", {{"digital", "rbIn1Digital", kAll}, {"analog", "rbIn1Analog", kAll}}, -1);
        add("Input1AuxEnabled:", Kind::Check, "chkAux");
        add("Input1Period:", Kind::Text, "txtIn1Period");
        add("Input1PowerUpDelay:", Kind::Text, "txtAuxPowerUp");
        add("Input2Threshold:", Kind::Text, "txtIn2Threshold");
        choice("Input2state:", {{"nc", "rbIn2Nc", kAll}, {"no", "rbIn2No", kAll}}, 1);
        choice("Input4state:", {{"nc", "rbIn4Nc", kAll}, {"no", "rbIn4No", kAll}}, 1, kL1to4);
        // The words carry layouts of their own: "temp.sensor" is not accepted on layout 1, nor
        // "key" on layout 0, although the line itself exists on each layout.
        choice("Input2mode:",
               {{"digital", "rbIn2Digital", kAll}, {"temp.sensor", "rbIn2Temp", kNot1}, {"key", "rbIn2Key", kL1to4}}, -1);
        for (int i = 1; i <= 4; ++i) add(QStringLiteral("AlarmDelayIn%1:").arg(i), Kind::Text, n1("txtDelay", i), kL2to4);
        add("AlarmDelayShock:", Kind::Text, "txtDelayShock", kL2to4);
        add("ShockSensor:", Kind::Check, "chkShock", kNot1);
        add("ShockSensorAlarmCount:", Kind::Text, "txtShockAlarmCount", kNot1);
        add("ShockSensorAlarmPeriod:", Kind::Text, "txtShockAlarmPeriod", kNot1);
        add("ShockSensorRestoreCount:", Kind::Text, "txtShockRestoreCount", kNot1);
        add("ShockSensorRestorePeriod:", Kind::Text, "txtShockRestorePeriod", kNot1);
        add("ShockAlarmSMS:", Kind::Check, "chkShockAlarmSms", kL3to4);
        add("ShockAlarmCall:", Kind::Check, "chkShockAlarmCall", kL3to4);
        add("ShockRestoreSMS:", Kind::Check, "chkShockRestoreSms", kL3to4);
        add("ShockRestoreCall:", Kind::Check, "chkShockRestoreCall", kL3to4);
        add("ShockAlarmMsg:", Kind::Text, "txtShockAlarmMsg", kNot0or1);
        add("ShockRestoreMsg:", Kind::Text, "txtShockRestoreMsg", kNot0or1);
        add("ShockSensitivity:", Kind::Sensitivity, "cmbShockSensitivity", kL4);
        add("ShockSensitivityDetected:", Kind::Detected, "grpShockSensitivity", kL4);
        for (int s = 0; s < kSensorRows; ++s) {
            add(QStringLiteral("TempSensorState:%1:").arg(s), Kind::Check, n1("chkSensEnabled", s + 1), kNot1);
            add(QStringLiteral("TempSensorName:%1:").arg(s), Kind::SensorName, n1("txtSensName", s + 1), kNot1);
            add(QStringLiteral("TempSensorMin:%1:").arg(s), Kind::Text, n1("txtSensMin", s + 1), kNot1);
            add(QStringLiteral("TempSensorMax:%1:").arg(s), Kind::Text, n1("txtSensMax", s + 1), kNot1);
        }
        add("TempSensorCheckTime:", Kind::Text, "txtTempCheckPeriod", kNot1);
        return t;
    }();
    return table;
}

// The layout-4 periodic choice as {days byte, hours byte}.
std::pair<int, int> periodic4(const ControlAccess& c) {
    // Returns the pair that updatePeriodicTestSettings accepts, so both functions must keep the
    // same encoding. Without a selected hour the index -1 is raised to 0.
    if (c.checked("rbPeriodicHours")) return {0, int(leadingNumber(c.text("txtPeriodicEveryHours")))};
    if (c.checked("rbPeriodicDays")) return {int(leadingNumber(c.text("txtPeriodicEveryDays"))), std::max(0, c.index("cmbPeriodicHour"))};
    return {0, 0};
}

} // namespace

// Writes from the controls, not from the configuration, so unsaved edits are included and nothing
// is range-checked. Lines that the layout does not offer are left out.
QStringList fileLines(const ControlAccess& c, int layout) {
    QStringList out;
    for (const FileKey& k : keys()) {
        if (!offered(k, layout)) continue;
        switch (k.kind) {
        case Kind::Text: out << k.key + c.text(k.control); break;
        case Kind::Phone: out << k.key + c.text(k.control).remove(QLatin1Char(' ')); break;
        case Kind::Check: out << k.key + onOff(c.checked(k.control)); break;
        case Kind::PeriodicOff:
            // Read on every layout (it resets layout 4's choice), written up to layout 3.
            if (layout != 4) out << k.key + onOff(c.checked(k.control));
            break;
        case Kind::Choice: {
            // With no button checked the fallback word is written, or the first word where there
            // is no fallback.
            int chosen = std::max(0, k.fallback);
            for (int i = 0; i < k.choices.size(); ++i)
                if (c.checked(QString::fromLatin1(k.choices[i].radio))) chosen = i;
            out << k.key + QString::fromLatin1(k.choices[chosen].word);
            break;
        }
        case Kind::Retrans:
            // A 0 stands for a switched-off box, and applyFileLine reads it the same way.
            out << k.key + (c.checked("chkRetrans") ? c.text(k.control) : QStringLiteral("0"));
            break;
        case Kind::PeriodicPP: out << k.key + num(periodic4(c).first); break;
        case Kind::PeriodicVV: out << k.key + num(periodic4(c).second); break;
        case Kind::Current:
            if (!c.text(k.control).trimmed().isEmpty()) out << k.key + c.text(k.control);
            break;
        case Kind::Clock:
            if (c.visible(k.control)) out << k.key + c.text(k.control);
            break;
        case Kind::Sensitivity:
            if (c.visible("grpShockSensitivity")) {
                const int preset = c.index(k.control);
                const bool known = preset >= 0 && preset < int(std::size(kSensitivityPresets));
                // A preset is written as its two numbers rather than its position, so the file
                // does not depend on the order of the preset list. Reading goes through
                // showSensitivity, which finds the preset again.
                out << k.key +
                           (known ? QStringLiteral("%1:%2").arg(kSensitivityPresets[preset].threshold).arg(kSensitivityPresets[preset].durationMs)
                                  : c.text("txtShockThreshold") + QStringLiteral(":") + c.text("txtShockDuration"));
            }
            break;
        case Kind::Detected: out << k.key + onOff(c.visible(k.control)); break;
        case Kind::SensorName:
            if (c.text(k.control) != QLatin1String("N/A")) out << k.key + c.text(k.control);
            break;
        }
    }
    return out;
}

// Applies one line to the controls and leaves the configuration alone; a save has to follow. It
// returns false when no key fits or the layout lacks the feature, and true once a key is taken,
// even if the value was then ignored.
bool applyFileLine(const QString& line, ControlAccess& c, int layout) {
    // The longest key the line begins with ("User1:arm:" before "User1:"); a key of a feature
    // the layout lacks takes its lines too, so they are ignored rather than read as another key.
    const FileKey* match = nullptr;
    // "User1:arm:on" begins with both "User1:" and "User1:arm:", and the longer key wins. Two keys
    // of equal length here are the same key listed for different layouts, so the one offered on
    // this layout is taken.
    for (const FileKey& k : keys())
        if (line.startsWith(k.key) && (!match || k.key.size() > match->key.size() ||
                                       (k.key.size() == match->key.size() && offered(k, layout))))
            match = &k;
    if (!match || !offered(*match, layout)) return false;
    // The value is used exactly as it stands, so the caller must pass the line without its line
    // end; otherwise "on" would not be recognised and the box would be unticked.
    const QString value = line.mid(match->key.size());
    switch (match->kind) {
    case Kind::Text:
    case Kind::Phone:
    case Kind::Current:
    case Kind::SensorName: c.setText(match->control, value); break;
    case Kind::Check: c.setChecked(match->control, value == QLatin1String("on")); break;
    case Kind::PeriodicOff:
        c.setChecked(match->control, value == QLatin1String("on"));
        // Layout 4 has no such box of its own, so the line switches its three-way choice to off.
        // It therefore has to come before the two lines that set days and hours, or it would undo
        // them.
        if (layout == 4) updatePeriodicTestSettings(0, 0, c);
        break;
    case Kind::Choice: {
        int chosen = -1;
        // The word has to be known and offered on this layout; otherwise the fallback decides, and
        // -1 leaves all the buttons untouched.
        for (int i = 0; i < match->choices.size(); ++i)
            if (value == QLatin1String(match->choices[i].word) && (match->choices[i].layouts >> layout) & 1u) chosen = i;
        if (chosen < 0) chosen = match->fallback;
        if (chosen < 0) break;
        for (int i = 0; i < match->choices.size(); ++i) c.setChecked(QString::fromLatin1(match->choices[i].radio), i == chosen);
        break;
    }
    case Kind::Retrans:
        // A 0 unticks the box but leaves the minutes text standing. Any other value, an empty one
        // included, ticks it.
        c.setChecked("chkRetrans", value != QLatin1String("0"));
        if (value != QLatin1String("0")) c.setText(match->control, value);
        break;
    // Each line brings one half of the pair and takes the other from the controls. Starting from
    // off, days 3 gives 3 and 0, and hours 7 then gives 3 and 7. In the opposite order 0 and 7
    // briefly select the hourly mode, and days 3 ends at the same result.
    case Kind::PeriodicPP: updatePeriodicTestSettings(int(leadingNumber(value)), periodic4(c).second, c); break;
    case Kind::PeriodicVV: updatePeriodicTestSettings(periodic4(c).first, int(leadingNumber(value)), c); break;
    case Kind::Clock:
        c.setText(match->control, value);
        // Showing the box is more than cosmetic: WSystemSAVE and fileLines pass over a hidden
        // correction, so the value just read would otherwise be lost.
        if (layout == 0) {
            c.setVisible("lblClockCorrection", true);
            c.setVisible(match->control, true);
        }
        break;
    case Kind::Sensitivity: {
        // Without support in the device the line is taken but has no effect, and the same goes for
        // a value without a colon.
        if (!c.visible("grpShockSensitivity")) break;
        const int colon = value.indexOf(QLatin1Char(':'));
        if (colon < 0) break;
        showSensitivity(int(leadingNumber(value.left(colon))), int(leadingNumber(value.mid(colon + 1))), c);
        break;
    }
    case Kind::Detected: c.setVisible(match->control, value == QLatin1String("on")); break;
    }
    return true;
}

// Lists the keys of all layouts. The input 1 and 2 event keys appear twice because the table holds
// them once for layout 0 and once for the others.
QStringList fileKeys() {
    QStringList out;
    for (const FileKey& k : keys()) out << k.key;
    return out;
}

QStringList fileControls(int layout) {
    QStringList out;
    for (const FileKey& k : keys()) {
        if (!offered(k, layout)) continue;
        // Covers the kinds whose value sits directly in one control, plus the radio buttons
        // offered on this layout. Kinds with special handling, such as the retransmission time or
        // the clock correction, are left out.
        if (k.kind == Kind::Text || k.kind == Kind::Phone || k.kind == Kind::Check || k.kind == Kind::SensorName)
            out << k.control;
        for (const Choice& ch : k.choices)
            if ((ch.layouts >> layout) & 1u) out << QString::fromLatin1(ch.radio);
    }
    return out;
}

// Gathers the names from the table and adds those that no file line mentions, such as labels and
// groups. Duplicates arise because a radio group names its first button twice, once as control and
// once as choice.
QStringList controlNames() {
    QStringList names;
    for (const FileKey& k : keys()) {
        names << k.control;
        for (const Choice& ch : k.choices) names << QString::fromLatin1(ch.radio);
    }
    names << "chkRetrans" << "rbPeriodicOff" << "txtPeriodicEveryHours" << "txtPeriodicEveryDays" << "txtShockThreshold"
          << "txtShockDuration" << "lblShockThreshold" << "lblShockDuration" << "lblClockCorrection" << "grpMavletArming"
          << "grpMavletInput3" << "grpMavletInput4" << "grpPeriodicDaysHours" << "grpPeriodicChoice" << "grpMavletIn2Digital"
          << "lblIn1CurrentUnit";
    for (int u = 1; u <= 10; ++u) names << n1("lblUser", u);
    for (const char* name : {"lblDelay1", "lblDelay2", "lblDelay3", "lblDelay4", "lblDelayShock", "lblShockAlarmMsg",
                             "lblShockRestoreMsg"})
        names << QString::fromLatin1(name);
    for (int r = 1; r <= kSensorRows; ++r)
        names << n1("lblSensNo", r) << n1("lblSensId", r) << n1("lblSensTemp", r) << n1("chkSensRemove", r);
    for (int r = 1; r <= kKeyRows; ++r) names << n1("lblKeyNo", r);
    names.removeDuplicates();
    QStringList choicesOnly;
    for (const auto& [name, items] : choiceControls()) choicesOnly << name;
    // The table brings in cmbShockSensitivity, a list that choiceControls reports with its items;
    // taking such names out keeps each control in one of the two results.
    names.removeIf([&choicesOnly](const QString& n) { return choicesOnly.contains(n); });
    return names;
}

// Pairs each drop-down list with its fixed items. The last two start empty because their content
// depends on the device; WPeripheralDevices fills cmbKeyRemove with the keys in use.
QList<std::pair<QString, QStringList>> choiceControls() {
    return {{QStringLiteral("cmbPeriodicHour"), hourItems()},
            {QStringLiteral("cmbShockSensitivity"), sensitivityItems()},
            {QStringLiteral("cmbSensReplace"), {}},
            {QStringLiteral("cmbKeyRemove"), {}}};
}

} // namespace mavlet
