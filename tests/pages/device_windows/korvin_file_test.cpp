/*
 * Checks the Korvin settings on their way between the configuration struct, the window's controls
 * and a text file. Window fills the struct from a simulated image and then the controls from the
 * struct; the file functions save and load the controls, and the section savers check the controls
 * and write them back to the struct. The env hooks record messages, warnings, the selected tab and
 * the shown version in the Window, where the tests read them. Order matters: a loaded file reaches
 * the struct only once a section saver has run.
 */
#include "pages/device_windows/dev_text_file.h"
#include "pages/device_windows/korvin_file.h"
#include "pages/device_windows/korvin_layouts.h"

#include "devsim/models/korvin_model.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

namespace {

using namespace korvin;

std::unique_ptr<MapControlAccess> controlsWithEveryName() {
    auto c = std::make_unique<MapControlAccess>();
    for (const QString& n : controlNames()) c->add(n);
    return c;
}

// The window's controls loaded from the simulator's image of a layout.
struct Window {
    explicit Window(int layout) : layout(layout) {
        const QByteArray img = devsim::korvinImage(layout);
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and
        // cannot be used in a constructor. A refused image is reported, and the loaders then still
        // run.
        EXPECT_EQ(UploadConfigToStruct(layout, std::span(reinterpret_cast<const std::uint8_t*>(img.constData()), std::size_t(img.size())), *main),
                  KorvinImageCheck::Ok);
        load();
    }
    void load() {
        WMainSettings(*main, layout, *c, "Korvin");
        WInOutSettings(*main, *c);
        WSystem(*main, *c);
        WPeripheralDevices(*main, *c);
    }
    // The env borrows the controls and the struct and its hooks capture this, so it must not be
    // used after the Window is gone.
    KorvinFileEnv env() {
        KorvinFileEnv e;
        e.controls = c.get();
        e.main = main.get();
        e.layout = layout;
        e.refusal.warn = [this](const QString& t) { warnings << t; };
        e.refusal.selectTab = [this](const char* tab) { selected = tab; };
        e.message = [this](const QString& t, const QString&, MsgIcon) { messages << t; };
        e.showVersion = [this](const QString& v) { version = v; };
        return e;
    }
    int layout;
    std::unique_ptr<ConfigKorvin> main = std::make_unique<ConfigKorvin>();
    std::unique_ptr<MapControlAccess> c = controlsWithEveryName();
    QStringList warnings, messages;
    QString selected, version;
};

QStringList linesOf(const QString& path) {
    QFile f(path);
    // The function returns a value, which rules out ASSERT here; if the file fails to open, the
    // caller goes on with an empty list.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

TEST(KorvinFile, LayoutZeroFileHoldsTwoUsersAndKeepsUsersThreeToSevenOfALayoutOneWindow) {
    QTemporaryDir dir;
    Window zero(0);
    const QString path = dir.filePath("k0.CFG");
    ASSERT_EQ(SaveKorvinConfigToFile(path, zero.env()), 1);
    const QStringList lines = linesOf(path);
    EXPECT_EQ(lines.value(0), "DeviceId:18");
    EXPECT_EQ(lines.value(1), "VertionId:0");
    // The spelling "VertionId" is part of the file format. Changing it on one side only would
    // break files already saved.
    EXPECT_EQ(lines.value(2), "User1:+37060000001");
    EXPECT_EQ(lines.value(3), "User2:+37060000002");
    EXPECT_FALSE(lines.join('\n').contains("User3:"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask drops the file-type bits; what is left must let the owner read and write, and
    // nobody else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    Window one(1);
    ASSERT_EQ(LoadKorvinConfigFromFile(path, one.env()), 1);
    // The file has no lines for users 3 to 7, so these numbers come from the layout 1 image that
    // filled the controls. Loading must leave controls without a line as they are.
    EXPECT_EQ(one.c->text("txtUser3"), "+37060000003");
    EXPECT_EQ(one.c->text("txtUser7"), "+37060000007");
    EXPECT_EQ(one.version, "01.00.xx") << "no device connected: the file's version shows";
}

TEST(KorvinFile, SaveThenLoadRestoresEveryControlOfBothLayouts) {
    for (int layout = 0; layout < 2; ++layout) {
        QTemporaryDir dir;
        Window a(layout);
        // Values that differ from the image in every kind of control.
        a.c->setText("txtNotif2", "Colon: inside");
        a.c->setChecked("rbNotifSms", false);
        a.c->setChecked("rbNotifCalls", true);
        a.c->setChecked("rbIn2Temp", true);
        a.c->setChecked("rbIn2Digital", false);
        a.c->setChecked("rbIn1Nc", false);
        a.c->setChecked("rbIn1No", true);
        a.c->setText("txtDeviceName", QString::fromUtf8("Gar\u00e4ge"));
        const QString file = dir.filePath("k.CFG");
        ASSERT_EQ(SaveKorvinConfigToFile(file, a.env()), 1);
        Window b(layout);
        // Overwrites what the image put into the second window. Without this, a control missing
        // from the file would still match, since both windows start from the same image.
        for (const QString& n : controlNames()) {
            b.c->setText(n, "x");
            b.c->setChecked(n, false);
        }
        ASSERT_EQ(LoadKorvinConfigFromFile(file, b.env()), 1);
        for (const QString& n : controlNames()) {
            if (n.startsWith("lbl") || n.startsWith("btn") || n.startsWith("grp")) continue;
            // A layout 0 file holds only two users, so these boxes keep the "x" from above.
            if (layout == 0 && QStringList{"txtUser3", "txtUser4", "txtUser5", "txtUser6", "txtUser7"}.contains(n)) continue;
            // A control other than a text box may have no text of its own; the second window then
            // still shows "x", so only its checked state is compared.
            if (a.c->text(n) != "" || n.startsWith("txt")) EXPECT_EQ(b.c->text(n), a.c->text(n)) << layout << " " << n.toStdString();
            EXPECT_EQ(b.c->checked(n), a.c->checked(n)) << layout << " " << n.toStdString();
        }
    }
}

TEST(KorvinFile, RefusedFilesChangeNothing) {
    QTemporaryDir dir;
    struct Case {
        const char* what;
        QByteArray content;
        const char* message;
    };
    const Case kCases[] = {
        {"empty", "", "Config is corrupted. Please try again."},
        {"Mavlet file", "DeviceId:17\nVertionId:0\nUser1:+1\n",
         "Config File is not suitable with specified device.\nPlease reload or choose appropriate device page on Tarvik."},
        {"no DeviceId line", "VertionId:0\nUser1:+1\n",
         "Config File is corrupted or not suitable with specified device.\nPlease reload or choose appropriate device page on "
         "Tarvik."},
    };
    for (const Case& c : kCases) {
        const QString path = dir.filePath(QString::fromLatin1(c.what) + ".CFG");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        Window win(1);
        EXPECT_EQ(LoadKorvinConfigFromFile(path, win.env()), 0) << c.what;
        EXPECT_EQ(win.messages, QStringList{c.message}) << c.what;
        // The number from the image is still there, although two of the files carry a User1 line:
        // the device check comes before any control is changed.
        EXPECT_EQ(win.c->text("txtUser1"), "+37060000001") << c.what;
    }
}

TEST(KorvinFile, CrLfLinesLoadAndUnknownOrForeignIndexLinesAreDropped) {
    QTemporaryDir dir;
    const QString path = dir.filePath("crlf.CFG");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Each line ends in CR LF, and a CR left on the value would make "Attic" or "-7" fail below.
    // The sensor line with index 3 and the Bogus key are skipped without failing the load.
    f.write("DeviceId:18\r\nVertionId:1\r\nUser1:+3706 1234 567\r\nTempSensorName:3:Other\r\nTempSensorName:0:Attic\r\n"
            "Bogus:1\r\nInput2mode:temp.sensor\r\nTempOnBoardMin:-7\r\n");
    f.close();
    Window w(1);
    ASSERT_EQ(LoadKorvinConfigFromFile(path, w.env()), 1);
    EXPECT_EQ(w.c->text("txtUser1"), "+3706 1234 567");
    EXPECT_EQ(w.c->text("txtSensorName"), "Attic");
    EXPECT_TRUE(w.c->checked("rbIn2Temp"));
    EXPECT_EQ(w.c->text("txtBoardMin"), "-7");
    EXPECT_EQ(w.version, "-unknown-");
    // The number is saved with its blanks removed.
    ASSERT_EQ(WMainSettingsSAVE(*w.main, 1, *w.c), 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(w.main->Users[0])), "+37061234567");
}

TEST(KorvinSections, RefusedValuesNameTheirLabelAndSelectTheirTab) {
    struct Case {
        const char* box;
        const char* value;
        const char* warning;
        const char* tab;
    };
    // A null warning means that the save must succeed. For the check period, 1092 is the highest
    // value accepted and 1093 the first refused; an empty box is reported as corrupted, not as out
    // of range.
    const Case kCases[] = {
        {"txtMicGain", "16", "Microphone Gain: Provided value is out of range.", kTabSystem},
        {"txtMicGain", "", "Microphone Gain: Provided value is corrupted.", kTabSystem},
        {"txtPeriodicHours", "", "Periodic Test: Provided value is corrupted.", kTabSystem},
        {"txtPeriodicDays", "0", nullptr, nullptr},  // with hours 6 the period is above 0
        {"txtIn1Threshold", "", "Threshold: Provided value is corrupted.", kTabPeripheral},
        {"txtTempCheckPeriod", "2", "Temperature Sensor: Provided value is out of range.", kTabPeripheral},
        {"txtTempCheckPeriod", "1093", "Temperature Sensor: Provided value is out of range.", kTabPeripheral},
        {"txtTempCheckPeriod", "1092", nullptr, nullptr},
        {"txtTempCheckPeriod", "", "Temperature Sensor: Provided value is corrupted.", kTabPeripheral},
    };
    for (const Case& c : kCases) {
        Window w(1);
        const QByteArray before(reinterpret_cast<const char*>(w.main.get()), sizeof(ConfigKorvin));
        w.c->setText(c.box, c.value);
        const bool saved = saveKorvinSections(w.env());
        EXPECT_EQ(saved, c.warning == nullptr) << c.box << "=" << c.value;
        if (!c.warning) continue;
        // Comparing the whole list also requires that one bad value gives exactly one warning.
        EXPECT_EQ(w.warnings, QStringList{c.warning}) << c.box;
        EXPECT_EQ(QString(w.selected), QString(c.tab)) << c.box;
    }
    // Days and hours are judged together as one period: 0 days passed above with 6 hours, but 0
    // days and 0 hours give a period of zero, which is out of range.
    Window zero(1);
    zero.c->setText("txtPeriodicDays", "0");
    zero.c->setText("txtPeriodicHours", "0");
    EXPECT_FALSE(saveKorvinSections(zero.env()));
    EXPECT_EQ(zero.warnings, QStringList{"Periodic Test: Provided value is out of range."});
}

TEST(KorvinSections, LoadersShowTheImageAndSaversGiveItBack) {
    for (int layout = 0; layout < 2; ++layout) {
        Window w(layout);
        EXPECT_EQ(w.c->text("txtPeriodicDays"), "1");
        EXPECT_EQ(w.c->text("txtPeriodicHours"), "6");
        EXPECT_EQ(w.c->text("txtTempCheckPeriod"), "10");
        EXPECT_EQ(w.c->text("lblSensorStatus"), "Used");
        EXPECT_TRUE(w.c->checked("chkContent7"));
        // The box numbers are bit numbers counted from 0. 0xFB is 1111 1011 in binary, so bit 3 is
        // set and bit 2 is the clear one; counting from 1 would leave this box unchecked.
        EXPECT_TRUE(w.c->checked("chkContent3")) << "bit 3 of 0xFB";
        EXPECT_EQ(w.c->visible("txtUser3"), layout == 1);
        // Keeps every byte of the struct, so the comparison below also catches a saver that alters
        // a field no control shows.
        const QByteArray before(reinterpret_cast<const char*>(w.main.get()), sizeof(ConfigKorvin));
        ASSERT_TRUE(saveKorvinSections(w.env()));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(w.main.get()), sizeof(ConfigKorvin)), before) << layout;
    }
}

TEST(KorvinSections, SensorCellsAreCheckedWhileTyping) {
    struct Case {
        const char* cell;
        const char* text;
        const char* refusal;
    };
    // A lone "-" and an empty cell pass because the user may still be typing. The limits
    // themselves are allowed: -55 passes, while -56 and 126 are refused.
    const Case kCases[] = {
        {"txtSensorMin", "-", nullptr},
        {"txtSensorMin", "", nullptr},
        {"txtSensorMin", "-55", nullptr},
        {"txtSensorMin", "-56", "Temperature range is between -55 C and 125 C."},
        {"txtSensorMax", "126", "Temperature range is between -55 C and 125 C."},
        {"txtSensorMax", "12a", "Provided value is not in correct format."},
        {"txtSensorName", "1Boiler", "Device name can not start with a digit."},
        {"txtSensorName", "0Boiler", nullptr},
        {"txtSensorName", "Boiler 1", nullptr},
    };
    for (const Case& c : kCases) {
        const char* r = sensorCellRefusal(c.cell, c.text);
        // A null result means accepted. Both sides turn null into an empty string, so a mismatch
        // prints readable text.
        EXPECT_EQ(QString::fromLatin1(r ? r : ""), QString::fromLatin1(c.refusal ? c.refusal : "")) << c.cell << " " << c.text;
    }
}

} // namespace
