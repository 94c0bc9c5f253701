// The Zerkin model headless: the blob's escapes, check, load and write build, the two maps, the
// versions, the whole-image layouts, the read copy of both forms and the files.
#include "../alarm_panels/fake_page_host.h"
#include "core/helpers/crc.h"
#include "link/usb/write_encoding.h"
#include "pages/communicators/zerkin_blob.h"
#include "pages/communicators/zerkin_config.h"
#include "pages/communicators/zerkin_layouts.h"
#include "pages/communicators/zerkin_maps.h"
#include "pages/communicators/zerkin_versions.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using M = CIDMsgObjZerkin_MAIN;
using Bytes = std::vector<std::uint8_t>;

// Takes hex digits, two for each byte, so the tables below can write byte strings as text.
Bytes hex(const char* text) {
    const QByteArray b = QByteArray::fromHex(text);
    return Bytes(b.begin(), b.end());
}
// Lowest byte first, whatever the host's byte order: 1000 = 0x3E8 gives E8 03 00 00.
Bytes le32(std::uint32_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}; }
Bytes le16(std::uint16_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8)}; }
// Builds a new vector and copies the parts into it, so a caller may pass the vector it then
// assigns to, as the blob builders do with body = cat({body, ...}).
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// zlib's CRC-32 by python3, the independent oracle.
std::uint32_t zlibCrc(const Bytes& data) {
    QProcess p;
    // The bytes travel as hex in one command-line argument, so zero bytes and other unprintable
    // values arrive unchanged.
    const QByteArray h = QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size())).toHex();
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import zlib,sys; print(zlib.crc32(bytes.fromhex(sys.argv[1])))"),
             QString::fromLatin1(h)});
    // Also fails if the interpreter cannot be started. The function then goes on with empty
    // output, which parses as 0.
    EXPECT_TRUE(p.waitForFinished(20000));
    // Python prints the CRC as an unsigned number up to 4294967295, so it is parsed as 64 bits and
    // then narrowed.
    return std::uint32_t(p.readAllStandardOutput().trimmed().toULongLong());
}

// A new-format blob of (key, data) items with a correct CRC.
Bytes newBlob(std::uint32_t tag, const std::vector<std::pair<std::uint32_t, Bytes>>& items) {
    // An entry is only its key and its data, because the key itself carries the data size. The
    // 16-byte header holds tag, CRC, body length and item count, and the CRC covers the body
    // alone. Two 4-byte items give a body of 2 * (4 + 4) = 16 bytes and a blob of 32.
    Bytes body;
    for (const auto& [key, data] : items) body = cat({body, le32(key), data});
    const std::uint32_t crc = icfg_wrapper_crc_32(body.data(), body.size(), 0);
    return cat({le32(tag), le32(crc), le32(std::uint32_t(body.size())), le32(std::uint32_t(items.size())), body});
}
Bytes oldBlob(std::uint32_t tag, const std::vector<std::pair<std::uint16_t, Bytes>>& items, int count = -1) {
    // In the old format the count belongs to the bytes under the CRC, the header has 12 bytes and
    // each entry states its size. Two 4-byte items give 2 + 2 * (2 + 2 + 4) = 18 covered bytes and
    // a blob of 30. A count of 0 or more replaces the true one, which builds blobs with a valid
    // CRC and a wrong count.
    Bytes covered = le16(std::uint16_t(count < 0 ? int(items.size()) : count));
    for (const auto& [id, data] : items) covered = cat({covered, le16(id), le16(std::uint16_t(data.size())), data});
    const std::uint32_t crc = icfg_wrapper_crc_32(covered.data(), covered.size(), 0);
    return cat({le32(tag), le32(crc), le32(std::uint32_t(covered.size())), covered});
}

// ---- escapes --------------------------------------------------------------------------------

TEST(ZerkinEscapes, DeviceToToolAndToolToDevice) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case decoded[] = {
        {"01f5f602", "010a02"},   // a device 0A
        {"f5f5", "f5"},           // an escaped F5
        {"41f5", "41f5"},         // a lone trailing F5 stays
        {"f541f5f6", "f5410a"},   // F5 before another byte stays, that byte taken as it is
        {"f5f5f5f6", "f50a"},
        {"0d0a", "0d0a"},
    };
    for (const Case& c : decoded) {
        SCOPED_TRACE(c.in);
        const Bytes in = hex(c.in);
        // The output has room to spare and is filled with EE, so the returned length alone says
        // how much of it is result.
        Bytes out(in.size() + 4, 0xEE);
        const std::size_t n = decodeParamConfigData(in, out);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + long(n)), hex(c.out));
    }
    // The two directions differ: towards the device 0D is replaced and 0A passes unchanged, while
    // from the device F5 F6 stands for 0A. Decoding an encoded string therefore does not give back
    // a 0D.
    const Case encoded[] = {
        {"0d", "f5f6"},
        {"0a", "0a"},
        {"f5", "f5f5"},
        {"410df541", "41f5f6f5f541"},
    };
    for (const Case& c : encoded) {
        SCOPED_TRACE(c.in);
        const Bytes in = hex(c.in);
        // Twice the input is the most that escaping can need, reached when each byte is a 0D or an
        // F5.
        Bytes out(2 * in.size(), 0xEE);
        const auto n = encodeParamConfigData(in, out);
        ASSERT_TRUE(n);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + long(*n)), hex(c.out));
    }
    // Never half: an output that cannot hold the escaped bytes gives nothing.
    Bytes small(3);
    // Two 0D bytes need four bytes of output and only three are there.
    EXPECT_FALSE(encodeParamConfigData(hex("0d0d"), small));
    // The decode stops at the output's end.
    Bytes two(2);
    EXPECT_EQ(decodeParamConfigData(hex("010203"), two), 2u);
}

// ---- blob check and load ------------------------------------------------------------------

TEST(ZerkinBlob, LoadsBothFormatsInTheirOrder) {
    ParamList list;
    // The last digits of a key are its data size: 0x10002004 has 4 bytes and 0x20002018 has 0x18 =
    // 24.
    const Bytes n = newBlob(0x5A17C0DE, {{0x10002004, le32(3853)}, {0x10001004, le32(1000)}, {0x20002018, Bytes(24, 'x')}});
    zerkin_blob::Header h;
    ASSERT_EQ(zerkin_blob::checkBlob(n, zerkin_blob::kNewFormat, &h), zerkin_blob::Check::Ok);
    EXPECT_EQ(h.tag, 0x5A17C0DEu);
    ASSERT_EQ(zerkin_blob::loadItems(n, zerkin_blob::kNewFormat, list), zerkin_blob::Load::Ok);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.items()[0].getId(), 0x10002004u);  // insertion order, not sorted
    EXPECT_EQ(list.items()[2].getDataSize(), 24);
    // Loaded items start unmodified. Only a later comparison with MAIN marks them for a write.
    EXPECT_FALSE(list.items()[0].isModified());
    const Bytes o = oldBlob(7, {{210, le32(3853)}, {3, Bytes(6, 9)}});
    ASSERT_EQ(zerkin_blob::checkBlob(o, zerkin_blob::kOldFormat), zerkin_blob::Check::Ok);
    // Loads into the list that still holds the three items from before; the size of 2 below shows
    // that a load replaces the contents and does not append.
    ASSERT_EQ(zerkin_blob::loadItems(o, zerkin_blob::kOldFormat, list), zerkin_blob::Load::Ok);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.find(3)->getDataSize(), 6);
}

TEST(ZerkinBlob, MalformedBlobsFailAndLoadNothing) {
    using L = zerkin_blob::Load;
    using C = zerkin_blob::Check;
    Bytes badCrc = newBlob(1, {{0x10001004, le32(1)}});
    // Byte 20 is the first data byte, after 16 bytes of header and 4 of key, so the header stays
    // valid and only the CRC is wrong.
    badCrc[20] ^= 1;
    Bytes longHeader = newBlob(1, {{0x10001004, le32(1)}});
    // Byte 8 is the low byte of the covered length. It changes from 8 to 255 in a blob of 24
    // bytes.
    longHeader[8] = 0xFF;  // covered length past the data
    Bytes overrun = newBlob(1, {{0x10001008, le32(1)}});  // the key says 8 bytes, 4 follow
    {
        // fix its CRC so only the entry is at fault
        const std::uint32_t crc = icfg_wrapper_crc_32(overrun.data() + 16, overrun.size() - 16, 0);
        const Bytes c = le32(crc);
        // Bytes 4 to 7 are the CRC field. With it corrected, the blob passes checkBlob and only
        // loadItems can find the fault.
        std::copy(c.begin(), c.end(), overrun.begin() + 4);
    }
    struct Case {
        const char* what;
        Bytes blob;
        int format;
        C check;
        L load;
    };
    // The load column counts only where the check is Ok; the rows that fail the check carry L::Ok
    // as a filler. The two count rows go wrong in different ways: a count of 2 with one entry runs
    // past the covered bytes, while a count of 1 with two entries leaves bytes over.
    const Case cases[] = {
        {"CRC", badCrc, 1, C::BadCrc, L::Ok},
        {"header past the data", longHeader, 1, C::BadHeader, L::Ok},
        {"short header", hex("0102030405"), 0, C::BadHeader, L::Ok},
        {"count 0", oldBlob(1, {}), 0, C::Ok, L::Empty},
        {"entry past the covered bytes", overrun, 1, C::Ok, L::Overrun},
        {"count larger than the entries", oldBlob(1, {{209, le32(1)}}, 2), 0, C::Ok, L::Overrun},
        {"count smaller than the entries", oldBlob(1, {{209, le32(1)}, {210, le32(2)}}, 1), 0, C::Ok, L::CountMismatch},
        {"repeated id", oldBlob(1, {{209, le32(1)}, {209, le32(2)}}), 0, C::Ok, L::RepeatedId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(zerkin_blob::checkBlob(c.blob, c.format), c.check);
        if (c.check != C::Ok) continue;
        ParamList list;
        // Starts with one item in the list, so that an empty list afterwards proves the failed
        // load cleared it.
        list.add(ParamItem(1, 1, nullptr));
        EXPECT_EQ(zerkin_blob::loadItems(c.blob, c.format, list), c.load);
        EXPECT_TRUE(list.empty());
    }
}

// ---- maps -------------------------------------------------------------------------------------

TEST(ZerkinMaps, RowCountsBoundsAndNoOverlapWithinAFormat) {
    for (const auto [format, count] : {std::pair{0, 643u}, std::pair{1, 626u}}) {
        SCOPED_TRACE(format);
        const auto rows = zerkinMapRows(format);
        EXPECT_EQ(rows.size(), count);
        std::vector<std::pair<std::size_t, std::size_t>> spans;
        for (const ZerkinMapRow& r : rows) {
            EXPECT_LE(std::size_t(r.offset) + r.width, sizeof(M)) << r.id;
            EXPECT_GT(r.width, 0);
            // A new-format key must state the same width as its map row, since the entry has no
            // other size field.
            if (format == 1) EXPECT_EQ(ParamKey::size(r.id), r.width) << std::hex << r.id;
            spans.push_back({r.offset, std::size_t(r.offset) + r.width});
        }
        // Once the spans are sorted by start, comparing neighbours is enough to find any overlap.
        // Two fields may touch, so an end equal to the next start is allowed.
        std::sort(spans.begin(), spans.end());
        for (std::size_t i = 1; i < spans.size(); ++i) EXPECT_LE(spans[i - 1].second, spans[i].first) << spans[i].first;
    }
    // The old ids are 1..643 without a hole.
    const auto old = zerkinMapRows(0);
    // The rows must also stand in id order, because row i is compared with id i + 1.
    for (std::size_t i = 0; i < old.size(); ++i) EXPECT_EQ(old[i].id, i + 1);
}

std::size_t offsetOf(int format, std::uint32_t id) {
    for (const ZerkinMapRow& r : zerkinMapRows(format))
        if (r.id == id) return r.offset;
    // No field can have this offset, so an id without a row fails against the expected offset in
    // the table below.
    return SIZE_MAX;
}

TEST(ZerkinMaps, KeysAndIdsNameTheirFields) {
    struct Case {
        int format;
        std::uint32_t id;
        std::size_t offset;
    };
    // The same field is often listed under both formats, for example Timings as key 0x10001004 and
    // as id 209. The old ids of the rule codes run on by one for each rule: 623 for Rules[0] and
    // 623 + 15 = 638 for Rules[15].
    const Case cases[] = {
        {1, 0x10001004, offsetof(M, Timings)},
        {0, 209, offsetof(M, Timings)},
        {1, 0x20002018, offsetof(M, Events[0].Sms)},
        {1, 0x10024005, offsetof(M, ConfigPassword)},
        {0, 247, offsetof(M, ConfigPassword)},
        {1, 0x1018D004, offsetof(M, EndMarker)},
        {1, 0x10055001, offsetof(M, SiaProtocolVersion)},
        {0, 639, offsetof(M, SiaProtocolVersion)},
        {0, 406, offsetof(M, Rules[1].ConditionEnabled)},
        {0, 623, offsetof(M, Rules[0].Code)},
        {0, 638, offsetof(M, Rules[15].Code)},
        {0, 224, offsetof(M, Carried2892)},
        {0, 388, offsetof(M, ReplaceZeroWithA)},
        {0, 643, offsetof(M, Carried5241)},
        {1, ParamKey::make(1, 296, 1), offsetof(M, EventCodes[0].Id)},
        {1, ParamKey::make(1, 381, 3), offsetof(M, EventCodes[42].Digits)},
        {1, ParamKey::make(1, 269, 4), offsetof(M, Flags)},
    };
    for (const Case& c : cases) EXPECT_EQ(offsetOf(c.format, c.id), c.offset) << c.format << " " << std::hex << c.id;
    // The end marker has no old id; the old ids past 208 name the same fields as their keys.
    EXPECT_EQ(offsetOf(0, 210), offsetOf(1, 0x10002004));
    EXPECT_EQ(offsetOf(0, 500), offsetOf(1, ParamKey::make(2, 220, 34)));
}

TEST(ZerkinMaps, ItemsToMainAndBack) {
    auto main = std::make_unique<M>();
    // Filled with 5A, so that a byte the copy must not touch can be told from one it wrote.
    std::memset(main.get(), 0x5A, sizeof(M));
    ParamList old;
    old.add(ParamItem(3, 6, hex("010203040506").data()));  // id 3: the user mask of event record 1 (4 bytes)
    old.add(ParamItem(224, 4, le32(77).data()));
    old.add(ParamItem(9999, 2, hex("abcd").data()));         // no row
    ASSERT_TRUE(setParamToZerkinConfigStruct(old, 0, *main));
    // Of the six data bytes only four are copied, the width of the row. 01 02 03 04 with the
    // lowest byte first is 0x04030201.
    EXPECT_EQ(main->Events[0].UserMask, 0x04030201u);
    EXPECT_EQ(+main->Events[1].Code[0], 0x5A);  // nothing past the width
    EXPECT_EQ(main->Carried2892[0], 77);
    // A new-format read leaves the old-only carried values; its end-marker item overwrites MAIN's.
    ParamList fresh;
    fresh.add(ParamItem(0x1018D004, 4, le32(0x01020304).data()));
    fresh.add(ParamItem(0x10001004, 4, le32(1000).data()));
    fresh.add(ParamItem(0x1FFFF004, 4, le32(5).data()));  // unknown key
    ASSERT_TRUE(setParamToZerkinConfigStruct(fresh, 1, *main));
    EXPECT_EQ(main->EndMarker, 0x01020304u);
    EXPECT_EQ(main->Carried2892[0], 77);
    EXPECT_EQ(main->Timings[0], 1000);
    // Back: only the items whose field changed become modified; the unknown one never.
    main->Timings[0] = 1001;
    // Compares each item with its field, then updates and marks the ones that differ. The end
    // marker still equals what was read, so it stays unmarked although it has a row.
    ASSERT_TRUE(setZerkinConfigStructToParams(fresh, 1, *main));
    EXPECT_TRUE(fresh.find(0x10001004)->isModified());
    EXPECT_FALSE(fresh.find(0x1018D004)->isModified());
    EXPECT_FALSE(fresh.find(0x1FFFF004)->isModified());
    Bytes blob(200);
    const std::size_t n = zerkin_blob::buildWriteBlob(fresh, 1, 9, blob);
    // A 16-byte header and one entry of 4 key and 4 data bytes: the two unmodified items are left
    // out of the write.
    EXPECT_EQ(n, 16u + 8u);
    EXPECT_EQ(Bytes(blob.begin() + 16, blob.begin() + 20), le32(0x10001004));
    // The old item of size 6 compares over its first four bytes only.
    main->Events[0].UserMask = 0x04030209;
    ASSERT_TRUE(setZerkinConfigStructToParams(old, 0, *main));
    EXPECT_EQ(old.find(3)->getData(), hex("090203040506"));
}

// ---- versions ---------------------------------------------------------------------------------

TEST(ZerkinVersions, RowsFallbackAndVariant) {
    struct Case {
        const char* answer;
        bool match;
        int layout, featureLevel, variant;
    };
    // Versions without a row of their own, such as 2.0.0 and 0.9.1, fall back to layout 5 and
    // still count as a match. A text with only two number parts, "V1.0", does not match. The third
    // part can matter within one layout: 1.3.1 has feature level 1 and 1.3.0 has 0. The ending
    // "2G" sets the variant.
    const Case cases[] = {
        {"Zerkin V1.0.02", true, 0, 0, 0},  {"Zerkin V1.4.05", true, 5, 0, 0}, {"Zerkin V1.3.1", true, 3, 1, 0},
        {"Zerkin V1.3.0", true, 3, 0, 0},   {"Zerkin V1.2.7", true, 2, 0, 0},  {"Zerkin V1.1.0 2G", true, 1, 0, 1},
        {"Zerkin V2.0.0", true, 5, 0, 0},   {"Zerkin V1.0", false, 0, 0, 0},   {"Zerkin V0.9.1", true, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        DevicePageRecord r{};
        // Set beforehand to show that the parser clears the flag, even for the answer it does not
        // match.
        r.SlFlag = 1;
        EXPECT_EQ(VersionParserZerkin(c.answer, r, true), c.match);
        EXPECT_EQ(+r.SlFlag, 0);
        // Without a match the layout fields are not checked, as the row's zeros are only fillers.
        if (!c.match) continue;
        EXPECT_EQ(r.LayoutIndex, c.layout);
        EXPECT_EQ(r.FeatureLevel, c.featureLevel);
        EXPECT_EQ(r.ModelVariant, c.variant);
        EXPECT_EQ(r.VersionKnown, 1);
    }
    EXPECT_EQ(Vertions_Zerkin[5].minorFrom, 3u);  // rows 4 and 5 are never matched
    EXPECT_EQ(zerkinVersionLabel(5), "V01.05.xx");
    EXPECT_EQ(zerkinFirmwareText(0), "v1.00.xx");
}

// ---- layouts ----------------------------------------------------------------------------------

using Gaps = std::vector<std::pair<std::size_t, std::size_t>>;

// Walks the covered intervals in order and collects the holes between them. The last four bytes
// are the marker, so both the coverage and the final hole end at size - 4.
Gaps gapsOf(int image, std::size_t size) {
    Gaps gaps;
    std::size_t at = 0;
    // The walk depends on intervals sorted by their start; one that begins before the covered end
    // is reported as an overlap.
    for (const Interval& i : coveredIntervals(zerkinLayoutRuns(), image)) {
        EXPECT_GE(i.begin, at) << i.name << " overlaps in image " << image;
        if (i.begin > at) gaps.push_back({at, i.begin});
        // Taking the larger end keeps the position from moving back when one interval lies inside
        // another.
        at = std::max(at, i.end);
    }
    EXPECT_LE(at, size - 4);
    if (at < size - 4) gaps.push_back({at, size - 4});
    return gaps;
}

TEST(ZerkinLayouts, CoverageMarkersAndGaps) {
    // Gaps are pairs of first byte and first byte after, so {2890, 2892} is two bytes long. The
    // first two images share this list, and a field moved or resized in the block table shows up
    // as a changed gap.
    const Gaps common = {{2890, 2892}, {3106, 3108}, {3121, 3124}, {3134, 3136}, {3434, 3436}, {3491, 3492},
                         {3658, 3660}, {4029, 4032}, {4037, 4040}, {4083, 4084}, {4090, 4092}, {4147, 4148},
                         {4211, 4212}, {4446, 4448}, {4779, 4780}, {5151, 5152}};
    Gaps v2 = common;
    v2.push_back({5237, 5238});
    v2.push_back({5242, 5244});
    const Gaps v3 = {{3354, 3356}, {3558, 3560}, {3573, 3576}, {3586, 3588}, {3669, 3670}, {3942, 3944},
                     {4197, 4200}, {4205, 4208}, {4251, 4252}, {4303, 4304}, {4354, 4356}, {4590, 4592},
                     {4723, 4724}, {5095, 5096}, {5181, 5182}, {5187, 5188}};
    EXPECT_EQ(gapsOf(kZerkinV1, 5240), common);
    EXPECT_EQ(gapsOf(kZerkinV2, 5248), v2);
    EXPECT_EQ(gapsOf(kZerkinV3, 5192), v3);
    // Six layout indexes share three images: 0 and 1 the first, 2 the second, and 3 to 5 the
    // third.
    const std::size_t sizes[] = {5240, 5240, 5248, 5192, 5192, 5192};
    for (int i = 0; i < kZerkinLayoutCount; ++i) EXPECT_EQ(*zerkinLayoutSize(i), sizes[i]);
    EXPECT_FALSE(zerkinLayoutSize(6));
    auto main = std::make_unique<M>();
    std::memset(main.get(), 0, sizeof(M));
    // One index for each of the three images.
    for (int i : {0, 2, 5}) {
        Bytes out(sizes[i], 0xEE);
        ASSERT_EQ(zerkinMainToImage(i, *main, out), sizes[i]);
        EXPECT_EQ(Bytes(out.end() - 4, out.end()), le32(kZerkinMarker)) << i;
        // MAIN is all zero and the buffer started as EE, so a gap that the writer skipped would be
        // missing from this count.
        EXPECT_EQ(std::count(out.begin(), out.end() - 4, 0), long(sizes[i] - 4)) << "uncovered bytes are 0";
    }
}

// Only covered bytes get random values. The gaps stay 0 because the writer puts 0 there, and a
// random gap byte would be lost on the way through MAIN and break the round trip.
Bytes randomImage(int layoutIndex, std::mt19937& rng) {
    const std::size_t size = *zerkinLayoutSize(layoutIndex);
    Bytes img(size, 0);
    for (const Interval& i : coveredIntervals(zerkinLayoutRuns(), *zerkinImageOf(layoutIndex)))
        for (std::size_t b = i.begin; b < i.end; ++b) img[b] = std::uint8_t(rng());
    const Bytes m = le32(kZerkinMarker);
    std::copy(m.begin(), m.end(), img.end() - 4);
    return img;
}

TEST(ZerkinLayouts, RoundTripsAndAbsentBlocksKeepMain) {
    // A fixed seed gives the same images on each run, so a failure can be repeated.
    std::mt19937 rng(39);
    for (int i : {0, 2, 3, 5}) {
        SCOPED_TRACE(i);
        const Bytes img = randomImage(i, rng);
        auto main = std::make_unique<M>();
        // The 5A fill marks what the image does not carry: those fields must still read 5A after
        // the copy into MAIN.
        std::memset(main.get(), 0x5A, sizeof(M));
        zerkinImageToMain(i, img, *main);
        Bytes out(img.size(), 0xEE);
        ASSERT_EQ(zerkinMainToImage(i, *main, out), img.size());
        EXPECT_EQ(out, img);
        if (i == 0) EXPECT_EQ(+main->RemoteConfigAnyPhone, 0x5A);
        // Indexes from 3 up use the third image, which has no place for these three fields.
        if (i >= 3) {
            EXPECT_EQ(main->Carried2892[0], 0x5A5A5A5A);
            EXPECT_EQ(+main->OutputMode[0], 0x5A);
            EXPECT_EQ(+main->ReplaceZeroWithA, 0x5A);
        }
    }
}

TEST(ZerkinLayouts, OffsetsAsTheBlockTableTypesThem) {
    struct Case {
        int layoutIndex;
        std::function<void(M&)> set;
        std::size_t at;
        Bytes bytes;
    };
    // Sums show how an offset is made up: 4212 + 12 + 8 is the start of the rules, one 12-byte
    // rule skipped, and the code at byte 8 of the next. In the third image the same rules start at
    // 4356. Timings[1] likewise moves from 2780 to 3244.
    const Case cases[] = {
        {2, [](M& m) { m.Timings[1] = 3853; }, 2780, le32(3853)},
        {5, [](M& m) { m.Timings[1] = 3853; }, 3244, le32(3853)},
        {5, [](M& m) { m.InputAlarmText[0][0] = 'A'; }, 2776, {'A'}},
        {3, [](M& m) { m.PstnRestoreText[0] = 'R'; }, 3016, {'R'}},
        {5, [](M& m) { m.DataLinkNotify[0].Sms[0] = 'D'; }, 3040, {'D'}},
        {2, [](M& m) { m.Rules[1].Code[0] = '7'; }, 4212 + 12 + 8, {'7'}},
        {5, [](M& m) { m.Rules[1].Code[0] = '7'; }, 4356 + 12 + 8, {'7'}},
        {2, [](M& m) { m.DelayAfterLastAttempt = 1440; }, 5238, le16(1440)},
        {5, [](M& m) { m.DelayAfterLastAttempt = 1440; }, 5182, le16(1440)},
        {5, [](M& m) { m.RemoteConfigAnyPhone = 1; }, 5180, {1}},
        {5, [](M& m) { m.CarriedV3 = 9; }, 5186, {9}},
        {0, [](M& m) { m.TamperAlarmEnabled = 1; }, 5161, {1}},
        {5, [](M& m) { m.SiaProtocolVersion = 1; }, 3786 + 43, {1}},
        {0, [](M& m) { m.PanelType = 2; }, 4028, {2}},
        {5, [](M& m) { m.SmartPstnMode = 2; }, 4304, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        auto m = std::make_unique<M>();
        std::memset(m.get(), 0, sizeof(M));
        Bytes before(*zerkinLayoutSize(c.layoutIndex));
        // An image of the zeroed MAIN serves as the base, so the difference to the second image
        // comes from the one field that the row sets.
        zerkinMainToImage(c.layoutIndex, *m, before);
        c.set(*m);
        Bytes after(before.size());
        zerkinMainToImage(c.layoutIndex, *m, after);
        Bytes expected = before;
        std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + long(c.at));
        // Compares the whole image and not just the bytes at the offset, so a field that also
        // changed something elsewhere fails.
        EXPECT_EQ(after, expected);
    }
}

// ---- the configuration context ---------------------------------------------------------------

struct Sections : WendarSections {
    int loads = 0, saves = 0;
    // Lets a test change MAIN at the moment the sections are saved, in the place of values typed
    // into the boxes. The write code must call saveAll before it compares MAIN with the items, or
    // these edits would be missed.
    std::function<void()> onSave;
    void loadAll(int) override { ++loads; }
    void saveAll(int) override {
        ++saves;
        if (onSave) onSave();
    }
};

struct ZerkinConfig : ::testing::Test {
    std::unique_ptr<SharedBuffer> buf = std::make_unique<SharedBuffer>();
    std::unique_ptr<M> main = std::make_unique<M>();
    FakePageHost host;
    Sections sections;
    // Holds references to the members above, so it must be declared after them.
    ZerkinContext ctx{*buf, *main, host, &sections};
    QTemporaryDir dir;
    ZerkinConfig() {
        buf->reset();
        std::memset(main.get(), 0, sizeof(M));
        // Both codes are 22, the number that saved files carry as dev=22 and that a file must
        // match to be loaded.
        rec().DeviceCode = rec().PageDeviceCode = 22;
        rec().ConnState = 1;
        rec().LayoutIndex = 5;
    }
    DevicePageRecord& rec() { return buf->records[0]; }
    // A list read as the parser hands it over: escaped bytes, then check, load and copy.
    bool read(const Bytes& blob, int format) {
        // Selects the form of the data: 0 for the old list, 1 for the new one and, in the
        // whole-image test, -1 for no list.
        rec().WriteProtocol = format;
        Bytes escaped;
        for (std::uint8_t b : blob) {
            // Escapes as the device does, with 0A as F5 F6 and F5 doubled, the reverse of what the
            // decoder undoes.
            if (b == 0x0A) escaped.insert(escaped.end(), {0xF5, 0xF6});
            else if (b == 0xF5) escaped.insert(escaped.end(), {0xF5, 0xF5});
            else escaped.push_back(b);
        }
        // After decoding, the length must be that of the original blob again; any other length
        // means an escape was handled wrongly.
        if (decodeZerkinChunks(ctx, escaped) != int(blob.size())) return false;
        // The order matters: the check runs first, then the list is loaded, then MAIN is filled.
        // The && stops at the first failure, so a bad blob never reaches the copy into MAIN.
        return parseParamConfigData(ctx, 0) && loadParamList(ctx, 0) && zerkin_VarOut(ctx, 5, 0) == 0;
    }
};

TEST_F(ZerkinConfig, NewFormatWriteSendsTheModifiedItemsInKeyOrder) {
    // Read: timing 2 before timing 1, stored tag 0x5A17C0DE; a 0A in the data arrives escaped.
    const Bytes blob = newBlob(0x5A17C0DE, {{0x10002004, le32(10)}, {0x10001004, le32(0x0A)}, {0x10024005, hex("3132333400")}});
    ASSERT_TRUE(read(blob, 1));
    EXPECT_EQ(main->Timings[0], 0x0A);
    EXPECT_EQ(rec().ParamListTag, 0x5A17C0DEu);
    // All three items stay in the list, also the password that this test does not edit.
    EXPECT_EQ(ctx.m_usbParamList.size(), 3u);
    // Edit both timings; the password stays.
    sections.onSave = [&] {
        main->Timings[1] = 3853;
        main->Timings[0] = 1000;
    };
    // Saves the sections, builds the blob in ReceiveArea and puts the escaped copy into
    // TransmitArea. The return value is the escaped length.
    const int escaped = buildZerkinWrite(ctx, 0);
    // Key 0x10001004 with 1000, then key 0x10002004 with 3853, lowest bytes first. The read
    // delivered them the other way round, so the writer sorts by key.
    const Bytes body = hex("04100010e803000004200010" "0d0f0000");
    const Bytes sent(buf->ReceiveArea, buf->ReceiveArea + 32);
    EXPECT_EQ(Bytes(sent.begin() + 16, sent.end()), body);
    // Checks the expected constant against zlib first, so that the comparison below does not rest
    // on the program's own CRC code.
    EXPECT_EQ(zlibCrc(body), 0xCDB51254u);
    EXPECT_EQ(sent, cat({le32(0x5A17C0DE), le32(0xCDB51254), le32(16), le32(2), body}));
    // The 32 bytes of the blob grow by one, for the 0D in 3853 = 0x0F0D.
    ASSERT_EQ(escaped, 33);  // the 0D goes out as F5 F6
    const QList<QByteArray> lines = usb::encodeWrite(buf->TransmitArea, escaped, usb::kIcfgBlocks);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "icfgws\r");
    // The 33 escaped bytes are cut into blocks of at most 32, so one byte is left for a second
    // block between the start and end lines.
    EXPECT_TRUE(lines[1].startsWith("icfgwa:32:"));
    EXPECT_TRUE(lines[2].startsWith("icfgwa:1:"));
    EXPECT_EQ(lines[3], "icfgwe\r");
    // A second write without a read sends the first write's items again.
    sections.onSave = {};
    // The items stay marked as modified after a write. The result is 32, the size before escaping,
    // where buildZerkinWrite returned 33.
    EXPECT_EQ(prepareWriteableZerkinParams(ctx, 0), 32);
}

TEST_F(ZerkinConfig, OldFormatWriteKeepsTheListOrderAndTheSiteTag) {
    // The blob read below has tag 1, yet the write must carry this tag from the context. The new
    // format sends back the tag it read.
    ctx.oldFormatTag = 0x4F4C4454;
    ASSERT_TRUE(read(oldBlob(1, {{209, le32(1)}, {210, le32(2)}}), 0));
    sections.onSave = [&] {
        main->Timings[0] = 1000;
        main->Timings[1] = 3853;
    };
    // 12 header bytes and 18 covered bytes: a count of 2 and two entries of 8.
    ASSERT_EQ(prepareWriteableZerkinParams(ctx, 0), 30);
    const Bytes blob(buf->ReceiveArea, buf->ReceiveArea + 30);
    const Bytes covered(blob.begin() + 12, blob.end());
    EXPECT_EQ(covered, cat({le16(2), le16(209), le16(4), le32(1000), le16(210), le16(4), le32(3853)}));
    EXPECT_EQ(zlibCrc(covered), 0xB04B2054u);
    EXPECT_EQ(Bytes(blob.begin(), blob.begin() + 12), cat({le32(0x4F4C4454), le32(0xB04B2054), le32(18)}));
}

TEST_F(ZerkinConfig, NothingModifiedBuildsNothing) {
    ASSERT_TRUE(read(newBlob(3, {{0x10001004, le32(5)}}), 1));
    // No edit is made during the save, so each field equals its item and nothing is built, not
    // even an empty header.
    EXPECT_EQ(buildZerkinWrite(ctx, 0), 0);
}

TEST_F(ZerkinConfig, AFailedReadLeavesTheListAndMain) {
    ASSERT_TRUE(read(newBlob(3, {{0x10001004, le32(5)}}), 1));
    const M before = *main;
    Bytes bad = newBlob(4, {{0x10002004, le32(6)}});
    // Byte 17 lies in the key of the first entry, under the CRC, so the read stops at the check.
    bad[17] ^= 0x40;
    EXPECT_FALSE(read(bad, 1));
    EXPECT_TRUE(host.shownText("Config crc is corrupted. Please try to reconnect device."));
    EXPECT_EQ(rec().PageState, int(PageStateCode::ReadError));
    // Still the tag of the good read; the 4 of the rejected blob must not be taken over.
    EXPECT_EQ(rec().ParamListTag, 3u);
    // These two blobs pass the CRC check and fail only in the load. loadItems empties the list it
    // is given on failure, yet the context's list must keep its items.
    EXPECT_FALSE(read(oldBlob(4, {}), 0));                                     // count 0
    EXPECT_FALSE(read(oldBlob(4, {{209, le32(1)}, {209, le32(2)}}), 0));       // repeated id
    EXPECT_EQ(std::memcmp(&before, main.get(), sizeof(M)), 0);
    ASSERT_EQ(ctx.m_usbParamList.size(), 1u);
    EXPECT_TRUE(ctx.m_usbParamList.find(0x10001004));
    // Only the first, good read refilled the sections.
    EXPECT_EQ(sections.loads, 1);
}

TEST_F(ZerkinConfig, WholeImageReadIsSizeChecked) {
    rec().WriteProtocol = -1;
    std::mt19937 rng(5);
    const Bytes img = randomImage(5, rng);
    std::memcpy(buf->ReceiveArea, img.data(), img.size());
    // Four bytes short of the 5192 that layout 5 needs. The size is checked before anything is
    // copied, and the message names the expected size.
    rec().AnnouncedSize = 5188;
    EXPECT_EQ(zerkin_VarOut(ctx, 5, 0), 1);
    EXPECT_TRUE(host.shownText("Config structure is corrupted (5192)"));
    EXPECT_EQ(sections.loads, 0);
    rec().AnnouncedSize = 5192;
    EXPECT_EQ(zerkin_VarOut(ctx, 5, 0), 0);
    EXPECT_EQ(host.valueChangeAuto, 3);
    Bytes out(5192);
    zerkinMainToImage(5, *main, out);
    // Writing MAIN back gives the received image again, so the second read took over each byte the
    // layout covers.
    EXPECT_EQ(out, img);
}

TEST_F(ZerkinConfig, FilesAreWholeImagesOfTheirIndex) {
    // A list-form configuration is saved as the whole image of its index.
    ASSERT_TRUE(read(newBlob(3, {{0x10001004, le32(1234)}}), 1));
    // The line end that comes with the version text must not reach the file header, which is
    // expected to read verFw=1.4.05; with nothing between.
    setFieldText(rec().FwVersionText, "1.4.05\r\n");
    const QString path = dir.filePath("z.CFG");
    QString error;
    ASSERT_TRUE(saveZerkinConfigTo(ctx, path, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(bytes.startsWith("dev=22;\nver=5;\nverFw=1.4.05;\ncon="));
    // The image starts right after the first "con=". Searching from the front matters, as the
    // binary data could contain the same characters.
    const QByteArray image = bytes.mid(bytes.indexOf("con=") + 4);
    EXPECT_EQ(image.size(), 5192);
    // 1234 is 0x04D2, so the bytes are D2 04 00 00. This is the value read from the list, now at
    // its place in the whole image.
    EXPECT_EQ(image.mid(3244 - 4, 4), QByteArray("\xD2\x04\0\0", 4));  // timing 1 at 3240
    EXPECT_EQ(zerkinFileLayout(bytes), 5);
    // Bare images by size; another device's file is refused before anything changes.
    EXPECT_EQ(zerkinFileLayout(image), 3);
    rec().ConnState = 0;
    const M before = *main;
    // The image itself is valid for layout 5, so the refusal can come only from dev=15.
    loadZerkinConfigBytes(ctx, "dev=15;\nver=5;\nverFw=x;\ncon=" + image);
    EXPECT_TRUE(host.shownText("Config File is not suitable for specified device configuration."));
    EXPECT_EQ(std::memcmp(&before, main.get(), sizeof(M)), 0);
    main->Timings[0] = 0;
    // A zeroed image of 5248 bytes, the size of layout 2, ending in four marker bytes. The index
    // comes from the header's ver=2 and replaces the 5 in the record, and the "2G" in the version
    // text sets the variant.
    loadZerkinConfigBytes(ctx, "dev=22;\nver=2;\nverFw=1.2.0 2G;\ncon=" + QByteArray(5248 - 4, '\0') +
                                   QByteArray("\x04\x88\x15\x1A", 4));
    EXPECT_EQ(rec().LayoutIndex, 2);
    EXPECT_EQ(rec().ModelVariant, 1);
    EXPECT_EQ(rec().PageState, int(PageStateCode::CfgLoaded));
}

} // namespace
