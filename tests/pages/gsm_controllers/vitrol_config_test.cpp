/*
 * Runs a configuration through its whole path without a device: from the receive area or a file
 * into MAIN, then back into a file or the transmit area. The fixture joins a shared buffer, a MAIN
 * structure, a fake host and fake sections into one context, and the functions under test work on
 * that context and on the USB record. Known images from the device simulator serve as input and as
 * expected output. Refusals are seen as host messages, with the section load counter standing
 * still.
 */
#include "pages/gsm_controllers/vitrol_config.h"

#include "devsim/models/vitrol_model.h"
#include "pages/alarm_panels/fake_page_host.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using M = ConfigStructureVitrol_MAIN;

// Counts the calls instead of filling controls. The host pointer must be set before the first
// load, because loadAll reads the host's loading flag at that moment and stores it.
struct FakeVitrolSections : VitrolSections {
    PageHost* host = nullptr;
    int loads = 0, saves = 0;
    QList<bool> loadingAtLoad;
    void loadAll() override {
        ++loads;
        loadingAtLoad << host->loadingConfig();
    }
    void saveAll() override { ++saves; }
};

class VitrolConfigTest : public ::testing::Test {
protected:
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<M> main = std::make_unique<M>();
    FakePageHost host;
    FakeVitrolSections sections;
    // The context is built from the members above it, and rec refers into buf, so the declaration
    // order matters: members are initialised from top to bottom.
    VitrolContext ctx{*buf, *main, host, sections};
    QTemporaryDir dir;
    DevicePageRecord& rec = buf->records[kUsbRecord];

    // Starts from a connected device of code 10 that already has a configuration. Tests for an
    // unconnected page clear ConnState and ConfigPresent again.
    void SetUp() override {
        buf->reset();
        std::memset(main.get(), 0, sizeof(M));
        sections.host = &host;
        rec.DeviceCode = 10;
        rec.ConnState = 1;
        rec.ConfigPresent = 1;
    }
    // Imitates a finished transfer: the bytes lie in the receive area and the record holds their
    // count. A test that needs a wrong count must change AnnouncedSize after this call.
    void receive(const QByteArray& image) {
        std::memcpy(buf->ReceiveArea, image.constData(), std::size_t(image.size()));
        rec.AnnouncedSize = int(image.size());
    }
};

TEST_F(VitrolConfigTest, ReadCopyNeedsTheRowsSize) {
    const QByteArray img = devsim::vitrolConfiguredImage(7);
    receive(img);
    EXPECT_EQ(holmira_VarOutHID(ctx, rec, 7), 0);
    EXPECT_STREQ(main->SmsPassword, "4321");
    EXPECT_EQ(main->PhoneNumberFormat, 33);
    EXPECT_EQ(sections.loads, 1);
    EXPECT_EQ(host.valueChangeAuto, 3);

    // MAIN is cleared so that leftovers of the good read can't hide a partial copy. The row 10
    // image has 565 bytes where row 7 expects 495, so the read returns 1 and the sections aren't
    // loaded again.
    std::memset(main.get(), 0, sizeof(M));
    receive(devsim::vitrolConfiguredImage(10));
    EXPECT_EQ(holmira_VarOutHID(ctx, rec, 7), 1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Config structure is corrupted (495)");
    EXPECT_EQ(main->SmsPassword[0], 0);  // MAIN untouched
    EXPECT_EQ(sections.loads, 1);
}

TEST_F(VitrolConfigTest, SavedFileHoldsHeaderAndImage) {
    receive(devsim::vitrolConfiguredImage(10));
    ASSERT_EQ(holmira_VarOutHID(ctx, rec, 10), 0);
    rec.LayoutIndex = 10;
    setFieldText(rec.FwVersionText, "11.8.1\r\n");
    const QString path = dir.filePath("v.CFG");
    QString error;
    ASSERT_TRUE(saveVitrolConfigTo(ctx, kUsbRecord, path, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The header is text, but the image follows "con=" directly as raw bytes. The line end in the
    // record's version text must not reach the verFw line.
    const QByteArray header = "dev=10;\nver=10;\nverFw=11.8.1;\ncon=";
    ASSERT_TRUE(bytes.startsWith(header));
    const QByteArray image = bytes.mid(header.size());
    EXPECT_EQ(image, devsim::vitrolConfiguredImage(10));
    // Row 10 is 565 bytes long and the marker fills its last four, hence 561.
    EXPECT_EQ(readLe32(reinterpret_cast<const std::uint8_t*>(image.constData()) + 561), kVitrolMarker);
    // The file holds the SMS password, so group and others get no access to it.
    EXPECT_EQ(f.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    EXPECT_EQ(rec.PageState, int(PageStateCode::CfgSaved));
    EXPECT_EQ(sections.saves, 1);
}

// The device is on row 7 and the file on row 10. The first load gets no as its answer and must
// leave the sections alone; the second is agreed to and goes through.
TEST_F(VitrolConfigTest, AFileOfAnotherRowOnAConnectedDeviceAsksFirst) {
    rec.LayoutIndex = 7;
    const QByteArray file = "dev=10;\nver=10;\nverFw=11.8.1;\ncon=" + devsim::vitrolConfiguredImage(10);
    loadVitrolConfigBytes(ctx, kUsbRecord, file);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], "Uploading config (V11.08.xx) for device firmware version (V11.05.xx).\n"
                                 "Possible data loss.\n\nProceed?");
    EXPECT_EQ(sections.loads, 0);  // No
    host.yesNoAnswers = {true};
    loadVitrolConfigBytes(ctx, kUsbRecord, file);
    EXPECT_EQ(sections.loads, 1);
    // The loading flag must be up while the sections fill and down again once the load has
    // returned.
    EXPECT_EQ(sections.loadingAtLoad, QList<bool>{true});
    EXPECT_STREQ(main->ConfigurationServer, "config.navro.example");
    // The device keeps its own row 7 although the data came from a row 10 file.
    EXPECT_EQ(rec.LayoutIndex, 7);
    EXPECT_EQ(rec.PageState, int(PageStateCode::CfgLoaded));
    EXPECT_FALSE(host.loadingConfig());
}

TEST_F(VitrolConfigTest, FilesThatAreNoVitrolConfigurationAreRefused) {
    QByteArray longBare = devsim::vitrolConfiguredImage(7);
    // 495 + 300 = 795 bytes, while the largest row has 780. The marker is still at row 7's place,
    // so the length alone causes the refusal.
    longBare.append(QByteArray(300, '\x11'));  // 795 bytes: past the largest row
    struct Case {
        const char* what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"another device", "dev=13;\nver=7;\nverFw=x;\ncon=" + devsim::vitrolConfiguredImage(7),
         "Config File is not suitable for specified device configuration."},
        {"row and image disagree", "dev=10;\nver=10;\nverFw=x;\ncon=" + devsim::vitrolConfiguredImage(7),
         "Version Not supported!!!"},
        {"no marker anywhere", QByteArray(600, '\x11'), "Version Not supported!!!"},
        {"too long", longBare, "Config structure is corrupted (495)"},
    };
    for (const Case& c : cases) {
        // Messages pile up in the shared host, so they are cleared to count those of this case
        // only.
        host.messages.clear();
        loadVitrolConfigBytes(ctx, kUsbRecord, c.bytes);
        ASSERT_EQ(host.messages.size(), 1u) << c.what;
        EXPECT_EQ(host.messages[0].text, c.message) << c.what;
        EXPECT_EQ(sections.loads, 0) << c.what;
    }
}

TEST_F(VitrolConfigTest, ABareImageIsFoundByItsMarkerAndLoadsOnAnUnconnectedPage) {
    // With no device there is no row to compare with, so the file decides the row and the version
    // text, and no question is asked.
    rec.ConnState = 0;
    rec.ConfigPresent = 0;
    QByteArray bare = devsim::vitrolConfiguredImage(7);
    bare.append(QByteArray(40, '\x11'));  // longer than the row: still row 7
    loadVitrolConfigBytes(ctx, kUsbRecord, bare);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(rec.LayoutIndex, 7);
    EXPECT_EQ(rec.ConfigPresent, 1);
    EXPECT_EQ(fieldText(rec.FwVersionText), "v11.05.xx");
    EXPECT_EQ(rec.PageState, int(PageStateCode::CfgLoaded));
    EXPECT_FALSE(host.languageMenus);
    EXPECT_TRUE(host.questions.empty());
}

// Reading row 3 and building row 3 must give the same 679 bytes, in the transmit area and in the
// record's own copy. The return value is the byte count, and 0 for row 11, which has no layout.
TEST_F(VitrolConfigTest, WriteBuildPutsTheImageInTransmitAreaAndTheRecord) {
    receive(devsim::vitrolConfiguredImage(3));
    ASSERT_EQ(holmira_VarOutHID(ctx, rec, 3), 0);
    EXPECT_EQ(ConfigToDataBufVitrol(ctx, 3, kUsbRecord), 679u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buf->TransmitArea), 679), devsim::vitrolConfiguredImage(3));
    EXPECT_EQ(std::memcmp(rec.ConfigImage, buf->TransmitArea, 679), 0);
    // Row 0 builds the Holmira's 440-byte layout, marker at 436.
    EXPECT_EQ(ConfigToDataBufVitrol(ctx, 0, kUsbRecord), 440u);
    EXPECT_EQ(readLe32(buf->TransmitArea + 436), kVitrolMarker);
    EXPECT_EQ(ConfigToDataBufVitrol(ctx, 11, kUsbRecord), 0u);
}

// A 4.0 device: the Holmira layout, read whatever size was announced, the marker checked.
TEST_F(VitrolConfigTest, RowZeroReadsTheHolmiraLayoutWithoutASizeCheck) {
    QByteArray holmira(440, '\0');
    holmira.replace(0, 5, "Door");
    holmira.replace(89, 12, "37060000001");
    holmira.replace(313, 9, "internet");
    holmira.replace(436, 4, QByteArray("\x22\x33\x55\xAA", 4));
    receive(holmira);
    // Overrides the 440 that receive() stored, to show that row 0 accepts a differing size.
    rec.AnnouncedSize = 444;
    ASSERT_EQ(holmira_VarOutHID(ctx, rec, 0), 0);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_STREQ(main->InputText[0], "Door");
    EXPECT_STREQ(main->AdminNumber[0], "37060000001");
    EXPECT_STREQ(main->Apn, "internet");
    // Breaks the first marker byte. The next receive() announces 440 again, so the marker is the
    // reason for the refusal.
    holmira[436] = 0;
    receive(holmira);
    EXPECT_EQ(holmira_VarOutHID(ctx, rec, 0), 1);
}

} // namespace
