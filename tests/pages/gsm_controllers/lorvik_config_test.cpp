/*
 * Tests how Lorvik and Dustan configurations move between a device image or a file, the MAIN
 * structure and the record. Images are built from a MAIN with known texts, then passed in as
 * received data or as file bytes, whole or damaged. The checks look at the MAIN fields, the
 * record's layout and page state, the host's messages and the section counters. Many cases are
 * about refusal, where MAIN and the record's layout must stay as they were.
 */
#include "pages/gsm_controllers/lorvik_config.h"

#include "core/error_log.h"
#include "core/paths.h"
#include "pages/alarm_panels/fake_page_host.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using L = ConfigStructureLorvik_MAIN;
using D = ConfigStructureDustan_MAIN;

// Counts section loads and saves. The onSave hook lets a test change MAIN during a save, as the
// page's own savers would.
struct CountingSections : VitrolSections {
    int loads = 0, saves = 0;
    std::function<void()> onSave;
    void loadAll() override { ++loads; }
    void saveAll() override {
        ++saves;
        if (onSave) onSave();
    }
};

// Puts the text header of a configuration file before the image. The row given here can differ
// from the image's layout number, which the tests use to see which of them decides.
QByteArray withHeader(int dev, int row, const QByteArray& image) {
    return "dev=" + QByteArray::number(dev) + ";\nver=" + QByteArray::number(row) + ";\nverFw=x;\ncon=" + image;
}

class LorvikConfigTest : public ::testing::Test {
protected:
    QTemporaryDir programDir;
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<L> lmain = std::make_unique<L>();
    std::unique_ptr<D> dmain = std::make_unique<D>();
    FakePageHost host;
    CountingSections sections;
    LorvikContext lctx{*buf, *lmain, host, sections};
    DustanContext dctx{*buf, *dmain, host, sections};
    // Refers into buf, so buf must be declared above it.
    DevicePageRecord& rec = buf->records[kUsbRecord];

    void SetUp() override {
        // The program folder is a temporary directory, removed together with the fixture.
        paths::setProgramFolder(programDir.path());
        buf->reset();
        std::memset(lmain.get(), 0, sizeof(L));
        std::memset(dmain.get(), 0, sizeof(D));
        // The starting state is a connected Lorvik with a configuration present; offline() takes
        // the last two back.
        rec.DeviceCode = 9;
        rec.ConnState = 1;
        rec.ConfigPresent = 1;
    }
    // Returns an empty string when there is no log file, so a check for a logged text then fails
    // instead of stopping the test.
    QString errorLog() const {
        QFile f(errorLogFileName(QDateTime::currentDateTime()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // A Lorvik image of a layout built from a MAIN with a recognisable password and alarm text.
    QByteArray lorvikImage(int layout, const char* password = "1234") {
        auto m = std::make_unique<L>();
        std::memset(m.get(), 0, sizeof(L));
        std::strcpy(m->u.SmsPassword, password);
        std::strcpy(m->AlarmText[0], "Door");
        // A value other than 0, so a test can tell whether the phone format was taken from the
        // image or left alone.
        m->m.PhoneNumberFormat = 33;
        // The size is dereferenced unchecked: the layout number must be one that exists.
        QByteArray img(int(*lorvikLayoutSize(layout)), '\0');
        lorvikMainToImage(layout, *m, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(img.data()), img.size()));
        return img;
    }
    // Takes a layout number, not a row. Dustan rows 3 and 4 both use layout 3, so the two can
    // differ.
    QByteArray dustanImage(int layout) {
        auto m = std::make_unique<D>();
        std::memset(m.get(), 0, sizeof(D));
        std::strcpy(m->u.SmsPassword, "4321");
        std::strcpy(m->OutputName[1], "Pump");
        QByteArray img(int(*dustanLayoutSize(layout)), '\0');
        dustanMainToImage(layout, *m, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(img.data()), img.size()));
        return img;
    }
    // The announced size has to match the copied bytes, as the read routines compare it with the
    // size of the row.
    void receive(const QByteArray& image) {
        std::memcpy(buf->ReceiveArea, image.constData(), std::size_t(image.size()));
        rec.AnnouncedSize = int(image.size());
    }
    void offline() {
        rec.ConnState = 0;
        rec.ConfigPresent = 0;
    }
};

// A received image is accepted by its size for the row. On success MAIN, the sections and the
// record's image are updated; on a mismatch nothing is loaded.
TEST_F(LorvikConfigTest, ReadCopyNeedsTheRowsSize) {
    receive(lorvikImage(5));
    EXPECT_EQ(lorvik_VarOut(lctx, rec, 5), 0);
    EXPECT_STREQ(lmain->u.SmsPassword, "1234");
    EXPECT_EQ(host.valueChangeAuto, 3);
    EXPECT_EQ(sections.loads, 1);
    EXPECT_EQ(std::memcmp(rec.ConfigImage, buf->ReceiveArea, 1196), 0);

    std::memset(lmain.get(), 0, sizeof(L));
    // The same 1196 bytes are offered to row 4. The message names the size that row needs, 1144,
    // not the size received.
    EXPECT_EQ(lorvik_VarOut(lctx, rec, 4), 1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Config structure is corrupted (1144)");
    EXPECT_EQ(host.messages[0].title, "Error");
    EXPECT_EQ(lmain->u.SmsPassword[0], 0);
    EXPECT_EQ(sections.loads, 1);

    host.messages.clear();
    receive(dustanImage(3));
    EXPECT_EQ(dustan_VarOut(dctx, rec, 4), 0);  // 22.0 reads D4
    EXPECT_STREQ(dmain->OutputName[1], "Pump");
    // Row 2 needs 1256 bytes, while the image in the receive area has 1292.
    EXPECT_EQ(dustan_VarOut(dctx, rec, 2), 1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Config structure is corrupted (1256)");
}

// A damaged image of a CRC layout is a read error: logged with both values, shown, MAIN and the
// page untouched.
TEST_F(LorvikConfigTest, WrongCrcIsRefusedBeforeAnythingChanges) {
    struct Case {
        bool dustan;
        int row;
        const char* routine;
    } cases[] = {{false, 4, "lorvik_RefreshValuesC5"}, {false, 5, "lorvik_RefreshValuesC5"},
                 {true, 1, "dustan_RefreshValuesC2"},  {true, 2, "dustan_RefreshValuesC2"},
                 {true, 3, "dustan_RefreshValuesC2"},  {true, 4, "dustan_RefreshValuesC2"}};
    for (const Case& c : cases) {
        host.messages.clear();
        sections.loads = 0;
        // Lorvik rows are used directly as layout numbers, Dustan rows are translated first.
        QByteArray img = c.dustan ? dustanImage(*dustanLayoutOfRow(c.row)) : lorvikImage(c.row);
        const LayoutFamily& f = c.dustan ? dustanFamily(*dustanLayoutOfRow(c.row)) : lorvikFamily(c.row);
        // The checksum stands at the start of the trailer and covers the bytes before it.
        const int crcAt = img.size() - int(f.trailerSize());
        // Low byte first, and read before the damage, because this stored value is what the log
        // must show as received.
        const int received = std::uint8_t(img[crcAt]) | std::uint8_t(img[crcAt + 1]) << 8;
        // Changes a byte in the covered part and leaves the size alone, so the refusal can come
        // only from the checksum.
        img[10] = 'X';
        // Calculated over the damaged bytes, which is what the reader will arrive at.
        const int expected = crc16Arc({reinterpret_cast<const std::uint8_t*>(img.constData()), std::size_t(crcAt)});
        receive(img);
        const int result = c.dustan ? dustan_VarOut(dctx, rec, c.row) : lorvik_VarOut(lctx, rec, c.row);
        EXPECT_EQ(result, 1) << c.routine << c.row;
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, "Config is corrupted. (Error: CRC)");
        EXPECT_EQ(sections.loads, 0);
        EXPECT_EQ(c.dustan ? dmain->u.SmsPassword[0] : lmain->u.SmsPassword[0], 0);
        EXPECT_TRUE(errorLog().contains(
            QStringLiteral("%1: Expected  crc: %2; Got crc: %3").arg(c.routine).arg(expected).arg(received)))
            << errorLog().toStdString();
    }
    // The old layouts carry the field: whatever it holds is read.
    QByteArray l4 = lorvikImage(3);
    // Overwrites a byte of the checksum field in a layout that is read without checking it; the
    // value then turns up in MAIN.
    l4[1004] = 0x55;
    receive(l4);
    EXPECT_EQ(lorvik_VarOut(lctx, rec, 3), 0);
    EXPECT_EQ(+lmain->Crc, 0x55);
}

TEST_F(LorvikConfigTest, WriteBuildsTheImageWithItsCrcAfterTheSavers) {
    // The password is set during the save itself. It can be in the image only if the savers ran
    // before the image was built.
    sections.onSave = [this] { std::strcpy(lmain->u.SmsPassword, "9876"); };
    rec.LayoutIndex = 5;
    EXPECT_EQ(ConfigToDataBufLorvik(lctx, 5, kUsbRecord), 1196u);
    EXPECT_EQ(sections.saves, 1);
    const std::span<const std::uint8_t> img(buf->TransmitArea, 1196);
    EXPECT_EQ(checkImageTrailer(img, lorvikFamily(5)), TrailerCheck::Ok);
    // The password's place in this layout, 252 + 144 = byte 396.
    EXPECT_EQ(std::memcmp(buf->TransmitArea + 252 + 144, "9876", 4), 0);
    EXPECT_EQ(std::memcmp(rec.ConfigImage, buf->TransmitArea, 1196), 0);
    // There is no layout for row 6, and the result is a length of 0.
    EXPECT_EQ(ConfigToDataBufLorvik(lctx, 6, kUsbRecord), 0u);
    // Row 4 builds layout 3, hence the check against that family.
    EXPECT_EQ(ConfigToDataBufDustan(dctx, 4, kUsbRecord), 1292u);
    EXPECT_EQ(checkImageTrailer({buf->TransmitArea, 1292}, dustanFamily(3)), TrailerCheck::Ok);
}

// Without a header the layout is recognised from the image itself; with one, the ver number sets
// the row. The same D4 image loads as row 3 when bare and as row 4 with ver=4, and the version
// text follows the row.
TEST_F(LorvikConfigTest, BareFilesAndHeaderRowsPickTheirLayout) {
    struct Case {
        const char* what;
        bool dustan;
        QByteArray bytes;
        int row;
        const char* fw;
    } cases[] = {
        {"bare L1", false, lorvikImage(0), 0, "v21.00.xx"},
        {"bare L3", false, lorvikImage(2), 2, "v21.02.xx"},
        {"bare L6", false, lorvikImage(5), 5, "v21.04.xx"},
        {"L5 with ver=4", false, withHeader(9, 4, lorvikImage(4)), 4, "v21.03.xx"},
        {"bare D4", true, dustanImage(3), 3, "v21.05.xx"},
        {"D4 with ver=4", true, withHeader(12, 4, dustanImage(3)), 4, "v22.00.xx"},
        {"bare D1", true, dustanImage(0), 0, "v1.01.xx"},
    };
    for (const Case& c : cases) {
        // Needed for every case, because the load before it has set ConfigPresent and the row.
        offline();
        host.messages.clear();
        if (c.dustan) loadDustanConfigBytes(dctx, kUsbRecord, c.bytes);
        else loadLorvikConfigBytes(lctx, kUsbRecord, c.bytes);
        EXPECT_TRUE(host.messages.empty()) << c.what;
        EXPECT_EQ(rec.LayoutIndex, c.row) << c.what;
        EXPECT_EQ(rec.ConfigPresent, 1) << c.what;
        EXPECT_EQ(fieldText(rec.FwVersionText), c.fw) << c.what;
        EXPECT_EQ(rec.PageState, int(PageStateCode::CfgLoaded)) << c.what;
    }
    // Offline the reader runs as for a device: the file's phone format is taken.
    EXPECT_EQ(+dmain->m.PhoneNumberFormat, 0);
    offline();
    // Cleared so that 33 can have come only from the file.
    lmain->m.PhoneNumberFormat = 0;
    loadLorvikConfigBytes(lctx, kUsbRecord, lorvikImage(5));
    EXPECT_EQ(+lmain->m.PhoneNumberFormat, 33);
    // On a connected page of the same row the device's byte stays.
    rec.ConnState = 1;
    // The same row as the file, so no question about versions comes up.
    rec.LayoutIndex = 5;
    lmain->m.PhoneNumberFormat = 0;
    // The different password shows that the file was loaded although the phone format was kept.
    loadLorvikConfigBytes(lctx, kUsbRecord, lorvikImage(5, "5555"));
    EXPECT_EQ(+lmain->m.PhoneNumberFormat, 0);
    EXPECT_STREQ(lmain->u.SmsPassword, "5555");
    EXPECT_TRUE(host.questions.empty());
}

// A refused file gives one message and changes nothing in the record. The case without a marker
// has the right size for D4, which shows that size alone does not identify an image.
TEST_F(LorvikConfigTest, FilesThatFitNoLayoutAreRefused) {
    QByteArray badCrc = lorvikImage(5);
    badCrc[3] = 'Z';
    struct Case {
        const char* what;
        bool dustan;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"a 1,012-byte L4 file", false, lorvikImage(3), "Version Not supported!!!"},
        {"L4 even with its header", false, withHeader(9, 3, lorvikImage(3)), "Version Not supported!!!"},
        {"another device", false, withHeader(12, 3, dustanImage(3)),
         "Config File is not suitable for specified device configuration."},
        {"no marker", true, QByteArray(1292, '\x11'), "Version Not supported!!!"},
        {"a bad CRC", false, badCrc, "Config is corrupted. (Error: CRC)"},
    };
    for (const Case& c : cases) {
        offline();
        // The row, version text and page state get values that no successful load here would
        // leave, so a partial update is noticed.
        rec.LayoutIndex = 1;
        setFieldText(rec.FwVersionText, "--");
        rec.PageState = 0;
        host.messages.clear();
        if (c.dustan) loadDustanConfigBytes(dctx, kUsbRecord, c.bytes);
        else loadLorvikConfigBytes(lctx, kUsbRecord, c.bytes);
        ASSERT_EQ(host.messages.size(), 1u) << c.what;
        EXPECT_EQ(host.messages[0].text, c.message) << c.what;
        EXPECT_EQ(host.messages[0].title, "Error") << c.what;
        EXPECT_EQ(sections.loads, 0) << c.what;
        EXPECT_NE(rec.PageState, int(PageStateCode::CfgLoaded)) << c.what;
        EXPECT_EQ(rec.ConfigPresent, 0) << c.what;
        EXPECT_EQ(rec.LayoutIndex, 1) << c.what;
        EXPECT_EQ(fieldText(rec.FwVersionText), "--") << c.what;
    }
}

// On a connected device a file of another row needs the user's consent. The file holds row 4 and
// the device has row 5; declining loads nothing.
TEST_F(LorvikConfigTest, AnotherGenerationsFileIsAskedFirst) {
    rec.LayoutIndex = 5;
    host.yesNoAnswers = {false};
    loadLorvikConfigBytes(lctx, kUsbRecord, lorvikImage(4));
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], "Uploading config (V21.03.xx) for device firmware version (V21.04.xx).\n"
                                 "Possible data loss.\n\nProceed?");
    EXPECT_EQ(sections.loads, 0);
    host.yesNoAnswers = {true};
    loadLorvikConfigBytes(lctx, kUsbRecord, lorvikImage(4));
    EXPECT_EQ(sections.loads, 1);
    // The row stays that of the connected device, unlike offline, where it is taken from the file.
    EXPECT_EQ(rec.LayoutIndex, 5);
    EXPECT_EQ(rec.PageState, int(PageStateCode::CfgLoaded));
}

// Saves a configuration, checks the header and length, clears MAIN and loads the same bytes back.
TEST_F(LorvikConfigTest, SavedFileLoadsBackByteForByte) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/d.CFG";
    rec.DeviceCode = 12;
    rec.LayoutIndex = 3;
    setFieldText(rec.FwVersionText, "21.5.01");
    std::strcpy(dmain->SmsForwardNumber, "+37060000000");
    dmain->SmsDayLimit = 40;
    QString error;
    ASSERT_TRUE(saveDustanConfigTo(dctx, kUsbRecord, path, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("dev=12;\nver=3;\nverFw=21.5.01;\ncon="));
    // The 4 is the length of "con=", so what remains is the image alone.
    EXPECT_EQ(bytes.size() - bytes.indexOf("con=") - 4, 1292);
    EXPECT_EQ(rec.PageState, int(PageStateCode::CfgSaved));
    // Without this the final checks would pass on the values set before saving.
    std::memset(dmain.get(), 0, sizeof(D));
    loadDustanConfigBytes(dctx, kUsbRecord, bytes);
    EXPECT_STREQ(dmain->SmsForwardNumber, "+37060000000");
    EXPECT_EQ(dmain->SmsDayLimit, 40);
}

} // namespace
