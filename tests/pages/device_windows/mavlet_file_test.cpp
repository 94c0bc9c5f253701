/*
 * Checks how a window's settings pass into CFG text files and back, and how single lines of such a
 * file are treated on each layout. A MavletWindowFixture starts with its controls already filled
 * from the simulator's image, and the MavletFileEnv it hands out carries them into
 * SaveMavletConfigToFile and LoadMavletConfigFromFile. Both return 1 on success and 0 on refusal,
 * and the fixture's recorded warnings, messages and selected tab tell why. The files live in a
 * QTemporaryDir, so each test starts from an empty folder.
 */
#include "pages/device_windows/dev_text_file.h"
#include "pages/device_windows/mavlet_file.h"

#include "mavlet_fixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace mavlet;

// A failed open is recorded without ending the test, because gtest's fatal ASSERT macros need a
// void function; the list is then empty. Empty parts are skipped, so the final newline adds no
// entry and indexes count the lines that hold text.
QStringList linesOf(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// On a failed open the ASSERT leaves only this helper and the calling test goes on. The QFile
// destructor flushes and closes, so the content is complete once the function returns.
void writeFile(const QString& path, const QStringList& lines) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lines.join('\n').toUtf8() + "\n");
}

TEST(MavletFile, SaveThenLoadRestoresEveryControlOfEveryLayout) {
    QTemporaryDir dir;
    for (int layout = 0; layout < 5; ++layout) {
        MavletWindowFixture saved(layout, layout == 0);
        const QString path = dir.filePath(QStringLiteral("m%1.CFG").arg(layout));
        // The layout is passed on as fileEnv sees it now, and the savers' warnings are printed
        // because a refusal gives no reason through the return value.
        ASSERT_EQ(SaveMavletConfigToFile(path, saved.fileEnv()), 1) << saved.warnings.join("; ").toStdString();
        const QStringList lines = linesOf(path);
        EXPECT_EQ(lines.value(0), "DeviceId:17");
        EXPECT_EQ(lines.value(1), QStringLiteral("VertionId:%1").arg(layout));

        // Another window of the same device whose every file control holds something else.
        MavletWindowFixture other(layout, layout == 0);
        const QStringList controls = fileControls(layout);
        // Check boxes and radio buttons get the opposite of the saved state and the rest get the
        // text x, so a line that the loader fails to apply shows up as a difference below.
        for (const QString& n : controls) {
            if (n.startsWith("chk") || n.startsWith("rb")) other.c->setChecked(n, !saved.c->checked(n));
            else other.c->setText(n, QStringLiteral("x"));
        }
        // These controls get fixed values by hand and are compared by name after the load, beside
        // the loop over the listed ones.
        other.c->setText("txtIn1Current", "");
        other.c->setChecked("chkRetrans", false);
        other.c->setChecked("rbPeriodicOff", true);
        other.c->setIndex("cmbShockSensitivity", 0);
        ASSERT_EQ(LoadMavletConfigFromFile(path, other.fileEnv()), 1);
        EXPECT_EQ(other.layout, layout);
        EXPECT_TRUE(other.messages.isEmpty()) << other.messages.join("; ").toStdString();
        for (const QString& n : controls) {
            EXPECT_EQ(other.c->text(n), saved.c->text(n)) << layout << " " << n.toStdString();
            EXPECT_EQ(other.c->checked(n), saved.c->checked(n)) << layout << " " << n.toStdString();
        }
        for (const char* n : {"txtIn1Current", "txtRetransInterval", "txtClockCorrection"})
            EXPECT_EQ(other.c->text(n), saved.c->text(n)) << layout << " " << n;
        EXPECT_EQ(other.c->checked("chkRetrans"), saved.c->checked("chkRetrans")) << layout;
        if (layout == 4) {
            for (const char* n : {"txtPeriodicEveryDays", "cmbPeriodicHour", "cmbShockSensitivity", "txtShockThreshold"})
                EXPECT_EQ(other.c->text(n), saved.c->text(n)) << n;
            for (const char* n : {"rbPeriodicOff", "rbPeriodicDays"}) EXPECT_EQ(other.c->checked(n), saved.c->checked(n)) << n;
        }
        // And what it writes is what the device holds.
        EXPECT_EQ(other.written(), saved.image) << layout;
    }
}

TEST(MavletFile, KeysFollowTheLayoutAndTheirOrder) {
    QTemporaryDir dir;
    MavletWindowFixture l1(1), l0(0, false);
    const QString p1 = dir.filePath("l1.CFG"), p0 = dir.filePath("l0.CFG");
    ASSERT_EQ(SaveMavletConfigToFile(p1, l1.fileEnv()), 1);
    ASSERT_EQ(SaveMavletConfigToFile(p0, l0.fileEnv()), 1);
    const QStringList a = linesOf(p1), b = linesOf(p0);
    EXPECT_EQ(a.value(2), "ibutton:0:on");
    EXPECT_EQ(a.value(3), "ibutton:0:id:AB8967452301");
    EXPECT_TRUE(a.contains("User5:arm:on") || a.contains("User5:arm:off"));
    EXPECT_FALSE(a.contains("User6:arm:off"));
    // filter matches anywhere in a line, so this rules out every key of user 6 at once, where the
    // check before it covers just one spelling.
    EXPECT_TRUE(a.filter("User6:").isEmpty()) << "layout 1 has five users";
    EXPECT_TRUE(a.filter("TempSensor").isEmpty());
    EXPECT_TRUE(b.filter("ibutton:").isEmpty());
    EXPECT_TRUE(b.filter("Input3").isEmpty());
    EXPECT_TRUE(b.filter("TimeCalibration:").isEmpty()) << "not shown above build 8";
    // Layout 0's flags come as SMS then calls, input by input.
    const int sms = int(b.indexOf("Input1AlarmSMS:off")) >= 0 ? int(b.indexOf("Input1AlarmSMS:off")) : int(b.indexOf("Input1AlarmSMS:on"));
    EXPECT_EQ(b.value(sms + 1).left(17), "Input1RestoreSMS:");
    // The alarm and restore SMS lines of inputs 1 and 2 take four places, so the first call line
    // stands at sms + 4.
    EXPECT_EQ(b.value(sms + 4).left(16), "Input1AlarmCall:");
    EXPECT_TRUE(a.contains("EventRetransmittionTimeout:10"));
}

TEST(MavletFile, VersionLineOfflineSwitchesTheLayout) {
    QTemporaryDir dir;
    const QString path = dir.filePath("v.CFG");
    // The version line comes before the keys that need layout 4, so the switch has happened when
    // they are read. Sensor keys count from 0 and controls from 1: key 7 fills txtSensName8, while
    // key 9 names no row and must not make the load fail.
    writeFile(path, {"DeviceId:17", "VertionId:4", "PeriodicTestPP:0", "PeriodicTestVV:5", "TempSensorName:9:Nine",
                     "TempSensorName:7:Eight", "Input2mode:key"});
    MavletWindowFixture w(1);
    ASSERT_EQ(LoadMavletConfigFromFile(path, w.fileEnv()), 1);
    // The loader reports the version through takeVersion, where the fixture stores the label and
    // lays out the controls again for index 4.
    EXPECT_EQ(w.version, "03.02.xx");
    EXPECT_EQ(w.layout, 4);
    EXPECT_TRUE(w.c->checked("rbPeriodicHours"));
    EXPECT_EQ(w.c->text("txtPeriodicEveryHours"), "5");
    EXPECT_EQ(w.c->text("txtSensName8"), "Eight");
    EXPECT_TRUE(w.c->checked("rbIn2Key"));

    // Connected, the line is not applied: layout 1 keeps ignoring the sensor keys.
    MavletWindowFixture connected(1);
    MavletFileEnv env = connected.fileEnv();
    env.connected = true;
    // Still 1: lines that the current layout has no use for are skipped and do not count as
    // errors.
    ASSERT_EQ(LoadMavletConfigFromFile(path, env), 1);
    EXPECT_EQ(connected.version, "");
    EXPECT_EQ(connected.layout, 1);
    EXPECT_NE(connected.c->text("txtSensName8"), "Eight");
}

TEST(MavletFile, LinesForFeaturesTheLayoutLacksAreIgnored) {
    struct Case {
        int layout;
        const char* line;
        const char* control;
        // Expected both as the return value of applyFileLine and as a visible change of the
        // control.
        bool applied;
    };
    const Case kCases[] = {
        {0, "Input3AlarmMSG:Gate", "txtIn3Alarm", false},
        {1, "Input3AlarmMSG:Gate", "txtIn3Alarm", true},
        {1, "User6:+370999", "txtUser6", false},
        {2, "User6:+370999", "txtUser6", true},
        {1, "User1:arm:on", "chkArm1", true},
        {0, "User1:arm:on", "chkArm1", false},
        {2, "ShockAlarmSMS:on", "chkShockAlarmSms", false},
        {3, "ShockAlarmSMS:on", "chkShockAlarmSms", true},
        {4, "TempSensorName:9:Nine", "txtSensName9", false},
        {0, "TimeCalibration:-7", "txtClockCorrection", true},
        {2, "TimeCalibration:-7", "txtClockCorrection", false},
    };
    for (const Case& k : kCases) {
        // Fresh controls for every case, so that one applied line cannot make the next case look
        // changed.
        auto c = mavletControls();
        // Makes sure there is a real control at the place a sensor line with key 9 could reach, so
        // that "unchanged" is read from something that exists.
        c->add("txtSensName9");
        const QString before = c->text(k.control);
        const bool matched = applyFileLine(k.line, *c, k.layout);
        EXPECT_EQ(matched, k.applied) << k.layout << " " << k.line;
        // Text fields show the change in their text and check boxes in their state; the second
        // half relies on a new check box being unchecked.
        const bool changed = c->text(k.control) != before || c->checked(k.control);
        EXPECT_EQ(changed, k.applied) << k.layout << " " << k.line;
    }
    // "TimeCalibration:" shows the clock correction on layout 0; "EventRetransmittionTimeout:0" turns
    // retransmission off; "PeriodicTest:" resets layout 4's choice.
    auto c = mavletControls();
    c->setVisible("txtClockCorrection", false);
    applyFileLine("TimeCalibration:5", *c, 0);
    EXPECT_TRUE(c->visible("txtClockCorrection"));
    c->setChecked("chkRetrans", true);
    applyFileLine("EventRetransmittionTimeout:0", *c, 2);
    EXPECT_FALSE(c->checked("chkRetrans"));
    applyFileLine("EventRetransmittionTimeout:15", *c, 2);
    EXPECT_TRUE(c->checked("chkRetrans"));
    EXPECT_EQ(c->text("txtRetransInterval"), "15");
    updatePeriodicTestSettings(2, 8, *c);
    // Even with the value on, this key leaves the choice at rbPeriodicOff. The choice itself
    // travels in the PeriodicTestPP and PeriodicTestVV lines.
    applyFileLine("PeriodicTest:on", *c, 4);
    EXPECT_TRUE(c->checked("rbPeriodicOff"));
}

TEST(MavletFile, RefusedFilesAndSaves) {
    QTemporaryDir dir;
    const QString korvin = dir.filePath("k.CFG"), empty = dir.filePath("e.CFG"), odd = dir.filePath("o.CFG");
    writeFile(korvin, {"DeviceId:18", "VertionId:1", "User1:+37060000009"});
    // Opening for writing is enough to create the file with no bytes in it, and the temporary
    // QFile closes at the end of the statement.
    QFile(empty).open(QIODevice::WriteOnly);
    writeFile(odd, {"VertionId:1"});
    struct Case {
        QString path;
        QString message;
    };
    // Three different refusals: a DeviceId other than 17, no lines at all, and a first line that
    // is not a DeviceId.
    const Case kCases[] = {
        {korvin, "Config File is not suitable with specified device.\nPlease reload or choose appropriate device page on Tarvik."},
        {empty, "Config is corrupted"},
        {odd, "Config File is corrupted or not suitable with specified device.\nPlease reload or choose appropriate device page on Tarvik."},
    };
    for (const Case& k : kCases) {
        MavletWindowFixture w(4);
        EXPECT_EQ(LoadMavletConfigFromFile(k.path, w.fileEnv()), 0);
        EXPECT_EQ(w.messages, QStringList{k.message});
        // The first file carries another number for User1, so the old one still being there shows
        // that the device line is judged before any setting is applied.
        EXPECT_EQ(w.c->text("txtUser1"), "+37060000001") << "nothing changed";
    }
    // The factory SMS password writes no file.
    MavletWindowFixture w(4);
    // The fixture gives the savers 1234 as the factory SMS password, so typing it makes them
    // refuse. The refusal has to come before the file is created, and it brings the main tab
    // forward.
    w.c->setText("txtSmsPassword", "1234");
    const QString path = dir.filePath("f.CFG");
    EXPECT_EQ(SaveMavletConfigToFile(path, w.fileEnv()), 0);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(w.selected, kTabMain);
}

} // namespace
