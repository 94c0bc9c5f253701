/*
 * Translates between the sensor's settings block and the View a window edits. viewOf decodes the
 * bytes, and storeView encodes them again, writing corrected custom and flood values back into the
 * View so that it shows what was stored. Both use the same preset tables and flood period coding.
 * The two modes, Taskor or not and accelerometer or not, are passed in by the caller and must
 * match the block, because byte 6 has a different meaning in each sensitivity mode.
 */
#include "features/wireless/door_sensor.h"

#include "core/device_code.h"

#include <algorithm>

namespace door {

namespace {

constexpr Sensitivity kStandard[3] = {{30, 5, 10, 10, 30}, {20, 10, 10, 10, 30}, {10, 10, 10, 10, 30}};
// Values follow the field order of Sensitivity, so the third is byte 6. Here it packs two nibbles:
// 162 is 0xA2, data rate 10 and threshold 2. In the standard table it is a duration in tens of
// milliseconds, 10 being 100 ms.
constexpr Sensitivity kAccelerometer[3] = {{5, 5, 162, 5, 15}, {5, 5, 82, 5, 15}, {5, 5, 161, 5, 15}};

int clampTo(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

} // namespace

QString zone1Text(Zone1 z) {
    switch (z) {
    case Zone1::MagneticContact: return QStringLiteral("Magnetic Door Contact");
    case Zone1::ExternalSensor: return QStringLiteral("External Sensor");
    case Zone1::DigitalZone: return QStringLiteral("Digital Zone");
    case Zone1::EolZone: return QStringLiteral("EOL Zone");
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return {};
}

QString zone2Text(Zone2 z) {
    switch (z) {
    case Zone2::NotUsed: return QStringLiteral("N/A");
    case Zone2::ShockSensor: return QStringLiteral("Shock Sensor");
    case Zone2::FloodSensor: return QStringLiteral("Flood Sensor");
    case Zone2::ExternalSensor: return QStringLiteral("External Sensor");
    case Zone2::DigitalZone: return QStringLiteral("Digital Zone");
    case Zone2::EolZone: return QStringLiteral("EOL Zone");
    }
    return {};
}

bool zone2Offered(Zone2 z, std::uint8_t deviceCode, int layoutIndex) {
    switch (z) {
    case Zone2::FloodSensor: return deviceCode != devcode::Morvik;
    case Zone2::ExternalSensor:
    case Zone2::DigitalZone:
    case Zone2::EolZone:
        return (deviceCode == devcode::Talvane && layoutIndex >= 15) ||
               (deviceCode == devcode::Tundel && layoutIndex >= 10);
    default: return true;
    }
}

Zone2 offeredZone2(Zone2 z, std::uint8_t deviceCode, int layoutIndex) {
    return zone2Offered(z, deviceCode, layoutIndex) ? z : Zone2::NotUsed;
}

bool accelerometerMode(bool taskor, int version) { return !taskor && version >= 10; }

Sensitivity presetValues(bool accelerometer, int preset) {
    // The custom preset 3 also lands here and gets all zeros, so callers must take custom values
    // from elsewhere.
    if (preset < 0 || preset > 2) return {};
    return accelerometer ? kAccelerometer[preset] : kStandard[preset];
}

int presetOf(bool accelerometer, const Block& b) {
    for (int p = 0; p < 3; ++p) {
        const Sensitivity s = presetValues(accelerometer, p);
        // All five bytes must match; a single changed byte makes the block custom.
        if (b[7] == s.alarmCount && b[9] == s.alarmPeriod && b[6] == s.byte6 && b[8] == s.restoreCount &&
            b[10] == s.restorePeriod)
            return p;
    }
    return 3;
}

std::uint8_t floodPeriodCode(int seconds) {
    // Both divisions round down: 45 s gives code 4, 90 s gives 6 (shown as 60 s) and 120 s gives
    // 7. Below 10 s the result 0 is raised to 1.
    const int code = seconds <= 60 ? seconds / 10 : seconds / 60 + 5;
    return std::uint8_t(clampTo(code, 1, 255));
}

int floodPeriodSeconds(std::uint8_t code) { return code < 7 ? code * 10 : (code - 5) * 60; }

int raisedPeriod(int durationTens, int count, int periodSeconds) {
    const long long needMs = 10LL * durationTens * count;
    // 20 tens (200 ms) times 10 counts need 2000 ms: a period of 1 s becomes 3, while 2 s is just
    // enough and stays.
    if (needMs > 1000LL * periodSeconds) return int(needMs / 1000 + 1);
    return periodSeconds;
}

View viewOf(const Block& b, bool taskor, bool accelerometer) {
    View v;
    const std::uint8_t sel = b[1];
    // The contact bit is tested first because storeView also sets Zone1Input for a zone-2 input,
    // even beside a magnetic contact. With neither bit set, the View's default, the magnetic
    // contact, stays.
    if (sel & Zone1Contact) v.zone1 = Zone1::MagneticContact;
    else if (sel & Zone1Input) v.zone1 = (sel & EolInput) && !(sel & Zone2Input) ? Zone1::EolZone : Zone1::ExternalSensor;
    // Zone2Off wins over the flood bit, and that over the input bit. The shock sensor has no bit
    // of its own: it is what remains when all three are clear.
    if (sel & Zone2Off) v.zone2 = Zone2::NotUsed;
    else if (sel & Zone2Flood) v.zone2 = Zone2::FloodSensor;
    else if (sel & Zone2Input) v.zone2 = (sel & EolInput) ? Zone2::EolZone : Zone2::ExternalSensor;
    else v.zone2 = Zone2::ShockSensor;
    v.nc = (sel & NcChosen) != 0;
    v.accelCustomSecond = (sel & AccelCustom) != 0;
    v.preset = presetOf(accelerometer, b);
    v.resistanceStep = b[2] * 10;
    v.periodSeconds = floodPeriodSeconds(b[3]);
    v.alarmResistance = b[4] * 10;
    v.restoreResistance = b[5] * 10;
    // Byte 6 is decoded in both ways here, as a duration and as two nibbles; which one applies
    // depends on the sensitivity mode.
    v.durationMs = b[6] * 10;
    v.threshold = b[6] & 0x0F;
    v.dataRate = b[6] >> 4;
    v.alarmCount = b[7];
    v.restoreCount = b[8];
    v.alarmPeriod = b[9];
    v.restorePeriod = b[10];
    if (taskor) v.checkSeconds = b[11];
    return v;
}

void storeView(View& v, Block& b, bool taskor, bool accelerometer) {
    b[0] = 0;
    std::uint8_t sel = 0;
    switch (v.zone1) {
    case Zone1::MagneticContact: sel |= Zone1Contact; break;
    case Zone1::EolZone: sel |= Zone1Input | EolInput; break;
    default: sel |= Zone1Input; break;
    }
    switch (v.zone2) {
    case Zone2::NotUsed: sel |= Zone2Off; break;
    case Zone2::FloodSensor: sel |= Zone2Flood; break;
    case Zone2::EolZone: sel |= Zone2Input | Zone1Input | EolInput; break;
    case Zone2::ExternalSensor:
    // A digital zone is stored with the same bits as an external sensor, so viewOf reads it back
    // as the latter.
    case Zone2::DigitalZone: sel |= Zone2Input | Zone1Input; break;
    case Zone2::ShockSensor: break;
    }
    if (v.nc) sel |= NcChosen;
    if (accelerometer) {
        sel |= EolInput;  // always set in accelerometer mode
        if (v.preset == 3 && v.accelCustomSecond) sel |= AccelCustom;
    }
    b[1] = sel;

    // For any other zone-2 choice bytes 2 to 5 are left alone, so earlier flood settings survive
    // in the block.
    if (v.zone2 == Zone2::FloodSensor) {
        // The shown values are ten times the stored byte, so a typed 47 is stored as 4 and shown
        // as 40. Clamping comes before the swap below, which therefore exchanges values already in
        // range.
        v.resistanceStep = clampTo(v.resistanceStep / 10, 2, 255) * 10;
        v.alarmResistance = clampTo(v.alarmResistance / 10, 1, 255) * 10;
        v.restoreResistance = clampTo(v.restoreResistance / 10, 1, 255) * 10;
        // "NC": alarm not above restore; otherwise not below.
        if (v.nc ? v.alarmResistance > v.restoreResistance : v.alarmResistance < v.restoreResistance)
            std::swap(v.alarmResistance, v.restoreResistance);
        const std::uint8_t code = floodPeriodCode(v.periodSeconds);
        // Converts the code back so that the View shows the period really stored.
        v.periodSeconds = floodPeriodSeconds(code);
        b[2] = std::uint8_t(v.resistanceStep / 10);
        b[3] = code;
        b[4] = std::uint8_t(v.alarmResistance / 10);
        b[5] = std::uint8_t(v.restoreResistance / 10);
    }

    // A preset writes its bytes from the table and leaves the View's own sensitivity fields
    // unchanged.
    if (v.preset >= 0 && v.preset <= 2) {
        const Sensitivity s = presetValues(accelerometer, v.preset);
        b[6] = std::uint8_t(s.byte6);
        b[7] = std::uint8_t(s.alarmCount);
        b[8] = std::uint8_t(s.restoreCount);
        b[9] = std::uint8_t(s.alarmPeriod);
        b[10] = std::uint8_t(s.restorePeriod);
    } else {
        // The counts are clamped first because the raised periods below are computed from them.
        v.alarmCount = clampTo(v.alarmCount, 1, 255);
        v.restoreCount = clampTo(v.restoreCount, 1, 255);
        v.alarmPeriod = clampTo(v.alarmPeriod, 1, 255);
        v.restorePeriod = clampTo(v.restorePeriod, 1, 255);
        if (accelerometer) {
            v.threshold = clampTo(v.threshold, 0, 15);
            v.dataRate = clampTo(v.dataRate, 1, 15);
            b[6] = std::uint8_t(v.dataRate << 4 | v.threshold);
        } else {
            const int tens = clampTo(v.durationMs / 10, 1, 255);
            v.durationMs = tens * 10;
            // With 250 ms and 10 counts, 2500 ms are needed, so a period of 2 s is raised to 3.
            // The outer clamp keeps the result within one byte: 2550 ms times 255 counts would ask
            // for 651 s.
            v.alarmPeriod = clampTo(raisedPeriod(tens, v.alarmCount, v.alarmPeriod), 1, 255);
            v.restorePeriod = clampTo(raisedPeriod(tens, v.restoreCount, v.restorePeriod), 1, 255);
            b[6] = std::uint8_t(tens);
        }
        b[7] = std::uint8_t(v.alarmCount);
        b[8] = std::uint8_t(v.restoreCount);
        b[9] = std::uint8_t(v.alarmPeriod);
        b[10] = std::uint8_t(v.restorePeriod);
    }
    // Without Taskor, bytes 11 to 19 of the array are not touched.
    if (taskor) {
        v.checkSeconds = clampTo(v.checkSeconds, 1, 120);
        b[11] = std::uint8_t(v.checkSeconds);
        std::fill(b.begin() + 12, b.end(), std::uint8_t(0));
    }
}

Zone2Row zone2Row(Zone2 z) {
    switch (z) {
    case Zone2::NotUsed: return Zone2Row::Disabled;
    case Zone2::FloodSensor: return Zone2Row::Silent;
    default: return Zone2Row::Instant;
    }
}

} // namespace door
