// The diagnostic frame and its items: the requests the tool sends, byte for byte, and the answer
// readers that must never step past the frame.
#include "features/diagnostics/diag_packet.h"

#include "core/helpers/crc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace diag;
using Bytes = std::vector<std::uint8_t>;

// Builds a frame around any content: two length bytes with the high byte first, the content, then
// the CRC with its high byte first. The length counts the content alone, so a frame is four bytes
// longer than its L. No limit is applied here, which lets the tests make an oversized frame whose
// CRC is still right.
Bytes withCrc(Bytes content) {
    Bytes f{std::uint8_t(content.size() >> 8), std::uint8_t(content.size())};
    f.insert(f.end(), content.begin(), content.end());
    // Must run before the CRC bytes are appended: the sum covers the length bytes and the content,
    // not itself.
    const std::uint16_t c = crc_16(f.data(), std::uint16_t(f.size()));
    f.push_back(std::uint8_t(c >> 8));
    f.push_back(std::uint8_t(c));
    return f;
}

TEST(DiagRequest, TheToolsRequestsByteForByte) {
    // The first member tells BOOLEAN from INTEGER: {false, 3} goes out as 02 00 00 00 03 and
    // {true, 1} as 01 FF. With the two-byte count and the type and code items, L is 2 + 5 + 5 + 5
    // + 2 = 19, the 0x13 of the second frame.
    const RequestArg row3[] = {{false, 3}, {true, 1}};
    struct Case { const char* name; Bytes frame; Bytes expected; };
    const Case kCases[] = {
        {"association tree", buildRequestFrame(DiagReqType_e::Read, 0),
         {0x00, 0x0C, 0x00, 0x02, 0x02, 0, 0, 0, 0, 0x02, 0, 0, 0, 0, 0x7E, 0xC2}},
        {"output 0x401 row 3 on", buildRequestFrame(DiagReqType_e::MethodWithArgs, 0x401, row3),
         {0x00, 0x13, 0x00, 0x04, 0x02, 0, 0, 0, 0x01, 0x02, 0, 0, 0x04, 0x01, 0x02, 0, 0, 0, 0x03, 0x01, 0xFF, 0xAB, 0xFC}},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.frame, c.expected) << c.name;
        EXPECT_TRUE(IsDiagnosticRequest(c.frame)) << c.name;
    }
}

TEST(DiagRequest, StepByStepBuildCountsItemsAndTheirBytes) {
    std::uint8_t area[kRequestArea] = {};
    // The content starts at area + 2 because the length goes in front of it, and its value is
    // known only once the content is built.
    DiagnosticRequest_t req = NewDiagnosticRequest(area + 2, DiagReqType_e::MethodWithArgs, 7);
    // The inner call runs first, so the integer precedes the boolean in the content. The count is
    // read from req afterwards, so both calls must change req itself and not a copy.
    AddBoolToRequest(AddIntToRequest(req, 0x01020304), false);
    // itemCount holds the arguments alone. The finished content starts with 00 04, since type and
    // code are counted as items there too.
    EXPECT_EQ(req.itemCount, 2u);
    EXPECT_EQ(GetDataIndex(req), 7);
    const int n = ConstructDiagnosticRequest(area + 2, req);
    EXPECT_EQ(n, 19);
    EXPECT_EQ(AddLenTobuffer(area, n), 2);
    // The length must be in place by now because the CRC covers it: 2 + 19 bytes are summed and
    // the CRC lands behind them, which makes 23 bytes in all.
    AddCRC16(area, n + 2);
    const Bytes content(area + 2, area + 2 + n);
    EXPECT_EQ(content, (Bytes{0x00, 0x04, 0x02, 0, 0, 0, 1, 0x02, 0, 0, 0, 7, 0x02, 1, 2, 3, 4, 0x01, 0x00}));
    EXPECT_TRUE(IsDiagnosticRequest(std::span<const std::uint8_t>(area, std::size_t(n + 4))));
}

// The parsers start behind the tag, hence buf + 1 throughout. INTEGER is most significant byte
// first, unlike REAL: 1.0f is 0x3F800000 and is stored as 00 00 80 3F.
TEST(DiagItems, EachKindWritesItsTagAndReadsBack) {
    std::uint8_t buf[16] = {};
    EXPECT_EQ(ConstructInt32(buf, 0xA1B2C3D4), 5);
    EXPECT_EQ(Bytes(buf, buf + 5), (Bytes{0x02, 0xA1, 0xB2, 0xC3, 0xD4}));
    EXPECT_EQ(ParseInt(buf + 1), 0xA1B2C3D4u);

    EXPECT_EQ(ConstructFloat(buf, 1.0f), 5);  // REAL is least significant byte first
    EXPECT_EQ(Bytes(buf, buf + 5), (Bytes{0x09, 0x00, 0x00, 0x80, 0x3F}));
    EXPECT_EQ(ParseFloat(buf + 1), 1.0f);

    EXPECT_EQ(ConstructBoolean(buf, true), 2);
    EXPECT_EQ(Bytes(buf, buf + 2), (Bytes{0x01, 0xFF}));
    // True is written as 0xFF, but reading accepts a different non-zero byte as true as well.
    const std::uint8_t anyNonZero = 0x01;
    EXPECT_TRUE(ParseBoolean(&anyNonZero));

    const std::uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(ConstructOctetString(buf, abc), 6);
    EXPECT_EQ(Bytes(buf, buf + 6), (Bytes{0x04, 0x00, 0x03, 'a', 'b', 'c'}));
    Bytes out;
    // Writing returns all six bytes (tag, two length bytes, three characters), while reading
    // returns the string's length of 3 without the length bytes.
    EXPECT_EQ(ParseOctetString(buf + 1, out), 3);
    EXPECT_EQ(out, Bytes(abc, abc + 3));
    // A bare length has no tag, so it is read back from buf and not from buf + 1.
    EXPECT_EQ(ConstructLen(buf, 0x1234), 2);
    EXPECT_EQ(ParseLen(buf), 0x1234);
}

TEST(DiagFrameCheck, RefusesLongBadOrTruncatedFrames) {
    const Bytes good = buildRequestFrame(DiagReqType_e::Read, 0);
    Bytes badCrc = good;
    // One flipped bit in the low CRC byte leaves length and content intact, so nothing but the CRC
    // comparison can refuse this frame.
    badCrc.back() ^= 1;
    Bytes truncated(good.begin(), good.end() - 1);
    // The CRC is right for 253 bytes of content, so the refusal comes from the length limit; 252
    // bytes built the same way pass.
    Bytes tooLong = withCrc(Bytes(253, 0));
    struct Case { const char* name; Bytes frame; bool ok; };
    const Case kCases[] = {
        {"good", good, true},
        {"good with padding behind", [&] { Bytes b = good; b.resize(32, 0x48); return b; }(), true},
        {"bad crc", badCrc, false},
        {"truncated", truncated, false},
        {"L over 252", tooLong, false},
        {"largest L", withCrc(Bytes(252, 0)), true},
        {"empty", {}, false},
        {"L claims more than given", {0x00, 0x20, 0x00, 0x00}, false},
    };
    // The check goes by L and not by the size given: 16 good bytes padded to 32 pass, while L = 12
    // with 15 bytes present fails.
    for (const Case& c : kCases) EXPECT_EQ(IsDiagnosticRequest(c.frame), c.ok) << c.name;
}

// An answer frame: INTEGER code, INTEGER type, then either a count and items or an error detail.
Bytes answer(std::uint32_t code, std::uint32_t type, const Bytes& rest) {
    // Room for two tagged integers of five bytes each; the code is written at 0 and the type at 5.
    Bytes c(10);
    ConstructInt32(c.data(), code);
    ConstructInt32(c.data() + 5, type);
    c.insert(c.end(), rest.begin(), rest.end());
    return withCrc(c);
}

TEST(DiagAnswer, HeaderOfValueAndErrorAnswers) {
    const auto values = parseDiagnosticAnswerHeader(answer(0x104, 0, {0x00, 0x01, 0x02, 0, 0, 0x30, 0x39}));
    ASSERT_TRUE(values);
    EXPECT_EQ(values->code, 0x104u);
    EXPECT_EQ(values->type, DiagAnsType_e::Values);
    EXPECT_EQ(values->itemCount, 1);

    // With type 4 the bytes behind the head are a tagged INTEGER holding the detail, not a count,
    // so itemCount stays 0.
    const auto failed = parseDiagnosticAnswerHeader(answer(0x401, 4, {0x02, 0, 0, 0, 9}));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->type, DiagAnsType_e::Failed4);
    EXPECT_EQ(failed->errorDetail, 9u);
    EXPECT_EQ(failed->itemCount, 0);

    // Too short for the count or the detail: no head, nothing read past the content.
    EXPECT_FALSE(parseDiagnosticAnswerHeader(answer(0x104, 0, {})));
    EXPECT_FALSE(parseDiagnosticAnswerHeader(answer(0x401, 5, {0x02, 0})));
    EXPECT_FALSE(parseDiagnosticAnswerHeader(Bytes{0x00}));
}

TEST(DiagAnswer, ItemReaderStopsAtTheContentEndAndAtBadItems) {
    const Bytes items = {0x00, 0x04,
                         0x02, 0x00, 0x00, 0x30, 0x39,  // INTEGER 12345
                         0x01, 0x00,                    // BOOLEAN false
                         0x09, 0x00, 0x00, 0xC0, 0x3F,  // REAL 1.5
                         0x04, 0x00, 0x02, 'h', 'i'};   // OCTET "hi"
    const Bytes frame = answer(0x104, 0, items);
    DiagItemReader r(frame);
    // The limit of 10 is above the four items present, so here the end of the content stops the
    // reader. It has already skipped the head and the count, as the first item is 12345 (0x3039).
    const std::vector<DiagItem> got = r.take(10);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].integer, 12345u);
    EXPECT_EQ(got[1].tag, TagBoolean);
    EXPECT_FALSE(got[1].boolean);
    EXPECT_EQ(got[2].real, 1.5f);
    EXPECT_EQ(got[3].octets, (Bytes{'h', 'i'}));
    EXPECT_TRUE(r.atEnd());

    struct Case { const char* name; Bytes rest; std::size_t readable; };
    const Case kCases[] = {
        {"octet length past the end", {0x00, 0x01, 0x04, 0x00, 0x09, 'a'}, 0},
        {"integer cut by the end", {0x00, 0x02, 0x01, 0xFF, 0x02, 0x00, 0x00}, 1},
        {"unknown tag stops", {0x00, 0x02, 0x07, 0x01, 0x01, 0xFF}, 0},
        {"count larger than the items", {0x00, 0x09, 0x01, 0xFF}, 1},
    };
    for (const Case& c : kCases) {
        const Bytes f = answer(0x200, 0, c.rest);
        DiagItemReader rr(f);
        EXPECT_EQ(rr.take(100).size(), c.readable) << c.name;
        // After stopping, the reader stays stopped. In the unknown tag case a whole BOOLEAN
        // follows the bad item and is still not returned.
        EXPECT_FALSE(rr.next()) << c.name;
    }
    // The limit bounds the items taken.
    DiagItemReader limited(frame);
    EXPECT_EQ(limited.take(2).size(), 2u);
}

} // namespace
