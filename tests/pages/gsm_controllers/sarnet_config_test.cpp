/*
 * Covers how Sarnet and Jastel configurations get into MAIN from a device read or from a file, and
 * how they are saved again. A device read goes through the receive area of the shared buffer; a
 * file may be a bare image or one with a text header naming device and row. The loaders pick a
 * row, refuse what does not fit, and call the page sections, which a counting fake replaces here.
 * When a connected device has another row than the file, the user is asked first, and a marker in
 * the context is set during that load. These tests also check that the marker returns to 255
 * afterwards.
 */
#include "pages/gsm_controllers/sarnet_config.h"

#include "devsim/models/sarnet_model.h"
#include "pages/alarm_panels/fake_page_host.h"
#include "pages/gsm_controllers/sarnet_versions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

using S = ConfigStructureSarnet_MAIN;
using J = ConfigStructureJastel_MAIN;

// Counts calls and notes whether the host was in its loading state at that moment. The state is
// recorded before the optional throw, so it is known for failing loads too. host must be set
// before loadAll(), which SetUp does.
struct FakeSections : VitrolSections {
    PageHost* host = nullptr;
    int loads = 0, saves = 0;
    bool throwOnLoad = false;
    QList<bool> loadingAtLoad;
    void loadAll() override {
        ++loads;
        loadingAtLoad << host->loadingConfig();
        if (throwOnLoad) throw std::runtime_error("loader failed");
    }
    void saveAll() override { ++saves; }
};

// The header is text and the raw image follows directly after "con=". Row and image are not
// compared here, so a test can build files whose header contradicts their content.
QByteArray withHeader(int dev, int row, const QByteArray& image) {
    return "dev=" + QByteArray::number(dev) + ";\nver=" + QByteArray::number(row) + ";\nverFw=x;\ncon=" + image;
}

class SarnetConfigTest : public ::testing::Test {
protected:
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<S> main = std::make_unique<S>();
    std::unique_ptr<J> jmain = std::make_unique<J>();
    FakePageHost host;
    FakeSections sections;
    int replacements = 0;
    // Both contexts are built from the members above them and must stay below, since members are
    // initialised in declaration order. They share one host, one sections fake and one replacement
    // counter.
    SarnetContext ctx{*buf, *main, host, sections, [this] { ++replacements; }};
    JastelContext jctx{*buf, *jmain, host, sections, [this] { ++replacements; }};
    QTemporaryDir dir;
    DevicePageRecord& rec = buf->records[kUsbRecord];

    void SetUp() override {
        buf->reset();
        std::memset(main.get(), 0, sizeof(S));
        std::memset(jmain.get(), 0, sizeof(J));
        sections.host = &host;
        rec.DeviceCode = 13;
        rec.ConnState = 1;
        rec.ConfigPresent = 1;
    }
    // Plays the part of a finished device transfer: the bytes in the receive area plus the size
    // the device announced. The image must fit the receive area.
    void receive(const QByteArray& image) {
        std::memcpy(buf->ReceiveArea, image.constData(), std::size_t(image.size()));
        rec.AnnouncedSize = int(image.size());
    }
    // With no device connected there is no row to compare a file with, so the file alone decides
    // the row and no question is asked.
    void offline() {
        rec.ConnState = 0;
        rec.ConfigPresent = 0;
        rec.Family2x = 0;
    }
};

// Return value 0 means the image was taken and 1 that its size does not suit the row. Different
// rows may share a layout, so the row 10 image is also right for row 11 but not for row 13.
TEST_F(SarnetConfigTest, ReadCopyNeedsTheRowsSize) {
    receive(devsim::sarnetConfiguredImage(10));
    EXPECT_EQ(pemalo_VarOut(ctx, rec, 11), 0);  // 12.0 reads C10
    EXPECT_STREQ(main->f.OutputName[1], "Pump");
    EXPECT_EQ(host.valueChangeAuto, 3);
    EXPECT_EQ(std::memcmp(rec.ConfigImage, buf->ReceiveArea, 793), 0);

    // Wipes the name loaded above, so the check below can show that a refused image leaves MAIN
    // untouched. The load count staying at 1 shows that the sections were not called either.
    std::memset(main.get(), 0, sizeof(S));
    EXPECT_EQ(pemalo_VarOut(ctx, rec, 13), 1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Config structure is corrupted (794)");
    EXPECT_EQ(main->f.OutputName[1][0], 0);
    EXPECT_EQ(sections.loads, 1);

    host.messages.clear();
    rec.DeviceCode = 21;
    receive(devsim::jastelConfiguredImage(1));
    // The same received bytes fit row 2 and are refused for row 0, so the row passed in decides,
    // not the image.
    EXPECT_EQ(jastel_VarOut(jctx, rec, 2), 0);
    EXPECT_EQ(jastel_VarOut(jctx, rec, 0), 1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Config structure is corrupted (814)");
}

// Several rows share one image layout, so a bare image is ambiguous and gets a fixed row: the C4
// image becomes row 6. A header with ver=4 settles it, and the same bytes then stay on row 4.
TEST_F(SarnetConfigTest, BareFilesAndHeaderRowsPickTheirLayout) {
    QByteArray c4 = devsim::sarnetConfiguredImage(4);
    struct Case {
        const char* what;
        QByteArray bytes;
        int row;
    } cases[] = {
        {"bare 495 bytes", c4, 6},
        {"the same with ver=4", withHeader(13, 4, c4), 4},
        {"bare C13", devsim::sarnetConfiguredImage(13), 13},
        {"bare C10", devsim::sarnetConfiguredImage(10), 10},
        {"ver=11 keeps its row", withHeader(13, 11, devsim::sarnetConfiguredImage(10)), 11},
        {"ver=12 keeps its row", withHeader(13, 12, devsim::sarnetConfiguredImage(10)), 12},
        {"bare C9", devsim::sarnetConfiguredImage(9), 9},
        {"bare C0", devsim::sarnetConfiguredImage(0), 0},
    };
    for (const Case& c : cases) {
        offline();
        host.messages.clear();
        loadSarnetConfigBytes(ctx, kUsbRecord, c.bytes);
        EXPECT_TRUE(host.messages.empty()) << c.what;
        EXPECT_EQ(rec.LayoutIndex, c.row) << c.what;
        EXPECT_EQ(rec.Family2x, sarnetFamily2x(c.row) ? 1 : 0) << c.what;
    }
    // The version text comes from the row picked by the last case, the bare C0 image on row 0,
    // since no device has reported one.
    EXPECT_EQ(fieldText(rec.FwVersionText), "v11.02.xx");
    EXPECT_EQ(rec.PageState, int(PageStateCode::CfgLoaded));
    EXPECT_FALSE(host.languageMenus);
    EXPECT_EQ(replacements, 8);  // the replacement in the box after every offline load

    rec.DeviceCode = 21;
    offline();
    loadJastelConfigBytes(jctx, kUsbRecord, devsim::jastelConfiguredImage(1));
    EXPECT_EQ(rec.LayoutIndex, 1);
    EXPECT_EQ(rec.Family2x, 1);
    EXPECT_EQ(fieldText(rec.FwVersionText), "v31.01.xx");
    offline();
    // The same image as in the bare load above, which gave row 1; the header moves it to row 2 and
    // the version text follows.
    loadJastelConfigBytes(jctx, kUsbRecord, withHeader(21, 2, devsim::jastelConfiguredImage(1)));
    EXPECT_EQ(rec.LayoutIndex, 2);
    EXPECT_EQ(fieldText(rec.FwVersionText), "v31.02.xx");
    offline();
    loadJastelConfigBytes(jctx, kUsbRecord, devsim::jastelConfiguredImage(0));
    EXPECT_EQ(rec.LayoutIndex, 0);
}

// A wrong device and a wrong image give different messages, but in both cases the sections must
// not be loaded, so the page keeps what it had.
TEST_F(SarnetConfigTest, FilesThatFitNoLayoutAreRefused) {
    struct Case {
        const char* what;
        QByteArray bytes;
        bool jastel;
        QString message;
    } cases[] = {
        {"another device", withHeader(10, 4, devsim::sarnetConfiguredImage(4)), false,
         "Config File is not suitable for specified device configuration."},
        {"header row and image disagree", withHeader(13, 13, devsim::sarnetConfiguredImage(10)), false,
         "Configuration file is corrupted / Version Not supported!!!"},
        {"no marker", QByteArray(700, '\x11'), false, "Configuration file is corrupted / Version Not supported!!!"},
        {"a Sarnet file on the Jastel page", withHeader(13, 13, devsim::sarnetConfiguredImage(13)), true,
         "Config File is not suitable for specified device configuration."},
        {"Jastel without marker", QByteArray(815, '\x22'), true,
         "Configuration file is corrupted / Version Not supported!!!"},
    };
    for (const Case& c : cases) {
        host.messages.clear();
        // The record still holds device code 13 in the Jastel cases. The refusal of a file with
        // dev=13 therefore cannot come from comparing it with the record.
        if (c.jastel) loadJastelConfigBytes(jctx, kUsbRecord, c.bytes);
        else loadSarnetConfigBytes(ctx, kUsbRecord, c.bytes);
        ASSERT_EQ(host.messages.size(), 1u) << c.what;
        EXPECT_EQ(host.messages[0].text, c.message) << c.what;
        EXPECT_EQ(host.messages[0].title, "Error") << c.what;
        EXPECT_EQ(sections.loads, 0) << c.what;
    }
}

// A row-10 file onto a connected 12.0 device (row 11): asked first, then read with the device's
// own cloud block kept; the other-version marker is back to 255 afterwards.
TEST_F(SarnetConfigTest, AnotherGenerationsFileKeepsTheDevicesCloudBlock) {
    rec.LayoutIndex = 11;
    // Ten bytes are the nine characters and the terminating zero.
    std::memcpy(main->f.CloudServer, "own.cloud", 10);
    main->f.CloudPort = 1234;
    QByteArray image = devsim::sarnetConfiguredImage(10);
    // Four bytes are replaced by four, so the image keeps its length and still fits its row. The
    // changed password proves later that the file was read although the cloud block was not taken
    // from it.
    image.replace(182, 4, "7777");
    const QByteArray file = withHeader(13, 10, image);
    host.yesNoAnswers = {true};
    loadSarnetConfigBytes(ctx, kUsbRecord, file);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], "Uploading config (V21.05.xx) for device firmware version (V12.00.xx).\n"
                                 "Possible data loss.\n\nProceed?");
    EXPECT_STREQ(main->f.CloudServer, "own.cloud");
    EXPECT_EQ(main->f.CloudPort, 1234);
    EXPECT_STREQ(main->f.SmsPassword, "7777");
    EXPECT_EQ(ctx.IsLoadingOtherConfigVersion, 255);
    EXPECT_EQ(rec.LayoutIndex, 11);
    // Comparing the whole list checks two things at once: the sections were loaded once, and the
    // host was in its loading state then.
    EXPECT_EQ(sections.loadingAtLoad, QList<bool>{true});
    EXPECT_EQ(replacements, 0);  // connected: no replacement in the box here
    // A later read of the device takes its cloud block again.
    receive(devsim::sarnetConfiguredImage(10));
    ASSERT_EQ(pemalo_VarOut(ctx, rec, 11), 0);
    EXPECT_STREQ(main->f.CloudServer, devsim::kSimCloudServer);
    // A device of another row takes the file's block.
    rec.LayoutIndex = 13;
    std::memcpy(main->f.CloudServer, "own.cloud", 10);
    host.yesNoAnswers = {true};
    loadSarnetConfigBytes(ctx, kUsbRecord, file);
    EXPECT_STREQ(main->f.CloudServer, devsim::kSimCloudServer);
}

// The exception must reach the caller, yet the marker and the host's loading state have to be
// restored on the way out, just as after a successful load.
TEST_F(SarnetConfigTest, TheOtherVersionMarkerIsResetWhenTheReaderFails) {
    rec.LayoutIndex = 11;
    sections.throwOnLoad = true;
    host.yesNoAnswers = {true};
    EXPECT_THROW(loadSarnetConfigBytes(ctx, kUsbRecord, withHeader(13, 10, devsim::sarnetConfiguredImage(10))),
                 std::runtime_error);
    EXPECT_EQ(ctx.IsLoadingOtherConfigVersion, 255);
    EXPECT_FALSE(host.loadingConfig());
    // No: nothing is read and the marker never leaves 255.
    host.yesNoAnswers = {false};
    loadSarnetConfigBytes(ctx, kUsbRecord, withHeader(13, 10, devsim::sarnetConfiguredImage(10)));
    EXPECT_EQ(ctx.IsLoadingOtherConfigVersion, 255);
}

TEST_F(SarnetConfigTest, SavedFilesHoldHeaderAndImage) {
    struct Case {
        int dev, row;
        QByteArray image;
    } cases[] = {{13, 13, devsim::sarnetConfiguredImage(13)}, {13, 4, devsim::sarnetConfiguredImage(4)},
                 {21, 2, devsim::jastelConfiguredImage(1)}};
    for (const Case& c : cases) {
        rec.DeviceCode = std::uint8_t(c.dev);
        receive(c.image);
        ASSERT_EQ(c.dev == 13 ? pemalo_VarOut(ctx, rec, c.row) : jastel_VarOut(jctx, rec, c.row), 0);
        // The save takes the row for "ver=" from the record, and it has to match the row the image
        // was read with above.
        rec.LayoutIndex = c.row;
        // The line ending that follows the device's version answer must not reach the file: the
        // header has to read verFw=21.6.3; with nothing in between.
        setFieldText(rec.FwVersionText, "21.6.3\r\n");
        const QString path = dir.filePath(QStringLiteral("s%1.CFG").arg(c.row));
        QString error;
        ASSERT_TRUE(c.dev == 13 ? saveSarnetConfigTo(ctx, kUsbRecord, path, &error)
                                : saveJastelConfigTo(jctx, kUsbRecord, path, &error))
            << error.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray header = "dev=" + QByteArray::number(c.dev) + ";\nver=" + QByteArray::number(c.row) +
                                  ";\nverFw=21.6.3;\ncon=";
        const QByteArray bytes = f.readAll();
        ASSERT_TRUE(bytes.startsWith(header)) << bytes.left(40).toStdString();
        // Everything after the header must be the received image byte for byte, so reading into
        // MAIN and writing out again loses nothing.
        EXPECT_EQ(bytes.mid(header.size()), c.image) << c.row;
        EXPECT_EQ(rec.PageState, int(PageStateCode::CfgSaved));
    }
    // Rows just past the last known one, 14 for Sarnet and 3 for Jastel, produce a size of 0
    // instead of an image.
    EXPECT_EQ(ConfigToDataBufSarnet(ctx, 14, kUsbRecord), 0u);
    EXPECT_EQ(ConfigToDataBufJastel(jctx, 3, kUsbRecord), 0u);
}

} // namespace
