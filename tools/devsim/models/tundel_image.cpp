/*
 * Builds, seals and checks panel images for eleven layouts. Fields are addressed by their C11
 * offset, and tundelOffsetIn() turns that into the place in another layout through kRanges, or -1.
 * tundelImage() lays down a pattern, clears the uncovered bytes and adds the trailer;
 * tundelConfiguredImage() then lets configure() write values through Writer and seals again. The
 * sizes, gap lists, kRanges and kCidEntries describe the same layouts, so a change to one must be
 * matched in the others.
 */
#include "devsim/models/tundel_image.h"

#include "core/helpers/crc.h"

#include <algorithm>
#include <cstdint>

namespace devsim {
namespace {

using Gaps = std::vector<std::pair<int, int>>;

// Indexed by layout, 0 for C1 to 10 for C11; the trailer is included.
constexpr int kSizes[11] = {4780, 4956, 4964, 4964, 4968, 5240, 5428, 5468, 5472, 5476, 5476};
// Stored low byte first, so an image ends in 22 33 55 AA.
constexpr std::uint32_t kMarker = 0xAA553322u;

// Sorting keeps the ascending order that tundelUncoveredBytes() promises, whichever list comes
// first.
Gaps join(Gaps a, const Gaps& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
}

// The last byte of each of the 34 zone records of 52 bytes. Only layouts 0-2 leave it free; from
// layout 3 on configure() writes a value there.
Gaps zoneByte51() {
    Gaps g;
    for (int r = 0; r < 34; ++r) g.push_back({r * 52 + 51, r * 52 + 52});
    return g;
}

// C7-C11 share everything before the Contact ID codes; the tail moves with the code count.
Gaps newGaps(int layout) {
    // In layout 9 the two bytes that C11 has at 2748 start at 2747, so the free byte comes after
    // them instead of before. The kRanges row for 2748 says the same.
    const Gaps head = {{layout == 9 ? 2749 : 2747, layout == 9 ? 2750 : 2748},
                       {3050, 3052}, {3595, 3596}, {3949, 3952}, {3985, 3988}, {4453, 4454}, {4837, 4840},
                       {5118, 5120}};
    // Four bytes for each Contact ID code fewer than C11's 28: C7 has 24, so its tail lies 16
    // bytes lower and the gap at 5390 moves to 5374.
    const int down = layout >= 9 ? 0 : layout == 8 ? 4 : layout == 7 ? 8 : 16;
    Gaps tail = {{5390 - down, 5392 - down}, {5414 - down, 5416 - down}, {5427 - down, 5428 - down}};
    // Layout 6 ends before this block: its CRC already lies at 5420.
    if (layout >= 7) tail.push_back({5457 - down, 5460 - down});
    if (layout == 7) tail.push_back({5461, 5462});  // C8 has no retry flag before its CRC
    return join(head, tail);
}

// C1-C5: C6 272 bytes lower (52-byte zone records).
const Gaps kC5 = {{2475, 2476}, {2762, 2764}, {2770, 2772}, {3315, 3316}, {3518, 3520}, {3533, 3536},
                  {3549, 3552}, {4017, 4018}, {4401, 4404}, {4682, 4684}, {4950, 4952}};

Gaps gapsOf(int layout) {
    switch (layout) {
    case 0:
        return join(zoneByte51(), {{2475, 2476}, {2762, 2764}, {2770, 2772}, {3315, 3316}, {3518, 3520},
                                   {3533, 3536}, {3549, 3552}, {4017, 4018}, {4231, 4232}, {4510, 4512}});
    case 1: {
        Gaps g = kC5;
        g.pop_back();  // no lost timeout: the device name runs into the CRC
        return join(zoneByte51(), g);
    }
    case 2: return join(zoneByte51(), kC5);
    case 3:
    case 4: return kC5;
    case 5:
        // The kC5 list moved up by 272, which is 34 zones times the 8 bytes a record grew: 2475
        // becomes 2747.
        return {{2747, 2748}, {3034, 3036}, {3042, 3044}, {3587, 3588}, {3790, 3792}, {3805, 3808},
                {3821, 3824}, {4289, 4290}, {4673, 4676}, {4954, 4956}, {5222, 5224}};
    default: return newGaps(layout);
    }
}

std::uint32_t le32(const std::uint8_t* p) {
    // Widened before the shift, because a byte of 0x80 or more shifted by 24 would not fit a
    // signed int. Reading single bytes also works at an unaligned address.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// A C11 range and where it starts in C1..C11 (-1: absent).
struct Range {
    // from is included, to is not. C11 offset 3080 falls in the row from 3044, so in C1 it lies at
    // 2764 + 36 = 2800. Offsets between two rows belong to no field.
    int from, to;
    int base[11];
};

// clang-format off
constexpr Range kRanges[] = {
    // from  to      C1    C2    C3    C4    C5    C6    C7    C8    C9    C10   C11
    {2040, 2744,  {1768, 1768, 1768, 1768, 1768, 2040, 2040, 2040, 2040, 2040, 2040}},
    {2744, 2747,  {2472, 2472, 2472, 2472, 2472, 2744, 2744, 2744, 2744, 2744, 2744}},
    {2748, 2750,  {2476, 2476, 2476, 2476, 2476, 2748, 2748, 2748, 2748, 2747, 2748}},
    {2750, 3033,  {2478, 2478, 2478, 2478, 2478, 2750, 2750, 2750, 2750, 2750, 2750}},
    {3033, 3043,  {-1,   -1,   -1,   -1,   -1,   -1,   3033, 3033, 3033, 3033, 3033}},
    {3043, 3044,  {2761, 2761, 2761, 2761, 2761, 3033, 3043, 3043, 3043, 3043, 3043}},
    {3044, 3592,  {2764, 2764, 2764, 2764, 2764, 3036, 3044, 3044, 3044, 3044, 3044}},
    {3592, 3669,  {3312, 3312, 3312, 3312, 3312, 3584, 3592, 3592, 3592, 3592, 3592}},
    {3669, 3797,  {-1,   -1,   -1,   -1,   -1,   -1,   3669, 3669, 3669, 3669, 3669}},
    {3797, 3926,  {3389, 3389, 3389, 3389, 3389, 3661, 3797, 3797, 3797, 3797, 3797}},
    {3926, 3928,  {-1,   -1,   -1,   -1,   -1,   -1,   3926, 3926, 3926, 3926, 3926}},
    {3928, 3932,  {3520, 3520, 3520, 3520, 3520, 3792, 3928, 3928, 3928, 3928, 3928}},
    {3932, 3940,  {-1,   -1,   -1,   -1,   -1,   -1,   3932, 3932, 3932, 3932, 3932}},
    {3940, 3956,  {3524, 3524, 3524, 3524, 3524, 3796, 3940, 3940, 3940, 3940, 3940}},
    {3956, 3964,  {-1,   -1,   -1,   -1,   -1,   -1,   3956, 3956, 3956, 3956, 3956}},
    {3964, 3968,  {3540, 3540, 3540, 3540, 3540, 3812, 3964, 3964, 3964, 3964, 3964}},
    {3968, 3976,  {-1,   -1,   -1,   -1,   -1,   -1,   3968, 3968, 3968, 3968, 3968}},
    {3976, 3980,  {3544, 3544, 3544, 3544, 3544, 3816, 3976, 3976, 3976, 3976, 3976}},
    {3980, 3982,  {-1,   -1,   -1,   -1,   -1,   -1,   3980, 3980, 3980, 3980, 3980}},
    {3982, 3983,  {3548, 3548, 3548, 3548, 3548, 3820, 3982, 3982, 3982, 3982, 3982}},
    {3983, 3985,  {-1,   -1,   -1,   -1,   -1,   -1,   3983, 3983, 3983, 3983, 3983}},
    {3988, 4607,  {3552, 3552, 3552, 3552, 3552, 3824, 3988, 3988, 3988, 3988, 3988}},
    {4607, 4837,  {-1,   4171, 4171, 4171, 4171, 4443, 4607, 4607, 4607, 4607, 4607}},
    {4840, 5169,  {4232, 4404, 4404, 4404, 4404, 4676, 4840, 4840, 4840, 4840, 4840}},
    {5169, 5171,  {-1,   -1,   -1,   -1,   -1,   -1,   5169, 5169, 5169, 5169, 5169}},
    {5171, 5283,  {4561, 4733, 4733, 4733, 4733, 5005, 5171, 5171, 5171, 5171, 5171}},
    {5283, 5390,  {4645, 4821, 4821, 4821, 4821, 5093, 5267, 5275, 5279, 5283, 5283}},
    {5392, 5414,  {4752, 4928, 4928, 4928, 4928, 5200, 5376, 5384, 5388, 5392, 5392}},
    {5416, 5420,  {-1,   -1,   4952, 4952, 4952, 5224, 5400, 5408, 5412, 5416, 5416}},
    {5420, 5424,  {-1,   -1,   -1,   -1,   4956, 5228, 5404, 5412, 5416, 5420, 5420}},
    {5424, 5427,  {-1,   -1,   -1,   -1,   -1,   -1,   5408, 5416, 5420, 5424, 5424}},
    {5428, 5436,  {-1,   -1,   -1,   -1,   -1,   -1,   5412, 5420, 5424, 5428, 5428}},
    {5436, 5457,  {-1,   -1,   -1,   -1,   -1,   -1,   -1,   5428, 5432, 5436, 5436}},
    {5460, 5469,  {-1,   -1,   -1,   -1,   -1,   -1,   -1,   5452, 5456, 5460, 5460}},
    {5469, 5470,  {-1,   -1,   -1,   -1,   -1,   -1,   -1,   -1,   5465, 5469, 5469}},
};
// clang-format on

constexpr int kCidEntries[11] = {21, 22, 22, 22, 22, 22, 24, 26, 27, 28, 28};

// Writes fields into an image of one layout. u8, u16, u32 and text take C11 offsets and quietly
// drop bytes the layout lacks, so configure() can set newer fields without asking for the layout.
// The raw calls take offsets of the layout itself and check nothing. The image is held by
// reference and must outlive the writer.
class Writer {
public:
    Writer(QByteArray& img, int layout) : img_(img), layout_(layout) {}
    void u8(int at, int v) { put(at, {std::uint8_t(v)}); }
    void u16(int at, int v) { put(at, {std::uint8_t(v), std::uint8_t(v >> 8)}); }
    void u32(int at, std::uint32_t v) {
        put(at, {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)});
    }
    void text(int at, int width, QByteArray v) {
        // Pads with zeros or cuts to the field width, so no pattern byte is left behind a short
        // text. A text that fills the field has no closing zero.
        v.resize(width, '\0');
        put(at, std::vector<std::uint8_t>(v.begin(), v.end()));
    }
    void rawU8(int at, int v) { img_[at] = char(v); }
    void rawText(int at, int width, QByteArray v) {
        v.resize(width, '\0');
        for (int i = 0; i < width; ++i) img_[at + i] = v[i];
    }

private:
    void put(int at, const std::vector<std::uint8_t>& bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // Mapped byte by byte, since neighbouring C11 bytes need not be neighbours in an older
            // layout.
            const int to = tundelOffsetIn(layout_, at + int(i));
            if (to >= 0) img_[to] = char(bytes[i]);
        }
    }
    QByteArray& img_;
    int layout_;
};

QByteArray phoneOf(int user) {
    if (user == 0) return "37060012345";
    if (user == 1) return "37060054321";
    return "#";
}

// Expects a full-size image of the layout, as the raw writes have no bounds check. Bytes not set
// here, such as the seventh flag byte of a zone, keep the pattern. The CRC is stale afterwards, so
// the caller must seal.
void configure(QByteArray& img, int layout, int nstMs) {
    Writer w(img, layout);
    const bool long60 = layout >= 5;
    const int stride = long60 ? 60 : 52;
    // The shorter tamper name accounts for the 8 bytes between the two record sizes; the flags
    // therefore start at 50 or 42 within a record.
    const int tamper = long60 ? 25 : 17;
    for (int z = 0; z < 34; ++z) {
        const int at = z * stride;
        const int flags = at + 25 + tamper;
        w.rawText(at, 25, "Zone " + QByteArray::number(z + 1));
        w.rawText(at + 25, tamper, z < 4 ? "Tamper " + QByteArray::number(z + 1) : QByteArray());
        w.rawU8(flags, layout >= 6 ? (z % 3 == 2 ? 0 : 3) : (z % 3 == 2 ? 0 : 1));
        w.rawU8(flags + 1, z % 6);
        w.rawU8(flags + 2, 10 + z);
        w.rawU8(flags + 3, 0);
        w.rawU8(flags + 4, z % 2);
        // Zone index 2 alone gets 0 here. tundelRadioRecords() names this byte zoneIndex, and the
        // one device id set below is in slot 0.
        w.rawU8(flags + 5, z == 2 ? 0 : 255);
        w.rawU8(flags + 7, z < 2 ? 1 : z == 2 ? 2 : z == 4 ? 5 : 255);
        w.rawU8(flags + 8, z == 2 ? 1 : 0);
        // Before layout 3 this is byte 51, which zoneByte51() lists as uncovered and which must
        // stay zero.
        if (layout >= 3) w.rawU8(flags + 9, z == 0 ? 3 : 0);
    }
    for (int o = 0; o < 32; ++o) {
        // 32 records of 22 bytes end at 2744, right where the next field starts.
        const int at = 2040 + 22 * o;
        w.text(at, 17, "Out " + QByteArray::number(o + 1));
        w.u8(at + 17, o % 2);
        w.u8(at + 18, o % 2 ? 8 : 0);
        w.u8(at + 19, o == 0 ? 0 : 255);
        w.u8(at + 21, o == 0 ? 2 : 255);
    }
    w.u8(2744, 3);
    w.u8(2745, 0);
    w.u8(2746, 6);
    w.u8(2748, 1);   // any phone
    w.u8(2749, 3);   // password state
    w.u16(2750, 30);
    w.text(2754, 5, "4321");
    for (int u = 0; u < 10; ++u) w.text(2759 + 20 * u, 20, phoneOf(u));
    w.u8(2959, 5);
    w.u8(2960, 2);
    w.text(2968, 20, "37061111111");
    w.text(2988, 20, "#");
    w.text(3008, 20, "#");
    w.text(3028, 5, "12AB");
    w.text(3033, 5, "34CD");
    w.text(3038, 5, "56EF");
    w.u8(3043, 1);
    w.u32(3044, 0x0007FFFFu);
    w.u8(3048, 3);
    w.u8(3049, 1);
    w.u32(3052, 50);
    w.u32(3060, 60);
    for (int d = 0; d < 16; ++d) {
        const int at = 3080 + 32 * d;
        // Only slot 0 holds an id, stored as 02 A1 B2 C3, with its NST in the next four bytes; the
        // other 15 slots have zeros in both.
        w.u32(at, d == 0 ? 0xC3B2A102u : 0u);
        w.u32(at + 4, d == 0 ? std::uint32_t(nstMs) : 0u);
    }
    w.u8(3592, 1);
    w.u8(3593, 8);
    w.u8(3594, 70);
    const char* servers[3] = {"192.168.1.10", "10.0.0.2", "0.0.0.0"};
    // Before C7 there is room for one server: kRanges has -1 for the bytes of the second and
    // third, so those writes vanish.
    for (int s = 0; s < 3; ++s) {
        w.text(3605 + 64 * s, 64, servers[s]);
        w.u8(3925 + s, s == 1 ? 1 : 0);
        w.u32(3928 + 4 * s, std::uint32_t(5000 + s));
        w.u32(3952 + 4 * s, std::uint32_t(24 + s));
        w.u32(3964 + 4 * s, 0x01020304u);
        w.u8(3982 + s, 3);
        w.u8(5168 + s, s == 1 ? 1 : 0);
    }
    w.text(3797, 16, "8.8.8.8");
    w.text(3813, 16, "8.8.4.4");
    w.text(3829, 32, "internet");
    w.text(3861, 32, "gprs");
    w.text(3893, 32, "gprs");
    w.u8(3976, 0);
    w.u8(3977, 1);
    w.u8(3978, 2);
    w.u8(3979, 6);
    w.u32(3988, 30);
    // Keyfob tables without bindings: events and actions unused (type 0, parameters 255), links
    // 255/255.
    for (int i = 0; i < 240; ++i) w.u8(3992 + i, i < 200 && i % 5 == 0 ? 0 : 255);
    w.u32(4232, 0x3);
    w.u8(4236, 0);
    w.text(4237, 20, "37062222222");
    w.u8(4257, 2);
    w.u8(4258, 5);
    w.u32(4520, 0x00310031u);
    w.u16(4524, 50);
    w.text(4526, 64, "cloud.example.net");
    w.u16(4590, 8080);
    w.u8(4592, 1);
    w.u16(4594, 60);
    w.u8(4596, 2);
    w.text(4602, 5, "1357");
    for (int k = 0; k < 10; ++k) {
        w.text(4607 + 23 * k, 17, k < 3 ? "Keypad " + QByteArray::number(k + 1) : QByteArray());
        w.text(4607 + 23 * k + 17, 6, k < 3 ? QByteArray(4, char('1' + k)) : QByteArray());
    }
    // C1 has no keypad names, only ten codes of 6 bytes in a row. kRanges marks the named records
    // absent there, so the codes need raw offsets.
    if (layout == 0)
        for (int k = 0; k < 10; ++k) w.rawText(4171 + 6 * k, 6, k < 3 ? QByteArray(4, char('1' + k)) : QByteArray());
    w.u32(4840, 0x5);
    w.u32(4844, 0);
    w.u8(4850, 5);
    w.u8(4851, 1);
    for (int i = 0; i < 8; ++i) {
        w.u8(4852 + 8 * i, i % 3);
        w.u8(4852 + 8 * i + 1, 0);
        w.u8(4852 + 8 * i + 2, i);
        w.u8(4916 + 4 * i, i % 2);
        w.u8(4916 + 4 * i + 1, 6 + i);
        w.u8(4916 + 4 * i + 2, 5 * i);
        w.u8(4916 + 4 * i + 3, 0x1F);
    }
    for (int u = 0; u < 10; ++u) w.text(4948 + 17 * u, 17, "User " + QByteArray::number(u + 1));
    for (int u = 0; u < 10; ++u) w.u32(5120 + 4 * u, 0x00000F0Fu << (u % 3));
    w.u32(5160, 0x3);
    w.u32(5164, 0x0000FFFFu);  // bit 30, the Bruvask status, as the panel reports it (0)
    // Written for C11's 28 codes; older layouts drop the surplus in tundelOffsetIn(). The first
    // byte of an entry keeps the pattern.
    for (int e = 0; e < 28; ++e) {
        w.u8(5171 + 4 * e + 1, (e + 1) % 10);
        w.u8(5171 + 4 * e + 2, (e * 3) % 10);
        w.u8(5171 + 4 * e + 3, (e * 7) % 10);
    }
    w.u8(5283, 0);
    // Stored as two's complement, F6 FF.
    w.u16(5284, std::uint16_t(-10));
    w.u16(5286, 40);
    for (int i = 0; i < 5; ++i) w.text(5288 + 20 * i, 20, i == 0 ? QByteArray("37063333333") : QByteArray("#"));
    w.u8(5388, 2);
    w.u8(5389, 1);
    w.text(5396, 18, "Tundel Home");
    // The lost timeout in milliseconds, absent in C1 and C2; the "usernst:" command rewrites it.
    w.u32(5416, 600000);
    w.u32(5420, 120);
    w.u8(5424, 0);
    w.u8(5425, 1);
    w.u8(5426, 2);
    w.u32(5428, 0x3FF);
    w.u32(5432, 0x1FF);
    w.u8(5436, 0x9);
    w.text(5437, 20, "37064444444");
    w.u32(5460, 100);
    w.u32(5464, 1000);
    w.u8(5468, 1);
    w.u8(5469, 0x3);
}

} // namespace

int tundelImageSize(int layout) { return layout >= 0 && layout < 11 ? kSizes[layout] : 0; }

int tundelCrcOffset(int layout) {
    const int size = tundelImageSize(layout);
    if (size == 0) return -1;
    // Six bytes are CRC and marker, eight include two gap bytes between them: C5 has 4968 - 8 =
    // 4960, C11 has 5476 - 6 = 5470.
    return size - (layout >= 2 && layout <= 6 ? 8 : 6);
}

std::vector<std::pair<int, int>> tundelUncoveredBytes(int layout) {
    if (tundelImageSize(layout) == 0) return {};
    return gapsOf(layout);
}

int tundelOffsetIn(int layout, int at) {
    if (layout < 0 || layout > 10) return -1;
    if (at < 2040) return -1;  // zone records: the caller maps them
    // Without this check a surplus code would land on the next field: in C1, entry 21 would map to
    // 4561 + 84 = 4645, where C11's 5283 lies.
    if (at >= 5171 && at < 5283 && at >= 5171 + 4 * kCidEntries[layout]) return -1;
    for (const Range& r : kRanges)
        if (at >= r.from && at < r.to) return r.base[layout] < 0 ? -1 : r.base[layout] + (at - r.from);
    return -1;
}

// Must come after the last change below the CRC. An image of the wrong size is left as it is. The
// marker is not written here.
void tundelSeal(QByteArray& img, int layout) {
    const int crcAt = tundelCrcOffset(layout);
    if (crcAt < 0 || img.size() != tundelImageSize(layout)) return;
    auto* p = reinterpret_cast<std::uint8_t*>(img.data());
    const std::uint16_t crc = crc_16(p, std::uint16_t(crcAt));
    p[crcAt] = std::uint8_t(crc);
    p[crcAt + 1] = std::uint8_t(crc >> 8);
}

QByteArray tundelImage(int layout) {
    const int size = tundelImageSize(layout);
    if (size == 0) return {};
    QByteArray img(size, '\0');
    const int end = tundelCrcOffset(layout);
    // The i / 251 term keeps the pattern from repeating exactly every 256 bytes, and the layout
    // shifts it, so misplaced bytes tend to show. In layout 0, byte 0 is 3 and byte 251 is 195.
    for (int i = 0; i < end; ++i) img[i] = char((i * 13 + i / 251 + layout + 3) & 0xFF);
    // Has to follow the pattern, which also ran over the gaps.
    for (const auto& [b, e] : tundelUncoveredBytes(layout))
        for (int i = b; i < e; ++i) img[i] = '\0';
    auto* p = reinterpret_cast<std::uint8_t*>(img.data());
    for (int k = 0; k < 4; ++k) p[size - 4 + k] = std::uint8_t(kMarker >> (8 * k));
    tundelSeal(img, layout);
    return img;
}

QByteArray tundelConfiguredImage(int layout, int nstMs) {
    QByteArray img = tundelImage(layout);
    if (img.isEmpty()) return img;
    configure(img, layout, nstMs);
    // configure() changed bytes under the CRC that tundelImage() had set.
    tundelSeal(img, layout);
    return img;
}

bool tundelImagePasses(int layout, const QByteArray& image) {
    const int size = tundelImageSize(layout);
    // Comes first because the marker and CRC reads below rely on the full size. An unknown layout
    // fails here even with an empty image.
    if (size == 0 || image.size() != size) return false;
    const auto* p = reinterpret_cast<const std::uint8_t*>(image.constData());
    if (le32(p + size - 4) != kMarker) return false;
    const int crcAt = tundelCrcOffset(layout);
    return crc_16(p, std::uint16_t(crcAt)) == std::uint16_t(p[crcAt] | p[crcAt + 1] << 8);
}

} // namespace devsim
