/*
 * Translates between the MAIN structure and the eleven image layouts, C1 to C11, by means of one
 * table. Each run in it names a stretch of MAIN and says where that stretch lies in the image for
 * a range of layouts. Reading and building both walk this table, so a changed offset acts on both
 * directions at once. A layout that no span of a run covers does not hold that field. The CRC and
 * end marker lie outside the runs: the layout's family tells where they are, and its size tells
 * where the image ends.
 */
#include "pages/tundel/tundel_layouts.h"

#include <cstddef>

namespace {

// First layout, last layout (included) and the offset in the image. L(5, 10, 2040) means byte 2040
// in C6 to C11.
#define L(a, b, x) LayoutSpan{(a), (b), (x)}

using M = ConfigStructureMAIN_Tundel;
// Offset in MAIN, not in an image; it also takes an array element such as Accounts[1].
#define OFF(f) offsetof(M, f)
// Counts from the first byte of one field to the last byte of another, with everything MAIN has in
// between. Such a run is copied as one block, so the fields between must lie in the image in the
// same order and spacing. A field inserted there in MAIN would lengthen the run and shift what
// follows it in each layout that uses it.
#define SPAN(first, last) (OFF(last) + sizeof(M::last) - OFF(first))

// Layout index = C number - 1. Where C11 has a field at x: C7-C11 (6-10) at x up to the Contact ID
// codes; C6 (5) lower from the second account on; C1-C5 (0-4) 272 bytes below C6 (52-byte zones),
// and C1 a further 172 bytes below C2 after its keypad codes.
// Runs from the keyfob tables on: C6 164 bytes below C11, C2-C5 436.
#define AFTER_KEYFOBS(x) {L(0, 4, (x) - 436), L(5, 5, (x) - 164), L(6, 10, (x))}
// From the force-arm bits to the Contact ID codes: C1 a further 172 lower.
#define AFTER_KEYPAD(x) {L(0, 0, (x) - 608), L(1, 4, (x) - 436), L(5, 5, (x) - 164), L(6, 10, (x))}

// The step from zone to zone in MAIN; the image's own step is given separately, as 60 or 52.
constexpr std::size_t kZone = sizeof(TundelZoneRecord);
// Length of the tamper name in 52-byte records. With the 25 bytes before it this makes 42, the
// offset at which the run from the enabled flag starts.
constexpr std::size_t kTamper52 = 17;

// The offsets depend on each other, so a new or longer field moves all that follows it. 34 zones
// of 60 bytes end at 2040, where the outputs begin, while 34 of 52 end at 1768. Accounts 2 and 3
// take 10 bytes at 3033, which moves the MS mode from 3033 in C6 to 3043 in C7. The Contact ID
// codes start at 5171 from C7 on: 24 codes of 4 bytes put the temperature fields at 5267, 28 codes
// at 5283.
constexpr LayoutRun kRuns[] = {
    repeated("zones 34x60", OFF(Zones), kZone, 34, kZone, 60, {L(5, 10, 0)}),
    // 52-byte records: name, a 17-byte tamper name, the flags; the bypass count from C4.
    repeated("zone names 52", OFF(Zones), 25 + kTamper52, 34, kZone, 52, {L(0, 4, 0)}),
    repeated("zone enabled .. partition 52", OFF(Zones[0].Enabled), 9, 34, kZone, 52, {L(0, 4, 42)}),
    repeated("zone bypass count 52", OFF(Zones[0].BypassCount), 1, 34, kZone, 52, {L(3, 4, 51)}),
    run("outputs", OFF(Outputs), sizeof(M::Outputs), {L(0, 4, 1768), L(5, 10, 2040)}),
    run("alarm duration .. test hours", OFF(AlarmDuration), 3, {L(0, 4, 2472), L(5, 10, 2744)}),
    // C10 keeps these two bytes right after the test hours, the others one byte later.
    run("any phone, password state", OFF(AnyPhoneControl), 2,
        {L(0, 4, 2476), L(5, 8, 2748), L(9, 9, 2747), L(10, 10, 2748)}),
    run("exit delay .. main account", OFF(ExitDelay), SPAN(ExitDelay, Accounts[0]), {L(0, 4, 2478), L(5, 10, 2750)}),
    run("accounts 2, 3", OFF(Accounts[1]), 10, {L(6, 10, 3033)}),
    run("MS mode", OFF(MsMode), 1, {L(0, 4, 2761), L(5, 5, 3033), L(6, 10, 3043)}),
    run("Contact ID enable .. save bits", OFF(ContactIdEnable), SPAN(ContactIdEnable, SaveBits),
        {L(0, 4, 2764), L(5, 5, 3036), L(6, 10, 3044)}),
    run("PIR level .. wireless devices", OFF(PirLevel), SPAN(PirLevel, Devices),
        {L(0, 4, 2772), L(5, 5, 3044), L(6, 10, 3052)}),
    run("bell .. speaker", OFF(BellSquawk), 3, {L(0, 4, 3312), L(5, 5, 3584), L(6, 10, 3592)}),
    run("kept 3596, server 1 address", OFF(Kept3596), SPAN(Kept3596, ServerAddress[0]),
        {L(0, 4, 3316), L(5, 5, 3588), L(6, 10, 3596)}),
    run("server 2, 3 addresses", OFF(ServerAddress[1]), 128, {L(6, 10, 3669)}),
    run("DNS .. APN password", OFF(Dns1), SPAN(Dns1, ApnPassword), {L(0, 4, 3389), L(5, 5, 3661), L(6, 10, 3797)}),
    run("server 1 protocol", OFF(Protocol[0]), 1, {L(0, 4, 3517), L(5, 5, 3789), L(6, 10, 3925)}),
    run("server 2, 3 protocols", OFF(Protocol[1]), 2, {L(6, 10, 3926)}),
    run("server 1 port", OFF(Port[0]), 4, {L(0, 4, 3520), L(5, 5, 3792), L(6, 10, 3928)}),
    run("server 2, 3 ports", OFF(Port[1]), 8, {L(6, 10, 3932)}),
    run("kept 3940 .. 3948", OFF(Kept3940), SPAN(Kept3940, Kept3948), {L(0, 4, 3524), L(5, 5, 3796), L(6, 10, 3940)}),
    run("server 1 test period", OFF(TestPeriod[0]), 4, {L(0, 4, 3536), L(5, 5, 3808), L(6, 10, 3952)}),
    run("server 2, 3 test periods", OFF(TestPeriod[1]), 8, {L(6, 10, 3956)}),
    run("server 1 unit ID", OFF(UnitId[0]), 4, {L(0, 4, 3540), L(5, 5, 3812), L(6, 10, 3964)}),
    run("server 2, 3 unit IDs", OFF(UnitId[1]), 8, {L(6, 10, 3968)}),
    run("channels", OFF(Channels), 4, {L(0, 4, 3544), L(5, 5, 3816), L(6, 10, 3976)}),
    run("kept channel bytes, IP attempts", OFF(ChannelsKept), SPAN(ChannelsKept, IpAttempts), {L(6, 10, 3980)}),
    run("server 1 IP attempts", OFF(IpAttempts[0]), 1, {L(0, 4, 3548), L(5, 5, 3820)}),
    run("delay after last attempt", OFF(DelayAfterLast), 4, {L(0, 4, 3552), L(5, 5, 3824), L(6, 10, 3988)}),
    run("keyfobs .. wireless channel", OFF(KeyfobActions), SPAN(KeyfobActions, WirelessChannel), AFTER_KEYFOBS(3992)),
    run("kept 4259", OFF(Kept4259), sizeof(M::Kept4259), AFTER_KEYFOBS(4259)),
    run("kept 4454 .. administrator password", OFF(Kept4454), SPAN(Kept4454, AdminPassword), AFTER_KEYFOBS(4454)),
    run("keypad users", OFF(KeypadUsers), sizeof(M::KeypadUsers), {L(1, 4, 4171), L(5, 5, 4443), L(6, 10, 4607)}),
    // C1 has the ten codes without names.
    repeated("keypad codes C1", OFF(KeypadUsers[0].Code), 6, 10, sizeof(TundelKeypadUser), 6, {L(0, 0, 4171)}),
    run("force-arm .. wireless mode", OFF(ForceArm), SPAN(ForceArm, WirelessMode), AFTER_KEYPAD(4840)),
    run("scheduler .. user names", OFF(SchedulerActions), SPAN(SchedulerActions, UserNames), AFTER_KEYPAD(4852)),
    run("SMS events .. reported", OFF(SmsEvents), SPAN(SmsEvents, EventsReported), AFTER_KEYPAD(5120)),
    run("server 1 protocol selection", OFF(IpProtocolSelection[0]), 1, AFTER_KEYPAD(5168)),
    run("server 2, 3 protocol selection", OFF(IpProtocolSelection[1]), 2, {L(6, 10, 5169)}),
    run("Contact ID codes 21", OFF(ContactIdCodes), 84, {L(0, 0, 4561)}),
    run("Contact ID codes 22", OFF(ContactIdCodes), 88, {L(1, 4, 4733), L(5, 5, 5005)}),
    run("Contact ID codes 24", OFF(ContactIdCodes), 96, {L(6, 6, 5171)}),
    run("Contact ID codes 26", OFF(ContactIdCodes), 104, {L(7, 7, 5171)}),
    run("Contact ID codes 27", OFF(ContactIdCodes), 108, {L(8, 8, 5171)}),
    run("Contact ID codes 28", OFF(ContactIdCodes), 112, {L(9, 10, 5171)}),
    run("temperature .. smoke interconnection", OFF(TemperatureSource), SPAN(TemperatureSource, SmokeInterconnect),
        {L(0, 0, 4645), L(1, 4, 4821), L(5, 5, 5093), L(6, 6, 5267), L(7, 7, 5275), L(8, 8, 5279), L(9, 10, 5283)}),
    run("kept 5392", OFF(Kept5392), 4,
        {L(0, 0, 4752), L(1, 4, 4928), L(5, 5, 5200), L(6, 6, 5376), L(7, 7, 5384), L(8, 8, 5388), L(9, 10, 5392)}),
    run("device name", OFF(DeviceName), sizeof(M::DeviceName),
        {L(0, 0, 4756), L(1, 4, 4932), L(5, 5, 5204), L(6, 6, 5380), L(7, 7, 5388), L(8, 8, 5392), L(9, 10, 5396)}),
    run("lost timeout", OFF(LostTimeout), 4,
        {L(2, 4, 4952), L(5, 5, 5224), L(6, 6, 5400), L(7, 7, 5408), L(8, 8, 5412), L(9, 10, 5416)}),
    run("alarm delay", OFF(AlarmDelay), 4,
        {L(4, 4, 4956), L(5, 5, 5228), L(6, 6, 5404), L(7, 7, 5412), L(8, 8, 5416), L(9, 10, 5420)}),
    run("GPRS reporting", OFF(GprsReporting), 1, {L(6, 6, 5408), L(7, 7, 5416), L(8, 8, 5420), L(9, 10, 5424)}),
    run("call all, repeat", OFF(CallAll), 2, {L(6, 6, 5409), L(7, 7, 5417), L(8, 8, 5421), L(9, 10, 5425)}),
    run("arm, disarm users", OFF(ArmUsers), 8, {L(6, 6, 5412), L(7, 7, 5420), L(8, 8, 5424), L(9, 10, 5428)}),
    run("SMS forwarding", OFF(SmsForwarding), SPAN(SmsForwarding, ForwardPhone),
        {L(7, 7, 5428), L(8, 8, 5432), L(9, 10, 5436)}),
    run("SMS limits, arming block", OFF(SmsDayLimit), SPAN(SmsDayLimit, ArmingLostBlock),
        {L(7, 7, 5452), L(8, 8, 5456), L(9, 10, 5460)}),
    run("retry flags", OFF(RetryFlags), 1, {L(8, 8, 5465), L(9, 10, 5469)}),
};

#undef AFTER_KEYPAD
#undef AFTER_KEYFOBS
#undef SPAN
#undef OFF
#undef L

// Whole image sizes by layout index, trailer included. In C5 the alarm delay ends at 4960, leaving
// 8 bytes for CRC, gap and marker; in C11 the retry flags end at 5470, leaving 6 for CRC and
// marker. C3 and C4 have equal sizes, as have C10 and C11, so a size alone does not identify the
// layout.
constexpr std::size_t kSizes[kTundelLayoutCount] = {4780, 4956, 4964, 4964, 4968, 5240, 5428, 5468, 5472, 5476, 5476};

// Both families use the same marker and CRC function and differ only in the gap between CRC and
// marker.
constexpr LayoutFamily kCrcBeforeMarker{kTundelMarker, CrcPlacement::CrcBeforeMarker, &crc16Arc};
constexpr LayoutFamily kCrcAndGap{kTundelMarker, CrcPlacement::CrcAndGapBeforeMarker, &crc16Arc};

// A view of the caller's structure, not a copy: writing through it changes MAIN directly, and it
// must not outlive the structure.
std::span<std::uint8_t> bytesOf(M& main) { return {reinterpret_cast<std::uint8_t*>(&main), sizeof(main)}; }
std::span<const std::uint8_t> constBytesOf(const M& main) {
    return {reinterpret_cast<const std::uint8_t*>(&main), sizeof(main)};
}

} // namespace

// Indexes 2 to 6 (C3 to C7) have the gap. The number is not checked here, so one outside the table
// gets the family without it.
const LayoutFamily& tundelFamily(int layout) { return layout >= 2 && layout <= 6 ? kCrcAndGap : kCrcBeforeMarker; }

// The range check for layout numbers: outside 0 to 10 the result is empty, and callers that
// dereference it must have a valid layout already.
std::optional<std::size_t> tundelLayoutSize(int layout) {
    if (layout < 0 || layout >= kTundelLayoutCount) return std::nullopt;
    return kSizes[layout];
}

// The span refers to static data and stays valid for the whole run of the program.
std::span<const LayoutRun> tundelLayoutRuns() { return kRuns; }

void tundelImageToMain(int layout, std::span<const std::uint8_t> image, ConfigStructureMAIN_Tundel& main,
                       const ElementFilter& filter) {
    copyImageToMain(kRuns, layout, image, bytesOf(main), filter);
    const auto size = tundelLayoutSize(layout);
    // With an unknown layout or an image shorter than its layout, the CRC and marker in MAIN keep
    // their old values.
    if (!size || image.size() < *size) return;
    // Counted back from the layout's size rather than from the end of the span, so extra bytes
    // after the image do no harm.
    const std::size_t crcAt = *size - tundelFamily(layout).trailerSize();
    // Low byte first: the bytes 0x34 0x12 give 0x1234. No run carries the CRC or the marker, so
    // they are copied separately here.
    main.Crc = std::uint16_t(image[crcAt] | image[crcAt + 1] << 8);
    // The marker is the last four bytes in both families; only the place of the CRC differs.
    main.EndMarker = readLe32(image.data() + *size - 4);
}

void tundelMainToImage(int layout, const ConfigStructureMAIN_Tundel& main, std::span<std::uint8_t> image) {
    // The family goes along because the trailer's marker, CRC function and CRC position depend on
    // it.
    copyMainToImage(kRuns, layout, constBytesOf(main), image, tundelFamily(layout));
}
