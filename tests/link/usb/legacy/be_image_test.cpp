// The big-endian image: header and sum after every append, the readers, the bounds.
#include "link/usb/legacy/be_image.h"

#include <QProcess>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace legacy;

namespace {

std::vector<std::uint8_t> bytes(const std::uint8_t* a, int n) { return {a, a + n}; }

} // namespace

TEST(BeImage, OneValueGivesLengthLowHalfAndSum) {
    std::array<std::uint8_t, 64> area{};
    BeImageWriter w(area.data(), area.size());
    int index = 0;
    ASSERT_TRUE(w.AddToBuffer(index, 0x12345678u));
    EXPECT_EQ(index, 4);
    EXPECT_EQ(bytes(area.data(), BeImageWriter::imageSize(index)),
              (std::vector<std::uint8_t>{0x00, 0x04, 0x56, 0x78, 0x00, 0xD2}));
}

TEST(BeImage, AppendsAndReadsBackInOrder) {
    std::array<std::uint8_t, 256> area{};
    BeImageWriter w(area.data(), area.size());
    int index = 0;
    const std::uint8_t text[] = {'a', 'b', 'c'};
    // Each step: what is appended, and the bytes the image holds from offset 4 after it.
    ASSERT_TRUE(w.AddToBuffer(index, 0xCAFE0001u));
    ASSERT_TRUE(w.AddToBuffer(index, 0x01020304u));
    ASSERT_TRUE(w.AddToBufferChar(index, text, 3));
    ASSERT_TRUE(w.AddToBufferChar(index, text, 0));
    ASSERT_TRUE(w.AddToBuffer(index, 0xFFFFFFFFu));
    EXPECT_EQ(index, 15);
    EXPECT_EQ(bytes(area.data(), 17), (std::vector<std::uint8_t>{0x00, 0x0F, 0x00, 0x01, 1, 2, 3, 4, 'a', 'b', 'c',
                                                                  0xFF, 0xFF, 0xFF, 0xFF, 0x05, 0x3C}));

    BeImageReader r(area.data(), 17);
    EXPECT_EQ(r.length(), 15);
    EXPECT_TRUE(r.sumMatches());
    int at = 4;
    std::uint32_t v = 0;
    std::uint8_t got[3] = {};
    ASSERT_TRUE(r.GetFromBuffer(at, v));
    EXPECT_EQ(v, 0x01020304u);
    ASSERT_TRUE(r.GetFromBufferChar(at, got, 3));
    EXPECT_EQ(bytes(got, 3), bytes(text, 3));
    ASSERT_TRUE(r.GetFromBuffer(at, v));
    EXPECT_EQ(v, 0xFFFFFFFFu);
    EXPECT_EQ(at, 15);
}

TEST(BeImage, BoundsAreKept) {
    std::array<std::uint8_t, 9> area{};
    BeImageWriter w(area.data(), area.size());
    int index = 0;
    const std::vector<std::uint8_t> many(256, 0x11);
    ASSERT_TRUE(w.AddToBuffer(index, 1));
    EXPECT_FALSE(w.AddToBufferChar(index, many.data(), 256)) << "more than 255 bytes";
    EXPECT_FALSE(w.AddToBuffer(index, 2)) << "value and sum would pass the area's end";
    EXPECT_EQ(index, 4);
    ASSERT_TRUE(w.AddToBufferChar(index, many.data(), 3));
    EXPECT_EQ(index, 7);

    BeImageReader r(area.data(), 7);
    int at = 4;
    std::uint32_t v = 7;
    EXPECT_FALSE(r.GetFromBuffer(at, v));
    EXPECT_EQ(at, 4);
    EXPECT_EQ(v, 7u);
    std::uint8_t out[4];
    EXPECT_FALSE(r.GetFromBufferChar(at, out, 4));
    EXPECT_FALSE(r.sumMatches()) << "the sum lies past the bytes given";
    at = -1;
    EXPECT_FALSE(r.GetFromBuffer(at, v));
}

TEST(BeImage, SumMatchesSystemFiveSum) {
    // `sum -s` adds every byte; below 65,536 its result is the plain byte sum the image carries.
    std::vector<std::uint8_t> area(400);
    BeImageWriter w(area.data(), area.size());
    int index = 0;
    ASSERT_TRUE(w.AddToBuffer(index, 0x00001234u));
    for (std::uint32_t v = 0; v < 60; ++v) ASSERT_TRUE(w.AddToBuffer(index, v * 0x01010101u));
    QTemporaryFile f;
    ASSERT_TRUE(f.open());
    f.write(reinterpret_cast<const char*>(area.data()), index);
    f.flush();
    QProcess sum;
    sum.start(QStringLiteral("sum"), {QStringLiteral("-s"), f.fileName()});
    ASSERT_TRUE(sum.waitForFinished(5000));
    const int reference = QString::fromLatin1(sum.readAllStandardOutput()).split(' ').value(0).toInt();
    ASSERT_GT(reference, 0);
    ASSERT_LT(reference, 65536);
    EXPECT_EQ(reference, area[index] << 8 | area[index + 1]);
    EXPECT_EQ(imageSum(area.data(), std::size_t(index)), reference);
}
