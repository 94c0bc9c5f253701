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

Gaps recordGaps(int count, int stride, int from, int to) {
    Gaps g;
    for (int r = 0; r < count; ++r) g.push_back({r * stride + from, r * stride + to});
    return g;
}

Gaps join(Gaps a, const Gaps& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
}

// Gaps inside records and between fields. Layouts 0-8 keep two free bytes after the power SMS
// byte and at the ends of the user-options and MS blocks; the 56-byte zone records of layouts 9
// and 10 end in three free bytes.
Gaps velmoraGaps(int layout) {
    const Gaps l2 = {{2478, 2480}, {2602, 2604}, {2674, 2676}, {2687, 2688}};
    const Gaps l3 = join(l2, {{3430, 3432}, {3459, 3460}});
    const Gaps l5 = join(l3, {{3931, 3932}, {3998, 4000}});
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
    default: return join(l9, {{4395, 4396}});
    }
}

Gaps sokiraGaps(int layout) {
    const Gaps zones = recordGaps(34, 52, 51, 52);
    if (layout == 0)
        return join(zones, {{2477, 2478}, {2762, 2764}, {2770, 2772}, {3311, 3312}, {3514, 3516}, {4009, 4010},
                            {4239, 4240}, {4518, 4520}});
    return join(zones, {{2477, 2478}, {2762, 2764}, {2770, 2772}, {3311, 3312}, {3514, 3516}, {3545, 3548},
                        {4013, 4014}, {4243, 4244}, {4522, 4524}});
}

// Bytes at the end that are not fields: marker; Sokira CRC (+ two gap bytes from layout 1).
int trailerOf(WirelessModel model, int layout) {
    if (model == WirelessModel::Velmora) return 4;
    return layout == 0 ? 6 : 8;
}

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

} // namespace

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
    for (int i = 0; i < end; ++i) img[i] = char((i * 11 + i / 241 + layoutIndex + 1) & 0xFF);
    for (const auto& [b, e] : wirelessUncoveredBytes(model, layoutIndex))
        for (int i = b; i < e; ++i) img[i] = '\0';
    auto* p = reinterpret_cast<std::uint8_t*>(img.data());
    for (int k = 0; k < 4; ++k) p[size - 4 + k] = std::uint8_t(kMarker >> (8 * k));
    if (model == WirelessModel::Sokira) {
        const int crcAt = size - trailerOf(model, layoutIndex);
        const std::uint16_t crc = crc_16(p, std::uint16_t(crcAt));
        p[crcAt] = std::uint8_t(crc);
        p[crcAt + 1] = std::uint8_t(crc >> 8);
        for (int i = crcAt + 2; i < size - 4; ++i) p[i] = 0;
    }
    return img;
}

bool wirelessImagePasses(WirelessModel model, int layoutIndex, const QByteArray& image) {
    const int size = wirelessImageSize(model, layoutIndex);
    if (size == 0 || image.size() != size) return false;
    const auto* p = reinterpret_cast<const std::uint8_t*>(image.constData());
    if (le32(p + size - 4) != kMarker) return false;
    if (model == WirelessModel::Velmora) return true;
    const int crcAt = size - trailerOf(model, layoutIndex);
    return crc_16(p, std::uint16_t(crcAt)) == std::uint16_t(p[crcAt] | p[crcAt + 1] << 8);
}

} // namespace devsim
