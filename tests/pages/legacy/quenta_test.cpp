// The Quenta: its three big-endian layouts, the disk's read and write, the configuration files.
#include "pages/legacy/quenta_disk.h"

#include "devsim/models/legacy_disk_model.h"
#include "pages/alarm_panels/fake_page_host.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

namespace {

QByteArray get(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The first byte is widened to unsigned before the shift by 24, because a value of 0x80 or more
// would not fit a signed int there. The other three bytes stay below 2^24.
std::uint32_t be32(const std::uint8_t* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

TEST(QuentaLayouts, VersionRowsAndDataEnds) {
    struct Case {
        std::uint32_t major, minor;
        int row;
    };
    // 4.8, 3.6 and 5.1 match no row, and value_or(-1) turns the empty result into a number that
    // can be compared. 4.7 and 3.5 are the last minors tested that still match.
    for (const Case& c : {Case{4, 1, 0}, Case{4, 2, 0}, Case{4, 3, 1}, Case{4, 6, 1}, Case{4, 7, 1}, Case{4, 8, -1},
                          Case{3, 1, 2}, Case{3, 5, 2}, Case{3, 6, -1}, Case{5, 1, -1}})
        EXPECT_EQ(firstMatchingRow(Vertions, c.major, c.minor).value_or(-1), c.row) << c.major << "." << c.minor;
    // Each end is the offset just after the last data byte: layout 0 uses bytes 0 to 343, and
    // layout 1 adds one byte at 344.
    EXPECT_EQ(quentaDataEnd(0), 344);
    EXPECT_EQ(quentaDataEnd(1), 345);
    EXPECT_EQ(quentaDataEnd(2), 268);
    // The codes of neighbouring layouts are 100,000,000 apart, so the number in a file tells which
    // layout wrote it.
    EXPECT_EQ(quentaFileCode(0), 48205713u);
    EXPECT_EQ(quentaFileCode(1), 148205713u);
    EXPECT_EQ(quentaFileCode(2), 248205713u);
}

// A field set in the settings lands at the offset of the layout table, big-endian.
TEST(QuentaLayouts, FieldsLandAtTheirOffsets) {
    // The values have distinct bytes, such as 01 02 03 04, so a swapped byte order or a
    // neighbour's offset shows up as a wrong number.
    QuentaSettings s{};
    s.Preamble = kQuentaPreamble;
    s.Z1_TimeIn = 0x01020304;
    s.PIR_speed_evt_high = 0x0A0B0C0D;
    s.Idetect = 1.5f;
    s.LangIdx = 7;
    std::memcpy(s.Scn[0], "123", 4);
    std::memcpy(s.CidAcount, "9876", 5);
    s.CID_Events = 0x11223344;
    s.USER_Events = 0x55667788;
    s.AtemtsToSc = 5;
    s.LedIndicationFlag = 1;
    s.SmsAckEnable = 1;
    std::memcpy(s.PhoneNum[1], "370", 4);
    std::vector<std::uint8_t> image(512, 0);
    // The return value is the data end, and the same number goes into the first two bytes: 345 is
    // 0x0159, hence 0x01 and 0x59 below.
    ASSERT_EQ(quentaWriteImage(s, 1, image), 345);
    EXPECT_EQ(image[0], 0x01);
    EXPECT_EQ(image[1], 0x59);
    EXPECT_EQ(be32(&image[2]), kQuentaPreamble);
    EXPECT_EQ(be32(&image[6]), 0x01020304u);
    EXPECT_EQ(be32(&image[124]), 0x01020304u);  // the entry delay a second time
    EXPECT_EQ(be32(&image[238]), 0x0A0B0C0Du);
    EXPECT_EQ(be32(&image[246]), 0x3FC00000u);  // 1.5, IEEE-754 single, big-endian
    EXPECT_EQ(image[254], 7);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(&image[153]), 3), "370");
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(&image[268]), 3), "123");
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(&image[328]), 4), "9876");
    EXPECT_EQ(be32(&image[334]), 0x11223344u);
    EXPECT_EQ(be32(&image[338]), 0x55667788u);
    EXPECT_EQ(image[342], 5);
    EXPECT_EQ(image[343], 1);
    EXPECT_EQ(image[344], 1);
    // Layout 2 ends before the monitoring station, layout 0 before the delivery report.
    std::vector<std::uint8_t> l2(512, 0), l0(512, 0);
    EXPECT_EQ(quentaWriteImage(s, 2, l2), 268);
    EXPECT_EQ(l2[0] << 8 | l2[1], 268);
    // In layout 1 offset 270 holds the '3' of Scn[0]; a zero here shows that layout 2 did not
    // write that field.
    EXPECT_EQ(l2[270], 0);
    EXPECT_EQ(quentaWriteImage(s, 0, l0), 344);
    // Byte 343 is the last data byte of layout 0 and holds LedIndicationFlag, so the layout
    // includes that flag but not SmsAckEnable, which lands at 344 in layout 1.
    EXPECT_EQ(l0[343], 1);
}

// The 16-bit sum after the data is the one the system's `sum -s` gives for the data bytes.
TEST(QuentaLayouts, SumAgreesWithSysvSum) {
    const QByteArray image = devsim::quentaDiskImage(1);
    QTemporaryDir d;
    // Only the 345 data bytes go to the tool, length header included. The stored sum behind them
    // must stay out of its own calculation.
    put(d.path() + "/data", image.left(345));
    QProcess sum;
    sum.start("sum", {"-s", d.path() + "/data"});
    ASSERT_TRUE(sum.waitForFinished(5000));
    // The tool prints the sum first and a block count after it, so only the first field is taken.
    const int reference = QString::fromLatin1(sum.readAllStandardOutput()).section(' ', 0, 0).toInt();
    QuentaSettings s{};
    ASSERT_TRUE(quentaReadImage(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(image.constData()), 512), 1, s));
    // The image is read and written into an empty buffer, so the sum compared is the one
    // quentaWriteImage calculates, not the one the device model stored.
    std::vector<std::uint8_t> out(512, 0);
    quentaWriteImage(s, 1, out);
    EXPECT_EQ(out[345] << 8 | out[346], reference);
}

TEST(QuentaLayouts, RoundTripKeepsEveryDataByte) {
    for (int layout = 0; layout < 3; ++layout) {
        const int end = *quentaDataEnd(layout);
        // Seeding with the data end gives each layout its own bytes and repeats them on every run,
        // so a failure can be reproduced.
        std::mt19937 gen{unsigned(end)};
        std::vector<std::uint8_t> image(512, 0);
        // Filling starts at 2 because bytes 0 and 1 are the length header, which the writer sets
        // itself. The reader thus gets a zero header and no sum, and must still accept the image.
        for (int i = 2; i < end; ++i) image[std::size_t(i)] = std::uint8_t(gen());
        // One settings field feeds both offset 6 and offset 124. With two different random values
        // there, the write could not give both back.
        std::memcpy(&image[124], &image[6], 4);  // the same entry delay twice
        QuentaSettings s{};
        ASSERT_TRUE(quentaReadImage(image, layout, s));
        std::vector<std::uint8_t> out(512, 0);
        EXPECT_EQ(quentaWriteImage(s, layout, out), end);
        for (int i = 2; i < end; ++i) ASSERT_EQ(out[std::size_t(i)], image[std::size_t(i)]) << "layout " << layout << " byte " << i;
        // The written image has to pass the intact check as well, which ties the writer's header
        // and sum to what the checker expects.
        EXPECT_TRUE(quentaImageIntact(out, layout));
    }
}

// The context works on this rig's own buffer, host and settings, so tests look at the members
// directly after a call. The findDisk lambda captures this, so a Rig must stay where it was built.
struct Rig {
    Rig() {
        buf->reset();
        ctx = std::make_unique<QuentaContext>(QuentaContext{*buf, host, s});
        ctx->findDisk = [this] { return disk.path(); };
    }
    DevicePageRecord& rec() { return buf->records[kUsbRecord]; }
    QStringList messages() const {
        QStringList out;
        for (const Shown& m : host.messages) out << m.title + ": " + m.text;
        return out;
    }
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    FakePageHost host;
    QuentaSettings s{};
    std::unique_ptr<QuentaContext> ctx;
    QTemporaryDir disk;
};

TEST(QuentaDisk, ReadThenWriteGivesTheLayoutsImage) {
    Rig r;
    const QByteArray image = devsim::quentaDiskImage(1);
    put(r.disk.path() + "/version.ini", "V4.6\r\n");
    put(r.disk.path() + "/sys.cfg", image);
    quenta_read_settings(*r.ctx);
    EXPECT_TRUE(r.messages().isEmpty()) << r.messages().join("\n").toStdString();
    // V4.6 from version.ini selects row 1, and the write below relies on this recorded layout.
    EXPECT_EQ(r.rec().LayoutIndex, 1);
    EXPECT_EQ(r.rec().ConnState, 1);
    EXPECT_EQ(+r.rec().DeviceCode, 1);
    EXPECT_EQ(r.s.PIR_speed_evt_high, 55);
    // The low limit is not a settings field here: the read derives it as the negative of the high
    // one, 55 giving -55, and keeps it in the context.
    EXPECT_EQ(r.ctx->PIR_speed_evt_low, -55);
    EXPECT_FLOAT_EQ(r.s.Idetect, 1.5f);
    quenta_write_settings(*r.ctx);
    EXPECT_EQ(r.rec().PageState, int(PageStateCode::WriteOk));
    const QByteArray written = get(r.disk.path() + "/sys.cfg");
    ASSERT_EQ(written.size(), 512);
    // 0x0159 is the data end 345, followed by the four preamble bytes in big-endian order.
    EXPECT_EQ(written.left(6), QByteArray("\x01\x59\xAA\x55\x33\x22", 6));
    EXPECT_EQ(written, image);  // the sum at 345, 346 and every carried byte as read
}

TEST(QuentaDisk, WriteBeforeReadAndASwappedDiskAreRefused) {
    Rig r;
    put(r.disk.path() + "/version.ini", "V4.6\n");
    put(r.disk.path() + "/sys.cfg", devsim::quentaDiskImage(1));
    // No read has happened yet, so the record has no connection and the write must stop before it
    // touches sys.cfg.
    quenta_write_settings(*r.ctx);
    EXPECT_EQ(r.messages(), QStringList{"Error: Comunication with Board Not Set! Check connection."});
    EXPECT_EQ(get(r.disk.path() + "/sys.cfg"), devsim::quentaDiskImage(1));

    quenta_read_settings(*r.ctx);
    // V3.2 is a supported version, but its row is 2 while the settings were read as layout 1.
    // Writing would put a layout 1 image on a layout 2 device, so the write is refused and the
    // recorded layout stays.
    put(r.disk.path() + "/version.ini", "V3.2\n");
    r.host.messages.clear();
    quenta_write_settings(*r.ctx);
    EXPECT_EQ(r.messages(), QStringList{"Error: Version Not supported!!!"});
    EXPECT_EQ(r.rec().LayoutIndex, 1);
    EXPECT_EQ(get(r.disk.path() + "/sys.cfg"), devsim::quentaDiskImage(1));

    // An image whose length header is not the layout's is not taken.
    put(r.disk.path() + "/version.ini", "V4.6\n");
    // The version asks for layout 1 with a length of 345, but this image's header says 344. The
    // 347 in the message is 345 data bytes plus the 2 bytes of the sum.
    put(r.disk.path() + "/sys.cfg", devsim::quentaDiskImage(0));
    r.host.messages.clear();
    // The value is kept from before the refused read, to show that nothing of the rejected image
    // reached the settings.
    const std::int32_t pir = r.s.PIR_speed_evt_high;
    quenta_read_settings(*r.ctx);
    EXPECT_EQ(r.messages(), QStringList{"Error: Config structure is corrupted (347)"});
    EXPECT_EQ(r.rec().PageState, int(PageStateCode::ReadError));
    EXPECT_EQ(r.s.PIR_speed_evt_high, pir);
}

TEST(QuentaFiles, SaveLoadAndTheLayoutCodes) {
    Rig r;
    put(r.disk.path() + "/version.ini", "V4.6\n");
    put(r.disk.path() + "/sys.cfg", devsim::quentaDiskImage(1));
    quenta_read_settings(*r.ctx);
    const QString file = r.disk.path() + "/q.CFG";
    QString why;
    ASSERT_TRUE(saveQuentaConfigTo(*r.ctx, file, &why)) << why.toStdString();
    const QByteArray saved = get(file);
    ASSERT_EQ(saved.size(), 512);
    // In a file the layout's code takes the place of the preamble at offset 2; this is how a load
    // recognises the layout.
    EXPECT_EQ(be32(reinterpret_cast<const std::uint8_t*>(saved.constData()) + 2), 148205713u);
    // The file code must not stay in the live settings after a save, or the next disk write would
    // carry it instead of the preamble.
    EXPECT_EQ(r.s.Preamble, kQuentaPreamble);

    // A file of layout 2 on the connected layout-1 device: refused.
    Rig other;
    other.rec().ConnState = 0;
    other.rec().LayoutIndex = 2;
    std::vector<std::uint8_t> l2(512, 0);
    QuentaSettings s{};
    // With the layout's code as preamble, the ordinary image writer produces the bytes of a
    // configuration file.
    s.Preamble = quentaFileCode(2);
    quentaWriteImage(s, 2, l2);
    const QByteArray file2(reinterpret_cast<const char*>(l2.data()), 512);
    r.host.messages.clear();
    loadQuentaConfigBytes(*r.ctx, file2);
    EXPECT_EQ(r.messages(), QStringList{"Error: Trying to upload wrong Config version (V3.01 - V3.05)."});

    // With no device: the file's layout and its range text.
    loadQuentaConfigBytes(*other.ctx, file2);
    EXPECT_TRUE(other.messages().isEmpty());
    EXPECT_EQ(other.rec().LayoutIndex, 2);
    EXPECT_EQ(QByteArray(other.rec().FwVersionText), "V3.01 - V3.05");
    EXPECT_EQ(other.rec().ConfigPresent, 1);
    EXPECT_EQ(other.rec().PageState, int(PageStateCode::CfgLoaded));
    // The load swaps the file code back for the device preamble, so these settings are ready for a
    // disk write.
    EXPECT_EQ(other.s.Preamble, kQuentaPreamble);

    // A file without a Quenta code.
    QByteArray bad = saved;
    // Clearing the top byte of 148205713 (0x08...) leaves 13987985, which is none of the three
    // codes.
    bad[2] = 0;
    r.host.messages.clear();
    loadQuentaConfigBytes(*r.ctx, bad);
    EXPECT_EQ(r.messages(),
              QStringList{"Error: Can not upload .cfg file. It does not support the connected device.  "});
    // The saved file loads back on the device it came from.
    r.host.messages.clear();
    loadQuentaConfigBytes(*r.ctx, saved);
    EXPECT_TRUE(r.messages().isEmpty());
    EXPECT_EQ(r.s.PIR_speed_evt_high, 55);
}

} // namespace

namespace {

// No disk but a HID device: the Velmora's HID read instead; neither: not connected.
TEST(QuentaDisk, WithoutADiskAHidDeviceIsReadInstead) {
    Rig r;
    r.ctx->findDisk = [] { return QString(); };
    int hidReads = 0;
    bool hid = true;
    // The lambda captures hid by reference, so setting it to false later changes the answer
    // without building a new context.
    r.ctx->hidDevicePresent = [&] { return hid; };
    r.ctx->hidRead = [&] { ++hidReads; };
    quenta_read_settings(*r.ctx);
    EXPECT_EQ(hidReads, 1);
    EXPECT_EQ(r.rec().ReadPurpose, 1);
    EXPECT_TRUE(r.messages().isEmpty());
    hid = false;
    quenta_read_settings(*r.ctx);
    // The count stays at 1: with neither device present, the second read ends in the error without
    // trying HID.
    EXPECT_EQ(hidReads, 1);
    EXPECT_EQ(r.messages(), QStringList{"Error: Comunication with Board Not Set! Check connection."});
    EXPECT_EQ(r.rec().PageState, int(PageStateCode::ReadError));
}

} // namespace
