/*
 * Describes where the MAIN fields sit in each image layout and copies between the two. A run gives
 * a block's offset in MAIN and its length, then entries of first layout, last layout and image
 * offset: the Lorvik test period is at 988 in layout 2 and at 972 in layouts 4 and 5. A layout
 * that no entry covers lacks the block. The family tells how the image ends, with or without a
 * computed CRC before the marker. Callers turn a row into a layout first.
 */
#include "pages/gsm_controllers/lorvik_layouts.h"

namespace {

using L = ConfigStructureLorvik_MAIN;
using D = ConfigStructureDustan_MAIN;

// Full image sizes, marker included: L1 has its CRC field at 542 and the marker at 544, which
// makes 548.
constexpr std::size_t kLorvikSizes[kLorvikRowCount] = {548, 988, 1020, 1012, 1144, 1196};
// The last layout has an extra byte at 305, which moves the next block to 306 and later ones by
// four, such as the server block from 604 to 608.
constexpr std::size_t kDustanSizes[4] = {1048, 1204, 1256, 1292};

// Layout index: L1 = 0 .. L6 = 5.
constexpr LayoutRun kLorvikRuns[] = {
    run("alarm and restore texts", offsetof(L, AlarmText), 250, {{0, 5, 0}}),
    run("input delays .. call all users", offsetof(L, InputDelay), 151, {{0, 5, 252}}),
    run("event bits, input flags, counters 1-5", offsetof(L, e), 60, {{0, 5, 404}}),
    run("counters 6-8", offsetof(L, CounterValue) + 5 * 4, 12, {{2, 2, 464}}),
    run("call control .. scheduler call durations", offsetof(L, CallControl), 14, {{0, 1, 464}, {2, 2, 476}, {3, 5, 464}}),
    // 61 bytes in the layouts; the last one is unused.
    run("call-control durations .. log enabled", offsetof(L, CallControlDuration), 60,
        {{0, 1, 480}, {2, 2, 492}, {3, 5, 480}}),
    run("server block", offsetof(L, g), 426, {{1, 1, 544}, {2, 2, 556}, {3, 5, 544}}),
    run("carried i32", offsetof(L, Carried973), 4, {{1, 1, 972}, {2, 2, 984}, {3, 3, 972}}),
    run("test period", offsetof(L, TestPeriod), 4, {{1, 1, 976}, {2, 2, 988}, {3, 3, 976}, {4, 5, 972}}),
    run("carried u8 (first)", offsetof(L, Carried981), 1, {{1, 1, 980}, {2, 2, 992}, {3, 3, 980}}),
    run("carried u8 (second)", offsetof(L, Carried982), 1, {{1, 1, 981}, {2, 2, 993}, {3, 3, 981}, {4, 5, 976}}),
    run("counter settings", offsetof(L, c), 17, {{2, 2, 994}}),
    run("asset name", offsetof(L, AssetName), 16, {{3, 3, 982}}),
    run("asset value", offsetof(L, AssetValue), 4, {{3, 3, 1000}}),
    run("Contact ID event bits .. channels", offsetof(L, m), 77, {{4, 5, 980}}),
    run("delay after last attempt, protocol", offsetof(L, m.DelayAfterLastAttempt), 5, {{4, 5, 1060}}),
    run("remote server .. speaker level", offsetof(L, m.RemoteServer), 68, {{4, 5, 1066}}),
    run("phone number format", offsetof(L, m.PhoneNumberFormat), 1, {{4, 4, 1134}, {5, 5, 1188}}),
    run("Contact ID report bits and codes", offsetof(L, m.CidReportBits), 54, {{5, 5, 1134}}),
    run("CRC field (data)", offsetof(L, Crc), 2, {{0, 0, 542}, {1, 1, 982}, {2, 2, 1012}, {3, 3, 1004}}),
};

// Layout index: D1 = 0 .. D4 = 3.
constexpr LayoutRun kDustanRuns[] = {
    run("alarm and restore texts", offsetof(D, AlarmText), 250, {{0, 3, 0}}),
    run("input delays .. periodic test hours", offsetof(D, InputDelay), 53, {{0, 3, 252}}),
    run("periodic info SMS", offsetof(D, PeriodicInfoSms), 1, {{3, 3, 305}}),
    run("setup state .. call all users", offsetof(D, SetupState), 111, {{0, 2, 305}, {3, 3, 306}}),
    // 159 bytes in the layouts; the last one is unused.
    run("carried i32 .. SMS-control call durations", offsetof(D, e), 158, {{0, 2, 416}, {3, 3, 420}}),
    run("flags .. log enabled", offsetof(D, s), 25, {{0, 2, 576}, {3, 3, 580}}),
    run("server block", offsetof(D, g), 426, {{0, 2, 604}, {3, 3, 608}}),
    run("carried i32", offsetof(D, Carried1024), 4, {{0, 0, 1032}}),
    run("test period", offsetof(D, TestPeriod), 4, {{0, 0, 1036}, {1, 2, 1032}, {3, 3, 1036}}),
    run("carried u8 (first)", offsetof(D, Carried1032), 1, {{0, 0, 1040}}),
    run("carried u8 (second)", offsetof(D, Carried1033), 1, {{0, 0, 1041}, {1, 2, 1036}, {3, 3, 1040}}),
    run("Contact ID event bits .. channels", offsetof(D, m), 77, {{1, 2, 1040}, {3, 3, 1044}}),
    run("delay after last attempt, protocol", offsetof(D, m.DelayAfterLastAttempt), 5, {{1, 2, 1120}, {3, 3, 1124}}),
    run("remote server .. speaker level", offsetof(D, m.RemoteServer), 68, {{1, 2, 1126}, {3, 3, 1130}}),
    run("phone number format", offsetof(D, m.PhoneNumberFormat), 1, {{1, 1, 1194}, {2, 2, 1248}, {3, 3, 1273}}),
    run("Contact ID report bits and codes", offsetof(D, m.CidReportBits), 54, {{2, 2, 1194}, {3, 3, 1198}}),
    run("SMS forward and number", offsetof(D, SmsForward), 21, {{3, 3, 1252}}),
    run("SMS day and month limits", offsetof(D, SmsDayLimit), 8, {{3, 3, 1276}}),
    run("CRC field (data)", offsetof(D, Crc), 2, {{0, 0, 1042}}),
};

// Serves the layouts whose run table copies the CRC field as plain data: Lorvik 0 to 3 and Dustan
// 0.
constexpr LayoutFamily kPlain{kLorvikMarker};
// The CRC stands directly before the marker: in 1196 bytes it is at 1190 and the marker at 1192.
constexpr LayoutFamily kCrcAtSize6{kLorvikMarker, CrcPlacement::CrcBeforeMarker, &crc16Arc};
// A two-byte gap parts the CRC from the marker: in 1144 bytes the CRC is at 1136 and the marker at
// 1140.
constexpr LayoutFamily kCrcAtSize8{kLorvikMarker, CrcPlacement::CrcAndGapBeforeMarker, &crc16Arc};

// Raw view of MAIN for copying by offsetof; it owns nothing and is valid only as long as the
// structure.
template <class M>
std::span<std::uint8_t> bytesOf(M& m) {
    return {reinterpret_cast<std::uint8_t*>(&m), sizeof(M)};
}
template <class M>
std::span<const std::uint8_t> bytesOf(const M& m) {
    return {reinterpret_cast<const std::uint8_t*>(&m), sizeof(M)};
}

// Copies one layout's runs into MAIN, then sets Crc and EndMarker. The image must already be cut
// to the layout's size, because both are found by counting back from its end. With keepPhoneFormat
// the filter leaves out the phone-number format run, so MAIN's value stays.
template <class M>
void imageToMain(std::span<const LayoutRun> runs, const LayoutFamily& family, int layout,
                 std::span<const std::uint8_t> image, M& main, bool keepPhoneFormat) {
    ElementFilter filter;
    if (keepPhoneFormat)
        filter = [](const LayoutRun& r, int) { return r.mainOffset != offsetof(M, m.PhoneNumberFormat); };
    copyImageToMain(runs, layout, image, bytesOf(main), filter);
    // No run delivers the CRC field on the CRC layouts, so it is computed here; for Lorvik layout
    // 4 it covers the first 1136 of 1144 bytes.
    if (family.crc != CrcPlacement::None && image.size() >= family.trailerSize())
        main.Crc = family.crc16(image.first(image.size() - family.trailerSize()));
    if (image.size() >= 4) main.EndMarker = readLe32(image.data() + image.size() - 4);
}

} // namespace

std::optional<int> dustanLayoutOfRow(int row) {
    if (row < 0 || row >= kDustanRowCount) return std::nullopt;
    // Rows 3 and 4 both use the 1292-byte layout 3; the other rows are their own layout.
    return row == 4 ? 3 : row;
}

std::optional<std::size_t> lorvikLayoutSize(int layout) {
    if (layout < 0 || layout >= kLorvikRowCount) return std::nullopt;
    return kLorvikSizes[layout];
}

std::optional<std::size_t> dustanLayoutSize(int layout) {
    if (layout < 0 || layout >= 4) return std::nullopt;
    return kDustanSizes[layout];
}

std::optional<std::size_t> lorvikRowSize(int row) { return lorvikLayoutSize(row); }

std::optional<std::size_t> dustanRowSize(int row) {
    const auto l = dustanLayoutOfRow(row);
    return l ? dustanLayoutSize(*l) : std::nullopt;
}

std::span<const LayoutRun> lorvikLayoutRuns() { return kLorvikRuns; }
std::span<const LayoutRun> dustanLayoutRuns() { return kDustanRuns; }

const LayoutFamily& lorvikFamily(int layout) {
    if (layout == 4) return kCrcAtSize8;
    if (layout == 5) return kCrcAtSize6;
    return kPlain;
}

// The trailer kind does not follow the layout order: layout 2 has no gap, its neighbours 1 and 3
// do. An unknown layout gets kPlain, so the range check has to come from the size lookup.
const LayoutFamily& dustanFamily(int layout) {
    if (layout == 1 || layout == 3) return kCrcAtSize8;
    if (layout == 2) return kCrcAtSize6;
    return kPlain;
}

// Leaves MAIN untouched for an unknown layout or a short image and reports neither, so callers
// check first. Extra bytes are cut off: from a 2000-byte buffer, layout 5 uses the first 1196 and
// takes its marker at 1192.
void lorvikImageToMain(int layout, std::span<const std::uint8_t> image, L& main, bool keepPhoneFormat) {
    const auto size = lorvikLayoutSize(layout);
    if (!size || image.size() < *size) return;
    imageToMain(kLorvikRuns, lorvikFamily(layout), layout, image.first(*size), main, keepPhoneFormat);
}

void dustanImageToMain(int layout, std::span<const std::uint8_t> image, D& main, bool keepPhoneFormat) {
    const auto size = dustanLayoutSize(layout);
    if (!size || image.size() < *size) return;
    imageToMain(kDustanRuns, dustanFamily(layout), layout, image.first(*size), main, keepPhoneFormat);
}

// An unknown layout writes nothing and gives no report; configToDataBuf passes a span of exactly
// the layout's size.
void lorvikMainToImage(int layout, const L& main, std::span<std::uint8_t> image) {
    if (lorvikLayoutSize(layout)) copyMainToImage(kLorvikRuns, layout, bytesOf(main), image, lorvikFamily(layout));
}

void dustanMainToImage(int layout, const D& main, std::span<std::uint8_t> image) {
    if (dustanLayoutSize(layout)) copyMainToImage(kDustanRuns, layout, bytesOf(main), image, dustanFamily(layout));
}
