/*
 * Checks how configuration images of the Wendar's layouts are copied to and from one MAIN
 * structure, and the file, size and validation rules built on that. The first tests compare the
 * table of runs with gaps and sizes written out here, then send random images through MAIN and
 * back. The later ones use a rig with a shared buffer, a MAIN and a fake page host to load and
 * save files as the page would. An image ends in a four-byte marker, and together with the size it
 * decides which layout a bare file has.
 */
#include "../alarm_panels/fake_page_host.h"
#include "link/usb/usb_test_support.h"
#include "pages/communicators/wendar_config.h"
#include "pages/communicators/wendar_layouts.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

using M = CIDMsgObjWendar_MAIN;
using Gaps = std::vector<std::pair<std::size_t, std::size_t>>;

// Index 7 is left out because no layout has it; SizesAndTheEmptyIndex covers that case.
constexpr int kLayouts[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11};

// The bytes no field covers, worked out from the firmware's block table by hand.
Gaps expectedGaps(int layout) {
    // Gaps are half-open, so {1770, 1772} means bytes 1770 and 1771. This set is shared by layouts
    // 3, 4, 5, 6 and 8, which add their own; late serves 9 and 10.
    const Gaps base3 = {{1770, 1772}, {1986, 1988}, {2001, 2004}, {2014, 2016}, {2154, 2156}};
    const Gaps late = {{1994, 1996}, {2210, 2212}, {2225, 2228}, {2238, 2240}, {2378, 2380}, {2457, 2458}};
    Gaps g;
    switch (layout) {
    case 0: return {{1514, 1516}};
    case 1: return {{1514, 1516}, {1730, 1732}, {1745, 1748}, {1758, 1760}};
    case 2: return {{1514, 1516}, {1730, 1732}, {1745, 1748}, {1758, 1760}, {1898, 1900}};
    case 3: g = base3, g.push_back({2211, 2212}); return g;
    case 4: g = base3, g.push_back({2230, 2232}); return g;
    case 5: g = base3, g.push_back({2229, 2232}); return g;
    case 6: g = base3, g.push_back({2231, 2232}), g.push_back({2269, 2272}); return g;
    case 8: g = base3, g.push_back({2233, 2234}); return g;
    case 9: return late;
    case 10: g = late, g.push_back({2537, 2540}); return g;
    // Not built from late: bytes 2210 to 2211 and 2225 to 2227 are covered here.
    case 11: return {{1994, 1996}, {2238, 2240}, {2378, 2380}, {2457, 2458}, {2537, 2540}};
    }
    return g;
}

// A change to the runs that overlaps two fields, leaves a new hole or reaches into the marker
// fails here with the layout's number.
TEST(WendarLayouts, RunsCoverEachLayoutWithoutOverlapUpToItsMarker) {
    for (int layout : kLayouts) {
        SCOPED_TRACE(layout);
        const std::size_t end = *wendarLayoutSize(layout) - 4;
        const auto covered = coveredIntervals(wendarLayoutRuns(), layout);
        Gaps gaps;
        // Holds the end of the bytes covered so far. The next interval may start there or later; a
        // later start is a gap, an earlier one an overlap. This relies on the intervals coming in
        // order of their start.
        std::size_t at = 0;
        for (const Interval& i : covered) {
            ASSERT_GE(i.begin, at) << i.name << " overlaps";
            if (i.begin > at) gaps.push_back({at, i.begin});
            at = i.end;
        }
        ASSERT_LE(at, end) << "a run passes the marker";
        // Bytes between the last field and the marker count as a gap too. Layout 6 has 2276 bytes,
        // so its marker starts at 2272 and the tail gap is {2269, 2272}.
        if (at < end) gaps.push_back({at, end});
        EXPECT_EQ(gaps, expectedGaps(layout));
    }
}

TEST(WendarLayouts, SizesAndTheEmptyIndex) {
    // In the order of kLayouts, so the eighth size belongs to layout 8. Layouts 4 and 5 share 2236
    // and 10 and 11 share 2544, which is why size alone cannot tell them apart.
    const std::size_t sizes[] = {1532, 1776, 1904, 2216, 2236, 2236, 2276, 2296, 2540, 2544, 2544};
    for (std::size_t i = 0; i < std::size(kLayouts); ++i) EXPECT_EQ(*wendarLayoutSize(kLayouts[i]), sizes[i]);
    EXPECT_FALSE(wendarLayoutSize(7));
    auto main = std::make_unique<M>();
    std::vector<std::uint8_t> out(3000, 0xEE);
    // For an index without a layout the copy returns 0 and leaves the caller's buffer as it was.
    EXPECT_EQ(wendarMainToImage(7, *main, out), 0u);
    EXPECT_EQ(out[0], 0xEE);
}

// An image with random bytes wherever a field lies, zero in the gaps, the marker last.
std::vector<std::uint8_t> randomImage(int layout, std::mt19937& rng) {
    const std::size_t size = *wendarLayoutSize(layout);
    std::vector<std::uint8_t> img(size, 0);
    // Only covered bytes get random values. A gap has no place in MAIN, so a random byte there
    // could not survive the round trip.
    for (const Interval& i : coveredIntervals(wendarLayoutRuns(), layout))
        for (std::size_t b = i.begin; b < i.end; ++b) img[b] = std::uint8_t(rng());
    writeLe32(img.data() + size - 4, kWendarMarker);
    return img;
}

TEST(WendarLayouts, EveryLayoutRoundTripsThroughMain) {
    // A fixed seed gives the same images on each run, so a failure can be repeated.
    std::mt19937 rng(37);
    for (int layout : kLayouts) {
        SCOPED_TRACE(layout);
        const auto img = randomImage(layout, rng);
        auto main = std::make_unique<M>();
        wendarImageToMain(layout, img, *main);
        // The 0xEE fill exposes bytes the copy does not write: gaps must come out as zero and the
        // marker must be put back.
        std::vector<std::uint8_t> out(img.size(), 0xEE);
        ASSERT_EQ(wendarMainToImage(layout, *main, out), img.size());
        EXPECT_EQ(out, img);
    }
}

// Loading layout 0 must touch just the fields it has. MAIN is filled with 0x5A first, so the newer
// fields must still show that pattern, for example 0x5A5A5A5A in the four-byte UserMask.
TEST(WendarLayouts, FieldsAnOldLayoutLacksKeepTheirMainValue) {
    std::mt19937 rng(5);
    auto main = std::make_unique<M>();
    std::memset(main.get(), 0x5A, sizeof(M));
    wendarImageToMain(0, randomImage(0, rng), *main);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(main->Events[i].UserMask, 0x5A5A5A5Au);
        EXPECT_EQ(QByteArray(main->Zones[i].UserName, 8), QByteArray(8, 0x5A));
    }
    EXPECT_EQ(main->ScancomChannels, 0x5A);
    EXPECT_EQ(main->ServerAddress[0], 0x5A);  // IP settings from layout 1
    EXPECT_EQ(main->VoicePstnLossCode[0], 0x5A);
    EXPECT_EQ(main->OldPanelPhone[0], 0x5A);
}

TEST(WendarLayouts, OffsetsAsTheFirmwareTableTypesThem) {
    auto main = std::make_unique<M>();
    std::memset(main.get(), 0, sizeof(M));
    // Unit ID "1a2B": the first digit in the byte at 2232, the last at 2229.
    main->UnitId[3] = 0x01, main->UnitId[2] = 0x0A, main->UnitId[1] = 0x02, main->UnitId[0] = 0x0B;
    std::strcpy(main->Account, "1234");
    main->ReceiverPort = 0x01020304;
    main->OldPanelPhone[0] = '7';
    main->ScancomChannels = 2;
    std::vector<std::uint8_t> out(2544);
    wendarMainToImage(10, *main, out);
    EXPECT_EQ((std::vector<std::uint8_t>{out[2232], out[2231], out[2230], out[2229]}),
              (std::vector<std::uint8_t>{0x01, 0x0A, 0x02, 0x0B}));
    // Five bytes are compared so that the NUL after the account is checked too.
    EXPECT_EQ(std::memcmp(&out[2233], "1234", 5), 0);
    // The port is stored low byte first, so 0x01020304 begins with 0x04.
    EXPECT_EQ(out[2212], 0x04);
    EXPECT_EQ(out[2536], 2);
    // The marker takes the last four bytes of the 2,544.
    EXPECT_EQ(readLe32(&out[2540]), kWendarMarker);
    // Layout 5 keeps the security-panel phone at its old place; layout 4 has the account at 2009.
    wendarMainToImage(5, *main, out);
    EXPECT_EQ(out[2213], '7');
    wendarMainToImage(4, *main, out);
    EXPECT_EQ(std::memcmp(&out[2009], "1234", 5), 0);
}

// ---- read copy, files, validation -----------------------------------------------------------

struct WendarRig {
    usbtest::ProgramFolder folder;
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<M> main = std::make_unique<M>();
    FakePageHost host;
    WendarContext ctx{*buf, *main, host};
    WendarRig() {
        buf->reset();
        std::memset(main.get(), 0, sizeof(M));
    }
    DevicePageRecord& rec() { return buf->records[0]; }
    // Builds a bare file of the layout's size in which every byte but the marker has the same
    // value. A loaded field is then easy to recognise.
    QByteArray file(int layout, std::uint8_t fill) {
        QByteArray img(qsizetype(*wendarLayoutSize(layout)), char(fill));
        writeLe32(reinterpret_cast<std::uint8_t*>(img.data()) + img.size() - 4, kWendarMarker);
        return img;
    }
};

// From layout 4 on the announced size must equal the layout's size exactly: 2237 against 2236
// fails, and so does 2540 against 2544. Layout 3 accepts even 9999, and index 7 returns 0 without
// a complaint.
TEST(WendarReadCopy, TheAnnouncedSizeIsCheckedFromLayoutFour) {
    struct Case {
        int layout, announced, result;
    };
    const Case cases[] = {{3, 9999, 0}, {4, 2237, 1}, {4, 2236, 0}, {5, 2236, 0}, {10, 2540, 1}, {11, 2544, 0}, {7, 0, 0}};
    for (const Case& c : cases) {
        WendarRig rig;
        rig.rec().AnnouncedSize = c.announced;
        EXPECT_EQ(wendar_VarOut(rig.ctx, c.layout), c.result) << c.layout << " " << c.announced;
        // The box names the size the layout expects, not the one the device announced.
        if (c.result) EXPECT_TRUE(rig.host.shownText(QString("Config structure is corrupted (%1)").arg(*wendarLayoutSize(c.layout))));
    }
}

// The lowest index wins where sizes are equal. A file must match both a size and the marker at its
// end, so one changed marker byte or one extra byte leaves it without a layout.
TEST(WendarFiles, ABareFileIsMatchedBySizeInIndexOrder) {
    WendarRig rig;
    EXPECT_EQ(wendarFileLayout(rig.file(4, 1)), 4);  // never 5
    EXPECT_EQ(wendarFileLayout(rig.file(10, 1)), 10);  // never 11
    EXPECT_EQ(wendarFileLayout(rig.file(0, 1)), 0);
    QByteArray noMarker = rig.file(6, 1);
    noMarker[noMarker.size() - 1] = 0;
    EXPECT_FALSE(wendarFileLayout(noMarker));
    EXPECT_FALSE(wendarFileLayout(rig.file(6, 1) + "x"));
}

// With no connection there is no device layout to respect, so the record takes the layout and a
// matching version text from the file.
TEST(WendarFiles, LoadingWithoutADeviceTakesTheFilesLayout) {
    WendarRig rig;
    rig.rec().ConnState = 0;
    loadWendarConfigBytes(rig.ctx, rig.file(4, 0x31));
    EXPECT_EQ(rig.rec().LayoutIndex, 4);
    EXPECT_EQ(rig.rec().ConfigPresent, 1);
    EXPECT_EQ(std::string(fieldText(rig.rec().FwVersionText)), "v4.04.xx");
    EXPECT_EQ(rig.rec().PageState, int(PageStateCode::CfgLoaded));
    EXPECT_EQ(rig.main->SmsPassword[0], 0x31);
    EXPECT_FALSE(rig.host.languageMenus);
}

// The device's layout stays in force when an older file is loaded into it. The question names the
// file's version first and the device's second, and nothing is copied until it is accepted.
TEST(WendarFiles, AnOldFileIntoAConnectedDeviceAsksAndKeepsNewerFields) {
    WendarRig rig;
    rig.rec().ConnState = 1;
    rig.rec().LayoutIndex = 10;
    // These three fields do not exist in layout 0, so their values must outlive the import.
    rig.main->Events[0].UserMask = 0x1F;
    std::strcpy(rig.main->Zones[0].UserName, "Tom");
    rig.main->ScancomChannels = 2;
    // No answer has been prepared yet, which the fake host takes as Cancel; the event code must
    // stay 0.
    loadWendarConfigBytes(rig.ctx, rig.file(0, 0x41));  // Cancel
    ASSERT_EQ(rig.host.questions.size(), 1u);
    EXPECT_TRUE(rig.host.questions[0].startsWith("Uploading config (V4.00.xx) for device firmware version (V4.09.xx)."));
    EXPECT_EQ(rig.main->Events[0].Code[0], 0);
    rig.host.okCancelAnswers = {true};
    loadWendarConfigBytes(rig.ctx, rig.file(0, 0x41));
    EXPECT_EQ(rig.main->Events[0].Code[0], 0x41);
    EXPECT_EQ(rig.main->Events[0].UserMask, 0x1Fu);
    EXPECT_STREQ(rig.main->Zones[0].UserName, "Tom");
    EXPECT_EQ(rig.main->ScancomChannels, 2);
    // The file was layout 0, but the record still describes the connected device.
    EXPECT_EQ(rig.rec().LayoutIndex, 10);
    EXPECT_EQ(rig.rec().PageState, int(PageStateCode::CfgLoaded));
}

// Saving follows the record's LayoutIndex. The written file must be recognised again as layout 9,
// whose size of 2540 no other layout has, with the account at offset 2233.
TEST(WendarFiles, SaveWritesExactlyTheLayoutImage) {
    WendarRig rig;
    rig.rec().LayoutIndex = 9;
    std::strcpy(rig.main->Account, "4321");
    const QString path = rig.folder.dir.path() + "/w.CFG";
    QString error;
    ASSERT_TRUE(saveWendarConfigTo(rig.ctx, path, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.size(), 2540);
    EXPECT_EQ(wendarFileLayout(bytes), 9);
    EXPECT_EQ(bytes.mid(2233, 4), "4321");
    EXPECT_EQ(rig.rec().PageState, int(PageStateCode::CfgSaved));
}

// Runs the check made before a write for device codes 8, 15 and 22, named Wendar, Yarlo and Zerkin
// in the rows. A failure gives the tab to open and the message; no failure means the write may go
// on.
TEST(CommunicatorValidation, TheRulesOfTheThreeModels) {
    struct Case {
        const char* name;
        CommunicatorValidationInput in;
        const char* tab;      // nullptr: may be written
        const char* message;
    };
    const auto in = [](int code, int layout, QString sms, QString cfg, QString account) {
        CommunicatorValidationInput i;
        i.deviceCode = code;
        i.layoutIndex = layout;
        i.smsPassword = std::move(sms);
        i.configPassword = std::move(cfg);
        i.account = std::move(account);
        // The control check passes by default, so a row fails only for the value it is about.
        i.CheckControls = [] { return true; };
        return i;
    };
    // The rows built separately start from a password that passes, so the check they are named for
    // is the one that decides.
    CommunicatorValidationInput sia = in(15, 3, "", "1234", "");
    sia.siaMessageLength = 8;
    CommunicatorValidationInput key = in(22, 0, "", "1234", "");
    key.siaEncryption = true;
    key.siaKey = QString(16, 'k');
    // The same 16 characters pass as a plain key but fail once the key is marked as hex, where 32
    // are needed.
    CommunicatorValidationInput hexKey = key;
    hexKey.siaKeyInHex = true;
    CommunicatorValidationInput yarloKey0 = in(15, 1, "", "1234", "");
    yarloKey0.siaEncryption = true;  // below layout 2 the key is not checked
    CommunicatorValidationInput rules = in(15, 11, "", "1234", "");
    // An empty function stands for output rules that cannot be checked yet; validation must refuse
    // the write instead of calling it.
    rules.CheckControls = {};
    // Code 8 is judged by its SMS password from layout 2 and by its account from layout 5. Codes
    // 15 and 22 are judged by the configuration password, so their empty SMS password does not
    // matter. Code 7 has no rules, and even the account "x" passes.
    const Case cases[] = {
        {"Wendar 0 and 1 skip the password", in(8, 1, "", "", ""), nullptr, ""},
        {"Wendar short SMS password", in(8, 2, "123", "", ""), "Inputs / Outputs",
         "Wendar: It is necessarry to use 4-digit SMS Password. ['123' - Len:3]"},
        {"Wendar account before 5 unchecked", in(8, 4, "1234", "", "12"), nullptr, ""},
        {"Wendar bad account", in(8, 5, "1234", "", "12"), "System",
         "Corrupted 'Account' number: Must be 4-digit value."},
        {"Wendar good", in(8, 10, "1234", "", "1234"), nullptr, ""},
        {"Yarlo config password", in(15, 0, "", "12345", ""), "Inputs / Outputs",
         "It is necessarry to use 4-digit SMS Password. ['12345' - Len:5]"},
        {"Zerkin account", in(22, 0, "", "1234", "123"), "System",
         "Corrupted 'Account' number: Must be 4-digit value."},
        {"Yarlo SIA parts at 3", sia, "IP / CSD Settings", "Corrupted CID Message format."},
        {"Zerkin plain key of 16", key, nullptr, ""},
        {"Zerkin hex key needs 32", hexKey, "IP / CSD Settings", "Corrupted SIA IP Encryption key format."},
        {"Yarlo key below 2", yarloKey0, nullptr, ""},
        {"Yarlo rules not built", rules, "Inputs / Outputs", "Output-control rules: not available yet."},
        {"other model", in(7, 0, "", "", "x"), nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto f = communicatorValidationFailure(c.in);
        if (!c.tab) {
            EXPECT_FALSE(f);
            continue;
        }
        // Stops this test before the result is read through the pointer operator, which needs a
        // value.
        ASSERT_TRUE(f);
        // value(0) gives an empty text for an empty list, so a failure without a tab shows as a
        // mismatch and not as a crash.
        EXPECT_EQ(f->tabs.value(0), c.tab);
        EXPECT_EQ(f->message, c.message);
    }
}

} // namespace
