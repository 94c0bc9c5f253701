// The Kemora: its ten big-endian layouts, the serial protocol pieces, the serial exchanges
// against the simulated panel on the fake poll clock, the disk's read and write, and the
// configuration files.
#include "pages/legacy/kemora_link.h"
#include "pages/legacy/kemora_serial.h"

#include "devsim/models/kemora_model.h"
#include "devsim/models/legacy_disk_model.h"
#include "link/usb/legacy/serial_port.h"
#include "pages/alarm_panels/fake_page_host.h"
#include "support/sim_serial_line.h"
#include "texts/text_tables.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// The first byte is widened before the shift, since 0x80 or more moved up 24 bits would not fit a
// signed int. Four bytes must be readable at p.
std::uint32_t be32(const std::uint8_t* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// A file that can't be opened gives a text of its own, so a comparison with expected bytes fails
// visibly and a missing file is not mistaken for an empty one.
QByteArray get(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// An existing file is replaced, not appended to. A failed open ends this helper but not the
// calling test, as a gtest assertion returns from its own function alone.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The data end of each layout, indexed by layout number: the offset just past the last field,
// where the two-byte sum begins. The ends do not grow with the number; layout 1 ends at 308 but
// layout 2 at 301.
constexpr int kEnds[kKemoraLayouts] = {300, 308, 301, 316, 614, 722, 723, 725, 878, 726};

TEST(KemoraLayouts, VersionRowsFirstMatch) {
    struct Case {
        std::uint32_t major, minor;
        int row;
    };
    // Row numbers don't follow the version order: 5.7 is row 2 while the later 5.23 is row 1, and
    // 6.14 is row 9 while 7.1 is row 8. The number picks the layout, so sorting the rows would
    // assign wrong offsets.
    const Case cases[] = {{5, 0, 0},  {5, 6, 0},  {5, 7, 2},  {5, 22, 2}, {5, 23, 1}, {5, 25, 1}, {5, 26, 3},
                          {5, 27, 4}, {5, 28, 5}, {5, 29, 5}, {5, 30, 6}, {5, 31, -1}, {6, 0, -1}, {6, 1, 7},
                          {6, 12, 7}, {6, 13, -1}, {6, 14, 9}, {7, 1, 8}, {7, 2, 8},  {7, 3, -1}, {4, 6, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(firstMatchingRow(VertionsKemora, c.major, c.minor).value_or(-1), c.row) << c.major << "." << c.minor;
}

// Every byte from the start to the data end belongs to a field, the header and sum sit around
// them, and nothing past the sum is touched.
TEST(KemoraLayouts, FieldsCoverEveryByteUpToTheDataEnd) {
    KemoraSettings s;
    // With every settings byte and the preamble at 0xA5, a byte of the zeroed image that no field
    // writes stays 0 and is found.
    std::memset(&s, 0xA5, sizeof s);
    for (int layout = 0; layout < kKemoraLayouts; ++layout) {
        std::vector<std::uint8_t> image(1024, 0);
        ASSERT_EQ(kemoraWriteImage(s, layout, 0xA5A5A5A5u, image), kEnds[layout]) << layout;
        EXPECT_EQ(kemoraDataEnd(layout), kEnds[layout]);
        const int end = kEnds[layout];
        // The first two bytes hold the data end itself, high byte first. For layout 7, 725 is
        // stored as 02 D5.
        EXPECT_EQ(image[0] << 8 | image[1], end) << layout;
        for (int i = 2; i < end; ++i) ASSERT_EQ(image[std::size_t(i)], 0xA5) << "layout " << layout << " byte " << i;
        std::uint32_t sum = 0;
        // The sum takes in the length bytes but not itself, and keeps its low 16 bits. In layout
        // 0, 298 bytes of 0xA5 give 49170, and the length bytes 01 and 2C add 45, so 49215 is
        // stored as C0 3F.
        for (int i = 0; i < end; ++i) sum += image[std::size_t(i)];
        EXPECT_EQ(image[std::size_t(end)] << 8 | image[std::size_t(end) + 1], int(sum & 0xFFFF)) << layout;
        for (std::size_t i = std::size_t(end) + 2; i < image.size(); ++i) ASSERT_EQ(image[i], 0) << layout << " " << i;
        EXPECT_TRUE(kemoraImageIntact(image, layout));
    }
}

// A device image of random bytes read and built again gives the same bytes.
TEST(KemoraLayouts, RoundTripKeepsRandomBytes) {
    std::mt19937 rng(46);
    for (int layout = 0; layout < kKemoraLayouts; ++layout) {
        std::vector<std::uint8_t> image(1024);
        for (auto& b : image) b = std::uint8_t(rng());
        // The entry delay's second copy is written from the first.
        const int timeIn = layout >= 7 ? 6 : 4, timeIn2 = (layout >= 7 ? 534 : layout >= 5 ? 532 : layout == 4 ? 426 : 138);
        // The settings hold the entry delay once but the image twice, so two different random
        // values could not survive the trip. The copies are made equal before reading.
        std::memcpy(&image[std::size_t(timeIn2)], &image[std::size_t(timeIn)], 4);
        KemoraSettings s{};
        // The image has a random length and a random sum, yet reading it must succeed:
        // kemoraReadImage leaves such checks to its callers.
        ASSERT_TRUE(kemoraReadImage(image, layout, s));
        std::vector<std::uint8_t> again(1024, 0);
        kemoraWriteImage(s, layout, s.Preamble_Kemora, again);
        // The comparison starts behind the length and stops before the sum, since both are
        // computed afresh and differ from the random bytes.
        for (int i = 2; i < kEnds[layout]; ++i) ASSERT_EQ(again[std::size_t(i)], image[std::size_t(i)]) << layout << " " << i;
    }
}

// Fields set in the settings land at the offsets of the layout table.
TEST(KemoraLayouts, FieldsLandAtTheTableOffsets) {
    KemoraSettings s{};
    s.Z1_TimeIn_Kemora = 0x01020304;
    s.Z1_Timeout_Kemora = 0x05060708;
    // The copied count includes the terminating zero, and the later comparisons of five characters
    // check that it reaches the image as well.
    std::memcpy(s.Z[1], "Hall", 5);
    s.Z24_Kemora[0] = 0x24;
    s.Ztimout_Kemora[1] = 0x0A0B0C0D;
    std::memcpy(s.C[1], "Lamp", 5);
    s.SirenaTime_Kemora = 0x11;
    std::memcpy(s.Pasword_Kemora, "1234", 5);
    std::memcpy(s.PhoneNum_Kemora[1], "370", 4);
    s.IbLockFlag = 0x33;
    s.TempControlVariableMin = -5;
    std::memcpy(s.Code, "4321", 5);
    s.ZoneOnOffControl = 4;
    s.AtzMode = 2;
    s.DisableSms = 0x44;
    s.BellEnable = 1;
    s.Outputs = 10;
    s.LangIdx_Kemora = 3;
    s.LogFlag_Kemora = 0x55;
    s.ZoneTypeForATZ = 0x66;
    std::memcpy(s.tZ[5], "tz", 3);
    // Offsets count from the first byte of the image; -1 marks a field the layout doesn't have.
    // The second zone name shows the width of an entry: in layout 0 the names start at 12 and the
    // second is at 21, so 9 bytes each; in layout 4 it is at 37, so 25 bytes each.
    struct Case {
        int layout;
        int zone2, ztimout2, c2, sirena, pasword, phone2, lock, tempMin, code, onOff, atz, disableSms, bell, outputs,
            lang, log, typeAtz, tz6;
    };
    const Case cases[] = {
        {0, 21, 76, 119, 132, 142, 167, 249, 286, 294, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {3, 21, 76, 119, 132, 142, 167, 249, 286, 294, 315, -1, -1, -1, -1, -1, -1, -1, -1},
        {4, 37, 328, 407, 420, 430, 455, 537, 574, 582, 609, 610, 613, -1, -1, -1, -1, -1, -1},
        {6, 37, 328, 408, 526, 536, 561, 643, 680, 688, 715, 716, 719, 720, 721, 722, -1, -1, -1},
        {7, 39, 330, 410, 528, 538, 563, 645, 682, 690, 717, 718, 721, 722, 723, 724, -1, -1, -1},
        {8, 39, 330, 410, 528, 538, 563, 645, 682, 690, 717, 718, 721, 722, 723, 724, 725, 727, 853},
        {9, 39, 330, 410, 528, 538, 563, 645, 682, 690, 717, 718, 721, 722, 723, 724, 725, -1, -1},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> img(1024, 0);
        kemoraWriteImage(s, c.layout, kKemoraPreamble, img);
        // Layouts from 7 on start two bytes later, behind the length, so they carry the whole
        // preamble. The earlier ones start at 0 and the length overwrites the preamble's high
        // half. This also explains why the offsets of layout 7 are those of layout 6 plus 2.
        const std::size_t start = std::size_t(kemoraImageStart(c.layout));
        auto text = [&](int at, int n) { return QByteArray(reinterpret_cast<const char*>(&img[std::size_t(at)]), n); };
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(be32(&img[start + 4]), 0x01020304u);
        EXPECT_EQ(be32(&img[start + 8]), 0x05060708u);
        EXPECT_EQ(text(c.zone2, 5), QByteArray("Hall", 5));
        EXPECT_EQ(be32(&img[std::size_t(c.ztimout2)]), 0x0A0B0C0Du);
        EXPECT_EQ(text(c.c2, 5), QByteArray("Lamp", 5));
        EXPECT_EQ(img[std::size_t(c.sirena)], 0x11);
        EXPECT_EQ(be32(&img[std::size_t(c.sirena) + 6]), 0x01020304u) << "the entry delay a second time";
        EXPECT_EQ(text(c.pasword, 5), QByteArray("1234", 5));
        EXPECT_EQ(text(c.phone2, 3), "370");
        EXPECT_EQ(img[std::size_t(c.lock)], 0x33);
        // Negative values are stored as two's complement in four bytes: -5 becomes FF FF FF FB.
        EXPECT_EQ(be32(&img[std::size_t(c.tempMin)]), 0xFFFFFFFBu);
        EXPECT_EQ(text(c.code, 5), QByteArray("4321", 5));
        const std::pair<int, std::uint8_t> optional[] = {{c.onOff, 4},  {c.atz, 2},  {c.disableSms, 0x44}, {c.bell, 1},
                                                         {c.outputs, 10}, {c.lang, 3}, {c.log, 0x55}, {c.typeAtz, 0x66}};
        for (auto [at, value] : optional)
            if (at >= 0) {
                EXPECT_EQ(img[std::size_t(at)], value) << at;
            }
        // The sixth of these texts is the last field of layout 8: from 853 it has 25 bytes up to
        // the data end at 878.
        if (c.tz6 >= 0) {
            EXPECT_EQ(text(c.tz6, 3), QByteArray("tz", 3));
        }
    }
    // The short layouts keep zone names in 9 bytes and output names in 11.
    std::vector<std::uint8_t> img(1024, 0);
    kemoraWriteImage(s, 0, kKemoraPreamble, img);
    EXPECT_EQ(img[0] << 8 | img[1], 300);
    EXPECT_EQ(img[2] << 8 | img[3], 0x3322) << "the preamble's low half after the length";
}

TEST(KemoraSerial, LayoutZeroFromZeroSettingsIsNineteenLines) {
    KemoraSettings s{};
    std::vector<std::uint8_t> img(1024, 0);
    // The sum travels with the data, hence end + 2. These 302 bytes make 18 lines of 16 and a last
    // one of 14 at offset 288.
    const int end = kemoraWriteImage(s, 0, kKemoraPreamble, img);
    const std::vector<QByteArray> lines = kemora::writeLines(img, end + 2);
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines.front(), "PFW:0>16<012C3322000000000000000000000000\r");
    // With zero settings just the header counts towards the sum: 01 + 2C + 33 + 22 is 82 in
    // hexadecimal, the last two digits of the line.
    EXPECT_EQ(lines.back(), "PFW:288>14<0000000000000000000000000082\r");
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_TRUE(lines[i].contains(">16<")) << i;
}

TEST(KemoraSerial, VersionAnswerSkipsTheEcho) {
    struct Case {
        QByteArray line;
        const char* answer;  // nullptr: not an answer
    };
    // The device may echo the command before its answer on the same line. The echo is cut off
    // whatever character follows it, as the X shows, and the result has no line end. An echo alone
    // or a text with another name is no answer, so the caller has to keep waiting or give up.
    const Case cases[] = {{"getvertion\rOstrel V6.12\r\n", "Ostrel V6.12"},
                          {"Ostrel V5.27\n", "Ostrel V5.27"},
                          {"getvertion\r\n", nullptr},
                          {"Kemora V6.12\n", nullptr},
                          {"getvertionXOstrel V6.12\n", "Ostrel V6.12"}};
    for (const Case& c : cases) {
        const auto a = kemora::versionAnswer(c.line);
        if (c.answer) {
            EXPECT_EQ(a.value_or("<none>"), c.answer) << c.line.constData();
        } else {
            EXPECT_FALSE(a) << c.line.constData();
        }
    }
    EXPECT_EQ(kemora::clockCommand({"2024", "05", "06", "12", "30"}), "setclock2024.05.06 12:30\r");
}

TEST(KemoraSerial, DumpReaderTakesCountThenDigits) {
    // Eight digits of marker and 2040 zeros make 2048 digits, which is the full image of 1024
    // bytes.
    const QByteArray digits = QByteArray("AA553322") + QByteArray(2040, '0');
    struct Case {
        const char* name;
        QByteArray bytes;
        kemora::DumpReader::State state;
        int stored;
    };
    // The count is in bytes while the stored length is in digits. A dump completes at twice the
    // count without needing a line feed, as the second case shows, or earlier at a line feed, as
    // with 700 digits. The accepted counts run from the reader's minimum to 1024, so 299 and 1025
    // fail on either side.
    const Case cases[] = {
        {"whole", "=1024\r\n" + digits + "\n", kemora::DumpReader::State::Complete, 2048},
        {"echo first", "getdatadump\r\n=1024\r\n" + digits, kemora::DumpReader::State::Complete, 2048},
        {"line feed early", "=1024\n" + digits.left(700) + "\n", kemora::DumpReader::State::Complete, 700},
        {"count below the data end", "=299\n" + digits, kemora::DumpReader::State::BadCount, 0},
        {"count above the image", "=1025\n" + digits, kemora::DumpReader::State::BadCount, 0},
        {"count not a number", "=10x4\n" + digits, kemora::DumpReader::State::BadCount, 0},
        {"no count yet", "1024\r\n" + digits.left(100), kemora::DumpReader::State::Header, -1},
    };
    for (const Case& c : cases) {
        // The argument is the smallest count accepted, here the data end of layout 0.
        kemora::DumpReader r(300);
        // The reader returns true once it is done, whether complete or refused, and takes no more
        // bytes after that.
        for (char b : c.bytes)
            if (r.take(b)) break;
        EXPECT_EQ(r.state(), c.state) << c.name;
        // Stored digits are compared for complete dumps alone, so the 0 and -1 in the other cases
        // are not checked.
        if (c.stored >= 0 && c.state == kemora::DumpReader::State::Complete) {
            EXPECT_EQ(r.stored().size(), c.stored) << c.name;
        }
    }
    std::vector<std::uint8_t> area(1024, 0x77);
    EXPECT_FALSE(kemora::dumpImage("AA553321" + QByteArray(2040, '0'), area)) << "seven digits of the marker";
    EXPECT_FALSE(kemora::dumpImage("AA5533220G", area)) << "no hexadecimal digit";
    EXPECT_EQ(area[0], 0x77) << "a refused dump leaves the area";
    ASSERT_TRUE(kemora::dumpImage("AA5533220102\r", area));
    // Six bytes came in and the seventh is 0 instead of the 0x77 put there before: the rest of a
    // short dump is cleared, so no old data stays behind it.
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(area.data()), 7), QByteArray("\xAA\x55\x33\x22\x01\x02\x00", 7));
}

TEST(KemoraFiles, EveryLayoutsFileIsRecognised) {
    EXPECT_EQ(kemoraFileCode(0), 73915802u);
    EXPECT_EQ(kemoraFileCode(9), 973915802u);
    KemoraSettings s{};
    for (int layout = 0; layout < kKemoraLayouts; ++layout) {
        std::vector<std::uint8_t> img(1024, 0);
        // The file code takes the place of the device preamble and differs by layout. Below layout
        // 7 the image keeps just its low half, and recognition must still work.
        kemoraWriteImage(s, layout, kemoraFileCode(layout), img);
        EXPECT_EQ(kemoraFileLayout(img).value_or(-1), layout);
    }
    std::vector<std::uint8_t> device(1024, 0);
    kemoraWriteImage(s, 0, kKemoraPreamble, device);
    EXPECT_FALSE(kemoraFileLayout(device)) << "a device image is no file";
    EXPECT_FALSE(kemoraFileLayout(std::vector<std::uint8_t>(1024, 0)));
}

// The context over a fake host and the simulated panel on a serial line driven by the fake clock.
struct Rig {
    explicit Rig(QByteArray version = "Ostrel V6.12", int layout = 7) {
        auto m = std::make_unique<devsim::KemoraSimModel>(version, layout);
        // The device takes ownership of the model and the port that of the line. The plain
        // pointers are kept for inspection and stay valid as long as the rig does.
        model = m.get();
        device = std::make_unique<devsim::SimDevice>(std::move(m));
        auto l = std::make_unique<supporttest::SimLine>(*device);
        line = l.get();
        port = std::make_unique<legacy::SerialPort>(std::move(l), hub, settings);
        std::memset(settingsPtr.get(), 0, sizeof(KemoraSettings));
        ctx = std::make_unique<KemoraContext>(KemoraContext{*buf, host, *settingsPtr});
        ctx->port = port.get();
        // The callbacks read the members at the time of the call, so a test or a derived rig can
        // still switch to the disk after construction.
        ctx->serialChosen = [this] { return serial; };
        ctx->findDisk = [this] { return disk; };
        ctx->loadSections = [this] { ++loads; };
        ctx->saveSections = [this] {
            // An empty std::function throws when called, so a test without an edit must skip it.
            if (edit) edit(s());
        };
    }
    KemoraSettings& s() { return *settingsPtr; }
    DevicePageRecord& rec() { return buf->records[kUsbRecord]; }
    QStringList messages() const {
        QStringList out;
        for (const Shown& m : host.messages) out << m.title + ": " + m.text;
        return out;
    }
    // The read call starts the exchange, and the rest of it runs on timers, so nothing is loaded
    // until the fake clock moves on. The disk tests call the read directly because they need no
    // such step.
    void connect() {
        kemora_read_settings(*ctx);
        hub.advance(3000);
    }

    // The order of the members matters: the hub is built on the clock and the port on the hub and
    // the serial settings, so each must exist before its user and outlive it.
    FakeClock clock;
    usb::FakeTimerHub hub{clock};
    legacy::SerialSettings settings;
    devsim::KemoraSimModel* model = nullptr;
    std::unique_ptr<devsim::SimDevice> device;
    supporttest::SimLine* line = nullptr;
    std::unique_ptr<legacy::SerialPort> port;
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<KemoraSettings> settingsPtr = std::make_unique<KemoraSettings>();
    FakePageHost host;
    std::unique_ptr<KemoraContext> ctx;
    bool serial = true;
    QString disk;
    int loads = 0;
    std::function<void(KemoraSettings&)> edit;
};

const QString kNotSet = "Error: Comunication with Board Not Set! Check connection.";

TEST(KemoraLink, ConnectReadsVersionThenDump) {
    Rig rig;
    rig.connect();
    // The version comes first because it picks the layout, and the layout sets the smallest dump
    // count and the offsets for reading it.
    EXPECT_EQ(rig.device->receivedCommands(), (QList<QByteArray>{"getvertion", "getdatadump"}));
    EXPECT_TRUE(rig.host.messages.empty()) << rig.messages().join('\n').toStdString();
    EXPECT_EQ(rig.rec().LayoutIndex, 7);
    EXPECT_EQ(fieldText(rig.rec().FwVersionText), "Ostrel V6.12");
    EXPECT_EQ(rig.rec().ConnState, 1);
    EXPECT_EQ(rig.rec().DeviceCode, 2);
    EXPECT_EQ(rig.rec().PageState, int(PageStateCode::ReadOk));
    EXPECT_STREQ(rig.s().Z[0], "Door");
    EXPECT_STREQ(rig.s().Pasword_Kemora, "5678");
    EXPECT_EQ(rig.s().Z1_TimeIn_Kemora, 3000u);
    EXPECT_EQ(rig.s().ZoneOnOffControl, 2);
    EXPECT_EQ(rig.s().Preamble_Kemora, kKemoraPreamble);
    EXPECT_EQ(rig.ctx->VariablesImageSize_Kemora, 725u);
    EXPECT_EQ(rig.loads, 1);
    EXPECT_EQ(rig.host.valueChangeAuto, 3);
}

TEST(KemoraLink, UnsupportedOrSilentDeviceEndsTheRead) {
    {
        // Version 6.13 lies in no row, so the read stops after the first command and asks for no
        // dump.
        Rig rig("Ostrel V6.13");
        rig.connect();
        EXPECT_EQ(rig.messages(), QStringList{"Error: Version Not supported!!!"});
        EXPECT_EQ(rig.device->receivedCommands(), QList<QByteArray>{"getvertion"});
        EXPECT_EQ(rig.rec().ConnState, 0);
        EXPECT_EQ(rig.rec().PageState, int(PageStateCode::ReadError));
    }
    {
        Rig rig;
        rig.device->setFailure(devsim::Failure::NoAnswer);
        kemora_read_settings(*rig.ctx);
        rig.hub.advance(2000);
        EXPECT_EQ(rig.messages(), QStringList{kNotSet});
        EXPECT_EQ(rig.rec().PageState, int(PageStateCode::ReadError));
        // The timeout must clear the busy flag as well as report the error.
        EXPECT_FALSE(rig.ctx->busy);
    }
    {
        Rig rig;
        rig.model->badMarker = true;
        rig.connect();
        EXPECT_EQ(rig.loads, 0) << "a dump without the marker loads nothing";
        EXPECT_EQ(rig.s().Z[0][0], 0);
        EXPECT_EQ(rig.rec().PageState, int(PageStateCode::ReadOk));
    }
    {
        Rig rig;
        // The panel announces 200 bytes where layout 7 needs 725, so the dump reader refuses the
        // count before any digits are taken.
        rig.model->announced = 200;
        rig.connect();
        EXPECT_EQ(rig.loads, 0) << "a count below the layout's data end";
        EXPECT_EQ(rig.rec().PageState, int(PageStateCode::ReadError));
    }
}

// A write changes exactly the edited bytes of the device's image.
TEST(KemoraLink, WriteSendsLinesTheDeviceCommits) {
    Rig rig;
    rig.connect();
    const QByteArray before = rig.device->image;
    rig.edit = [](KemoraSettings& s) {
        s.SirenaTime_Kemora = 7;
        // Six bytes with the terminator are copied over "Door". The fifth letter replaces the old
        // terminator, and the sixth byte was zero already, so five bytes differ.
        std::memcpy(s.Z[0], "Gate1", 6);
    };
    // The traffic of the connection is dropped, so the counts below belong to the write alone.
    rig.line->written.clear();
    EXPECT_EQ(kemora_write_settings(*rig.ctx), 0);
    EXPECT_EQ(rig.rec().PageState, int(PageStateCode::WriteOk));
    EXPECT_EQ(rig.ctx->ProfiloDydis_Kemora, 727u);
    // The image and its sum are 727 bytes: 45 full lines cover 720, and the last line carries 7.
    EXPECT_EQ(rig.line->written.count("PFW:"), 46);
    EXPECT_TRUE(rig.line->written.endsWith("writeiapbuf\r"));
    EXPECT_EQ(rig.device->writesCommitted, 1);
    EXPECT_EQ(rig.model->rejectedWrites, 0);
    const QByteArray after = rig.device->image;
    ASSERT_EQ(after.size(), before.size());
    std::vector<int> changed;
    // The loop stops at the data end because the two sum bytes behind it change with the edit.
    for (int i = 0; i < 725; ++i)
        if (after[i] != before[i]) changed.push_back(i);
    // "Gate1" over "Door" (14..18) and the alarm duration at 528; the sum after them held (the
    // device committed the write).
    EXPECT_EQ(changed, (std::vector<int>{14, 15, 16, 17, 18, 528}));
    EXPECT_EQ(after.mid(727), before.mid(727));
}

TEST(KemoraLink, WriteAndClockNeedTheOpenPort) {
    Rig rig;
    // The port is opened by the read. Before that, writing and setting the clock each report an
    // error and send nothing.
    EXPECT_EQ(kemora_write_settings(*rig.ctx), 1);
    EXPECT_EQ(rig.rec().PageState, int(PageStateCode::WriteError));
    kemora_set_clock(*rig.ctx, {"2024", "05", "06", "12", "30"});
    EXPECT_EQ(rig.messages(), (QStringList{kNotSet, kNotSet}));
    EXPECT_TRUE(rig.device->receivedCommands().isEmpty());
    rig.connect();
    kemora_set_clock(*rig.ctx, {"2024", "05", "06", "12", "30"});
    EXPECT_EQ(rig.model->clock, "2024.05.06 12:30");
    EXPECT_EQ(rig.rec().PageState, int(PageStateCode::ClockSet));
}

// The base rig is built for the serial line and then switched to a temporary folder holding the
// version text and a layout's image. The folder is removed together with the rig.
struct DiskRig : Rig {
    DiskRig(const QByteArray& versionIni, int layout) {
        serial = false;
        disk = dir.path();
        devsim::writeLegacyDisk(disk, {versionIni, devsim::kemoraImage(layout), {}});
    }
    QTemporaryDir dir;
};

TEST(KemoraDisk, ReadWriteAndClock) {
    DiskRig rig("V5.27\r\n", 4);
    kemora_read_settings(*rig.ctx);
    EXPECT_TRUE(rig.host.messages.empty()) << rig.messages().join('\n').toStdString();
    EXPECT_EQ(rig.rec().LayoutIndex, 4);
    EXPECT_EQ(rig.rec().PageState, int(PageStateCode::ReadOk));
    EXPECT_STREQ(rig.s().PhoneNum_Kemora[0], "37060000001");
    // Written unchanged, "sys.cfg" is the device's image again.
    EXPECT_EQ(kemora_write_settings(*rig.ctx), 0);
    // This holds because the length and the sum are computed again from unchanged fields and give
    // the same bytes.
    EXPECT_EQ(get(rig.disk + "/sys.cfg"), devsim::kemoraImage(4));
    EXPECT_EQ(rig.rec().PageState, int(PageStateCode::WriteOk));
    kemora_set_clock(*rig.ctx, {"2024", "05", "06", "12", "30"});
    // The file has 16 characters of date and time and a terminating zero, with neither the command
    // word nor the carriage return of the serial form.
    EXPECT_EQ(get(rig.disk + "/clock.cfg"), QByteArray("2024.05.06 12:30\0", 17));
}

TEST(KemoraDisk, RefusalsLeaveTheDisk) {
    struct Case {
        const char* name;
        QByteArray versionIni;
        const char* message;
    };
    // The version line must end in a carriage return and a line feed. The first two cases fail on
    // that before the version is looked at; the third is well formed but matches no row.
    const Case cases[] = {
        {"line feed only", "V5.27\n", "Error: File version.ini Corrupted!"},
        {"no line end", "V5.27", "Error: File version.ini Corrupted!"},
        {"unknown version", "V6.13\r\n", "Error: Version Not supported!!!"},
    };
    for (const Case& c : cases) {
        DiskRig rig(c.versionIni, 4);
        kemora_read_settings(*rig.ctx);
        EXPECT_EQ(rig.messages(), QStringList{c.message}) << c.name;
        EXPECT_EQ(rig.rec().PageState, int(PageStateCode::ReadError)) << c.name;
    }
    {
        DiskRig rig("V5.27\r\n", 4);
        // Without a read the settings match no disk, so writing them would replace a good
        // configuration with zeros.
        EXPECT_EQ(kemora_write_settings(*rig.ctx), 1) << "a write before a read";
        EXPECT_EQ(get(rig.disk + "/sys.cfg"), devsim::kemoraImage(4));
    }
    {
        DiskRig rig("V5.27\r\n", 4);
        kemora_read_settings(*rig.ctx);
        // The write reads the version again: 5.28 means layout 5, while the settings were read as
        // layout 4.
        put(rig.disk + "/version.ini", "V5.28\r\n");
        EXPECT_EQ(kemora_write_settings(*rig.ctx), 1) << "a disk of another layout since the read";
        EXPECT_EQ(get(rig.disk + "/sys.cfg"), devsim::kemoraImage(4));
        QFile::remove(rig.disk + "/sys.cfg");
        // The old version is put back so that the layout check passes and the absent file is what
        // stops the write.
        put(rig.disk + "/version.ini", "V5.27\r\n");
        EXPECT_EQ(kemora_write_settings(*rig.ctx), 1);
        EXPECT_FALSE(QFile::exists(rig.disk + "/sys.cfg")) << "no sys.cfg is created";
        EXPECT_EQ(rig.messages().last(), "Error: " + texts::field("SysCfgNotSupportedMsg_str"));
    }
}

TEST(KemoraFiles, SaveAndLoadByLayout) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/k.CFG";
    Rig rig;
    rig.connect();
    // The layout is changed by hand after reading a layout 7 device, so the same settings are now
    // saved with the offsets of layout 9.
    rig.rec().LayoutIndex = 9;
    QString why;
    ASSERT_TRUE(saveKemoraConfigTo(*rig.ctx, path, &why)) << why.toStdString();
    const QByteArray file = get(path);
    ASSERT_EQ(file.size(), 1024);
    // These four bytes are 973915802, the file code of layout 9, and they stand right behind the
    // length.
    EXPECT_EQ(file.mid(2, 4), QByteArray("\x3A\x0C\xC6\x9A", 4));
    // The file code goes into the image alone. Left in the settings, it could end up in a later
    // write to the device.
    EXPECT_EQ(rig.s().Preamble_Kemora, kKemoraPreamble);
    EXPECT_EQ(rig.rec().PageState, int(PageStateCode::CfgSaved));

    // Offline: the file's layout and range text.
    Rig offline;
    // Without a connection the file decides the layout, and the version text is taken from that
    // layout's version row.
    loadKemoraConfigBytes(*offline.ctx, file);
    EXPECT_EQ(offline.rec().LayoutIndex, 9);
    EXPECT_EQ(fieldText(offline.rec().FwVersionText), "V6.14");
    EXPECT_STREQ(offline.s().Z[0], "Door");
    EXPECT_EQ(offline.rec().PageState, int(PageStateCode::CfgLoaded));
    EXPECT_FALSE(offline.host.languageMenus);

    // A layout-8 file on a connected layout-9 device changes nothing.
    Rig connected;
    // Setting the connection state by hand is enough here, as loading a file uses the record and
    // not the port.
    connected.rec().ConnState = 1;
    connected.rec().LayoutIndex = 9;
    KemoraSettings s{};
    QByteArray eight(1024, '\0');
    kemoraWriteImage(s, 8, kemoraFileCode(8), {reinterpret_cast<std::uint8_t*>(eight.data()), 1024});
    loadKemoraConfigBytes(*connected.ctx, eight);
    EXPECT_EQ(connected.messages(), QStringList{"Error: Trying to upload wrong Config version (V7.01 - V7.02)."});
    EXPECT_EQ(connected.loads, 0);

    // Files of layouts 0 to 6 load again; anything else is refused.
    for (int layout = 0; layout < 7; ++layout) {
        // A new rig for each file keeps the layout of one load from influencing the next.
        Rig r;
        QByteArray f(1024, '\0');
        kemoraWriteImage(s, layout, kemoraFileCode(layout), {reinterpret_cast<std::uint8_t*>(f.data()), 1024});
        loadKemoraConfigBytes(*r.ctx, f);
        EXPECT_EQ(r.rec().LayoutIndex, layout);
        EXPECT_EQ(r.rec().PageState, int(PageStateCode::CfgLoaded)) << layout;
    }
    Rig junk;
    loadKemoraConfigBytes(*junk.ctx, QByteArray(1024, '\x11'));
    EXPECT_EQ(junk.messages(),
              QStringList{"Error: Can not upload .cfg file. It does not support the connected device.  "});
}

} // namespace

// The sections on headless controls: what the page shows of an image, and what one edit stores.
#include "pages/legacy/kemora_controls_headless.h"

namespace {

// Loading needs three things in place first: the controls in the map, the layout in the record,
// and the settings read from an image of that same layout.
struct SectionsRig {
    explicit SectionsRig(int layout) {
        addKemoraControls(controls);
        buf->records[kUsbRecord].LayoutIndex = layout;
        KemoraSectionEnv env;
        env.record = [this]() -> DevicePageRecord& { return buf->records[kUsbRecord]; };
        env.factorySmsPassword = "1111";
        sections = std::make_unique<KemoraSections>(s, controls, env);
        const QByteArray image = devsim::kemoraImage(layout);
        kemoraReadImage({reinterpret_cast<const std::uint8_t*>(image.constData()), 1024}, layout, s);
        sections->loadAll();
    }
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    KemoraSettings s{};
    MapControlAccess controls;
    std::unique_ptr<KemoraSections> sections;
};

TEST(KemoraSections, ArmDisarmZoneIsOneAtMost) {
    SectionsRig rig(7);
    using namespace kemora_names;
    EXPECT_TRUE(rig.controls.checked(zoneArm(2))) << "Z3 from the image";
    for (int z : {1, 4}) {
        rig.controls.setChecked(zoneArm(z), true);
        // Ticking a headless control triggers no handler, so the test makes the call that clears
        // the other zones.
        rig.sections->armTicked(z);
    }
    for (int z = 1; z < 12; ++z) EXPECT_EQ(rig.controls.checked(zoneArm(z)), z == 4) << z;
    rig.sections->saveAll();
    // The stored value is the zone's index from 0, with 255 for no zone.
    EXPECT_EQ(rig.s.ZoneOnOffControl, 4) << "Z5";
    rig.controls.setChecked(zoneArm(4), false);
    rig.sections->saveAll();
    EXPECT_EQ(rig.s.ZoneOnOffControl, 255) << "none";
}

TEST(KemoraSections, LayoutDecidesWhatShowsAndWhatIsStored) {
    using namespace kemora_names;
    {
        SectionsRig rig(0);
        EXPECT_FALSE(rig.controls.visible(zoneArm(1)));
        EXPECT_FALSE(rig.controls.visible(zoneText(6))) << "six zones";
        EXPECT_FALSE(rig.controls.visible("chkKmArmSmsAll"));
        rig.controls.setText(zoneText(0), "A very long zone text");
        rig.sections->saveAll();
        // The ninth byte of the short name entry is left for the terminator.
        EXPECT_STREQ(rig.s.Z[0], "A very l") << "eight characters below layout 4";
    }
    {
        SectionsRig rig(5);
        EXPECT_TRUE(rig.controls.visible(zoneText(11)));
        EXPECT_FALSE(rig.controls.visible("pnlKmZonesAtz")) << "ATZ mode off";
        rig.controls.setChecked("chkKmAtz", true);
        // The panel follows the tick when the layout is applied again, not at the tick itself.
        rig.sections->applyLayout();
        EXPECT_TRUE(rig.controls.visible("pnlKmZonesAtz"));
        rig.controls.setText(zoneDelay(3), "1500");
        rig.controls.setIndex(outputState(1), 1);
        rig.controls.setChecked("chkKmNerako", true);
        rig.sections->saveAll();
        EXPECT_EQ(rig.s.AtzMode, 2);
        // The control shows milliseconds and the settings keep tenths of a second: 1500 becomes
        // 15.
        EXPECT_EQ(rig.s.Ztimout_Kemora[3], 15u) << "ms over 100";
        EXPECT_EQ(rig.s.OutB_Kemora[1], 8) << "OFF";
        EXPECT_EQ(rig.s.Outputs, 10);
    }
}

TEST(KemoraSections, FactorySmsPasswordEmptiesUserOne) {
    SectionsRig rig(7);
    EXPECT_EQ(rig.controls.text("tbKmSmsPassword"), "5678");
    rig.controls.setText("tbKmSmsPassword", "1111");
    rig.sections->saveAll();
    // The factory password is a signal rather than a value: it sets mode 1 and marks the first
    // user's number with '#'.
    EXPECT_EQ(rig.s.Mode_Kemora, 1);
    EXPECT_EQ(rig.s.PhoneNum_Kemora[0][0], '#');
    EXPECT_EQ(rig.controls.text(kemora_names::user(0)), "");
    EXPECT_STREQ(rig.s.Pasword_Kemora, "5678") << "the factory password is not stored";
    // This save starts from what the first one left, with user 1 still empty. An ordinary password
    // is stored and the mode becomes 2.
    rig.controls.setText("tbKmSmsPassword", "4321");
    rig.sections->saveAll();
    EXPECT_EQ(rig.s.Mode_Kemora, 2) << "changed, without user 1";
    EXPECT_STREQ(rig.s.Pasword_Kemora, "4321");
}

} // namespace
