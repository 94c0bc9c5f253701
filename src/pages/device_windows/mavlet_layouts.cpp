/*
 * Converts between the binary configuration images of layouts 0 to 4 and the single MAIN
 * structure. One table of byte runs, kRuns, drives both directions, so a field's place in an image
 * is stated once. Reading checks size and trailer before it touches MAIN; writing fills the image
 * and its trailer from MAIN. The layout index must come from the caller, since layouts 3 and 4
 * have the same size.
 */
#include "pages/device_windows/mavlet_layouts.h"

#include <cstring>

namespace {

using M = ConfigMavlet;

// MAIN offsets come from the compiler and follow a field that moves; the image offsets in the
// table are fixed numbers.
#define OFF(f) offsetof(M, f)

// A run with its offset in layouts 0 to 4 (-1: the layout lacks it).
constexpr LayoutRun at5(std::string_view name, std::size_t mainOffset, std::size_t length, std::int32_t l0,
                        std::int32_t l1, std::int32_t l2, std::int32_t l3, std::int32_t l4) {
    // Starts from an empty offset set and fills in the five layouts below. The -1 of the table
    // becomes kAbsent, the value the layout engine knows.
    LayoutRun r{name, mainOffset, length, 1, length, length, at({})};
    const std::int32_t o[5] = {l0, l1, l2, l3, l4};
    for (int l = 0; l < 5; ++l) r.offsets[std::size_t(l)] = o[l] < 0 ? kAbsent : o[l];
    return r;
}

// clang-format off
constexpr LayoutRun kRuns[] = {
    //    name                                   MAIN                     bytes  L0    L1    L2    L3    L4
    at5("users 1-5",                             OFF(Users),              80,    0,    0,    0,    0,    0),
    at5("users 6-10",                            OFF(Users[5]),           80,    80,   -1,   80,   80,   80),
    at5("SMS password, input 1-2 alarm texts",   OFF(SmsPassword),        53,    160,  80,   160,  160,  160),
    at5("input 3-4 alarm texts",                 OFF(AlarmText[2]),       48,    -1,   133,  213,  213,  213),
    at5("input 1-2 restore texts",               OFF(RestoreText),        48,    213,  181,  261,  261,  261),
    at5("input 3-4 restore texts",               OFF(RestoreText[2]),     48,    -1,   229,  309,  309,  309),
    at5("output name, mic gain, carried",        OFF(OutputName),         26,    261,  277,  357,  357,  357),
    at5("layout 0 contacts and SMS",             OFF(L0Contact),          4,     288,  -1,   -1,   -1,   -1),
    at5("contacts .. carried 395",               OFF(Contacts),           12,    -1,   304,  384,  384,  384),
    at5("layout 0 thresholds",                   OFF(Input1Threshold),    4,     292,  -1,   -1,   -1,   -1),
    at5("system answer .. carried 422",          OFF(SystemAnswer),       27,    296,  316,  396,  396,  396),
    at5("periodic test, period",                 OFF(PeriodicTest),       5,     323,  343,  423,  423,  -1),
    at5("periodic days, hours",                  OFF(PeriodicDays),       2,     -1,   -1,   -1,   -1,   423),
    at5("low battery",                           OFF(LowBatteryTest),     2,     328,  348,  428,  428,  425),
    at5("carried 432 .. set by save",            OFF(Carried432),         35,    332,  352,  432,  432,  428),
    at5("modem on-time .. low battery text",     OFF(ModemOnTime),        51,    368,  388,  468,  468,  464),
    at5("AUX .. retransmission interval",        OFF(AuxEnabled),         14,    420,  440,  520,  520,  516),
    at5("temperature sensors",                   OFF(Sensors),            152,   434,  -1,   534,  534,  530),
    at5("sensors enabled",                       OFF(SensorsEnabled),     1,     586,  454,  686,  686,  682),
    at5("sensor check period",                   OFF(SensorCheckPeriod),  2,     588,  456,  688,  688,  684),
    at5("shock enabled",                         OFF(ShockEnabled),       1,     590,  -1,   690,  690,  686),
    at5("carried 691",                           OFF(Carried691),         1,     -1,   -1,   -1,   691,  687),
    at5("shock counts and periods",              OFF(ShockAlarmCount),    8,     592,  -1,   692,  692,  688),
    at5("shock texts",                           OFF(ShockAlarmText),     48,    -1,   -1,   700,  700,  696),
    at5("shock notification, carried 749",       OFF(ShockNotify),        2,     -1,   -1,   -1,   748,  744),
    at5("shock sensitivity",                     OFF(ShockSensitivitySupported), 4, -1,  -1,   -1,   -1,   746),
    at5("retransmission attempts .. auto time",  OFF(RetransAttempts),    8,     600,  458,  748,  750,  750),
    at5("iButton keys, keys enabled",            OFF(Keys),               137,   -1,   466,  756,  758,  758),
    at5("arm users .. buzzer",                   OFF(ArmUsers),           54,    -1,   604,  894,  896,  896),
    at5("alarm delays, carried 972",             OFF(AlarmDelay),         28,    -1,   -1,   948,  952,  952),
};
// clang-format on

#undef OFF

constexpr LayoutFamily kFamily{kMavletMarker, CrcPlacement::CrcAndComplementBeforeMarker, &crc16Arc};
constexpr LayoutFamily kFamilyLayout1{kMavletMarker, CrcPlacement::CrcComplementAndGapBeforeMarker, &crc16Arc};
// Indexed by layout; each size is the end of the last run plus the trailer, 980 + 8 = 988 or, with
// the gap of layout 1, 658 + 10 = 668.
constexpr int kSizes[] = {616, 668, 984, 988, 988};

} // namespace

// Any index other than 1 gets kFamily, even an unknown one, so the callers here check the layout
// through mavletLayoutSize first.
const LayoutFamily& mavletFamily(int layout) { return layout == 1 ? kFamilyLayout1 : kFamily; }
std::span<const LayoutRun> mavletLayoutRuns() { return kRuns; }

std::optional<int> mavletLayoutSize(int layout) {
    if (layout < 0 || layout > 4) return std::nullopt;
    return kSizes[layout];
}

std::optional<int> mavletCrcOffset(int layout) {
    const std::optional<int> size = mavletLayoutSize(layout);
    if (!size) return std::nullopt;
    // Layout 0 gives 616 - 8 = 608, layout 1 gives 668 - 10 = 658.
    return *size - int(mavletFamily(layout).trailerSize());
}

MavletImageCheck UploadConfigToStruct(int layout, std::span<const std::uint8_t> image, ConfigMavlet& main) {
    const std::optional<int> size = mavletLayoutSize(layout);
    // The size must match exactly, and is tested first so that the trailer is looked for at the
    // right place.
    if (!size || image.size() != std::size_t(*size)) return MavletImageCheck::WrongSize;
    if (checkImageTrailer(image, mavletFamily(layout)) != TrailerCheck::Ok) return MavletImageCheck::Corrupted;
    copyImageToMain(kRuns, layout, image, std::span(reinterpret_cast<std::uint8_t*>(&main), sizeof(main)));
    // MAIN keeps the trailer of the image it came from.
    const std::size_t c = std::size_t(*mavletCrcOffset(layout));
    // The 4 bytes fill Crc and CrcComplement together, which relies on the two being adjacent in
    // the packed structure. The marker is taken from the image's end because in layout 1 it
    // doesn't follow directly: CRC at 658, complement at 660, marker at 664.
    std::memcpy(&main.Crc, image.data() + c, 4);
    std::memcpy(&main.EndMarker, image.data() + image.size() - 4, 4);
    return MavletImageCheck::Ok;
}

int GetFromStructToConfig(int layout, const ConfigMavlet& main, std::span<std::uint8_t> image) {
    const std::optional<int> size = mavletLayoutSize(layout);
    // A larger buffer is accepted, and only its first part is passed on: with 1024 bytes and
    // layout 1, 668 are used and 668 is returned.
    if (!size || image.size() < std::size_t(*size)) return 0;
    copyMainToImage(kRuns, layout, std::span(reinterpret_cast<const std::uint8_t*>(&main), sizeof(main)),
                    image.first(std::size_t(*size)), mavletFamily(layout));
    return *size;
}
