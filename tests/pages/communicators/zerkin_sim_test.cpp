// The Zerkin model on the real parser and USB link against the simulated Zerkins: the
// list reads of both formats and their writes, and a whole-image read.
#include "communicator_rig.h"

#include "devsim/models/zerkin_model.h"
#include "link/usb/write_encoding.h"
#include "pages/communicators/zerkin_config.h"
#include "pages/communicators/zerkin_versions.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using devsim::ZerkinModel;

// Joins the rig, the configuration and the Zerkin hooks for one test. The hooks capture this, so
// the object must stay where it was built; moving it would leave them pointing at the old address.
struct ZerkinRig {
    std::unique_ptr<CIDMsgObjZerkin_MAIN> main = std::make_unique<CIDMsgObjZerkin_MAIN>();
    std::unique_ptr<ZerkinContext> ctx;
    std::unique_ptr<CommunicatorRig> rig;
    explicit ZerkinRig(const QByteArray& model) {
        std::memset(main.get(), 0, sizeof(*main));
        // The hooks are handed over before ctx exists, because ctx needs the rig's buffer and
        // host. They dereference ctx only when called, so it must be set before the first read.
        rig = std::make_unique<CommunicatorRig>(devsim::createSimModel(model), false, [this](CommunicatorModels& m) {
            m.versionParser[2] = [](std::string_view a, DevicePageRecord& r) { return VersionParserZerkin(a, r, true); };
            m.varOut[2] = [this](int layout) { return zerkin_VarOut(*ctx, layout, 0); };
            m.decodeParamConfigData = [this](std::span<const std::uint8_t> in, std::uint8_t*, std::size_t) {
                return decodeZerkinChunks(*ctx, in);
            };
            m.parseParamConfigData = [this](int c) { return parseParamConfigData(*ctx, c); };
            m.loadParamList = [this](int c) { return loadParamList(*ctx, c); };
        });
        ctx = std::make_unique<ZerkinContext>(ZerkinContext{*rig->buf, *main, rig->host});
        // An old-format write must carry this tag; the old-list test compares it with what the
        // simulator received.
        ctx->oldFormatTag = 0x4F4C4454;
        rig->link->registerModel(22, {[this](const char* t, int n) { rig->parser->HidDataParserWendar(t, n); }, {},
                                      [this](std::uint8_t*, std::size_t) { return buildZerkinWrite(*ctx, 0); }, {}});
    }
    // The cast is unchecked, so the rig must be built with a name for which createSimModel returns
    // a ZerkinModel.
    ZerkinModel& model() { return static_cast<ZerkinModel&>(rig->device().model()); }
    DevicePageRecord& rec() { return rig->rec(); }
    // The first read follows the device's arrival; a later one is asked for.
    void read() {
        // Clears the last outcome, or the wait below would end at once on the state an earlier
        // read left.
        rec().PageState = 0;
        if (rec().ConnState == 1) rig->link->ReadSettingsFromDevice();
        // Stops on either outcome, so a refused read also returns to the test, which then asserts
        // which one it got.
        rig->runUntil([&] { return rec().PageState == int(PageStateCode::ReadOk) || rec().PageState == int(PageStateCode::ReadError); });
        rec().PageDeviceCode = 22;
    }
    void write() {
        rec().PageState = 0;
        // Earlier writes leave their blobs in the list, so the wait is for growth past this count.
        // A write that sends nothing does not fit here, as the condition would not be met.
        const auto blobs = model().receivedBlobs.size();
        rig->link->WriteSettingsToDevice();
        rig->runUntil([&] { return model().receivedBlobs.size() > blobs; }, 40000);
        // Steps on after the blob arrives, so that the rest of the exchange can finish before a
        // test checks PageState for WriteOk.
        rig->step(200);
    }
};

TEST(ZerkinSim, NewListReadFillsMainAndAWriteSendsOnlyTheEditedItem) {
    ZerkinRig z("zerkin");
    z.read();
    ASSERT_EQ(z.rec().PageState, int(PageStateCode::ReadOk));
    EXPECT_EQ(z.rec().WriteProtocol, usb::kIcfgBlocks);
    EXPECT_EQ(z.rec().LayoutIndex, 5);
    EXPECT_EQ(z.rec().ParamListTag, 0x5A17C0DEu);
    EXPECT_EQ(z.main->Timings[0], 1000);
    EXPECT_EQ(z.main->Timings[2], 0x000A00F5);  // the escaped 0A and F5 came back whole
    EXPECT_STREQ(z.main->Receivers[0].Server, "recv.example.invalid");
    EXPECT_STREQ(z.main->TamperAlarmText, "Tamper");
    EXPECT_EQ(z.main->EndMarker, 0x1A158804u);
    EXPECT_EQ(z.ctx->m_usbParamList.size(), std::size_t(z.model().items.size()));
    // One edit: only that item goes out, under the stored tag; the unknown key never does.
    z.main->Timings[1] = 3853;
    z.main->Carried2892[0] = 99;  // no new key carries it
    z.write();
    ASSERT_EQ(z.model().writtenIds.size(), 1);
    EXPECT_EQ(z.model().writtenIds[0], QList<std::uint32_t>{0x10002004});
    EXPECT_EQ(z.model().lastTagReceived, 0x5A17C0DEu);
    // 3853 is 0x0F0D, so the low byte 0D goes first and two zero bytes fill up the four. The
    // explicit length keeps those zeros, which a plain C string would cut off.
    EXPECT_EQ(z.model().item(0x10002004), QByteArray("\x0D\x0F\0\0", 4));
    const QByteArrayList got = z.rig->device().receivedCommands();
    EXPECT_TRUE(got.contains("icfgws"));
    EXPECT_TRUE(got.contains("icfgwe"));
    EXPECT_EQ(z.rec().PageState, int(PageStateCode::WriteOk));
}

TEST(ZerkinSim, OldListReadAndWriteWithoutEditsChangeNothing) {
    ZerkinRig z("zerkin-old");
    z.read();
    ASSERT_EQ(z.rec().PageState, int(PageStateCode::ReadOk));
    EXPECT_EQ(z.rec().WriteProtocol, usb::kDscBlocks);
    EXPECT_EQ(z.main->Carried2892[0], 0x11223344);  // an old-only id
    const auto before = z.model().items;
    // Goes to the link directly, since write() waits for a blob and this attempt must send none.
    z.rig->link->WriteSettingsToDevice();
    z.rig->step(200);
    ASSERT_FALSE(z.rig->usbHost.messages.isEmpty());
    EXPECT_EQ(z.rig->usbHost.messages.last().text, "No modifications is detected.");
    EXPECT_TRUE(z.model().receivedBlobs.isEmpty());
    // An edit goes out as "DSC:" blocks with the site's tag, in the list's order.
    z.main->Timings[0] = 1000 + 1;
    z.main->Timings[1] = 2000 + 1;
    z.write();
    ASSERT_EQ(z.model().writtenIds.size(), 1);
    // 210 comes out before 209, so the ids are not sorted on the way out.
    EXPECT_EQ(z.model().writtenIds[0], (QList<std::uint32_t>{210, 209}));
    EXPECT_EQ(z.model().lastTagReceived, 0x4F4C4454u);
    EXPECT_TRUE(z.rig->device().receivedCommands().contains("DSC_START"));
    EXPECT_EQ(z.model().items.size(), before.size());
}

TEST(ZerkinSim, WholeImageReadOfTheFirstFirmware) {
    ZerkinRig z("zerkin-1.0");
    z.read();
    ASSERT_EQ(z.rec().PageState, int(PageStateCode::ReadOk));
    EXPECT_EQ(z.rec().WriteProtocol, usb::kHexLines);
    EXPECT_EQ(z.rec().LayoutIndex, 0);
    EXPECT_EQ(z.main->Timings[0], 1000);
    EXPECT_STREQ(z.main->Account, "5678");
}

TEST(ZerkinSim, ACorruptedBlobEndsTheReadAndKeepsTheList) {
    ZerkinRig z("zerkin");
    z.read();
    ASSERT_EQ(z.ctx->m_usbParamList.size(), std::size_t(z.model().items.size()));
    z.model().items[5].second[0] = 'X';
    z.model().tag = 1;
    // The device's blob with a wrong CRC: corrupt it after the CRC is taken.
    z.rig->device().setFailure(devsim::Failure::NoAnswer, false);
    auto& items = z.model().items;
    // A copy, taken before the two appends through the reference: the device then offers two items
    // more than keep holds.
    const auto keep = items;
    items.append({0x10004004, QByteArray(4, '\0')});
    items.append({0x10004004, QByteArray(4, '\1')});  // a repeated key
    z.rec().PageState = 0;
    z.read();
    EXPECT_EQ(z.rec().PageState, int(PageStateCode::ReadError));
    EXPECT_TRUE(z.rig->host.shownText("Unable to load config."));
    // Still the count from the first read, not two more: the refused list did not replace the one
    // in ctx.
    EXPECT_EQ(z.ctx->m_usbParamList.size(), std::size_t(keep.size()));
    EXPECT_EQ(z.main->Timings[0], 1000);
}

} // namespace
