/*
 * Maps the fixed-size flash images of the firmware layouts onto the one in-memory structure
 * ConfigStructureMAIN_Talvane, and back. Each row of kRuns gives a byte range in MAIN and, per
 * span of layouts, where that range starts in the image; a layout with no span in a row has no
 * such bytes. Both copy functions hand this one table to the layout engine, so loading and saving
 * share their offsets. A field whose length or record shape changed between layouts has several
 * rows, whose layout spans must not overlap. Sizes, names and trailer kinds use the same
 * zero-based layout index.
 */
#include "pages/alarm_panels/talvane_layouts.h"

#include <cstddef>

namespace {

using M = ConfigStructureMAIN_Talvane;

// Byte offset of a field from the start of MAIN. It also takes paths into the first element of an
// array, such as Zones[0].Name; the engine then reaches the later elements by adding the MAIN
// stride given in the row. The offsets are computed from the structure itself, so moving a member
// in MAIN changes the MAIN side of a row and leaves the image offsets alone.
#define OFF(f) offsetof(M, f)
// Length from the start of one member to the end of a later one, with whatever lies between them.
// A row built on it copies several neighbouring fields in one go, which is right only while MAIN
// declares them in the order and packing of the image. A member inserted between the two would
// lengthen the run and shift the rest of it. In C1 the run from AlarmDuration to SetupState starts
// at image offset 2644 and the next row starts at 2649, so there is room for 5 bytes.
#define SPAN(first, last) (OFF(last) + sizeof(M::last) - OFF(first))
// "Ca-Cb: x" of the firmware table, in layout indexes (Cn is index n - 1).
#define C(a, b, x) LayoutSpan{(a) - 1, (b) - 1, (x)}

// Step from one zone to the next in MAIN; the step in the image is a separate argument of the row.
// In C1 zone i is read from i * 60, and the 44 zones end at 2640, where the exit delay starts.
// From C4 on a zone is split in two: a record of 20 bytes at the front of the image, 76 * 20 =
// 1520 being the offset of the exit delays, and a pair of names of 25 + 17 = 42 bytes near the
// end. The tamper name thus starts 25 bytes after the zone name, 6433 against 6408 in C4.
constexpr std::size_t kZone = sizeof(TalvaneZoneRecord);
// MAIN step between outputs. C1 to C3 hold an output as one 22-byte record. From C4 on its 17-byte
// name stands in a table of its own behind the zone names: in C4 those end at 6408 + 76 * 42 =
// 9600, where the output names begin, and these end at 9600 + 76 * 17 = 10892, just before the
// 8-byte trailer.
constexpr std::size_t kOut = sizeof(TalvaneOutputRecord);
// MAIN step between users, who come in three image shapes. C1 to C3 have five users of 23 bytes, a
// phone number of 20 and 3 option bytes, and no name. C4 to C9 copy the whole Users array as one
// block, so its size in MAIN must stay 400 bytes: 2305 + 400 = 2705 is the next field. From C10 a
// user takes 17 + 20 + 1 = 38 bytes, and ten of them end at 2305 + 380 = 2685.
constexpr std::size_t kUser = sizeof(TalvaneUser);
// MAIN step between iButton keys, and also the unit of length for the block copies from C4 on. It
// therefore has to equal the 25 bytes of a key in the image: five keys from 2706 end at 2831 in
// C4, exactly where the siren options start, and a larger record would run into them. C1 to C3
// store 8 bytes per key, which fill the first 8 bytes of the MAIN record and leave the others as
// they were.
constexpr std::size_t kKey = sizeof(TalvaneIButtonKey);
// MAIN step between control rules, used by the split rows of C1 and C2 alone. Their image record
// is 40 bytes too, but the part from the pulse on lies one byte earlier than in MAIN, so it needs
// a row of its own. From C3 the array is copied whole, and 16 * 40 = 640 bytes lead from 7752 to
// the schedulers at 8392.
constexpr std::size_t kRule = sizeof(TalvaneControlRule);
// MAIN step between temperature sensors. The image holds 26 bytes per sensor in C3 to C13 and 28
// from C14, so the last 2 bytes of the 28 keep their MAIN value when an older image is loaded.
constexpr std::size_t kSensor = sizeof(TalvaneTemperatureSensor);
// Start of the part of a zone that the 20-byte records of C4 and later begin with. The offset
// counts from the start of MAIN, not of the zone, so it can be used directly as a run start. The
// records are filled by several rows because their order differs from MAIN's: two bytes at +0, the
// circuit type at +2 from C14, twelve bytes at +4 and the alarm count at +17 from C14. Bytes such
// as +3 and +16 belong to no row and are zero in an image that is written.
constexpr std::size_t kZoneFlash = OFF(Zones[0].Flags);          // flash zone record inside MAIN's
// Start of the output fields that follow the name. Up to C13 five bytes are copied from here in
// one piece. C14 puts the flag byte between the state and the module bytes, so three rows share a
// 6-byte step: output 2 then has its type at 4634, its flag at 4636 and its module bytes at 4637.
// The 76 records end at 4628 + 456 = 5084, the start of the control rules.
constexpr std::size_t kOutType = OFF(Outputs[0].OutputType);

// Every run of every layout. Rows follow the firmware table; a field's tie to a section rule is
// noted beside its row.
constexpr LayoutRun kRuns[] = {
    // Zones: C1-C3 keep MAIN's first 60 bytes per zone; the flash form splits names and records.
    repeated("zone records 44x60", OFF(Zones), 60, 44, kZone, 60, {C(1, 2, 0)}),
    repeated("zone records 76x60", OFF(Zones), 60, 76, kZone, 60, {C(3, 3, 0)}),
    repeated("zone names", OFF(Zones[0].Name), 25, 76, kZone, 42,
             {C(4, 4, 6408), C(5, 5, 6600), C(6, 6, 6688), C(7, 7, 6712), C(8, 8, 6788), C(9, 9, 7064),
              C(10, 10, 7204), C(11, 11, 7208), C(12, 12, 7520), C(13, 13, 7528), C(14, 14, 7652),
              C(15, 15, 7764), C(16, 16, 7772), C(17, 17, 7804), C(18, 19, 7808)}),
    repeated("tamper names", OFF(Zones[0].TamperName), 17, 76, kZone, 42,
             {C(4, 4, 6433), C(5, 5, 6625), C(6, 6, 6713), C(7, 7, 6737), C(8, 8, 6813), C(9, 9, 7089),
              C(10, 10, 7229), C(11, 11, 7233), C(12, 12, 7545), C(13, 13, 7553), C(14, 14, 7677),
              C(15, 15, 7789), C(16, 16, 7797), C(17, 17, 7829), C(18, 19, 7833)}),
    repeated("zone flags, type", kZoneFlash, 2, 76, kZone, 20, {C(4, 19, 0)}),
    repeated("zone circuit type", OFF(Zones[0].CircuitType), 1, 76, kZone, 20, {C(14, 19, 2)}),
    repeated("zone delays, partitions, module", OFF(Zones[0].EntryDelay), 12, 76, kZone, 20, {C(4, 19, 4)}),
    // Alarm count of a zone, from layout 13.
    repeated("zone alarm count", OFF(Zones[0].AlarmCount), 1, 76, kZone, 20, {C(14, 19, 17)}),

    run("exit delay", OFF(ExitDelays), 4, {C(1, 2, 2640), C(3, 3, 4560)}),
    run("exit delays 4", OFF(ExitDelays), 16, {C(4, 19, 1520)}),
    run("alarm duration .. setup state", OFF(AlarmDuration), SPAN(AlarmDuration, SetupState),
        {C(1, 2, 2644), C(3, 3, 4564), C(4, 19, 1536)}),
    run("power-loss SMS", OFF(PowerLossSms), 1, {C(1, 1, 2649)}),
    run("SMS password", OFF(SecondPassword), 5, {C(1, 1, 2650), C(2, 2, 2649), C(3, 3, 4569)}),
    run("passwords, user codes 30", OFF(SecondPassword), SPAN(SecondPassword, UserCodes), {C(4, 19, 1541)}),
    repeated("user codes 10x6", OFF(UserCodes), 6, 10, 25, 6, {C(1, 1, 2655), C(2, 2, 2654), C(3, 3, 4574)}),
    run("configuration password 5", OFF(ConfigPassword), 5, {C(1, 1, 2715), C(2, 2, 2714), C(3, 3, 4634)}),
    run("configuration password 7", OFF(ConfigPassword), 7, {C(4, 19, 2298)}),
    repeated("user names", OFF(Users[0].Name), 17, 10, kUser, 38, {C(10, 19, 2305)}),
    run("users 10x40", OFF(Users), sizeof(M::Users), {C(4, 9, 2305)}),
    repeated("user phones 10", OFF(Users[0].PhoneNumber), 20, 10, kUser, 38, {C(10, 19, 2322)}),
    repeated("user phones 5", OFF(Users[0].PhoneNumber), 20, 5, kUser, 23, {C(1, 1, 2720), C(2, 2, 2719), C(3, 3, 4639)}),
    repeated("user flags", OFF(Users[0].Flags), 1, 10, kUser, 38, {C(10, 19, 2342)}),
    repeated("user options 5", OFF(Users[0].Flags), 3, 5, kUser, 23, {C(1, 1, 2740), C(2, 2, 2739), C(3, 3, 4659)}),
    run("allow new iButton keys", OFF(AllowNewIButtonKeys), 1,
        {C(1, 1, 2835), C(2, 2, 2834), C(3, 3, 4754), C(4, 9, 2705), C(10, 19, 2685)}),
    run("iButton keys 5x25", OFF(IButtonKeys), 5 * kKey, {C(4, 8, 2706)}),
    run("iButton keys 16x25", OFF(IButtonKeys), 16 * kKey, {C(9, 9, 2706), C(10, 19, 2686)}),
    repeated("iButton keys 5x8", OFF(IButtonKeys), 8, 5, kKey, 8, {C(1, 1, 2836), C(2, 2, 2835), C(3, 3, 4755)}),
    run("temperature limits", OFF(TemperatureLow), 8, {C(1, 2, 2876)}),
    run("siren options", OFF(SirenOptions), 1,
        {C(1, 2, 2884), C(3, 3, 4795), C(4, 8, 2831), C(9, 9, 3106), C(10, 19, 3086)}),
    run("SMS to all at once", OFF(AlarmSmsToAll), 2, {C(1, 2, 2885), C(3, 3, 4796), C(4, 8, 2832), C(9, 9, 3107)}),
    run("monitoring-station mode", OFF(MsMode), 1,
        {C(1, 2, 2887), C(3, 3, 4798), C(4, 8, 2834), C(9, 9, 3109), C(10, 19, 3087)}),
    run("data-message events", OFF(DataMessageEvents), 4,
        {C(1, 2, 2888), C(3, 3, 4800), C(4, 8, 2836), C(9, 9, 3112), C(10, 19, 3088)}),
    run("user-message events", OFF(UserMessageEvents), 4, {C(1, 1, 2892)}),
    run("monitoring-station account", OFF(IpAccounts), 5, {C(1, 1, 2896), C(2, 2, 2892), C(3, 3, 4804)}),
    run("IP server accounts", OFF(IpAccounts), 28, {C(4, 8, 2840), C(9, 9, 3116), C(10, 19, 3092)}),
    run("ATZ mode, bell squawk", OFF(AtzMode), 2,
        {C(1, 1, 2901), C(2, 2, 2897), C(3, 3, 4809), C(4, 8, 2868), C(9, 9, 3144), C(10, 19, 3120)}),
    run("call and SMS on alarm", OFF(CallOnAlarm), 2,
        {C(1, 1, 2903), C(2, 2, 2899), C(3, 3, 4811), C(4, 8, 2870), C(9, 9, 3146)}),
    run("chime, output count", OFF(Chime), 2,
        {C(1, 1, 2905), C(2, 2, 2901), C(3, 3, 4813), C(4, 8, 2872), C(9, 9, 3148), C(10, 19, 3122)}),
    run("arm-disarm zone", OFF(ArmDisarmZone), 1,
        {C(1, 1, 2907), C(2, 2, 2903), C(3, 3, 4815), C(4, 8, 2874), C(9, 9, 3150)}),
    run("SMS language .. connection types", OFF(SmsLanguage), 4,
        {C(1, 1, 2908), C(2, 2, 2904), C(3, 3, 4816), C(4, 8, 2875), C(9, 9, 3151), C(10, 19, 3124)}),
    run("carried 17, IP server 1 address", OFF(Carried17), 17 + 64,
        {C(1, 1, 2912), C(2, 2, 2908), C(3, 3, 4820), C(4, 8, 2880), C(9, 9, 3156), C(10, 19, 3128)}),
    run("IP server 2 and 3 addresses", OFF(IpServerAddresses[1]), 128, {C(12, 19, 3209)}),
    run("DNS 1, 2", OFF(Dns), 32,
        {C(1, 1, 2993), C(2, 2, 2989), C(3, 3, 4901), C(4, 8, 2961), C(9, 9, 3237), C(10, 11, 3209), C(12, 19, 3337)}),
    run("APN, user, password", OFF(Apn), 96, {C(1, 1, 3025), C(2, 2, 3021), C(3, 3, 4933), C(4, 4, 2993)}),
    run("IP server 1 protocol", OFF(IpServerProtocols), 1,
        {C(1, 1, 3121), C(2, 2, 3117), C(3, 3, 5029), C(4, 4, 3089), C(5, 8, 2993), C(9, 9, 3269), C(10, 11, 3241),
         C(12, 19, 3369)}),
    run("IP server 2 and 3 protocols", OFF(IpServerProtocols[1]), 2, {C(12, 19, 3370)}),
    run("IP server 1 port", OFF(IpServerPorts), 4,
        {C(1, 1, 3124), C(2, 2, 3120), C(3, 3, 5032), C(4, 4, 3092), C(5, 8, 2996), C(9, 9, 3272), C(10, 11, 3244),
         C(12, 19, 3372)}),
    run("IP server 2 and 3 ports", OFF(IpServerPorts[1]), 8, {C(12, 19, 3376)}),
    run("carried 9", OFF(Carried9), 9,
        {C(1, 1, 3128), C(2, 2, 3124), C(3, 3, 5036), C(4, 4, 3096), C(5, 8, 3000), C(9, 9, 3276), C(10, 11, 3248),
         C(12, 19, 3384)}),
    run("unit id", OFF(UnitIds), 4,
        {C(1, 1, 3140), C(2, 2, 3136), C(3, 3, 5048), C(4, 4, 3108), C(5, 8, 3204), C(9, 9, 3480), C(10, 11, 3452),
         C(12, 12, 3588)}),
    run("unit ids 3", OFF(UnitIds), 12, {C(13, 19, 3588)}),
    run("GSM audio", OFF(MicrophoneGain), 2,
        {C(1, 1, 3144), C(2, 2, 3140), C(3, 3, 5052), C(4, 4, 3112), C(5, 8, 3208), C(9, 9, 3484), C(10, 11, 3456),
         C(12, 12, 3592), C(13, 19, 3600)}),
    run("wireless devices 16", OFF(WirelessDevices), 16 * 32, {C(1, 1, 3148), C(2, 2, 3144)}),
    run("wireless devices 32", OFF(WirelessDevices), 32 * 32,
        {C(3, 3, 5056), C(4, 4, 3116), C(5, 8, 3212), C(9, 9, 3488), C(10, 11, 3460), C(12, 12, 3596),
         C(13, 19, 3604)}),

    // Outputs.
    repeated("output names", OFF(Outputs[0].Name), 17, 76, kOut, 17,
             {C(4, 4, 9600), C(5, 5, 9792), C(6, 6, 9880), C(7, 7, 9904), C(8, 8, 9980), C(9, 9, 10256),
              C(10, 10, 10396), C(11, 11, 10400), C(12, 12, 10712), C(13, 13, 10720), C(14, 14, 10844),
              C(15, 15, 10956), C(16, 16, 10964), C(17, 17, 10996), C(18, 19, 11000)}),
    repeated("outputs 44x22", OFF(Outputs), 22, 44, kOut, 22, {C(1, 1, 3660), C(2, 2, 3656)}),
    repeated("outputs 76x22", OFF(Outputs), 22, 76, kOut, 22, {C(3, 3, 6080)}),
    // Type, initial state and module bytes are contiguous in MAIN and in the 5-byte records.
    repeated("outputs 76x5", kOutType, 5, 76, kOut, 5,
             {C(4, 4, 4140), C(5, 8, 4236), C(9, 9, 4512), C(10, 11, 4484), C(12, 12, 4620), C(13, 13, 4628)}),
    // From layout 13: type, initial state, the output flag byte (+2), then the module bytes.
    repeated("outputs 76x6: type, state", kOutType, 2, 76, kOut, 6, {C(14, 19, 4628)}),
    repeated("outputs 76x6: flag", OFF(Outputs[0].Flag), 1, 76, kOut, 6, {C(14, 19, 4630)}),
    repeated("outputs 76x6: module", OFF(Outputs[0].Module), 3, 76, kOut, 6, {C(14, 19, 4631)}),

    // Control rules: C1-C2 have no fill byte before the pulse (image +3, MAIN +4).
    repeated("rules 16: enabled, action, output", OFF(ControlRules), 3, 16, kRule, 40, {C(1, 1, 4628), C(2, 2, 4624)}),
    repeated("rules 16: pulse .. zone", OFF(ControlRules[0].PulseDuration), 35, 16, kRule, 40,
             {C(1, 1, 4631), C(2, 2, 4627)}),
    run("control rules 16x40", OFF(ControlRules), sizeof(M::ControlRules),
        {C(3, 3, 7752), C(4, 4, 4520), C(5, 8, 4616), C(9, 9, 4892), C(10, 11, 4864), C(12, 12, 5000),
         C(13, 13, 5008), C(14, 19, 5084)}),
    run("schedulers", OFF(Schedulers), sizeof(M::Schedulers),
        {C(1, 1, 5268), C(2, 2, 5264), C(3, 3, 8392), C(4, 4, 5160), C(5, 8, 5256), C(9, 9, 5532), C(10, 11, 5504),
         C(12, 12, 5640), C(13, 13, 5648), C(14, 19, 5724)}),
    run("temperature-deviation SMS", OFF(TemperatureDeviationSms), 1, {C(1, 1, 5380)}),
    run("keypad partitions", OFF(KeypadPartitions), 4,
        {C(1, 1, 5381), C(2, 2, 5376), C(3, 3, 8504), C(4, 4, 5272), C(5, 8, 5368), C(9, 9, 5644), C(10, 11, 5616),
         C(12, 12, 5752), C(13, 13, 5760), C(14, 19, 5836)}),
    run("delays, keyfob tables", OFF(DelayAfterLastAttempt), SPAN(DelayAfterLastAttempt, EventActionLinks),
        {C(1, 1, 5388), C(2, 2, 5380), C(3, 3, 8508), C(4, 4, 5276), C(5, 8, 5372), C(9, 9, 5648), C(10, 11, 5620),
         C(12, 12, 5756), C(13, 13, 5764), C(14, 19, 5840)}),
    run("partition 1 name", OFF(PartitionNames[0]), 16, {C(1, 1, 5640), C(2, 2, 5632), C(3, 3, 8760)}),
    run("partition names 4", OFF(PartitionNames), 68,
        {C(4, 4, 5528), C(5, 8, 5624), C(9, 9, 5900), C(10, 11, 5872), C(12, 12, 6008), C(13, 13, 6016),
         C(14, 19, 6092)}),
    run("partition 2 name", OFF(PartitionNames[1]), 16, {C(1, 1, 5656), C(2, 2, 5648), C(3, 3, 8776)}),
    run("RF channel, duress and SGS users", OFF(RfChannel), 3,
        {C(1, 1, 5672), C(2, 2, 5664), C(3, 3, 8792), C(4, 4, 5596), C(5, 8, 5692), C(9, 9, 5968), C(10, 11, 5940),
         C(12, 12, 6076), C(13, 13, 6084), C(14, 19, 6160)}),
    run("channel order 5", OFF(ChannelOrder), 5, {C(1, 1, 5676)}),
    run("channel order 6", OFF(ChannelOrder), 6,
        {C(2, 2, 5668), C(3, 3, 8796), C(4, 4, 5600), C(5, 8, 5696), C(9, 9, 5972), C(16, 19, 6164)}),
    run("channel order 7", OFF(ChannelOrder), 7, {C(10, 11, 5944)}),
    run("channel order 8", OFF(ChannelOrder), 8, {C(14, 15, 6164)}),
    run("channel order 9", OFF(ChannelOrder), 9, {C(12, 12, 6080), C(13, 13, 6088)}),
    run("IP attempts", OFF(IpAttempts), 1,
        {C(1, 1, 5681), C(2, 2, 5674), C(3, 3, 8802), C(4, 4, 5606), C(5, 8, 5702), C(9, 9, 5978), C(10, 11, 5951),
         C(12, 12, 6089), C(13, 13, 6097), C(14, 15, 6172), C(16, 19, 6170)}),
    run("IP server 2 and 3 attempts", OFF(IpAttempts[1]), 2,
        {C(12, 12, 6090), C(13, 13, 6098), C(14, 15, 6173), C(16, 19, 6171)}),
    run("IP server 1 test period", OFF(IpTestPeriods), 4,
        {C(1, 1, 5684), C(2, 2, 5676), C(3, 3, 8804), C(4, 4, 5608), C(5, 8, 5704), C(9, 9, 5980), C(10, 11, 5952),
         C(12, 12, 6092), C(13, 13, 6100), C(14, 19, 6176)}),
    run("IP server 2 and 3 test periods", OFF(IpTestPeriods[1]), 8, {C(12, 12, 6096), C(13, 13, 6104), C(14, 19, 6180)}),
    run("monitoring-station numbers", OFF(MsGsmNumbers), SPAN(MsGsmNumbers, MsCsdAttempts),
        {C(1, 1, 5688), C(2, 2, 5680), C(3, 3, 8808), C(4, 4, 5612), C(5, 8, 5708), C(9, 9, 5984), C(10, 11, 5956),
         C(12, 12, 6104), C(13, 13, 6112), C(14, 19, 6188)}),
    run("CSD number", OFF(CsdNumbers), 21, {C(1, 1, 5816), C(2, 2, 5808), C(3, 3, 8936), C(4, 4, 5740)}),
    run("CSD numbers 5", OFF(CsdNumbers), 105,
        {C(5, 8, 5836), C(9, 9, 6112), C(10, 11, 6084), C(12, 12, 6232), C(13, 13, 6240), C(14, 19, 6316)}),
    run("CSD attempts", OFF(CsdAttempts), 1,
        {C(1, 1, 5837), C(2, 2, 5829), C(3, 3, 8957), C(4, 4, 5761), C(5, 8, 5941), C(9, 9, 6217), C(10, 11, 6189),
         C(12, 12, 6337), C(13, 13, 6345), C(14, 19, 6421)}),
    run("IP protocol", OFF(MsIpProtocols), 1,
        {C(2, 2, 5830), C(3, 3, 8958), C(4, 4, 5762), C(5, 8, 5942), C(9, 9, 6218), C(10, 11, 6190), C(12, 12, 6338),
         C(13, 13, 6346), C(14, 19, 6422)}),
    run("IP protocols of servers 2 and 3", OFF(MsIpProtocols[1]), 2, {C(12, 12, 6339), C(13, 13, 6347), C(14, 19, 6423)}),
    run("one carried byte", OFF(CarriedByte), 1, {C(1, 1, 5840), C(2, 2, 5832), C(3, 3, 8960), C(4, 4, 5764)}),
    run("carried 196, instant in STAY", OFF(Carried196), 197,
        {C(1, 1, 5841), C(2, 2, 5833), C(3, 3, 8961), C(4, 4, 5765), C(5, 8, 5944), C(9, 9, 6220), C(10, 11, 6192),
         C(12, 12, 6344), C(13, 13, 6352), C(14, 19, 6428)}),
    run("carried 66 .. show ARMED status", OFF(Carried66), SPAN(Carried66, ShowArmedStatus),
        {C(1, 1, 6038), C(2, 2, 6030), C(3, 3, 9158), C(4, 4, 5962), C(5, 8, 6142), C(9, 9, 6418), C(10, 11, 6390),
         C(12, 12, 6542), C(13, 13, 6550), C(14, 19, 6626)}),
    run("zone force mask 2", OFF(ZoneForceMasks), 8, {C(1, 1, 6128), C(2, 2, 6120), C(3, 3, 9248), C(4, 4, 6052), C(5, 6, 6232)}),
    run("zone force mask 3", OFF(ZoneForceMasks), 12,
        {C(7, 8, 6232), C(9, 9, 6508), C(10, 11, 6480), C(12, 12, 6632), C(13, 13, 6640), C(14, 19, 6716)}),
    run("GSM-signal-loss output, delay", OFF(GsmLossOutput), 4,
        {C(1, 1, 6136), C(2, 2, 6128), C(3, 3, 9256), C(4, 4, 6060), C(5, 6, 6240), C(7, 8, 6244), C(9, 9, 6520),
         C(10, 11, 6492), C(12, 12, 6644), C(13, 13, 6652), C(14, 19, 6728)}),
    // Carried: it overlaps the notification mask's layouts, which is bound to the run from C2.
    run("zone mask from C1", OFF(CarriedZoneMask), 4,
        {C(1, 1, 6140), C(2, 2, 6132), C(3, 3, 9260), C(4, 4, 6064), C(5, 6, 6244), C(7, 8, 6248), C(9, 9, 6524)}),
    // The ten per-user SMS-notification masks, from layout 9.
    run("zone masks 10", OFF(SmsUserMasks), 40,
        {C(10, 11, 6496), C(12, 12, 6648), C(13, 13, 6656), C(14, 19, 6732)}),
    // The single SMS-notification mask of layouts 1-8 (the rule starts at C2).
    run("zone mask from C2", OFF(SmsNotificationMask), 4,
        {C(2, 2, 6136), C(3, 3, 9264), C(4, 4, 6068), C(5, 6, 6248), C(7, 8, 6252), C(9, 9, 6528), C(10, 11, 6544),
         C(12, 12, 6696), C(13, 13, 6704), C(14, 19, 6780)}),
    repeated("temperature sensors 8x26", OFF(TemperatureSensors), 26, 8, kSensor, 26,
             {C(3, 3, 9268), C(4, 4, 6072), C(5, 6, 6252), C(7, 8, 6256), C(9, 9, 6532), C(10, 11, 6548),
              C(12, 12, 6700), C(13, 13, 6708)}),
    repeated("temperature sensors 8x28", OFF(TemperatureSensors), 28, 8, kSensor, 28, {C(14, 19, 6784)}),
    // The two information-SMS sensor choices (layout 2 on); the i32 is carried.
    run("two bytes and one i32", OFF(InfoSmsSensors), 6,
        {C(3, 3, 9476), C(4, 4, 6280), C(5, 6, 6460), C(7, 8, 6464), C(9, 9, 6740), C(10, 11, 6756),
         C(12, 12, 6908), C(13, 13, 6916), C(14, 19, 7008)}),
    run("Contact ID codes 30", OFF(ContactIdCodes), 120, {C(4, 4, 6286), C(5, 6, 6466)}),
    run("Contact ID codes 31", OFF(ContactIdCodes), 124,
        {C(7, 8, 6470), C(9, 9, 6746), C(10, 11, 6762), C(12, 12, 6914), C(13, 13, 6922)}),
    run("Contact ID codes 35", OFF(ContactIdCodes), 140, {C(14, 15, 7014)}),
    run("Contact ID codes 37", OFF(ContactIdCodes), 148, {C(16, 16, 7014)}),
    run("Contact ID codes 39", OFF(ContactIdCodes), 156, {C(17, 17, 7014)}),
    run("Contact ID codes 40", OFF(ContactIdCodes), 160, {C(18, 19, 7014)}),
    // The second-password state byte saved from layout 3.
    run("one byte", OFF(SecondPasswordState), 1,
        {C(4, 4, 6406), C(5, 6, 6586), C(7, 8, 6594), C(9, 9, 6870), C(10, 11, 6886), C(12, 12, 7038),
         C(13, 13, 7046), C(14, 15, 7154), C(16, 16, 7162), C(17, 17, 7170), C(18, 19, 7174)}),
    run("dual-SIM settings", OFF(DualSim), 3,
        {C(5, 6, 6587), C(7, 8, 6595), C(9, 9, 6871), C(10, 11, 6887), C(12, 12, 7039), C(13, 13, 7047),
         C(14, 15, 7155), C(16, 16, 7163), C(17, 17, 7171), C(18, 19, 7175)}),
    run("SIM choice 6", OFF(SimChoice), 6, {C(5, 6, 6590), C(7, 8, 6598), C(9, 9, 6874), C(16, 16, 7166), C(17, 17, 7174), C(18, 19, 7178)}),
    run("SIM choice 7", OFF(SimChoice), 7, {C(10, 11, 6890)}),
    run("SIM choice 8", OFF(SimChoice), 8, {C(14, 15, 7158)}),
    run("SIM choice 9", OFF(SimChoice), 9, {C(12, 12, 7042), C(13, 13, 7050)}),
    run("dual-SIM bytes", OFF(DualSimBytes), 3,
        {C(5, 6, 6596), C(7, 8, 6604), C(9, 9, 6880), C(10, 11, 6897), C(12, 12, 7051), C(13, 13, 7059),
         C(14, 15, 7166), C(16, 16, 7172), C(17, 17, 7180), C(18, 19, 7184)}),
    run("second SIM", OFF(SecondSim), 192, {C(5, 8, 3012), C(9, 9, 3288), C(10, 11, 3260), C(12, 19, 3396)}),
    run("cloud service", OFF(Cloud), 87,
        {C(6, 6, 6600), C(7, 8, 6608), C(9, 9, 6884), C(10, 11, 6900), C(12, 12, 7054), C(13, 13, 7062),
         C(14, 15, 7170), C(16, 16, 7176), C(17, 17, 7184), C(18, 19, 7188)}),
    run("zone shared mask", OFF(ZoneSharedMasks), 13,
        {C(7, 8, 6696), C(9, 9, 6972), C(10, 11, 6988), C(12, 12, 7144), C(13, 13, 7152), C(14, 15, 7260),
         C(16, 16, 7264), C(17, 17, 7272), C(18, 19, 7276)}),
    run("alarm voice tracks", OFF(AlarmVoiceTracks), 76,
        {C(8, 8, 6709), C(9, 9, 6985), C(10, 11, 7001), C(12, 12, 7157), C(13, 13, 7165), C(14, 15, 7273),
         C(16, 16, 7277), C(17, 17, 7285), C(18, 19, 7289)}),
    run("code length, option word", OFF(CodeLengthChoice), 3,
        {C(9, 9, 7061), C(10, 11, 7077), C(12, 12, 7233), C(13, 13, 7241), C(14, 15, 7349), C(16, 16, 7353),
         C(17, 17, 7361), C(18, 19, 7365)}),
    run("SIA IP encryption", OFF(SiaIpEncryption), 1, {C(10, 11, 7157), C(12, 12, 7313), C(13, 13, 7321), C(14, 14, 7429)}),
    run("SIA IP settings 44", OFF(SiaIpEncryption), 44, {C(15, 15, 7429), C(16, 16, 7433), C(17, 17, 7441), C(18, 19, 7445)}),
    run("SIA IP settings 42", OFF(SiaIp), 42, {C(10, 11, 7158), C(12, 12, 7314), C(13, 13, 7322), C(14, 14, 7430)}),
    run("on-board zone options", OFF(OnBoardZoneOptions), 4,
        {C(10, 11, 7080), C(12, 12, 7236), C(13, 13, 7244), C(14, 15, 7352), C(16, 16, 7356), C(17, 17, 7364),
         C(18, 19, 7368)}),
    // The two flags are bound; the 42 further bytes are carried.
    run("LAN settings", OFF(LanFlags), 44,
        {C(10, 11, 7088), C(12, 12, 7244), C(13, 13, 7252), C(14, 15, 7360), C(16, 16, 7364), C(17, 17, 7372),
         C(18, 19, 7376)}),
    // The two further SMS-notification masks, from layout 9.
    run("zone masks 2 from C10", OFF(SmsFurtherMasks), 8, {C(10, 11, 6536), C(12, 12, 6688), C(13, 13, 6696), C(14, 19, 6772)}),
    run("keypad option bytes", OFF(KeypadOptions), 4,
        {C(10, 11, 7200), C(12, 12, 7356), C(13, 13, 7364), C(14, 14, 7472), C(15, 15, 7473), C(16, 16, 7477),
         C(17, 17, 7485), C(18, 19, 7489)}),
    run("time synchronisation", OFF(TimeSyncNumber), 25,
        {C(10, 11, 7132), C(12, 12, 7288), C(13, 13, 7296), C(14, 15, 7404), C(16, 16, 7408), C(17, 17, 7416),
         C(18, 19, 7420)}),
    // The user table's "Call in case of Alarm" mask, from layout 9.
    run("zone mask from C10", OFF(AlarmCallMask), 4,
        {C(10, 11, 7084), C(12, 12, 7240), C(13, 13, 7248), C(14, 15, 7356), C(16, 16, 7360), C(17, 17, 7368),
         C(18, 19, 7372)}),
    run("zone confirmation", OFF(ZoneConfirmation), 152,
        {C(12, 12, 7365), C(13, 13, 7373), C(14, 14, 7481), C(15, 15, 7485), C(16, 16, 7489), C(17, 17, 7497),
         C(18, 19, 7501)}),
    run("wireless-lost time-out", OFF(WirelessLostTimeout), 4,
        {C(11, 11, 7204), C(12, 12, 7360), C(13, 13, 7368), C(14, 14, 7476), C(15, 15, 7480), C(16, 16, 7484),
         C(17, 17, 7492), C(18, 19, 7496)}),
    run("parallel transfer", OFF(ParallelTransfer), 1,
        {C(12, 12, 7364), C(13, 13, 7372), C(14, 14, 7480), C(15, 15, 7484), C(16, 16, 7488), C(17, 17, 7496),
         C(18, 19, 7500)}),
    // The i32 is carried; the u16 is the 2-byte code from layout 13.
    run("i32 and u16", OFF(CarriedI32b), 6, {C(14, 14, 7644), C(15, 15, 7648), C(16, 16, 7652), C(17, 17, 7660), C(18, 19, 7664)}),
    run("alarm call settings", OFF(AlarmCallSettings), 2,
        {C(14, 14, 7633), C(15, 15, 7637), C(16, 16, 7641), C(17, 17, 7649), C(18, 19, 7653)}),
    // "Allow Arm" / "Allow Disarm", from layout 13.
    run("zone masks 2 from C14", OFF(AllowArmMask), 8, {C(14, 14, 7636), C(15, 15, 7640), C(16, 16, 7644), C(17, 17, 7652), C(18, 19, 7656)}),
    // The 32 sensor-name records of 26 bytes, from layout 13.
    run("block of 832", OFF(SensorNames), 832, {C(14, 14, 12136), C(15, 15, 12248), C(16, 16, 12256), C(17, 17, 12288), C(18, 19, 12292)}),
    // SMS forwarding (flags and number) then the per-zone tamper voice track, from layout 14.
    run("SMS forward settings 21, 76 bytes", OFF(SmsForward), 97,
        {C(15, 15, 7656), C(16, 16, 7660), C(17, 17, 7668), C(18, 19, 7672)}),
    run("SMS notification values", OFF(SmsLimits), 8, {C(15, 15, 7756), C(16, 16, 7760), C(17, 17, 7768), C(18, 19, 7772)}),
    run("two bytes", OFF(ArmingRuleAfterWirelessLoss), 2, {C(16, 16, 7768), C(17, 17, 7776), C(18, 19, 7780)}),
    // The 8 system-control records of 3 bytes, from layout 16.
    run("24 bytes", OFF(SystemControl), 24, {C(17, 17, 7778), C(18, 19, 7782)}),
    run("communication retry, time-sync source", OFF(CommRetryOption), 2, {C(18, 19, 7806)}),
    run("two u16 carried", OFF(CheckWords), 4, {C(2, 2, 6140), C(3, 3, 9482)}),
};

#undef C
#undef SPAN
#undef OFF

// Full image sizes, trailer included, in index order. They follow from the last run plus the
// trailer: C14 ends with the 832 bytes at 12136, so 12968 + 8 = 12976, while C1 ends at 6144 and
// adds the 4-byte marker to reach 6148. C1 and C2 share a size, as do C18 and C19, so the size by
// itself cannot tell these layouts apart. A new layout needs an entry here and in kNames when the
// count is raised; a forgotten entry would still compile and read as size 0.
constexpr std::size_t kSizes[kTalvaneLayoutCount] = {6148,  6148,  9492,  10900, 11092, 11180, 11204,
                                                     11280, 11556, 11696, 11700, 12012, 12020, 12976,
                                                     13088, 13096, 13128, 13132, 13132};

// Same index order as kSizes. The views point at string literals, so a returned name stays valid
// for the whole run of the program.
constexpr std::string_view kNames[kTalvaneLayoutCount] = {"C1",  "C2",  "C3",  "C4",  "C5",  "C6",  "C7",
                                                          "C8",  "C9",  "C10", "C11", "C12", "C13", "C14",
                                                          "C15", "C16", "C17", "C18", "C19"};

// Trailer of C1 to C3. Only the marker is given, and the remaining members of the family take
// their defaults.
constexpr LayoutFamily kPlain{kTalvaneMarker};
// Trailer from C4 on: a 16-bit CRC, its complement and the 32-bit marker, 8 bytes in all. The runs
// of these layouts stop before those 8 bytes, so copying fields cannot overwrite the trailer; a
// new run has to respect the same limit.
constexpr LayoutFamily kWithCrc{kTalvaneMarker, CrcPlacement::CrcAndComplementBeforeMarker, &crc16Arc};

} // namespace

// Index 2 (C3) gives the plain family and index 3 (C4) the one with the CRC. The index is not
// range-checked here: a negative one counts as plain and one above 18 as having a CRC. The
// reference is to a constant of static lifetime, so a caller may keep it.
const LayoutFamily& talvaneFamily(int layout) { return layout >= kTalvaneFirstCrcLayout ? kWithCrc : kPlain; }

// Index 18 gives 13132, while -1 and 19 give an empty result, which callers have to test before
// they use the size as an offset.
std::optional<std::size_t> talvaneLayoutSize(int layout) {
    if (layout < 0 || layout >= kTalvaneLayoutCount) return std::nullopt;
    return kSizes[layout];
}

// The span takes its length from the array, so a row added to kRuns is picked up here and in both
// copy directions without a count to adjust.
std::span<const LayoutRun> talvaneLayoutRuns() { return kRuns; }

// An index outside the table yields an empty view instead of reading past kNames.
std::string_view talvaneCopyName(int layout) {
    if (layout < 0 || layout >= kTalvaneLayoutCount) return {};
    return kNames[layout];
}

// Treats MAIN as raw bytes and lets the engine write each run at its MAIN offset. This relies on
// the structure being packed the way the rows assume, since nothing is converted field by field.
// As fields without a run keep their value, a caller that wants defaults for them must set them
// before the call.
void talvaneImageToMain(int layout, std::span<const std::uint8_t> image, ConfigStructureMAIN_Talvane& main) {
    auto bytes = std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(&main), sizeof(main));
    copyImageToMain(kRuns, layout, image, bytes);
    // No run reaches the last four bytes of the image, so the marker is fetched separately. Its
    // place comes from the layout's size and not from the buffer's length: for C4 it is read at
    // 10900 - 4 = 10896 even if the buffer is longer. With an unknown layout or a short image
    // EndMarker stays as it was. The value is stored as found and is not compared with
    // kTalvaneMarker here.
    const auto size = talvaneLayoutSize(layout);
    if (size && image.size() >= *size) main.EndMarker = readLe32(image.data() + *size - 4);
}

// The reverse copy over the same rows. What the chosen layout has no run for is not written, so
// saving to an older layout and loading it again brings back only the fields that layout holds.
// The rows named as carried exist for this reason: their bytes have no meaning to the page but
// must survive a load and save.
void talvaneMainToImage(int layout, const ConfigStructureMAIN_Talvane& main, std::span<std::uint8_t> image) {
    auto bytes = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&main), sizeof(main));
    // The family is passed in this direction only, because writing has to produce the trailer. The
    // marker therefore comes from the family's constant and not from main.EndMarker, so an odd
    // marker that was loaded is not written back.
    copyMainToImage(kRuns, layout, bytes, image, talvaneFamily(layout));
}
