// Holmira and Gandor on a disk folder: read, write, clock and configuration files, with the
// failures of each step.
#include "pages/legacy/controller_disk.h"

#include "pages/alarm_panels/fake_page_host.h"
#include "texts/text_tables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

namespace {

// ASSERT_TRUE returns from this helper only, so the calling test goes on after a failed open. The
// file is closed, and its data flushed, when f goes out of scope.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The text "<missing>" keeps a file that can't be opened apart from an empty one.
QByteArray get(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Repeatable random bytes with the marker in the last four, where it is looked for. Without it the
// image would not be recognised as a configuration. The size must be at least 4.
QByteArray randomImage(std::size_t size, unsigned start) {
    std::mt19937 gen(start);
    QByteArray b(qsizetype(size), '\0');
    for (auto& c : b) c = char(gen());
    writeLe32(reinterpret_cast<std::uint8_t*>(b.data()) + size - 4, kControllerDiskMarker);
    return b;
}

// A complete setup for one controller model: a temporary folder plays the disk, and the counters
// record what the page would have been asked to do. The context and its hooks point into this
// object, so it has to stay where it was built.
struct Rig {
    explicit Rig(const ControllerDiskModel& m) : model(m), main(m.mainSize, 0) {
        buf = std::make_unique<SharedBuffer>();
        buf->reset();
        ctx = std::make_unique<ControllerDiskContext>(ControllerDiskContext{*buf, host, model, main});
        // An empty path stands for no disk. The flag is read at each call, so a test can pull the
        // disk after setting up.
        ctx->findDisk = [this] { return diskPresent ? disk.path() : QString(); };
        ctx->loadSections = [this] { ++loads; };
        ctx->saveSections = [this] { ++saves; };
        ctx->pageStatus = [this](bool idle) { idleStates.push_back(idle); };
    }
    DevicePageRecord& rec() { return buf->records[kUsbRecord]; }
    // Without withSys the folder gets only version.ini, which is the case of a disk that has no
    // configuration.
    void disk_(const QByteArray& versionIni, const QByteArray& sysCfg, bool withSys = true) {
        put(disk.path() + "/version.ini", versionIni);
        if (withSys) put(disk.path() + "/sys.cfg", sysCfg);
    }
    // Title and text are joined, so one comparison checks both, as well as the number and order of
    // the messages.
    QStringList messages() const {
        QStringList out;
        for (const Shown& s : host.messages) out << s.title + ": " + s.text;
        return out;
    }

    const ControllerDiskModel& model;
    std::vector<std::uint8_t> main;
    std::unique_ptr<SharedBuffer> buf;
    FakePageHost host;
    std::unique_ptr<ControllerDiskContext> ctx;
    QTemporaryDir disk;
    bool diskPresent = true;
    int loads = 0, saves = 0;
    std::vector<bool> idleStates;
};

// The version lines end in CR LF, LF or CR, and none of these may reach the stored version text.
// The version selects the layout and with it the size: V3.5 gives layout 2 with 440 bytes on one
// model, V3.7 layout 3 with 548 on the other.
TEST(ControllerDisk, ReadThenWriteGivesExactlyTheLayoutsBytes) {
    struct Case {
        const ControllerDiskModel* model;
        QByteArray versionIni;
        int layout;
        std::size_t size;
        QByteArray fwText;
    };
    const Case kCases[] = {
        {&holmiraModel(), "V3.5\r\n", 2, 440, "V3.5"},
        {&holmiraModel(), "Holmira V2.3\n", 0, 212, "Holmira V2.3"},
        {&gandorModel(), "V3.7\n", 3, 548, "V3.7"},
        {&gandorModel(), "V3.2\r", 1, 536, "V3.2"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.versionIni.toStdString());
        Rig r(*c.model);
        const QByteArray image = randomImage(c.size, unsigned(c.size));
        // The file is filled up to 1024 bytes with 0x77, for 440 bytes with 584 more. The reader
        // must take the layout's part only and find the marker at its end, not at the end of the
        // file.
        r.disk_(c.versionIni, image + QByteArray(1024 - qsizetype(c.size), '\x77'));
        controller_read_settings(*r.ctx);
        EXPECT_TRUE(r.messages().isEmpty()) << r.messages().join("\n").toStdString();
        EXPECT_EQ(r.rec().LayoutIndex, c.layout);
        EXPECT_EQ(r.rec().ConnState, 1);
        EXPECT_EQ(+r.rec().DeviceCode, +c.model->deviceCode);
        EXPECT_EQ(r.rec().ConfigPresent, 1);
        EXPECT_EQ(r.rec().VersionKnown, 1);
        EXPECT_EQ(QByteArray(r.rec().FwVersionText), c.fwText);
        EXPECT_EQ(r.rec().PageState, int(PageStateCode::ReadOk));
        EXPECT_EQ(r.loads, 1);
        EXPECT_EQ(r.host.valueChangeAuto, 3);
        // The last status reported must be idle, or the page would stay busy after the read.
        EXPECT_EQ(r.idleStates.back(), true);

        controller_write_settings(*r.ctx);
        EXPECT_EQ(r.rec().PageState, int(PageStateCode::WriteOk));
        EXPECT_EQ(r.saves, 1);
        const QByteArray written = get(r.disk.path() + "/sys.cfg");
        // The write shortens the file to the layout's size, so the padding is gone.
        ASSERT_EQ(written.size(), qsizetype(c.size));
        EXPECT_EQ(written.right(4), QByteArray("\x22\x33\x55\xAA"));
        // Every byte a run covers comes back as read; the gaps are zero.
        int differing = 0;
        for (qsizetype b = 0; b < written.size(); ++b)
            if (written[b] != image[b]) {
                // A gap byte that was zero by chance in the random image is not counted, so this
                // number can be below the real number of gaps.
                ++differing;
                EXPECT_EQ(written[b], '\0') << b;
            }
        // A bound on the gaps: without it, a writer that put out nothing but zeros and the marker
        // would pass the check in the loop.
        EXPECT_LT(differing, 20);
    }
}

// The cases follow the steps of a read: find the disk, open version.ini, check its line, accept
// the version, open sys.cfg. Each one passes the earlier steps and fails at its own.
TEST(ControllerDisk, ReadFailuresPostTwentyAndKeepMain) {
    // 4 + 28 = 32 characters before the line end. The line begins with a supported version, so its
    // length is what gets it refused.
    const QByteArray v32 = "V3.5" + QByteArray(28, 'x') + "\n";
    struct Case {
        const char* what;
        bool disk;
        QByteArray versionIni;  // empty: no file
        bool sysCfg;
        const char* message;
    };
    const Case kCases[] = {
        {"no disk", false, "", false, "Comunication with Board Not Set! Check connection."},
        {"no version.ini", true, "", true, "File version.ini not found! Check connection."},
        {"32-character line", true, v32, true, "File version.ini Corrupted!"},
        {"version 3.8", true, "V3.8\n", true, "Version Not supported!!!"},
        {"no sys.cfg", true, "V3.5\n", false, "File Sys.cfg not found! Check connection."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Rig r(holmiraModel());
        r.diskPresent = c.disk;
        if (!c.versionIni.isEmpty()) put(r.disk.path() + "/version.ini", c.versionIni);
        if (c.sysCfg) put(r.disk.path() + "/sys.cfg", randomImage(440, 3));
        // A pattern no step should overwrite. Byte 100 is looked at afterwards as a sample.
        std::memset(r.main.data(), 0x5A, r.main.size());
        controller_read_settings(*r.ctx);
        EXPECT_EQ(r.messages(), QStringList{"Error: " + QString::fromLatin1(c.message)});
        EXPECT_EQ(r.rec().PageState, int(PageStateCode::ReadError));
        // A failed read leaves the record unconnected, and the sections are not loaded.
        EXPECT_EQ(r.rec().ConnState, 0);
        EXPECT_EQ(r.loads, 0);
        EXPECT_EQ(r.main[100], 0x5A);
        EXPECT_EQ(r.idleStates.back(), true);
    }
}

TEST(ControllerDisk, WriteWithoutSysCfgCreatesNothing) {
    Rig r(gandorModel());
    r.disk_("V3.7\n", {}, false);
    controller_write_settings(*r.ctx);
    EXPECT_EQ(r.messages(), QStringList{"Error: File Sys.cfg not found! Check connection."});
    EXPECT_EQ(r.rec().PageState, int(PageStateCode::WriteError));
    // The folder is listed by name, so a new file under any name would fail the test, not just a
    // new sys.cfg.
    EXPECT_EQ(QDir(r.disk.path()).entryList(QDir::Files), QStringList{"version.ini"});
}

// A write checks version.ini again and does not rely on the earlier read. Otherwise a 548-byte
// image would land on a disk that expects a different layout.
TEST(ControllerDisk, ADiskSwappedForAnotherLayoutIsNotWritten) {
    Rig r(gandorModel());
    const QByteArray image = randomImage(548, 9);
    r.disk_("V3.7\n", image);
    controller_read_settings(*r.ctx);
    ASSERT_EQ(r.rec().LayoutIndex, 3);
    // Only the version file changes, which makes the folder look like another device's disk, while
    // the record still says layout 3.
    put(r.disk.path() + "/version.ini", "V3.1\n");
    controller_write_settings(*r.ctx);
    EXPECT_EQ(r.messages(), QStringList{"Error: Version Not supported!!!"});
    EXPECT_EQ(r.rec().PageState, int(PageStateCode::WriteError));
    // The record keeps the layout of the data in MAIN, and sys.cfg is untouched to the last byte.
    EXPECT_EQ(r.rec().LayoutIndex, 3);
    EXPECT_EQ(get(r.disk.path() + "/sys.cfg"), image);
}

TEST(ControllerDisk, ClockGoesToClockCfg) {
    Rig r(holmiraModel());
    controller_set_clock(*r.ctx, {"2024", "05", "06", "12", "30"});
    // 16 characters and a closing zero byte. The length of 17 is given because the zero would
    // otherwise be taken as the end of the text.
    EXPECT_EQ(get(r.disk.path() + "/clock.cfg"), QByteArray("2024.05.06 12:30\0", 17));
    EXPECT_EQ(r.rec().PageState, int(PageStateCode::ClockSet));

    // Without a disk: Holmira uses the HID clock, Gandor only on a device of code 9.
    for (const ControllerDiskModel* m : {&holmiraModel(), &gandorModel()}) {
        // No disk, so the only way left is the HID clock, which the hook below counts instead of
        // sending anything.
        Rig n(*m);
        n.diskPresent = false;
        int hid = 0;
        n.ctx->hidClock = [&](const QStringList&) { ++hid; };
        controller_set_clock(*n.ctx, {"2024", "05", "06", "12", "30"});
        // Before a device is set, Holmira has used the HID clock once and Gandor not at all. With
        // code 9 connected both use it, which makes 2 and 1. The comparison by address works
        // because each model function returns the same object on every call.
        EXPECT_EQ(hid, m == &holmiraModel() ? 1 : 0) << m->nameField;
        n.rec().ConnState = 1;
        n.rec().DeviceCode = 9;
        controller_set_clock(*n.ctx, {"2024", "05", "06", "12", "30"});
        EXPECT_EQ(hid, m == &holmiraModel() ? 2 : 1) << m->nameField;
    }
}

// One rig goes through all the steps, so the order counts: the saved file is the input of the
// later loads, and the message list is compared as a whole.
TEST(ControllerDisk, ConfigurationFileRoundTripAndRefusals) {
    Rig r(holmiraModel());
    const QByteArray image = randomImage(440, 21);
    r.disk_("V3.6\n", image);
    controller_read_settings(*r.ctx);
    const QString file = r.disk.path() + "/saved.CFG";
    QString why;
    ASSERT_TRUE(saveControllerConfigTo(*r.ctx, file, &why)) << why.toStdString();
    const QByteArray saved = get(file);
    // The file is the bare image, as long as the layout and with no header in front. Its size and
    // marker are therefore what a later load has to go by.
    ASSERT_EQ(saved.size(), 440);
    EXPECT_EQ(saved.right(4), QByteArray("\x22\x33\x55\xAA"));
    EXPECT_EQ(r.rec().PageState, int(PageStateCode::CfgSaved));

    // A file of the device's layout loads straight in.
    std::vector<std::uint8_t> before = r.main;
    // MAIN is emptied first, so that being equal to the earlier copy proves the load filled it.
    std::memset(r.main.data(), 0, r.main.size());
    loadControllerConfigBytes(*r.ctx, saved);
    EXPECT_EQ(r.main, before);
    EXPECT_EQ(r.rec().PageState, int(PageStateCode::CfgLoaded));

    // 440 bytes without the marker.
    QByteArray noMarker = saved;
    // One marker byte at 440 - 4 = 436 is broken while the length stays right, so the size alone
    // is not enough to be accepted.
    noMarker[436] = 0;
    loadControllerConfigBytes(*r.ctx, noMarker);
    EXPECT_EQ(r.messages(), QStringList{"Error: Version Not supported!!!"});

    // Another layout on a connected device: the question; Cancel keeps MAIN.
    QByteArray l1(360, '\x01');
    // 360 bytes with the marker at 356 form the layout of v3.01 to v3.03. The remaining bytes are
    // 1, which makes them easy to find in MAIN later.
    writeLe32(reinterpret_cast<std::uint8_t*>(l1.data()) + 356, kControllerDiskMarker);
    loadControllerConfigBytes(*r.ctx, l1);
    ASSERT_EQ(r.host.questions.size(), 1u);
    EXPECT_EQ(r.host.questions[0], "Uploading config (v3.01.xx - v3.03.xx) for device firmware version (v3.04.xx - "
                                   "v3.07.xx).\nPossible data loss.\n\nProceed?");
    // Covers both refusals, the file without a marker and the declined question.
    EXPECT_EQ(r.main, before);
    // The same file again, now with consent. The question names the file's range first and the
    // device's second.
    r.host.okCancelAnswers = {true};
    loadControllerConfigBytes(*r.ctx, l1);
    // The first byte of this field shows that the file's data has arrived.
    EXPECT_EQ(r.main[offsetof(ConfigStructureHolmira_MAIN, Apn)], 0x01);
    EXPECT_EQ(r.rec().LayoutIndex, 2);  // the device's layout is kept

    // No device: the file's layout and range text.
    Rig off(gandorModel());
    // A 540-byte file with nothing set but the marker. Length and marker alone must lead to layout
    // 2, and the version text is then made from that layout.
    QByteArray g(540, '\0');
    writeLe32(reinterpret_cast<std::uint8_t*>(g.data()) + 536, kControllerDiskMarker);
    loadControllerConfigBytes(*off.ctx, g);
    EXPECT_EQ(off.rec().LayoutIndex, 2);
    EXPECT_EQ(off.rec().ConfigPresent, 1);
    EXPECT_EQ(QByteArray(off.rec().FwVersionText), "V3.04");
    EXPECT_FALSE(off.host.languageMenus);
    EXPECT_EQ(off.rec().PageState, int(PageStateCode::CfgLoaded));
}

} // namespace

namespace {

// The numbers have a file of their own, and the disk's version is checked before it is read or
// written. The first read fails because the file isn't there yet.
TEST(ControllerDiskTelnum, ReadAndWriteAfterTheVersionIsAccepted) {
    Rig r(holmiraModel());
    r.disk_("V3.5\n", randomImage(440, 1));
    std::vector<QByteArray> numbers;
    EXPECT_FALSE(controller_read_telnum(*r.ctx, numbers));
    EXPECT_EQ(r.messages(), QStringList{"Error: File telnum.dbm not found! Check connection."});
    EXPECT_EQ(r.rec().PageState, int(PageStateCode::ReadError));

    // Unlike sys.cfg, a missing telnum.dbm is created by the write. The leading plus sign is
    // dropped, as the numbers read back show.
    ASSERT_TRUE(controller_write_telnum(*r.ctx, {"+37060000001", "37060000002"}));
    EXPECT_EQ(r.rec().PageState, int(PageStateCode::DatabaseWriteOk));
    ASSERT_TRUE(controller_read_telnum(*r.ctx, numbers));
    EXPECT_EQ(numbers, (std::vector<QByteArray>{"37060000001", "37060000002"}));
    // V3.5 would be layout 2, so a 0 here means that the version check did not store its result in
    // the record.
    EXPECT_EQ(r.rec().LayoutIndex, 0);  // the record is not touched

    // A disk of another model's version: neither read nor written.
    put(r.disk.path() + "/version.ini", "V4.6\n");
    // The message of the failed first read is still in the host and would upset the comparison
    // below.
    r.host.messages.clear();
    EXPECT_FALSE(controller_write_telnum(*r.ctx, {"1"}));
    EXPECT_EQ(r.messages(), QStringList{"Error: Version Not supported!!!"});
    // Still the 32 bytes of the two numbers written before, so the refused write did not empty or
    // shorten the file.
    EXPECT_EQ(get(r.disk.path() + "/telnum.dbm").size(), 32);
}

} // namespace
