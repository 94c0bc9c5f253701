/*
 * Reads the device window's controls into a list of SMS parameters, packs the chosen ones into
 * messages behind the password and draws a text as a QR code. A row whose input is incomplete
 * carries the kNoValue text; selectionRefusal rejects such a row and RenewSMSmessages drops it.
 * Selections are row indexes, so they fit only the list they were made from and must be renewed
 * when a rebuilt list has other rows. The single output command takes a separate path, from
 * DevCommandsList to commandText. Nothing is stored here; list, selection and password belong to
 * the caller.
 */
#include "pages/device_windows/sms_builder.h"

#include "pages/device_windows/mavlet_sections.h"

#include <QPainter>

#include <qrencode.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

using mavlet::rowName;

QString t(const SmsListEnv& env, const char* english) { return env.tr ? env.tr(english) : QString::fromUtf8(english); }

QString onOff(const SmsListEnv& env, bool on) { return t(env, on ? "ON" : "OFF"); }

// The rows of one window part.
struct Rows {
    // Several Rows write to the same list through this reference, so the order of the add calls,
    // not of the declarations, decides the row order. Both references must outlive the object.
    QList<SmsParameter>& list;
    const SmsListEnv& env;
    QString section;
    // A literal name is translated here; the QString overload below takes its name as final, so
    // text passed there must be translated already.
    void add(const char* name, const QString& value, const QString& code) {
        AddParameterToSMSList(list, section, t(env, name), value, code);
    }
    void add(const QString& name, const QString& value, const QString& code) {
        AddParameterToSMSList(list, section, name, value, code);
    }
};

// Blanks count as empty, so a box holding only spaces leaves a combined value incomplete.
bool filled(const QString& s) { return !s.trimmed().isEmpty(); }

} // namespace

// The one place where rows enter the list, and where an empty value turns into kNoValue. Callers
// therefore pass an empty string to say that the input is incomplete.
void AddParameterToSMSList(QList<SmsParameter>& list, const QString& section, const QString& name,
                           const QString& value, const QString& code) {
    // Rows beyond the limit are dropped without notice, so what is added last is lost first.
    if (list.size() >= kSmsParamRows) return;
    list.push_back({section, name, value.isEmpty() ? QString::fromLatin1(kNoValue) : value, code});
}

QList<SmsParameter> DevParametersList(const ControlAccess& c, const SmsListEnv& env) {
    QList<SmsParameter> list;
    const int layout = env.layout;
    // Decides between two and four inputs below.
    const bool atz = layout >= 1;
    Rows system{list, env, t(env, "System")};
    QString clock = env.now.toString(QStringLiteral("yyyy.MM.dd HH:mm"));
    const QString correction = c.text("txtClockCorrection").trimmed();
    // A correction of 5 appends "/5" to the time. A hidden box is ignored even if it still holds a
    // number, since the layout does not offer it.
    if (c.visible("txtClockCorrection") && !correction.isEmpty() && correction != QLatin1String("0"))
        clock += QStringLiteral("/") + correction;
    system.add("Date and Time", clock, QStringLiteral("CLK"));

    Rows users{list, env, t(env, "Users")};
    // Layout 1 has five users, the others ten; the arm and disarm rows below use the same count.
    const int userCount = layout == 1 ? 5 : 10;
    for (int u = 1; u <= userCount; ++u)
        users.add(t(env, "User") + QStringLiteral(" %1").arg(u), c.text(rowName("txtUser", u)).remove(QLatin1Char(' ')),
                  QStringLiteral("NR%1").arg(u));
    if (layout >= 1) {
        // All arm rows come before the disarm rows. User 3 gives the codes NR3:A and NR3:D with
        // the value 1 or 0.
        for (const char* which : {"A", "D"})
            for (int u = 1; u <= userCount; ++u)
                users.add(t(env, "User") + QStringLiteral(" %1 ").arg(u) + t(env, which[0] == 'A' ? "Arm" : "Disarm"),
                          c.checked(rowName(which[0] == 'A' ? "chkArm" : "chkDisarm", u)) ? QStringLiteral("1") : QStringLiteral("0"),
                          QStringLiteral("NR%1:%2").arg(u).arg(QLatin1String(which)));
    }
    const QString password = c.text("txtSmsPassword");
    // An empty box lists the factory password, which selectionRefusal then turns down, so the row
    // is visible but cannot be chosen.
    system.add("SMS Password", password.isEmpty() ? env.factorySms : password, QStringLiteral("PSW"));
    system.add("System answers calls", onOff(env, c.checked("chkSystemAnswer")), QStringLiteral("ANSWER"));
    // When switched on, the value is the device name rather than ON; an empty name therefore makes
    // the row unselectable.
    system.add("Start-up SMS", c.checked("chkStartupSms") ? c.text("txtDeviceName") : onOff(env, false), QStringLiteral("SSMS"));
    system.add("Automatic date and time synchronisation", onOff(env, c.checked("chkAutoTime")), QStringLiteral("MTIME"));

    for (int i = 1; i <= (atz ? 4 : 2); ++i) {
        // The Latin-1 temporary lives to the end of this declaration, long enough for the
        // translated string to be built from it.
        Rows in{list, env, t(env, QStringLiteral("Input %1").arg(i).toLatin1().constData())};
        in.add("Alarm SMS text", c.text(rowName("txtIn", i, "Alarm")), QStringLiteral("TAZ%1").arg(i));
        in.add("Alarm SMS", onOff(env, c.checked(rowName("chkIn", i, "AlarmSms"))), QStringLiteral("SAZ%1").arg(i));
        in.add("Alarm Call", onOff(env, c.checked(rowName("chkIn", i, "AlarmCall"))), QStringLiteral("CAZ%1").arg(i));
        in.add("Restore SMS text", c.text(rowName("txtIn", i, "Restore")), QStringLiteral("TRZ%1").arg(i));
        in.add("Restore SMS", onOff(env, c.checked(rowName("chkIn", i, "RestoreSms"))), QStringLiteral("SRZ%1").arg(i));
        in.add("Restore Call", onOff(env, c.checked(rowName("chkIn", i, "RestoreCall"))), QStringLiteral("CRZ%1").arg(i));
    }
    if (layout >= 2) {
        Rows in{list, env, t(env, "Input 1")};
        // Both inputs share this row, each followed by a semicolon: input 1 on and input 2 off
        // gives "1;0;".
        in.add("ATZ", QStringLiteral("%1;%2;").arg(c.checked("chkIn1Atz") ? 1 : 0).arg(c.checked("chkIn2Atz") ? 1 : 0),
               QStringLiteral("ATZ"));
    }
    Rows output{list, env, t(env, "Output C1")};
    output.add("Output C1 Name", c.text("txtOutputName"), QStringLiteral("TC1"));

    Rows periodic{list, env, t(env, "Periodic Test")};
    QString test;
    // The value is sent in hours whatever the boxes count in. Layout 4 has either hours or days,
    // so every 2 days becomes "48"; with neither button set the test is OFF. A chosen mode with a
    // blank box leaves the value empty.
    if (layout == 4) {
        if (c.checked("rbPeriodicHours"))
            test = filled(c.text("txtPeriodicEveryHours")) ? QString::number(c.text("txtPeriodicEveryHours").toInt()) : QString();
        else if (c.checked("rbPeriodicDays"))
            test = filled(c.text("txtPeriodicEveryDays")) ? QString::number(c.text("txtPeriodicEveryDays").toInt() * 24) : QString();
        else
            test = onOff(env, false);
    } else if (c.checked("chkPeriodicTest")) {
        const QString d = c.text("txtPeriodicDays"), h = c.text("txtPeriodicHours");
        // The other layouts add both boxes: 1 day and 6 hours give "30". Both must be filled, even
        // if one is 0.
        test = filled(d) && filled(h) ? QString::number(d.toInt() * 24 + h.toInt()) : QString();
    } else {
        test = onOff(env, false);
    }
    periodic.add("Periodic Test", test, QStringLiteral("TEST"));
    QStringList items;
    // The boxes are numbered from 0 but the device's items from 1: boxes 0 and 2 give "1;3".
    for (int b = 0; b < 8; ++b)
        if (c.checked(rowName("chkContent", b))) items << QString::number(b + 1);
    periodic.add("Content", items.isEmpty() ? onOff(env, false) : items.join(QLatin1Char(';')), QStringLiteral("TESTM"));

    Rows battery{list, env, t(env, "Low Battery Test")};
    battery.add("Level (%)", c.checked("chkLowBattery") ? c.text("txtLowBatteryLevel") : onOff(env, false), QStringLiteral("LOWB"));
    battery.add("Low Battery SMS text", c.text("txtLowBatteryMsg"), QStringLiteral("TLOWB"));
    Rows modem{list, env, t(env, "GSM Modem")};
    modem.add("Modem ON Time (s)", c.text("txtModemOnTime"), QStringLiteral("MONT"));
    Rows audio{list, env, t(env, "Audio")};
    audio.add("Microphone Gain", c.text("txtMicGain"), QStringLiteral("MIC"));
    const QString attempts = c.text("txtRetransAttempts"), interval = c.text("txtRetransInterval");
    modem.add("Event Retransmission",
              c.checked("chkRetrans") ? (filled(attempts) && filled(interval) ? attempts + QStringLiteral("-") + interval : QString())
                                      : onOff(env, false),
              QStringLiteral("LOG"));
    // One time window from a check box and four text boxes that share a name prefix. Unchecked
    // gives OFF; checked with a blank box gives an empty value, so a half-entered window is not
    // sent.
    const auto window = [&](Rows& rows, const QString& prefix, const QString& name, const QString& code) {
        if (!c.checked(QStringLiteral("chk") + prefix)) return rows.add(name, onOff(env, false), code);
        QStringList v;
        for (const char* tail : {"StartH", "StartM", "StopH", "StopM"}) v << c.text(QStringLiteral("txt") + prefix + QLatin1String(tail));
        const bool complete = std::all_of(v.begin(), v.end(), filled);
        // The digits go in as typed, without padding: 8, 0, 17 and 30 give "8:0 17:30".
        rows.add(name, complete ? QStringLiteral("%1:%2 %3:%4").arg(v[0], v[1], v[2], v[3]) : QString(), code);
    };
    Rows wake{list, env, t(env, "GSM Modem Wake-up Scheduler")};
    for (int w = 1; w <= 5; ++w) window(wake, rowName("Wake", w), QString::number(w), QStringLiteral("ERT%1").arg(w));
    Rows sending{list, env, t(env, "Alarm/Restore Event Sending Scheduler")};
    window(sending, QStringLiteral("Send"), t(env, "On"), QStringLiteral("ETIME"));

    Rows in1{list, env, t(env, "Input 1")};
    // The mode and the contact rows both use the code Z1, so choosing both puts two Z1 items in
    // the messages. A mode other than analog reads as DIG. Input 2 does the same with Z2.
    in1.add("Input 1 Mode", c.checked("rbIn1Analog") ? QStringLiteral("AN") : QStringLiteral("DIG"), QStringLiteral("Z1"));
    in1.add("Threshold (mV)", c.text("txtIn1Threshold"), QStringLiteral("Z1VLEV"));
    in1.add("Current Level", c.text("txtIn1Current"), QStringLiteral("Z1CLEV"));
    in1.add("Contact", c.checked("rbIn1Nc") ? QStringLiteral("NC") : QStringLiteral("NO"), QStringLiteral("Z1"));
    const QString power = c.text("txtAuxPowerUp"), period = c.text("txtIn1Period");
    in1.add("AUX Enabled",
            c.checked("chkAux") ? (filled(power) && filled(period) ? power + QStringLiteral(":") + period : QString()) : onOff(env, false),
            QStringLiteral("AUX"));
    Rows in2{list, env, t(env, "Input 2")};
    in2.add("Input 2 Mode", c.checked("rbIn2Temp") ? QStringLiteral("TEMP") : QStringLiteral("DIG"), QStringLiteral("Z2"));
    in2.add("Threshold (mV)", c.text("txtIn2Threshold"), QStringLiteral("Z2VLEV"));
    in2.add("Contact", c.checked("rbIn2Nc") ? QStringLiteral("NC") : QStringLiteral("NO"), QStringLiteral("Z2"));

    Rows sensors{list, env, t(env, "Temperature Sensors")};
    // Layout 1 lists its two sensors without a value, so they are shown but cannot be selected.
    if (layout == 1) {
        for (int s = 1; s <= 2; ++s) sensors.add(t(env, "Sensor") + QStringLiteral(" %1").arg(s), QString(), QStringLiteral("TEMP%1").arg(s));
    } else {
        for (int s = 1; s <= 8; ++s) {
            QString name = c.text(rowName("txtSensName", s));
            // The placeholder name goes out without its slash: limits 20 and 30 with the name
            // "N/A" give "20:30:NA".
            if (name == QLatin1String("N/A")) name = QStringLiteral("NA");
            sensors.add(t(env, "Sensor") + QStringLiteral(" %1").arg(s),
                        c.checked(rowName("chkSensEnabled", s))
                            ? c.text(rowName("txtSensMin", s)) + QStringLiteral(":") + c.text(rowName("txtSensMax", s)) + QStringLiteral(":") + name
                            : onOff(env, false),
                        QStringLiteral("TEMP%1").arg(s));
        }
    }
    sensors.add("Check Period (min)", c.text("txtTempCheckPeriod"), QStringLiteral("TEMPP"));
    Rows shock{list, env, t(env, "Shock Sensor")};
    const QString as = c.text("txtShockAlarmCount"), ap = c.text("txtShockAlarmPeriod"), rs = c.text("txtShockRestoreCount"),
                  rp = c.text("txtShockRestorePeriod");
    shock.add("Shock Sensor",
              c.checked("chkShock") ? (filled(as) && filled(ap) && filled(rs) && filled(rp)
                                           ? QStringLiteral("%1-%2;%3-%4").arg(as, ap, rs, rp)
                                           : QString())
                                    : onOff(env, false),
              QStringLiteral("SHOCK"));
    if (layout >= 2) {
        shock.add("Alarm SMS text", c.text("txtShockAlarmMsg"), QStringLiteral("TAS"));
        shock.add("Restore SMS text", c.text("txtShockRestoreMsg"), QStringLiteral("TRS"));
        QString delays;
        // The position tells which delay is meant, so a blank box still gets its semicolon: 1,
        // blank, 3, blank, 5 gives "1;;3;;5;". The value is thus not empty even when all boxes
        // are.
        for (const char* box : {"txtDelay1", "txtDelay2", "txtDelay3", "txtDelay4", "txtDelayShock"})
            delays += c.text(box) + QStringLiteral(";");
        shock.add("Alarm Delay (min)", delays, QStringLiteral("ADELAY"));
    }
    return list;
}

SmsCommand DevCommandsList(const ControlAccess& c, const SmsListEnv& env) {
    SmsCommand cmd;
    cmd.name = t(env, "Output C1 Control");
    cmd.code = QStringLiteral("C1");
    // The command is the opposite of the state shown. Only the translated "Turned OFF" yields ON;
    // any other label, an unknown state included, yields OFF. The label must therefore be filled
    // with the same translation as env.tr.
    cmd.value = c.text("lblOutputState") == t(env, "Turned OFF") ? QStringLiteral("ON") : QStringLiteral("OFF");
    const QString timer = c.text("txtOutputTimer").trimmed();
    // "0" stands for no timer, and commandText then leaves the duration out.
    cmd.duration = c.checked("chkOutputTimer") && !timer.isEmpty() ? timer : QStringLiteral("0");
    return cmd;
}

// An empty result means the row may be selected. The order decides the message: when the current
// password is also the factory one, the factory text is given. The tests compare values whatever
// the row's code.
std::optional<const char*> selectionRefusal(const SmsParameter& p, const QString& factorySms, const QString& smsPassword) {
    if (p.value == QLatin1String(kNoValue)) return "No value is provided.";
    if (!factorySms.isEmpty() && p.value == factorySms) return "Can not use default SMS password.";
    if (p.value == smsPassword) return "SMS Password is not changed.";
    return std::nullopt;
}

// Fills messages in list order, not in the order of selection, and never splits an item. The
// selection is rewritten to the rows really used: ascending, without duplicates, without rows that
// have no value and without indexes beyond the list.
QStringList RenewSMSmessages(const QString& smsPassword, const QList<SmsParameter>& list, QList<int>& selected) {
    // Every message repeats the password, since each must be accepted on its own.
    const QString head = smsPassword + QLatin1Char(' ');
    QStringList messages{head};
    QList<int> kept;
    bool hasItem = false;
    for (int row = 0; row < list.size(); ++row) {
        if (!selected.contains(row)) continue;
        if (list[row].value == QLatin1String(kNoValue)) continue;  // deselected
        kept << row;
        const QString item = list[row].code + QLatin1Char(':') + list[row].value;
        // Valid only until the append below, which may move the strings; it is taken anew for each
        // item.
        QString& current = messages.last();
        const QString joined = hasItem ? current + QStringLiteral(", ") + item : current + item;
        // The length must stay below the limit, so a text of exactly kSmsMaxLength already opens a
        // new message. With the head "pw ", the items LOWB:20 and MIC:5 join to "pw LOWB:20,
        // MIC:5".
        if (joined.size() < kSmsMaxLength) {
            current = joined;
        } else {
            messages << head + item;
        }
        hasItem = true;
    }
    selected = kept;
    return messages;
}

QStringList shownMessages(const QString& smsPassword, const QStringList& messages,
                          const std::function<QString(const char* english)>& tr) {
    QStringList out = messages;
    // A first message of only password and space is what RenewSMSmessages returns for an empty
    // selection, so both calls need the same password. The result is for display, as the notice is
    // not a message to send.
    if (out.isEmpty() || out.front() == smsPassword + QLatin1Char(' '))
        out = QStringList{tr ? tr("no parameters selected.") : QStringLiteral("no parameters selected.")};
    return out;
}

QString commandText(const QString& smsPassword, const SmsCommand& c) {
    // C1 switched ON gives "pw C1:ON" without a timer and "pw C1:ON:30" with 30.
    if (c.duration == QLatin1String("0")) return QStringLiteral("%1 %2:%3").arg(smsPassword, c.code, c.value);
    return QStringLiteral("%1 %2:%3:%4").arg(smsPassword, c.code, c.value, c.duration);
}

QrResult GenerateQrCode(const QString& text) {
    QrResult r;
    // The code's capacity counts bytes, so an accented letter takes more room than a plain one.
    const QByteArray bytes = text.toUtf8();
    // The library reports its reason through errno; clearing it keeps an earlier failure from
    // being shown as this one.
    errno = 0;
    // The symbol is allocated by the library and must go back through QRcode_free, which this
    // pointer ensures on every return.
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), kQrVersion, QR_ECLEVEL_L),
        QRcode_free);
    if (!code) {
        r.error = errno == ERANGE ? QStringLiteral("the text is too long for the code") : QString::fromLocal8Bit(std::strerror(errno));
        return r;
    }
    // The library takes the version as a minimum and grows the symbol for a longer text.
    if (code->version != kQrVersion) {
        r.error = QStringLiteral("the text needs a larger code than version 8 (%1 bytes, at most 192)").arg(bytes.size());
        return r;
    }
    const int modules = code->width;
    // The quiet margin is added on both sides before scaling; a version 8 symbol itself is 49
    // modules wide.
    const int side = (modules + 2 * kQrQuietModules) * kQrModulePixels;
    r.image = QImage(side, side, QImage::Format_RGB32);
    // A new QImage has undefined pixels; the fill also supplies the white margin, as only dark
    // modules are painted.
    r.image.fill(Qt::white);
    QPainter p(&r.image);
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x)
            if (code->data[y * modules + x] & 1)
                p.fillRect((x + kQrQuietModules) * kQrModulePixels, (y + kQrQuietModules) * kQrModulePixels, kQrModulePixels,
                           kQrModulePixels, Qt::black);
    return r;
}
