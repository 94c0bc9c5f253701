#include "pages/alarm_panels/morvik_layouts.h"

#include <cstddef>

namespace {

using M = ConfigStructureMAIN_Morvik;
constexpr int A = kMorvikAudioLayout;

#define OFF(f) offsetof(M, f)
#define SPAN(first, last) (OFF(last) + sizeof(M::last) - OFF(first))

// Offsets of every run per layout; "a-b: n" rows are {a, b, n}.
constexpr LayoutRun kRuns[] = {
    repeated("zones 12x56", OFF(Zones), 56, 12, 64, 56, {{0, 0, 0}}),
    repeated("zones 44x56", OFF(Zones), 56, 44, 64, 56, {{1, 1, 0}}),
    repeated("zones 44x60", OFF(Zones), 60, 44, 64, 60, {{2, 16, 0}, {A, A, 0}}),
    repeated("zones 44x64", OFF(Zones), 64, 44, 64, 64, {{17, 18, 0}}),
    run("exit delay", OFF(ExitDelay), 4, {{0, 0, 672}, {1, 1, 2464}, {2, 16, 2640}, {17, 18, 2816}, {A, A, 2640}}),
    run("layout-0 output names and states", OFF(L0OutputNames), SPAN(L0OutputNames, L0OutputInitialStates),
        {{0, 0, 676}}),
    run("alarm duration .. SMS password", OFF(AlarmDuration), SPAN(AlarmDuration, SmsPassword),
        {{0, 0, 832}, {1, 1, 2468}, {2, 16, 2644}, {17, 18, 2820}, {A, A, 2644}}),
    run("master code", OFF(MasterCode), 5, {{0, 0, 843}, {1, 1, 2479}}),
    run("master-code block", OFF(MasterCodeBlock), 50, {{2, 3, 2655}}),
    run("user codes 10", OFF(UserCodes), 10 * sizeof(MorvikUserCode), {{4, 11, 2655}, {14, 14, 2655}, {A, A, 2655}}),
    run("user codes 30", OFF(UserCodes), 30 * sizeof(MorvikUserCode),
        {{12, 13, 2655}, {15, 16, 2655}, {17, 18, 2831}}),
    run("configuration password", OFF(ConfigPassword), 5,
        {{0, 0, 848}, {1, 1, 2484}, {2, 3, 2705}, {4, 11, 2715}, {12, 13, 2835}, {14, 14, 2715}, {15, 16, 2835},
         {17, 18, 3011}, {A, A, 2715}}),
    repeated("user numbers 5x20", OFF(Users), 20, 5, sizeof(MorvikUser), 20,
             {{0, 0, 853}, {1, 1, 2489}, {2, 3, 2710}, {4, 6, 2720}}),
    run("users 5x23", OFF(Users), sizeof(M::Users),
        {{7, 11, 2720}, {12, 13, 2840}, {14, 14, 2720}, {15, 16, 2840}, {17, 18, 3016}, {A, A, 2720}}),
    run("allow new iButton keys", OFF(AllowNewIButtonKeys), 1,
        {{0, 0, 953}, {1, 1, 2589}, {2, 3, 2810}, {4, 6, 2820}, {7, 11, 2835}, {12, 13, 2955}, {14, 14, 2835},
         {15, 16, 2955}, {17, 18, 3131}, {A, A, 2835}}),
    repeated("iButton keys 5x7", OFF(IButtonKeys), 7, 5, sizeof(MorvikIButtonKey), 7,
             {{0, 0, 954}, {1, 1, 2590}, {2, 3, 2811}, {4, 6, 2821}}),
    run("iButton keys 5x8", OFF(IButtonKeys), sizeof(M::IButtonKeys),
        {{7, 11, 2836}, {12, 13, 2956}, {14, 14, 2836}, {15, 16, 2956}, {17, 18, 3132}, {A, A, 2836}}),
    run("temperature limits .. output count", OFF(TemperatureLow), SPAN(TemperatureLow, OnBoardOutputCount),
        {{0, 0, 992}, {1, 1, 2628}, {2, 3, 2848}, {4, 6, 2856}, {7, 11, 2876}, {12, 13, 2996}, {14, 14, 2876},
         {15, 16, 2996}, {17, 18, 3172}, {A, A, 2876}}),
    run("layout-0 output flags", OFF(L0OutputFlags), 12, {{0, 0, 1086}}),
    run("arm-disarm zone .. connection type", OFF(ArmDisarmZone), SPAN(ArmDisarmZone, ConnTypeWithoutAtz),
        {{0, 0, 1098}, {1, 1, 2722}, {2, 3, 2942}, {4, 6, 2950}, {7, 11, 2970}, {12, 13, 3090}, {14, 14, 2970},
         {15, 16, 3090}, {17, 18, 3266}, {A, A, 2970}}),
    run("8 carried bytes", OFF(Carried8), 8,
        {{0, 0, 1104}, {1, 1, 2728}, {2, 3, 2948}, {4, 6, 2956}, {7, 11, 2976}, {12, 13, 3096}, {14, 14, 2976},
         {15, 16, 3096}, {17, 17, 3272}, {18, 18, 3274}, {A, A, 2976}}),
    run("layout-0 block", OFF(L0Block), 150, {{0, 0, 1112}}),
    run("GPRS and IP server", OFF(GprsCarried9), SPAN(GprsCarried9, UnitId),
        {{0, 0, 1264}, {1, 1, 2736}, {2, 3, 2956}, {4, 6, 2964}, {7, 11, 2984}, {12, 13, 3104}, {14, 14, 2984},
         {15, 16, 3104}, {17, 17, 3280}, {18, 18, 3284}, {A, A, 2984}}),
    run("communication mode", OFF(CommunicationMode), 1,
        {{0, 0, 1492}, {1, 1, 2964}, {2, 3, 3184}, {4, 6, 3192}, {7, 8, 3212}, {A, A, 3212}}),
    run("microphone gain, speaker level", OFF(MicrophoneGain), 2,
        {{0, 0, 1493}, {1, 1, 2965}, {2, 3, 3185}, {4, 6, 3193}, {7, 8, 3213}, {9, 11, 3212}, {12, 13, 3332},
         {14, 14, 3212}, {15, 16, 3332}, {17, 17, 3508}, {18, 18, 3512}}),
    run("GSM audio 5", OFF(MicrophoneGain), SPAN(MicrophoneGain, AudioGsmExtra), {{A, A, 3213}}),
    repeated("wireless devices", OFF(WirelessDevices), sizeof(MorvikWirelessDevice), 16,
             sizeof(MorvikWirelessDevice), sizeof(MorvikWirelessDevice),
             {{1, 1, 2968}, {2, 3, 3188}, {4, 6, 3196}, {7, 11, 3216}, {12, 13, 3336}, {14, 14, 3216},
              {15, 16, 3336}, {17, 17, 3512}, {18, 18, 3516}, {A, A, 3220}}),
    repeated("outputs", OFF(Outputs), sizeof(MorvikOutputRecord), 44, sizeof(MorvikOutputRecord),
             sizeof(MorvikOutputRecord),
             {{1, 1, 2968 + 512}, {2, 3, 3188 + 512}, {4, 6, 3196 + 512}, {7, 11, 3216 + 512},
              {12, 13, 3336 + 512}, {14, 14, 3216 + 512}, {15, 16, 3336 + 512}, {17, 17, 3512 + 512},
              {18, 18, 3516 + 512}, {A, A, 3220 + 512}}),
    // Layouts 1-7 hold only the first rule: enabled, action, output, then pulse .. SMS text from +4.
    run("first rule head", OFF(ControlRules), 3, {{1, 1, 4448}, {2, 3, 4668}, {4, 6, 4676}, {7, 7, 4696}}),
    run("first rule body", OFF(ControlRules) + offsetof(MorvikControlRule, PulseDuration), 33,
        {{1, 1, 4448 + 4}, {2, 3, 4668 + 4}, {4, 6, 4676 + 4}, {7, 7, 4696 + 4}}),
    run("control rules 16", OFF(ControlRules), sizeof(M::ControlRules),
        {{8, 11, 4696}, {12, 13, 4816}, {14, 14, 4696}, {15, 16, 4816}, {17, 17, 4992}, {18, 18, 4996},
         {A, A, 4700}}),
    run("schedulers", OFF(Schedulers), sizeof(M::Schedulers),
        {{1, 1, 5088}, {2, 3, 5308}, {4, 6, 5316}, {7, 11, 5336}, {12, 13, 5456}, {14, 14, 5336}, {15, 16, 5456},
         {17, 17, 5632}, {18, 18, 5636}, {A, A, 5340}}),
    run("temperature-deviation SMS", OFF(TemperatureDeviationSms), 1,
        {{1, 1, 5200}, {2, 3, 5420}, {4, 6, 5428}, {7, 11, 5448}, {12, 13, 5568}, {14, 14, 5448}, {A, A, 5452}}),
    run("keypad partitions", OFF(KeypadPartitions), 4,
        {{2, 3, 5421}, {4, 6, 5429}, {7, 11, 5449}, {12, 13, 5569}, {14, 14, 5449}, {15, 16, 5568},
         {17, 17, 5744}, {18, 18, 5748}, {A, A, 5453}}),
    run("user and key partitions", OFF(UserPartitions), SPAN(UserPartitions, IButtonKeyPartitions),
        {{3, 3, 5425}, {4, 6, 5433}}),
    run("IP attempts, backup flags", OFF(IpAttempts), 2,
        {{5, 6, 5443}, {7, 11, 5453}, {12, 13, 5573}, {14, 14, 5453}, {15, 16, 5572}, {17, 17, 5748},
         {18, 18, 5752}, {A, A, 5457}}),
    run("delay after last attempt", OFF(DelayAfterLastAttempt), 4,
        {{5, 6, 5448}, {7, 11, 5456}, {12, 13, 5576}, {14, 14, 5456}, {15, 16, 5576}, {17, 17, 5752},
         {18, 18, 5756}, {A, A, 5460}}),
    run("power loss and restore delays", OFF(PowerLossDelay), 8,
        {{6, 6, 5452}, {7, 11, 5460}, {12, 13, 5580}, {14, 14, 5460}, {15, 16, 5580}, {17, 17, 5756},
         {18, 18, 5760}, {A, A, 5464}}),
    run("keyfob tables .. SGS-code user", OFF(KeyfobEvents), SPAN(KeyfobEvents, SgsCodeUser),
        {{7, 11, 5468}, {12, 13, 5588}, {14, 14, 5468}, {15, 16, 5588}, {17, 17, 5764}, {18, 18, 5768},
         {A, A, 5472}}),
    run("carried .. GSM-loss delay", OFF(Carried196), SPAN(Carried196, GsmLossDelay),
        {{8, 11, 5743}, {12, 13, 5863}, {14, 14, 5743}, {15, 16, 5863}, {17, 17, 6039}, {18, 18, 6043}}),
    run("CSD number 1", OFF(CsdNumbers), 16, {{9, 11, 6040}, {12, 13, 6160}, {14, 14, 6040}}),
    run("CSD numbers 5", OFF(CsdNumbers), sizeof(M::CsdNumbers), {{15, 16, 6160}, {17, 17, 6336}, {18, 18, 6340}}),
    run("channel order, CSD attempts", OFF(ChannelOrder), SPAN(ChannelOrder, CsdAttempts),
        {{9, 11, 6056}, {12, 13, 6176}, {14, 14, 6056}, {15, 16, 6240}, {17, 17, 6416}, {18, 18, 6420}}),
    run("cloud service to id", OFF(CloudServer), SPAN(CloudServer, CloudId), {{11, 11, 6062}}),
    run("cloud service to ping", OFF(CloudServer), SPAN(CloudServer, CloudPingTimeout),
        {{13, 13, 6182}, {14, 14, 6062}, {16, 16, 6246}}),
    run("time zone", OFF(TimeZone), 1, {{13, 13, 6268}, {14, 14, 6148}, {16, 16, 6332}}),
    run("IP protocol", OFF(IpProtocol), 1, {{15, 15, 6246}, {16, 16, 6333}, {17, 17, 6422}, {18, 18, 6426}}),
    run("expansion-module connection zone", OFF(ExpansionConnectionZone), 1, {{18, 18, 3272}}),
};

#undef SPAN
#undef OFF

constexpr std::size_t kSizes[] = {1500, 5208, 5432, 5440, 5448, 5456, 5464, 5748, 6044, 6068, 0,
                                  6152, 6188, 6276, 6156, 6252, 6340, 6428, 6432, 5752};

constexpr std::string_view kSuffixes[] = {"",   "2",  "3",    "5",  "4",       "6",  "7",
                                          "8",  "9",  "10",   "",   "10SM",    "11", "11SM",
                                          "10SM_v2", "12", "12SM", "13", "14",      "_Audio"};

bool isWirelessRun(const LayoutRun& r) { return r.mainOffset == offsetof(M, WirelessDevices); }

const LayoutRun* wirelessRun() {
    for (const auto& r : kRuns)
        if (isWirelessRun(r)) return &r;
    return nullptr;
}

} // namespace

std::optional<std::size_t> morvikLayoutSize(int layout) {
    if (layout < 0 || layout > kMorvikAudioLayout || kSizes[layout] == 0) return std::nullopt;
    return kSizes[layout];
}

std::optional<int> morvikTableLayout(int layoutIndex, bool audioVariant) {
    if (audioVariant) return layoutIndex == 7 ? std::optional<int>(kMorvikAudioLayout) : std::nullopt;
    if (layoutIndex < 0 || layoutIndex >= kMorvikLayoutCount || layoutIndex == 10) return std::nullopt;
    return layoutIndex;
}

std::string_view morvikCopySuffix(int layout) {
    if (layout < 0 || layout > kMorvikAudioLayout) return {};
    return kSuffixes[layout];
}

std::span<const LayoutRun> morvikLayoutRuns() { return kRuns; }

void morvikImageToMain(int layout, std::span<const std::uint8_t> image, ConfigStructureMAIN_Morvik& main,
                       bool keepWireless) {
    auto bytes = std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(&main), sizeof(main));
    ElementFilter filter;
    if (keepWireless) {
        // Decided on MAIN as it was before the copy: records assigned to a present wireless device stay.
        bool zoneKept[44], outputKept[44];
        for (int i = 0; i < 44; ++i) {
            zoneKept[i] = main.Zones[i].ModuleIndex != 255 && main.Zones[i].ModuleKind == 2;
            outputKept[i] = main.Outputs[i].ModuleIndex != 255 && main.Outputs[i].ModuleKind == 2;
        }
        filter = [zoneKept, outputKept](const LayoutRun& r, int e) {
            if (isWirelessRun(r)) return false;
            if (r.mainOffset == offsetof(M, Zones) && r.count == 44 && zoneKept[e]) return false;
            if (r.mainOffset == offsetof(M, Outputs) && r.count == 44 && outputKept[e]) return false;
            return true;
        };
    }
    copyImageToMain(kRuns, layout, image, bytes, filter);
    const auto size = morvikLayoutSize(layout);
    if (size && image.size() >= *size) main.EndMarker = readLe32(image.data() + *size - 4);
}

void morvikMainToImage(int layout, const ConfigStructureMAIN_Morvik& main, std::span<std::uint8_t> image) {
    auto bytes = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&main), sizeof(main));
    copyMainToImage(kRuns, layout, bytes, image, kMorvikFamily);
}

int morvikWirelessCount(int layout, std::span<const std::uint8_t> image) {
    const LayoutRun* r = wirelessRun();
    if (!r) return 0;
    const std::int32_t base = r->offsetIn(layout);
    if (base == kAbsent) return 0;
    int n = 0;
    for (int e = 0; e < r->count; ++e) {
        const std::size_t at = std::size_t(base) + r->imageStride * std::size_t(e);
        if (at < image.size() && image[at] != 0) ++n;
    }
    return n;
}
