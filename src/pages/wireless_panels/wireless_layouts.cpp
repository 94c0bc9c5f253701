/*
 * Describes where the fields of the two MAIN structures lie in the images of the different
 * firmware layouts, and copies between the two forms. A table holds runs: a stretch of MAIN, and
 * for ranges of layouts the offset of that stretch in the image. The generic copy functions walk
 * such a table for one layout, so a field missing from a layout simply has no span for it. The
 * marker and the CRC at the image's end are no part of the tables; they are handled through a
 * LayoutFamily when writing and picked out by hand when reading.
 */
#include "pages/wireless_panels/wireless_layouts.h"

#include <cstddef>

namespace {

// First layout, last layout (inclusive) and image offset. L(2, 8, 1768) puts a run at byte 1768 in
// layouts 2 to 8.
#define L(a, b, x) LayoutSpan{(a), (b), (x)}

namespace velmora {

using M = ConfigStructureMAIN_Velmora;
// OFF and SPAN use the M of the namespace they are expanded in, so they are undefined after the
// table and defined again for the Sokira.
#define OFF(f) offsetof(M, f)
// Reaches from the start of the first field to the end of the last, with whatever lies between.
// The fields of one run must therefore keep the same order and spacing in MAIN as in the image; a
// field inserted between them would shift the rest.
#define SPAN(first, last) (OFF(last) + sizeof(M::last) - OFF(first))
// The stretches 2608-2619 and 2620-2843 of the newest layout, d bytes in, in every layout.
#define AT2608(d) {L(0, 0, 884 + (d)), L(1, 1, 2420 + (d)), L(2, 8, 2472 + (d)), L(9, 10, 2608 + (d))}
// Kept apart from AT2608 because the words between the two stretches differ: after the exit delay,
// layout 0 has two extra words (892 + 4 + 8 = 904), layouts 1-8 have one (2480 + 4 + 4 = 2488) and
// layouts 9-10 have none (2616 + 4 = 2620).
#define AT2620(d) {L(0, 0, 904 + (d)), L(1, 1, 2436 + (d)), L(2, 8, 2488 + (d)), L(9, 10, 2620 + (d))}
// The IP part, which starts with layout 3. The bytes between the protocol and the ports are not
// copied, hence the two runs at d = 0 and d = 204.
#define AT3360(d) {L(3, 8, 3228 + (d)), L(9, 10, 3360 + (d))}
#define AT3867(d) {L(5, 8, 3735 + (d)), L(9, 10, 3867 + (d))}

constexpr std::size_t kZone = sizeof(VelmoraZoneRecord);

// The zone count and record size move everything behind them: 17 x 52 = 884, 33 x 52 = 1716, 34 x
// 52 = 1768 and 34 x 56 = 1904 are where the next stretch begins in layouts 0, 1, 2-8 and 9-10. In
// the 56-byte run OFF(Zones[0].Gap) serves as a length, which holds only while Zones stands at
// offset 0 of MAIN. A newer layout need not contain all of an older one: layout 9 has no cloud
// block or time zone, though 8 and 10 do.
constexpr LayoutRun kRuns[] = {
    // 52-byte records in layouts 0-8 (no partition byte), 56-byte ones from layout 9.
    repeated("zones 17x52", OFF(Zones), 52, 17, kZone, 52, {L(0, 0, 0)}),
    repeated("zones 33x52", OFF(Zones), 52, 33, kZone, 52, {L(1, 1, 0)}),
    repeated("zones 34x52", OFF(Zones), 52, 34, kZone, 52, {L(2, 8, 0)}),
    repeated("zones 34x56", OFF(Zones), OFF(Zones[0].Gap), 34, kZone, kZone, {L(9, 10, 0)}),
    run("outputs", OFF(Outputs), sizeof(M::Outputs), {L(1, 1, 1716), L(2, 8, 1768), L(9, 10, 1904)}),
    run("alarm duration .. power SMS", OFF(AlarmDuration), SPAN(AlarmDuration, PowerSms), AT2608(0)),
    run("exit delay", OFF(ExitDelay), 4, AT2608(8)),
    run("extra word A", OFF(ExtraWordA), 4, {L(0, 0, 896)}),
    run("extra word B", OFF(ExtraWordB), 4, {L(0, 0, 900), L(1, 1, 2432), L(2, 8, 2484)}),
    run("SMS password .. kept 2733", OFF(SmsPassword), SPAN(SmsPassword, Kept2733), AT2620(0)),
    run("kept 2736 .. MS mode", OFF(Kept2736), SPAN(Kept2736, MsMode), AT2620(116)),
    run("data events .. delivery report", OFF(DataMessageEvents), SPAN(DataMessageEvents, SmsDeliveryReport),
        AT2620(188)),
    run("PIR level .. IdetectBat", OFF(PirLevel), SPAN(PirLevel, IdetectBat), AT2620(200)),
    run("wireless devices", OFF(Devices), sizeof(M::Devices),
        {L(0, 0, 1128), L(1, 1, 2660), L(2, 8, 2712), L(9, 10, 2844)}),
    run("bell .. battery-fault SMS", OFF(BellSquawk), SPAN(BellSquawk, SmsBatteryFault),
        {L(2, 8, 3224), L(9, 10, 3356)}),
    run("IP block to protocol", OFF(Ip), offsetof(WirelessIpBlock, Gap202), AT3360(0)),
    run("ports .. voice backup", OFF(Ip.ServerPort), SPAN(Ip.ServerPort, VoiceBackup), AT3360(204)),
    run("delay after last attempt", OFF(DelayAfterLast), 4, AT3360(232)),
    run("keyfobs .. wireless channel", OFF(KeyfobActions), SPAN(KeyfobActions, WirelessChannel),
        {L(4, 8, 3464), L(9, 10, 3596)}),
    run("kept 3867", OFF(Kept3867), sizeof(M::Kept3867), AT3867(0)),
    run("kept 4064", OFF(Kept4064), sizeof(M::Kept4064), AT3867(197)),
    run("scheduler actions, schedulers", OFF(SchedulerActions), SPAN(SchedulerActions, Schedulers),
        {L(6, 8, 4000), L(9, 10, 4132)}),
    run("force-arm bits", OFF(ForceArm), sizeof(M::ForceArm), {L(6, 8, 4096), L(9, 10, 4300)}),
    run("kept 4228 .. keypad codes", OFF(Kept4228), SPAN(Kept4228, KeypadCodes), {L(9, 10, 4228)}),
    run("cloud block 83", OFF(CloudAddress), SPAN(CloudAddress, CloudEnabled) + 16, {L(7, 7, 4104)}),
    run("cloud block 86", OFF(CloudAddress), SPAN(CloudAddress, CloudPing), {L(8, 8, 4104), L(10, 10, 4308)}),
    run("time zone", OFF(TimeZone), 1, {L(8, 8, 4190), L(10, 10, 4394)}),
};

#undef AT3867
#undef AT3360
#undef AT2620
#undef AT2608
#undef SPAN
#undef OFF

// Indexed by layout, with the four marker bytes included: layout 9 ends its fields at 4308 and is
// 4312 long.
constexpr std::size_t kSizes[kVelmoraLayoutCount] = {1644, 3176, 3232, 3468, 3740, 4004,
                                                     4108, 4192, 4196, 4312, 4400};

} // namespace velmora

namespace sokira {

using M = ConfigStructureMAIN_Sokira;
#define OFF(f) offsetof(M, f)
// The same rule as for the Velmora: what lies between the two fields is copied with them.
#define SPAN(first, last) (OFF(last) + sizeof(M::last) - OFF(first))
// From the delay after the last attempt up to the Contact ID codes layout 0 sits 4 bytes lower.
#define AFTER_CHANNELS(x) {L(0, 0, (x) - 4), L(1, 3, (x))}

constexpr std::size_t kZone = sizeof(SokiraZoneRecord);

// Two changes shift the offsets. The fourth channel byte moves the IP attempts from 3543 to 3544
// and, with the gap after them, the next stretch from 3544 to 3548, the 4 bytes AFTER_CHANNELS
// takes off for layout 0. Layout 3 has 22 Contact ID codes of 4 bytes instead of 20, so what
// follows lies 8 bytes higher: 4573 + 88 = 4661 against 4573 + 80 = 4653.
constexpr LayoutRun kRuns[] = {
    // 52-byte image zone records; MAIN's have spare bytes after the names and the type.
    repeated("zone names", OFF(Zones), 42, 34, kZone, 52, {L(0, 3, 0)}),
    repeated("zone enabled, type", OFF(Zones[0].Enabled), 2, 34, kZone, 52, {L(0, 3, 42)}),
    repeated("zone delay .. partition", OFF(Zones[0].EntryDelay), 7, 34, kZone, 52, {L(0, 3, 44)}),
    run("outputs", OFF(Outputs), sizeof(M::Outputs), {L(0, 3, 1768)}),
    run("alarm duration .. password state", OFF(AlarmDuration), SPAN(AlarmDuration, PasswordState),
        {L(0, 3, 2472)}),
    run("exit delay .. MS mode", OFF(ExitDelay), SPAN(ExitDelay, MsMode), {L(0, 3, 2478)}),
    run("Contact ID enable .. save bits", OFF(ContactIdEnable), SPAN(ContactIdEnable, SaveBits), {L(0, 3, 2764)}),
    run("PIR level .. wireless devices", OFF(PirLevel), SPAN(PirLevel, Devices), {L(0, 3, 2772)}),
    run("bell .. speaker", OFF(BellSquawk), SPAN(BellSquawk, SpeakerLevel), {L(0, 3, 3308)}),
    run("IP block to protocol", OFF(Ip), offsetof(WirelessIpBlock, Gap202), {L(0, 3, 3312)}),
    run("ports .. unit ID", OFF(Ip.ServerPort), SPAN(Ip.ServerPort, UnitId), {L(0, 3, 3516)}),
    run("three channels", OFF(Channels), 3, {L(0, 0, 3540)}),
    run("four channels", OFF(Channels), 4, {L(1, 3, 3540)}),
    run("IP attempts", OFF(IpAttempts), 1, {L(0, 0, 3543), L(1, 3, 3544)}),
    run("delay .. wireless channel", OFF(DelayAfterLast), SPAN(DelayAfterLast, WirelessChannel),
        AFTER_CHANNELS(3548)),
    run("kept 3819", OFF(Kept3819), sizeof(M::Kept3819), AFTER_CHANNELS(3819)),
    run("kept 4014 .. keypad codes", OFF(Kept4014), SPAN(Kept4014, KeypadCodes), AFTER_CHANNELS(4014)),
    run("force-arm .. user names", OFF(ForceArm), SPAN(ForceArm, UserNames), AFTER_CHANNELS(4244)),
    run("SMS events .. IP protocol", OFF(SmsEvents), SPAN(SmsEvents, IpProtocolSelection), AFTER_CHANNELS(4524)),
    run("Contact ID codes 22", OFF(ContactIdCodes), 88, {L(3, 3, 4573)}),
    run("Contact ID codes 20", OFF(ContactIdCodes), 80, {L(0, 0, 4569), L(1, 2, 4573)}),
    run("temperature", OFF(TemperatureSource), SPAN(TemperatureSource, TemperatureMax),
        {L(0, 0, 4649), L(1, 2, 4653), L(3, 3, 4661)}),
    run("CSD .. interconnection", OFF(CsdPhones), SPAN(CsdPhones, SmokeInterconnect),
        {L(1, 2, 4658), L(3, 3, 4666)}),
    run("alarm delay", OFF(AlarmDelay), 4, {L(2, 2, 4760), L(3, 3, 4768)}),
};

#undef AFTER_CHANNELS
#undef SPAN
#undef OFF

// Trailer included: layout 0 has 6 bytes after its last field (4654 + 6), the later layouts 8
// (4772 + 8 = 4780 for layout 3).
constexpr std::size_t kSizes[kSokiraLayoutCount] = {4660, 4768, 4772, 4780};

} // namespace sokira

#undef L

constexpr LayoutFamily kVelmora{kWirelessMarker};
constexpr LayoutFamily kSokira0{kWirelessMarker, CrcPlacement::CrcBeforeMarker, &crc16Arc};
constexpr LayoutFamily kSokira{kWirelessMarker, CrcPlacement::CrcAndGapBeforeMarker, &crc16Arc};

// The run offsets index into this byte view, so it has to cover the structure from its first byte.
std::span<std::uint8_t> bytesOf(auto& main) {
    return {reinterpret_cast<std::uint8_t*>(&main), sizeof(main)};
}
std::span<const std::uint8_t> constBytesOf(const auto& main) {
    return {reinterpret_cast<const std::uint8_t*>(&main), sizeof(main)};
}

} // namespace

const LayoutFamily& velmoraFamily() { return kVelmora; }
// Layout 0 alone has no gap between CRC and marker; other numbers get the later form, and no range
// check is made here.
const LayoutFamily& sokiraFamily(int layout) { return layout == 0 ? kSokira0 : kSokira; }

// The range test precedes the table access, so a negative or too large index gives an empty
// result.
std::optional<std::size_t> velmoraLayoutSize(int layout) {
    if (layout < 0 || layout >= kVelmoraLayoutCount) return std::nullopt;
    return velmora::kSizes[layout];
}

std::optional<std::size_t> sokiraLayoutSize(int layout) {
    if (layout < 0 || layout >= kSokiraLayoutCount) return std::nullopt;
    return sokira::kSizes[layout];
}

std::span<const LayoutRun> velmoraLayoutRuns() { return velmora::kRuns; }
std::span<const LayoutRun> sokiraLayoutRuns() { return sokira::kRuns; }

void velmoraImageToMain(int layout, std::span<const std::uint8_t> image, ConfigStructureMAIN_Velmora& main,
                        const ElementFilter& filter) {
    copyImageToMain(velmora::kRuns, layout, image, bytesOf(main), filter);
    const auto size = velmoraLayoutSize(layout);
    // The marker is taken over only if the layout is known and the image reaches its end; for
    // layout 0 it is read from bytes 1640-1643.
    if (size && image.size() >= *size) main.EndMarker = readLe32(image.data() + *size - 4);
}

void sokiraImageToMain(int layout, std::span<const std::uint8_t> image, ConfigStructureMAIN_Sokira& main,
                       const ElementFilter& filter) {
    copyImageToMain(sokira::kRuns, layout, image, bytesOf(main), filter);
    const auto size = sokiraLayoutSize(layout);
    if (!size || image.size() < *size) return;
    // Counting the trailer back from the end gives 4660 - 6 = 4654 for layout 0 and 4768 - 8 =
    // 4760 for layout 1.
    const std::size_t crcAt = *size - sokiraFamily(layout).trailerSize();
    // Low byte first: the bytes 34 12 (hex) give 0x1234.
    main.Crc = std::uint16_t(image[crcAt] | image[crcAt + 1] << 8);
    main.EndMarker = readLe32(image.data() + *size - 4);
}

void velmoraMainToImage(int layout, const ConfigStructureMAIN_Velmora& main, std::span<std::uint8_t> image) {
    copyMainToImage(velmora::kRuns, layout, constBytesOf(main), image, kVelmora);
}

void sokiraMainToImage(int layout, const ConfigStructureMAIN_Sokira& main, std::span<std::uint8_t> image) {
    // The family has to match the layout, as it decides where the CRC is written.
    copyMainToImage(sokira::kRuns, layout, constBytesOf(main), image, sokiraFamily(layout));
}
