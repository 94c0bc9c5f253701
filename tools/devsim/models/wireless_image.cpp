/*
 * Builds and checks the memory images of two panel kinds from a layout index. The base image is a
 * byte pattern with zeroed gaps and a trailer; the configured image starts from it, overwrites
 * fields through Writer and, for the Sokira, renews the CRC. Fields are addressed by their offset
 * in the newest layout, which velmoraAt and sokiraAt translate to the layout at hand or to -1.
 * Nothing is kept between calls, but order counts: the CRC covers the bytes before it, so it must
 * be computed after the last change to them.
 */
#include "devsim/models/wireless_image.h"

#include "core/helpers/crc.h"

#include <algorithm>
#include <cstdint>

namespace devsim {
namespace {

using Gaps = std::vector<std::pair<int, int>>;

constexpr int kVelmoraSizes[11] = {1644, 3176, 3232, 3468, 3740, 4004, 4108, 4192, 4196, 4312, 4400};
constexpr int kSokiraSizes[4] = {4660, 4768, 4772, 4780};
constexpr std::uint32_t kMarker = 0xAA553322u;

// Ranges are half open. recordGaps(34, 56, 53, 56) starts with {53, 56} and {109, 112} and ends
// with {1901, 1904}, where the Velmora outputs begin.
Gaps recordGaps(int count, int stride, int from, int to) {
    Gaps g;
    for (int r = 0; r < count; ++r) g.push_back({r * stride + from, r * stride + to});
    return g;
}

// Sorting restores the ascending order that wirelessUncoveredBytes promises when gaps of records
// and single gaps are mixed. Ranges are not merged.
Gaps join(Gaps a, const Gaps& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
}

// Gaps inside records and between fields. Layouts 0-8 keep two free bytes after the power SMS
// byte and at the ends of the user-options and MS blocks; the 56-byte zone records of layouts 9
// and 10 end in three free bytes.
Gaps velmoraGaps(int layout) {
    // Layouts 3 to 8 keep these offsets and append fields, so the later lists extend this one.
    const Gaps l2 = {{2478, 2480}, {2602, 2604}, {2674, 2676}, {2687, 2688}};
    const Gaps l3 = join(l2, {{3430, 3432}, {3459, 3460}});
    const Gaps l5 = join(l3, {{3931, 3932}, {3998, 4000}});
    // Zone records of 56 instead of 52 bytes move the first gap by 34 * 4 = 136, from 2478 to
    // 2614. The gaps after it move by 132, as from 2602 to 2734.
    const Gaps l9 = join(recordGaps(34, 56, 53, 56), {{2614, 2616}, {2734, 2736}, {2806, 2808}, {2819, 2820},
                                                      {3562, 3564}, {3591, 3592}, {4063, 4064}, {4130, 4132},
                                                      {4298, 4300}});
    switch (layout) {
    case 0: return {{890, 892}, {1018, 1020}, {1090, 1092}, {1103, 1104}};
    case 1: return {{2426, 2428}, {2550, 2552}, {2622, 2624}, {2635, 2636}};
    case 2: return l2;
    case 3: return l3;
    case 4: return join(l3, {{3735, 3736}});
    case 5:
    case 6: return l5;
    case 7: return join(l5, {{4187, 4188}});
    case 8: return join(l5, {{4191, 4192}});
    case 9: return l9;
    // Reached for layout 10 only, because the caller has already ruled out an index without a
    // size.
    default: return join(l9, {{4395, 4396}});
    }
}

Gaps sokiraGaps(int layout) {
    const Gaps zones = recordGaps(34, 52, 51, 52);
    if (layout == 0)
        return join(zones, {{2477, 2478}, {2762, 2764}, {2770, 2772}, {3311, 3312}, {3514, 3516}, {4009, 4010},
                            {4239, 4240}, {4518, 4520}});
    // From layout 1 a one-byte field at 3544 leaves 3545 to 3547 free before the 32-bit field at
    // 3548, so the gaps after it lie 4 bytes later than in layout 0.
    return join(zones, {{2477, 2478}, {2762, 2764}, {2770, 2772}, {3311, 3312}, {3514, 3516}, {3545, 3548},
                        {4013, 4014}, {4243, 4244}, {4522, 4524}});
}

// Bytes at the end that are not fields: marker; Sokira CRC (+ two gap bytes from layout 1).
int trailerOf(WirelessModel model, int layout) {
    if (model == WirelessModel::Velmora) return 4;
    // The CRC starts at the size minus this value: 4660 - 6 = 4654 in layout 0, 4780 - 8 = 4772 in
    // layout 3.
    return layout == 0 ? 6 : 8;
}

std::uint32_t le32(const std::uint8_t* p) {
    // The casts come before the shifts so that a top byte of 0x80 or more is not shifted into the
    // sign bit of an int.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

} // namespace

// A size of 0 means an unknown layout. The image builders and wirelessOffsetIn test for it before
// they use the index in a layout table.
int wirelessImageSize(WirelessModel model, int layoutIndex) {
    if (model == WirelessModel::Velmora) return layoutIndex >= 0 && layoutIndex < 11 ? kVelmoraSizes[layoutIndex] : 0;
    return layoutIndex >= 0 && layoutIndex < 4 ? kSokiraSizes[layoutIndex] : 0;
}

std::vector<std::pair<int, int>> wirelessUncoveredBytes(WirelessModel model, int layoutIndex) {
    if (wirelessImageSize(model, layoutIndex) == 0) return {};
    return model == WirelessModel::Velmora ? velmoraGaps(layoutIndex) : sokiraGaps(layoutIndex);
}

QByteArray wirelessImage(WirelessModel model, int layoutIndex) {
    const int size = wirelessImageSize(model, layoutIndex);
    if (size == 0) return {};
    QByteArray img(size, '\0');
    const int end = size - trailerOf(model, layoutIndex);
    // Neighbouring bytes differ by 11, with one more added every 241 bytes, and the layout shifts
    // the whole pattern, so misplaced bytes tend to show. Layout 3 starts 4, 15, 26, and its byte
    // 241 is 2656 & 0xFF = 96.
    for (int i = 0; i < end; ++i) img[i] = char((i * 11 + i / 241 + layoutIndex + 1) & 0xFF);
    for (const auto& [b, e] : wirelessUncoveredBytes(model, layoutIndex))
        for (int i = b; i < e; ++i) img[i] = '\0';
    auto* p = reinterpret_cast<std::uint8_t*>(img.data());
    // Low byte first: 22 33 55 AA.
    for (int k = 0; k < 4; ++k) p[size - 4 + k] = std::uint8_t(kMarker >> (8 * k));
    if (model == WirelessModel::Sokira) {
        const int crcAt = size - trailerOf(model, layoutIndex);
        // Computed after the gaps are zeroed, since they count too. The 16-bit length is enough,
        // as the largest crcAt is 4772.
        const std::uint16_t crc = crc_16(p, std::uint16_t(crcAt));
        p[crcAt] = std::uint8_t(crc);
        p[crcAt + 1] = std::uint8_t(crc >> 8);
        // Covers the two bytes between CRC and marker in layouts 1 to 3; in layout 0 the range is
        // empty.
        for (int i = crcAt + 2; i < size - 4; ++i) p[i] = 0;
    }
    return img;
}

namespace {

// Where a field of the newest layout lies in an older one (-1: the layout lacks it). Velmora:
// offsets of layout 10; Sokira: offsets of layout 3. Zone records are mapped by the caller.
int velmoraAt(int layout, int at) {
    // A run is a block that moves as a whole: from and to are its offsets in layout 10, base its
    // start in each layout. Offset 2616 in layout 0 falls in the run at 2608 and becomes 884 + 8 =
    // 892. The index into base is not checked here, so callers must pass 0 to 10.
    struct Run { int from, to; int base[11]; };
    // A higher layout does not imply more blocks: 7 and 8 have the one at 4308, 9 does not. Each
    // layout therefore needs its own column.
    static constexpr Run kRuns[] = {
        {1904, 2608, {-1, 1716, 1768, 1768, 1768, 1768, 1768, 1768, 1768, 1904, 1904}},
        {2608, 2620, {884, 2420, 2472, 2472, 2472, 2472, 2472, 2472, 2472, 2608, 2608}},
        {2620, 3356, {904, 2436, 2488, 2488, 2488, 2488, 2488, 2488, 2488, 2620, 2620}},
        {3356, 3360, {-1, -1, 3224, 3224, 3224, 3224, 3224, 3224, 3224, 3356, 3356}},
        {3360, 3596, {-1, -1, -1, 3228, 3228, 3228, 3228, 3228, 3228, 3360, 3360}},
        {3596, 3867, {-1, -1, -1, -1, 3464, 3464, 3464, 3464, 3464, 3596, 3596}},
        {4132, 4228, {-1, -1, -1, -1, -1, -1, 4000, 4000, 4000, 4132, 4132}},
        {4228, 4300, {-1, -1, -1, -1, -1, -1, -1, -1, -1, 4228, 4228}},
        {4308, 4375, {-1, -1, -1, -1, -1, -1, -1, 4104, 4104, -1, 4308}},
        {4392, 4394, {-1, -1, -1, -1, -1, -1, -1, -1, 4188, -1, 4392}},
        {4394, 4395, {-1, -1, -1, -1, -1, -1, -1, -1, 4190, -1, 4394}},
    };
    for (const Run& r : kRuns)
        if (at >= r.from && at < r.to) return r.base[layout] < 0 ? -1 : r.base[layout] + (at - r.from);
    // Offsets between the runs, and those of zone records below 1904, count as absent too.
    return -1;
}

int sokiraAt(int layout, int at) {
    if (layout == 3 || at < 3540) return at;
    if (layout == 0) {
        if (at < 3543) return at;
        if (at == 3543) return -1;                 // no Backup3
        if (at == 3544) return 3543;               // IP attempts
        // Without the byte at 3543 the three padding bytes go as well, so 3548 becomes 3544. 4573
        // + 80 is the end of 20 four-byte records; the two further records of layout 3 have no
        // place here, which takes off 8 more, so 4661 becomes 4649.
        if (at >= 3548 && at < 4573 + 80) return at - 4;
        if (at >= 4661 && at < 4666) return at - 12;
        return -1;
    }
    if (at < 4573 + 80) return at;
    if (at >= 4661 && at < 4768) return at - 8;
    // This 32-bit field exists from layout 2 on, where 4768 becomes 4760, right before the CRC at
    // 4764.
    if (at >= 4768 && at < 4772) return layout == 2 ? at - 8 : -1;
    return -1;
}

// Writes fields into a borrowed image, which must outlive the writer. u8, u16, u32 and text take
// offsets of the newest layout and skip a field that the layout lacks, so one list of writes
// serves the older layouts too. rawU8 and rawText write at the given offset without a lookup.
class Writer {
public:
    Writer(QByteArray& img, WirelessModel model, int layout) : img_(img), model_(model), layout_(layout) {}
    void u8(int at, int v) { put(at, {std::uint8_t(v)}); }
    void u16(int at, int v) { put(at, {std::uint8_t(v), std::uint8_t(v >> 8)}); }
    void u32(int at, std::uint32_t v) {
        put(at, {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)});
    }
    // A NUL-terminated text in a zero-filled field.
    void text(int at, int width, QByteArray v) {
        // The padding also removes the pattern behind the text: "4321" in 5 bytes is 34 33 32 31
        // 00. A text as long as the width or longer would be left without a terminator.
        v.resize(width, '\0');
        std::vector<std::uint8_t> b(v.begin(), v.end());
        put(at, b);
    }
    // Raw offsets of the layout itself (zone records).
    void rawU8(int at, int v) { img_[at] = char(v); }
    void rawText(int at, int width, QByteArray v) {
        v.resize(width, '\0');
        for (int i = 0; i < width; ++i) img_[at + i] = v[i];
    }

private:
    // Translates the offset of the first byte and lets the rest follow, so a field must not cross
    // from one run into another.
    void put(int at, std::vector<std::uint8_t> bytes) {
        const int to = model_ == WirelessModel::Velmora ? velmoraAt(layout_, at) : sokiraAt(layout_, at);
        if (to < 0) return;
        for (std::size_t i = 0; i < bytes.size(); ++i) img_[to + int(i)] = char(bytes[i]);
    }
    QByteArray& img_;
    WirelessModel model_;
    int layout_;
};

QByteArray phoneOf(int user) {
    if (user == 0) return "37060012345";
    if (user == 1) return "37060054321";
    return "#";
}

void configureVelmora(QByteArray& img, int layout) {
    Writer w(img, WirelessModel::Velmora, layout);
    // Count and stride must agree with velmoraAt, whose blocks start where the zones end: 17 * 52
    // = 884, 33 * 52 = 1716, 34 * 52 = 1768 and 34 * 56 = 1904.
    const int zones = layout == 0 ? 17 : layout == 1 ? 33 : 34;
    const int stride = layout >= 9 ? 56 : 52;
    for (int z = 0; z < zones; ++z) {
        const int at = z * stride;
        // Raw writes are needed here, because velmoraAt has no run for zone records and the writer
        // would skip them.
        w.rawText(at, 25, "Zone " + QByteArray::number(z + 1));
        w.rawText(at + 25, 17, z < 4 ? "Tamper " + QByteArray::number(z + 1) : QByteArray());
        w.rawU8(at + 42, z % 3 == 2 ? 0 : 1);
        w.rawU8(at + 43, z % 6);
        // A 32-bit value set byte by byte, low byte first: zone 1 gets 0A 00 00 00.
        for (int k = 0; k < 4; ++k) w.rawU8(at + 44 + k, k == 0 ? 10 + z : 0);
        w.rawU8(at + 48, z % 2);
        // Zones 1 and 2 are on board, zone 3 belongs to wireless device 0, zone 5 is virtual, the
        // rest are free.
        w.rawU8(at + 49, z == 2 ? 0 : 255);
        w.rawU8(at + 51, z < 2 ? 1 : z == 2 ? 2 : z == 4 ? 5 : 255);
        // In a 52-byte record this offset is already the first byte after the record, so the
        // stride must be tested.
        if (stride == 56) w.rawU8(at + 52, z == 2 ? 1 : 0);
    }
    for (int o = 0; o < 32; ++o) {
        // 32 records of 22 bytes end at 2608, the next field. Byte 20 keeps the pattern, and
        // layout 0, which has no outputs, skips them all.
        const int at = 1904 + 22 * o;
        w.text(at, 17, "Out " + QByteArray::number(o + 1));
        w.u8(at + 17, o % 2);
        w.u8(at + 18, o % 2 ? 8 : 0);
        w.u8(at + 19, o == 0 ? 0 : 255);
        w.u8(at + 21, o == 0 ? 2 : 255);
    }
    w.u8(2608, 3);     // alarm duration
    w.u8(2609, 0);     // periodic test every 6 hours
    w.u8(2610, 6);
    w.u8(2611, 1);
    w.u8(2612, 3);
    w.u8(2613, 8);
    w.u32(2616, 300);  // exit delay 30 s
    w.text(2620, 5, "4321");
    for (int u = 0; u < 5; ++u) w.text(2625 + 20 * u, 20, phoneOf(u));
    w.u8(2725, 1);
    w.u8(2726, 1);
    w.u8(2727, 0);
    w.u8(2728, 2);
    w.u8(2731, 1);
    w.u8(2732, 0);
    w.text(2740, 20, "37061111111");
    w.text(2760, 20, "#");
    w.text(2780, 20, "#");
    w.text(2800, 5, "12AB");
    w.u8(2805, 1);
    w.u8(2816, 3);
    w.u8(2818, 1);
    w.u32(2820, 50);
    w.u32(2828, 60);
    // Wireless devices: a motion sensor in slot 0, the other slots empty.
    for (int d = 0; d < 16; ++d) {
        // 16 slots of 32 bytes end at 3356. Bytes not written here keep the pattern.
        const int at = 2844 + 32 * d;
        w.u32(at, d == 0 ? 0xC3B2A102u : 0u);
        w.u32(at + 4, 60000);
        w.u8(at + 9, 5);   // sensitivity
        w.u8(at + 14, 1);  // LED on
    }
    w.u8(3356, 1);
    w.u8(3357, 8);
    w.u8(3358, 70);
    w.u8(3359, 0);
    w.text(3369, 64, "192.168.1.10");
    w.text(3433, 16, "8.8.8.8");
    w.text(3449, 16, "8.8.4.4");
    w.text(3465, 32, "internet");
    w.text(3497, 32, "gprs");
    w.text(3529, 32, "gprs");
    w.u8(3561, 0);
    w.u32(3564, 5000);
    w.u32(3568, 6000);
    w.u32(3580, 24);
    // Stored as 04 03 02 01, so the digits run from last to first.
    w.u32(3584, 0x01020304u);  // Unit ID "1234"
    w.u8(3588, 0);
    w.u8(3589, 3);
    w.u32(3592, 30);
    // Keyfob tables without bindings: events and actions unused (type 0, parameters 255), links
    // 255/255.
    for (int i = 0; i < 240; ++i) w.u8(3596 + i, i < 200 && i % 5 == 0 ? 0 : 255);
    w.u8(3844, 0);
    w.text(3845, 20, "37062222222");
    w.u8(3866, 2);
    // Eight records of 8 bytes from 4132, then eight of 4 bytes from 4196; layouts below 6 have
    // neither.
    for (int i = 0; i < 8; ++i) {
        w.u8(4132 + 8 * i, i % 3);
        w.u8(4132 + 8 * i + 1, 0);
        w.u8(4132 + 8 * i + 2, i);
        w.u8(4196 + 4 * i, i % 2);
        w.u8(4196 + 4 * i + 1, 6 + i);
        w.u8(4196 + 4 * i + 2, 5 * i);
        w.u8(4196 + 4 * i + 3, 0x1F);
    }
    w.text(4233, 5, "1357");
    for (int k = 0; k < 10; ++k) w.text(4238 + 6 * k, 6, k < 3 ? QByteArray(4, char('1' + k)) : QByteArray());
    // The block up to 4374 exists in layouts 7, 8 and 10; the writer skips it in the others.
    w.text(4308, 64, "cloud.example.net");
    w.u16(4372, 8080);
    w.u8(4374, 1);
    w.u16(4392, 60);
    w.u8(4394, 2);
}

void configureSokira(QByteArray& img, int layout) {
    Writer w(img, WirelessModel::Sokira, layout);
    // Here the value at byte 44 takes two bytes instead of the Velmora's four, so the fields after
    // it lie 2 bytes earlier in the record.
    for (int z = 0; z < 34; ++z) {
        const int at = z * 52;
        w.rawText(at, 25, "Zone " + QByteArray::number(z + 1));
        w.rawText(at + 25, 17, z < 4 ? "Tamper " + QByteArray::number(z + 1) : QByteArray());
        w.rawU8(at + 42, z % 3 == 2 ? 0 : 1);
        w.rawU8(at + 43, z % 6);
        w.rawU8(at + 44, 10 + z);
        w.rawU8(at + 45, 0);
        w.rawU8(at + 46, z % 2);
        w.rawU8(at + 47, z == 2 ? 0 : 255);
        w.rawU8(at + 49, z < 2 ? 1 : z == 2 ? 2 : z == 4 ? 5 : 255);
        w.rawU8(at + 50, z == 2 ? 1 : 0);
    }
    for (int o = 0; o < 32; ++o) {
        const int at = 1768 + 22 * o;
        w.text(at, 17, "Out " + QByteArray::number(o + 1));
        w.u8(at + 17, o % 2);
        w.u8(at + 18, o % 2 ? 8 : 0);
        w.u8(at + 19, o == 0 ? 0 : 255);
        w.u8(at + 21, o == 0 ? 2 : 255);
    }
    w.u8(2472, 3);
    w.u8(2473, 0);
    w.u8(2474, 6);
    w.u8(2475, 1);
    w.u8(2476, 3);
    w.u16(2478, 30);
    w.text(2482, 5, "4321");
    for (int u = 0; u < 10; ++u) w.text(2487 + 20 * u, 20, phoneOf(u));
    w.u8(2688, 2);
    w.text(2696, 20, "37061111111");
    w.text(2716, 20, "#");
    w.text(2736, 20, "#");
    w.text(2756, 5, "12AB");
    w.u8(2761, 1);
    w.u8(2768, 3);
    w.u32(2772, 50);
    w.u32(2780, 60);
    for (int d = 0; d < 16; ++d) {
        const int at = 2796 + 32 * d;
        w.u32(at, d == 0 ? 0xC3B2A102u : 0u);
        w.u32(at + 4, 60000);
        w.u8(at + 9, 5);
        w.u8(at + 14, 1);
    }
    w.u8(3308, 1);
    w.u8(3309, 8);
    w.u8(3310, 70);
    w.text(3321, 64, "192.168.1.10");
    w.text(3385, 16, "8.8.8.8");
    w.text(3401, 16, "8.8.4.4");
    w.text(3417, 32, "internet");
    w.text(3449, 32, "gprs");
    w.text(3481, 32, "gprs");
    w.u8(3513, 0);
    w.u32(3516, 5000);
    w.u32(3532, 24);
    w.u32(3536, 0x01020304u);
    const int na = layout == 0 ? 3 : 4;
    w.u8(3540, 0);
    w.u8(3541, 1);
    w.u8(3542, 2);
    w.u8(3543, na);
    w.u8(3544, 3);
    w.u32(3548, 30);
    // Keyfob tables without bindings: events and actions unused (type 0, parameters 255), links
    // 255/255.
    for (int i = 0; i < 240; ++i) w.u8(3552 + i, i < 200 && i % 5 == 0 ? 0 : 255);
    w.u8(3796, 0);
    w.text(3797, 20, "37062222222");
    w.u8(3818, 2);
    w.u32(4080, 0x00310031u);  // "Alarm" indication with "Zone Z1 Violated", which it implies
    w.u16(4084, 50);
    w.text(4086, 64, "cloud.example.net");
    w.u16(4150, 8080);
    w.u8(4152, 1);
    w.u16(4170, 60);
    w.u8(4172, 2);
    w.text(4178, 5, "1357");
    for (int k = 0; k < 10; ++k) w.text(4183 + 6 * k, 6, k < 3 ? QByteArray(4, char('1' + k)) : QByteArray());
    w.u8(4254, 5);
    w.u8(4255, 1);
    for (int i = 0; i < 8; ++i) {
        w.u8(4256 + 8 * i, i % 3);
        w.u8(4256 + 8 * i + 1, 0);
        w.u8(4256 + 8 * i + 2, i);
        w.u8(4320 + 4 * i, i % 2);
        w.u8(4320 + 4 * i + 1, 6 + i);
        w.u8(4320 + 4 * i + 2, 5 * i);
        w.u8(4320 + 4 * i + 3, 0x1F);
    }
    for (int u = 0; u < 10; ++u) w.text(4352 + 17 * u, 17, "User " + QByteArray::number(u + 1));
    w.u8(4572, 0);
    // Byte 0 of a record keeps the pattern. Records 20 and 21 start at 4653 and 4657 and exist in
    // layout 3 only, so the older layouts take 20.
    for (int e = 0; e < 22; ++e) {
        w.u8(4573 + 4 * e + 1, (e + 1) % 10);
        w.u8(4573 + 4 * e + 2, (e * 3) % 10);
        w.u8(4573 + 4 * e + 3, (e * 7) % 10);
    }
    w.u8(4661, 0);
    // Two's complement: -10 becomes 65526 and is stored as F6 FF.
    w.u16(4662, std::uint16_t(-10));
    w.u16(4664, 40);
    for (int i = 0; i < 5; ++i) w.text(4666 + 20 * i, 20, i == 0 ? QByteArray("37063333333") : QByteArray("#"));
    w.u8(4766, 2);
    w.u8(4767, 1);
    w.u32(4768, 120);
}

// Renews the two CRC bytes and leaves the gap bytes and the marker alone. The image must have the
// size of the given layout, because the CRC position is counted back from its end.
void sealSokira(QByteArray& img, int layout) {
    auto* p = reinterpret_cast<std::uint8_t*>(img.data());
    const int size = int(img.size());
    const int crcAt = size - trailerOf(WirelessModel::Sokira, layout);
    const std::uint16_t crc = crc_16(p, std::uint16_t(crcAt));
    p[crcAt] = std::uint8_t(crc);
    p[crcAt + 1] = std::uint8_t(crc >> 8);
}

} // namespace

QByteArray wirelessConfiguredImage(WirelessModel model, int layoutIndex) {
    QByteArray img = wirelessImage(model, layoutIndex);
    if (img.isEmpty()) return img;
    if (model == WirelessModel::Velmora) configureVelmora(img, layoutIndex);
    else {
        configureSokira(img, layoutIndex);
        // The CRC set by wirelessImage covers the bare pattern and no longer fits once fields have
        // changed.
        sealSokira(img, layoutIndex);
    }
    return img;
}

// Zone offsets differ by model: below 1904 a Velmora gives -1, below 1768 a Sokira gives the
// offset back unchanged. Velmora offset 2844 in layout 0 is 904 + 224 = 1128.
int wirelessOffsetIn(WirelessModel model, int layoutIndex, int at) {
    if (wirelessImageSize(model, layoutIndex) == 0) return -1;
    return model == WirelessModel::Velmora ? velmoraAt(layoutIndex, at) : sokiraAt(layoutIndex, at);
}

void wirelessSeal(WirelessModel model, int layoutIndex, QByteArray& image) {
    // An image of another size is left unchanged, and the caller is not told.
    if (model == WirelessModel::Sokira && image.size() == wirelessImageSize(model, layoutIndex)) sealSokira(image, layoutIndex);
}

bool wirelessImagePasses(WirelessModel model, int layoutIndex, const QByteArray& image) {
    const int size = wirelessImageSize(model, layoutIndex);
    // The size is tested first because marker and CRC are read at offsets counted from it.
    if (size == 0 || image.size() != size) return false;
    const auto* p = reinterpret_cast<const std::uint8_t*>(image.constData());
    if (le32(p + size - 4) != kMarker) return false;
    if (model == WirelessModel::Velmora) return true;
    const int crcAt = size - trailerOf(model, layoutIndex);
    // The stored CRC is read low byte first. The two gap bytes of layouts 1 to 3 are neither
    // covered by it nor compared.
    return crc_16(p, std::uint16_t(crcAt)) == std::uint16_t(p[crcAt] | p[crcAt + 1] << 8);
}

} // namespace devsim
