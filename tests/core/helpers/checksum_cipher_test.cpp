#include "core/helpers/crc.h"
#include "core/helpers/xxtea.h"

#include "xxtea_vectors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

const auto* bytes(const char* s) { return reinterpret_cast<const std::uint8_t*>(s); }

// Bitwise CRC-8/MAXIM written from the polynomial, independent of the routine under test.
std::uint8_t referenceCrc8(const std::uint8_t* d, std::size_t n) {
    std::uint8_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= d[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<std::uint8_t>((crc >> 1) ^ 0x8C) : crc >> 1;
    }
    return crc;
}

} // namespace

TEST(Checksums, PublishedCheckValues) {
    const char* check = "123456789";
    EXPECT_EQ(crc_16(bytes(check), 9), 0xBB3D);
    EXPECT_EQ(crc_16(bytes("123"), 3), 0xBA04);
    EXPECT_EQ(crc_16(nullptr, 0), 0);
    EXPECT_EQ(icfg_wrapper_crc_32(bytes(check), 9, 0), 0xCBF43926u);
    EXPECT_EQ(crc8(bytes(check), 9), 0xA1);
    EXPECT_EQ(crc8(nullptr, 0), 0);
}

TEST(Checksums, Crc32ContinuesOverMoreDataAndKeepsCrcOverNothing) {
    const char* check = "123456789";
    const std::uint32_t head = icfg_wrapper_crc_32(bytes(check), 4, 0);
    EXPECT_EQ(icfg_wrapper_crc_32(bytes(check) + 4, 5, head), 0xCBF43926u);
    EXPECT_EQ(icfg_wrapper_crc_32(bytes(check), 0, 0x12345678u), 0x12345678u);
}

TEST(Checksums, Crc8MatchesBitwiseReferenceOnEveryByteValue) {
    std::vector<std::uint8_t> data(300);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 37 + 11);
    for (std::size_t n : {1u, 2u, 31u, 256u, 300u})
        EXPECT_EQ(crc8(data.data(), static_cast<std::uint16_t>(n)), referenceCrc8(data.data(), n)) << n;
}

TEST(Xxtea, PublishedAllZeroVector) {
    std::uint32_t v[2] = {0, 0};
    const std::uint32_t k[4] = {0, 0, 0, 0};
    btea(v, 2, k);
    EXPECT_EQ(v[0], 0x053704ABu);
    EXPECT_EQ(v[1], 0x575D8C80u);
}

TEST(Xxtea, MatchesIndependentReferenceBothWays) {
    for (const auto& vec : kXxteaVectors) {
        std::vector<std::uint32_t> v = vec.plain;
        const int n = static_cast<int>(v.size());
        btea(v.data(), n, vec.key);
        EXPECT_EQ(v, vec.cipher) << "n=" << n;
        btea(v.data(), -n, vec.key);
        EXPECT_EQ(v, vec.plain) << "n=" << n;
    }
}

TEST(Xxtea, RoundTripForSeveralLengths) {
    const std::uint32_t k[4] = {0xDEADBEEFu, 1, 2, 0x80000000u};
    for (int n : {2, 3, 13}) {
        std::vector<std::uint32_t> plain(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) plain[static_cast<std::size_t>(i)] = 0x01010101u * static_cast<std::uint32_t>(i + 1);
        auto v = plain;
        btea(v.data(), n, k);
        EXPECT_NE(v, plain) << n;
        btea(v.data(), -n, k);
        EXPECT_EQ(v, plain) << n;
    }
}

TEST(Xxtea, OneWordAndZeroLeaveDataAlone) {
    const std::uint32_t k[4] = {1, 2, 3, 4};
    for (int n : {-1, 0, 1}) {
        std::uint32_t w = 0xCAFEBABEu;
        btea(&w, n, k);
        EXPECT_EQ(w, 0xCAFEBABEu) << n;
    }
}
