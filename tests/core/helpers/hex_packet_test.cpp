#include "core/helpers/hex.h"
#include "core/helpers/packet_escape.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

struct HexCase { std::string_view in; std::uint8_t out; };
constexpr HexCase kHex[] = {{"aF", 0xAF}, {"Af", 0xAF}, {"00", 0x00}, {"7b", 0x7B}, {"FF", 0xFF}, {"9A", 0x9A}};

TEST(StrHexToInt, UpperAndLowerCaseDigits) {
    for (auto [in, out] : kHex) {
        EXPECT_EQ(StrHexToInt(in), out) << in;
        EXPECT_EQ(tryHexByte(in[0], in[1]), out) << in;
    }
}

TEST(HexDecoding, BadDigitsFail) {
    for (std::string_view bad : {"0G", "g0", "  ", "0x", ":0", "@1", "\xff" "0"})
        EXPECT_FALSE(tryHexByte(bad[0], bad[1]).has_value()) << bad;

    std::array<std::uint8_t, 4> out{};
    EXPECT_TRUE(decodeHex("DEADbeef", out));
    EXPECT_EQ(out, (std::array<std::uint8_t, 4>{0xDE, 0xAD, 0xBE, 0xEF}));
    EXPECT_FALSE(decodeHex("DEADbeeZ", out));
    EXPECT_FALSE(decodeHex("ABC", out));          // odd length
    EXPECT_FALSE(decodeHex("0011223344", out));   // longer than the store
    EXPECT_TRUE(decodeHex("", out));
}

TEST(PacketEscape, EscapesCarriageReturnAndEscapeByteOnly) {
    const std::vector<std::uint8_t> in = {0x0D, 0x7B, 0xAA};
    EXPECT_EQ(encodeDataPacketMessage(in), (std::vector<std::uint8_t>{0x7B, 0x5F, 0x7B, 0xCC, 0xAA}));
    const std::vector<std::uint8_t> plain = {0x00, 0x5F, 0xCC, 0x0A, 0xFF};
    EXPECT_EQ(encodeDataPacketMessage(plain), plain);
    const std::vector<std::uint8_t> worst(10, 0x0D);
    EXPECT_EQ(encodeDataPacketMessage(worst).size(), 20u);
}
