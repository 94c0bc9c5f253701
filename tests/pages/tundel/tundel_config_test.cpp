// Reading, building and filing Tundel images: checks before MAIN changes, the write build, and
// the .CFG file with its header.
#include "pages/tundel/tundel_config.h"

#include "../alarm_panels/fake_page_host.h"
#include "devsim/models/tundel_image.h"
#include "pages/tundel/tundel_module.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using M = ConfigStructureMAIN_Tundel;

// Only the calls are counted and nothing is moved to or from MAIN, so any change in MAIN comes
// from the code under test.
struct CountingSections : TundelSections {
    int loads = 0, saves = 0;
    void saveAll() override { ++saves; }
    void loadAll(int) override { ++loads; }
};

// The module is given the buffer, the host and the sections, so these must be declared before it
// to be built first and destroyed last.
struct Rig {
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    FakePageHost host;
    CountingSections sections;
    TundelModule module{*buf, host, &sections};
    QTemporaryDir dir;
    Rig() { buf->reset(); }
    DevicePageRecord& usb() { return buf->records[kUsbRecord]; }
    TundelContext& ctx() { return module.context(); }
    M& main() { return module.main(); }
    // Puts an image where a finished transfer would leave it. The area is cleared first so that no
    // tail of an earlier, longer image remains; the image must not be larger than kAreaSize.
    void received(const QByteArray& img) {
        std::memset(buf->ReceiveArea, 0, kAreaSize);
        std::memcpy(buf->ReceiveArea, img.constData(), std::size_t(img.size()));
        usb().AnnouncedSize = int(img.size());
    }
    // The whole structure is compared as raw bytes, so a refused load that changed even one field
    // is noticed.
    QByteArray mainBytes() const { return QByteArray(reinterpret_cast<const char*>(&module.main()), sizeof(M)); }
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// No line end follows "con=": the image begins at the very next byte.
QByteArray header(const char* dev, const char* ver) {
    return QByteArray("dev=") + dev + ";\nver=" + ver + ";\nverFw=2.5.03;\ncon=";
}

TEST(TundelConfig, ReadCopiesACheckedImageAndRefusesABadOneWithMainUnchanged) {
    struct Case {
        const char* what;
        int row;
        int layout;
        // Added to the announced size only; the image in the receive area stays complete, so the
        // size check alone can refuse it.
        int announcedDelta;
        bool flipByte;
        bool badMarker;
        int result;
        const char* message;
    };
    // Rows and layouts are numbered separately: row 13 uses layout 10 and row 10 uses layout 7.
    // Row 6 is refused even with a good layout 5 image; its null message means that the text is
    // not checked.
    const Case cases[] = {
        {"C11", 13, 10, 0, false, false, 0, nullptr},
        {"C8 from row 10", 10, 7, 0, false, false, 0, nullptr},
        {"size", 13, 10, -4, false, false, 1, "Config structure is corrupted (5476)."},
        {"CRC", 13, 10, 0, true, false, 1, "Config is corrupted. (Error: CRC)"},
        {"marker", 5, 5, 0, false, true, 1, "Config structure is corrupted (5240)."},
        {"row 6", 6, 5, 0, false, false, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        // A value that differs from a cleared structure, so that wiping MAIN during a refusal
        // would also be noticed.
        rig.main().PirLevel = 77;
        const QByteArray before = rig.mainBytes();
        QByteArray img = devsim::tundelConfiguredImage(c.layout);
        // One flipped bit leaves the size and the end of the image as they were, so only the CRC
        // is wrong.
        if (c.flipByte) img[100] = char(img[100] ^ 0x40);
        if (c.badMarker) img[img.size() - 1] = 0;
        rig.received(img);
        rig.usb().AnnouncedSize += c.announcedDelta;
        EXPECT_EQ(GetConfig_tundel(rig.ctx(), rig.usb(), c.row), c.result);
        // The value is expected after a refusal as well as after a success, so an early return
        // must not skip setting it.
        EXPECT_EQ(rig.host.valueChangeAuto, 3);
        if (c.result == 0) {
            EXPECT_EQ(rig.sections.loads, 1);
            EXPECT_STREQ(reinterpret_cast<const char*>(rig.main().DeviceName), "Tundel Home");
            continue;
        }
        EXPECT_EQ(rig.sections.loads, 0);
        EXPECT_EQ(rig.mainBytes(), before);
        if (c.message) {
            ASSERT_EQ(rig.host.messages.size(), 1u);
            EXPECT_EQ(rig.host.messages[0].text, QString::fromLatin1(c.message));
            EXPECT_EQ(rig.host.messages[0].title, "Error");
        }
    }
}

TEST(TundelConfig, WriteBuildRunsTheSaversAndReloadsUnlessASingleItemIsWritten) {
    for (const bool single : {false, true}) {
        SCOPED_TRACE(single);
        Rig rig;
        rig.received(devsim::tundelConfiguredImage(10));
        ASSERT_EQ(GetConfig_tundel(rig.ctx(), rig.usb(), 13), 0);
        // GetConfig_tundel takes the row as an argument; the test enters it in the record itself
        // before the build.
        rig.usb().LayoutIndex = 13;
        rig.usb().SingleItemWrite = single ? 1 : 0;
        // The read above already called loadAll once, so the count restarts to show only the
        // build's own reload.
        rig.sections.loads = 0;
        // The full build runs saveAll first, so that edits reach MAIN, and loadAll afterwards. A
        // single-item write skips both, yet still returns the full 5476 bytes.
        EXPECT_EQ(ConfigToDataBufTundel(rig.ctx(), 13, kUsbRecord), 5476u);
        EXPECT_EQ(rig.sections.saves, single ? 0 : 1);
        EXPECT_EQ(rig.sections.loads, single ? 0 : 1);
        const QByteArray built(reinterpret_cast<const char*>(rig.buf->TransmitArea), 5476);
        EXPECT_EQ(built, devsim::tundelConfiguredImage(10));
        // The record keeps its own copy of what was built, and it must match the transmit area
        // byte for byte.
        EXPECT_EQ(std::memcmp(rig.usb().ConfigImage, rig.buf->TransmitArea, 5476), 0);
    }
    Rig rig;
    // A row that cannot be built gives size 0, which a caller can tell from any real image.
    EXPECT_EQ(ConfigToDataBufTundel(rig.ctx(), 9, kUsbRecord), 0u);
    EXPECT_EQ(ConfigToDataBufTundel(rig.ctx(), 14, kUsbRecord), 0u);
}

TEST(TundelConfig, SavedFileHasTheHeaderAndTheRowsImage) {
    Rig rig;
    rig.received(devsim::tundelConfiguredImage(10));
    ASSERT_EQ(GetConfig_tundel(rig.ctx(), rig.usb(), 13), 0);
    rig.usb().LayoutIndex = 13;
    rig.usb().PageDeviceCode = 19;
    // The text ends in CR LF as stored, but the header expected below has "verFw=2.5.03;", so the
    // save has to strip the line end.
    setFieldText(rig.usb().FwVersionText, "2.5.03\r\n");
    const QString path = rig.dir.filePath("t.CFG");
    QString error;
    ASSERT_TRUE(saveTundelConfigTo(rig.ctx(), kUsbRecord, path, &error)) << error.toStdString();
    EXPECT_EQ(rig.usb().PageState, toInt(PageStateCode::CfgSaved));
    const QByteArray saved = readAll(path);
    const QByteArray head = "dev=19;\nver=13;\nverFw=2.5.03;\ncon=";
    // The file is the header plus exactly 5476 bytes, with no padding or line end after the image.
    ASSERT_EQ(saved.size(), head.size() + 5476);
    EXPECT_EQ(saved.left(head.size()), head);
    EXPECT_EQ(saved.mid(head.size()), devsim::tundelConfiguredImage(10));
}

TEST(TundelConfig, FilesLoadByHeaderRowOrByMarkerAndBadOnesChangeNothing) {
    QByteArray c11 = devsim::tundelConfiguredImage(10);
    // A semicolon in the image: the image is every byte after "con=".
    c11[5396] = ';';
    // The changed byte makes the old CRC wrong, so the image is sealed again; otherwise the good
    // cases would be refused.
    devsim::tundelSeal(c11, 10);
    // Copied after sealing, so the single flipped bit is its only fault.
    QByteArray badCrc = c11;
    badCrc[3000] = char(badCrc[3000] ^ 1);
    struct Case {
        const char* what;
        QByteArray file;
        int row;              // -1: refused
        const char* message;  // the refusal shown
    };
    // Without a header the image itself has to give the row: the same 5,476 bytes load as row 12
    // bare but as row 13 when the header says so. C3 and C4 share a size, so there the marker
    // decides.
    const Case cases[] = {
        {"header row 13", header("19", "13") + c11, 13, nullptr},
        {"bare 5,476 bytes", c11, 12, nullptr},
        {"bare C6", devsim::tundelConfiguredImage(5), 5, nullptr},
        {"bare C3 (C4's size)", devsim::tundelConfiguredImage(2), 2, nullptr},
        {"header row 3 with the C4 image", header("19", "3") + devsim::tundelConfiguredImage(3), 3, nullptr},
        {"ver=6", header("19", "6") + devsim::tundelConfiguredImage(5), -1, "Version Not supported!!!"},
        {"ver=9", header("19", "9") + devsim::tundelConfiguredImage(7), -1, "Version Not supported!!!"},
        {"ver=-1", header("19", "-1") + c11, -1, "Version Not supported!!!"},
        {"ver=14", header("19", "14") + c11, -1, "Version Not supported!!!"},
        {"dev=7", header("7", "13") + c11, -1, "Config File is not suitable for specified device configuration."},
        {"dev=x", header("x", "13") + c11, -1, "Config File is not suitable for specified device configuration."},
        {"bad CRC", header("19", "13") + badCrc, -1, "Config is corrupted. (Error: CRC)"},
        {"bad CRC, bare", badCrc, -1, "Config is corrupted. (Error: CRC)"},
        {"too long", header("19", "13") + c11 + QByteArray(40, 'x'), -1, "Config structure is corrupted (5476)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.usb().ConnState = 0;
        rig.main().PirLevel = 77;
        const QByteArray before = rig.mainBytes();
        loadTundelConfigBytes(rig.ctx(), kUsbRecord, c.file);
        if (c.row < 0) {
            EXPECT_EQ(rig.mainBytes(), before);
            EXPECT_NE(rig.usb().PageState, toInt(PageStateCode::CfgLoaded));
            // A refused file must not name a model either: the device code stays at the 0 it had
            // after the reset.
            EXPECT_EQ(rig.usb().DeviceCode, 0);
            ASSERT_EQ(rig.host.messages.size(), 1u);
            EXPECT_EQ(rig.host.messages[0].text, QString::fromLatin1(c.message));
            continue;
        }
        EXPECT_TRUE(rig.host.messages.empty());
        EXPECT_EQ(rig.usb().PageState, toInt(PageStateCode::CfgLoaded));
        // Offline: the file names the model, its row and a firmware text.
        EXPECT_EQ(rig.usb().DeviceCode, 19);
        EXPECT_EQ(rig.usb().ConfigPresent, 1);
        EXPECT_EQ(rig.usb().LayoutIndex, c.row);
        // The expected text is the row's label with a small first letter, so "V1.05.xx" would
        // become "v1.05.xx".
        QString fw = QString::fromLatin1(tundelVersionLabel(c.row).data());
        fw[0] = QLatin1Char('v');
        EXPECT_EQ(QString::fromLatin1(rig.usb().FwVersionText), fw);
        EXPECT_FALSE(rig.host.languageMenus);
        EXPECT_EQ(rig.sections.loads, 1);
        // Rows 12 and 13 are loaded from the image with the semicolon, which is the first byte of
        // DeviceName. Finding it in MAIN shows that the loader did not end the image there.
        if (c.row >= 12) EXPECT_EQ(rig.main().DeviceName[0], ';');
    }
}

TEST(TundelConfig, FileOfAnotherRowIntoAConnectedDeviceAsksAndKeepsTheDevicesRow) {
    Rig rig;
    rig.usb().ConnState = 1;
    rig.usb().DeviceCode = 19;
    rig.usb().LayoutIndex = 8;
    // loadingOtherVersion is set only while a load runs, so it has to be caught from inside
    // loadAll. A seenOther of -1 means that loadAll was never called.
    struct Spy : TundelSections {
        TundelContext* ctx = nullptr;
        int seenOther = -1;
        void saveAll() override {}
        void loadAll(int) override { seenOther = ctx->loadingOtherVersion; }
    } spy;
    TundelModule module(*rig.buf, rig.host, &spy);
    // The context exists only once the module is built, and the module needs the spy to be built,
    // so the pointer is filled in afterwards.
    spy.ctx = &module.context();
    const QByteArray file = header("19", "5") + devsim::tundelConfiguredImage(5);
    loadTundelConfigBytes(module.context(), kUsbRecord, file);  // Cancel
    EXPECT_EQ(rig.host.questions.size(), 1u);
    EXPECT_TRUE(rig.host.questions[0].contains("V1.05.xx"));
    EXPECT_TRUE(rig.host.questions[0].contains("V1.07.xx"));
    // After Cancel the sections are not reloaded at all.
    EXPECT_EQ(spy.seenOther, -1);
    rig.host.okCancelAnswers = {true};
    loadTundelConfigBytes(module.context(), kUsbRecord, file);
    // During the load the sections see the file's row, 5, and afterwards the field is back at 255.
    // The record keeps the device's row 8, since a later write must still fit the connected
    // device.
    EXPECT_EQ(spy.seenOther, 5);
    EXPECT_EQ(module.context().loadingOtherVersion, 255);
    EXPECT_EQ(rig.usb().LayoutIndex, 8);
    EXPECT_EQ(rig.usb().PageState, toInt(PageStateCode::CfgLoaded));
}

TEST(TundelConfig, AFilesWirelessDevicesAreTakenOnlyWhenTheUserSaysSo) {
    for (const bool take : {true, false}) {
        SCOPED_TRACE(take);
        Rig rig;
        // These values differ from the image's 0x02 and 'Z', so each check below shows whether the
        // device or zone came from the file or was kept.
        rig.main().Devices[0].Id[0] = 0x77;
        rig.main().Zones[2].Kind = 2;
        rig.main().Zones[2].Name[0] = 'K';
        rig.host.yesNoAnswers = {take};
        loadTundelConfigBytes(rig.ctx(), kUsbRecord, header("19", "13") + devsim::tundelConfiguredImage(10));
        EXPECT_EQ(rig.host.questions.size(), 1u);
        EXPECT_EQ(rig.main().Devices[0].Id[0], take ? 0x02 : 0x77);
        EXPECT_EQ(rig.main().Zones[2].Name[0], take ? 'Z' : 'K');
        // The answer covers only the wireless part: the device name comes from the file in both
        // cases.
        EXPECT_STREQ(reinterpret_cast<const char*>(rig.main().DeviceName), "Tundel Home");
    }
}

TEST(TundelConfig, TheBranchGivesThePasswordAndKeepsTheBruvaskStatusBit) {
    Rig rig;
    std::memcpy(rig.main().AdminPassword, "1357", 5);
    EXPECT_EQ(rig.module.tundelConfigPassword(), "1357");
    rig.main().EventsReported = 0x0000FFFF;
    rig.module.setSmsEventReport(true);
    // Only bit 30 is added: 0x0000FFFF with 0x40000000 gives 0x4000FFFF. Switching it off must
    // return the exact starting value, leaving the other event bits alone.
    EXPECT_EQ(rig.main().EventsReported, 0x4000FFFFu);
    rig.module.setSmsEventReport(false);
    EXPECT_EQ(rig.main().EventsReported, 0x0000FFFFu);
}

} // namespace
