/*
 * Builds the Mavlet configuration images and answers the commands of the simulated device. A
 * layout index from 0 to 4 picks the image size, the CRC position and a row of field offsets, and
 * mavletImage writes its values through that row and seals them with writeMavletTrailer. The same
 * trailer routine serves the check of an incoming write, so building and checking cannot drift
 * apart. MavletModel::handle answers the commands it knows and returns true; false leaves the
 * command to the caller. The password state and the pending image live in SimDevice, while the
 * counters and last arguments stay in the model for tests to read.
 */
#include "devsim/models/mavlet_model.h"

#include "core/helpers/crc.h"

#include <cstdint>

namespace devsim {

namespace {

// Writes the characters without a terminator: the zero fill of the image ends the text, so it must
// be shorter than its slot. Replacing as many bytes as are inserted keeps the image size. The
// length is not checked here.
void putText(QByteArray& img, int at, const QByteArray& text) {
    if (at >= 0) img.replace(at, text.size(), text);
}
// A negative offset means an absent field and is skipped. Only the final sum is tested, so a
// caller that adds to an absent offset (-1 + 4 = 3) would write into the first phone number; such
// groups need their own check before the call.
void put8(QByteArray& img, int at, int v) {
    if (at >= 0) img[at] = char(v & 0xFF);
}
// Little-endian: 2500 (0x09C4) is stored as C4 09.
void put16(QByteArray& img, int at, int v) {
    if (at < 0) return;
    img[at] = char(v & 0xFF);
    img[at + 1] = char((v >> 8) & 0xFF);
}
void put32(QByteArray& img, int at, std::uint32_t v) {
    if (at < 0) return;
    for (int k = 0; k < 4; ++k) img[at + k] = char((v >> (8 * k)) & 0xFF);
}

// Both tables are indexed by layout. The distance between size and CRC offset is the trailer
// length: 8 bytes, but 10 in layout 1 (668 - 658), which has two more bytes before the marker.
constexpr int kSizes[5] = {616, 668, 984, 988, 988};
constexpr int kCrc[5] = {608, 658, 976, 980, 980};

// Offsets of the fields per layout, -1 where the layout lacks one.
struct Offsets {
    // The rows of kAt fill these members by position, so adding or moving a member means the same
    // change in all five rows. Names with a number keep it whatever the layout: carried422 lies at
    // 322 in layout 0.
    int users610, password, alarm1, alarm3, restore1, restore3, outputName, mic, carried286;
    int l0Contacts, contacts, thresholds, atz;
    int systemAnswer, carried422, periodic, periodic4, lowBattery, carried432, wakeUp, eventWindow, setBySave;
    int modemOnTime, calls, carried471, lowBatteryText, aux, sensors, sensorsEnabled, checkPeriod;
    int shock, carried691, shockCounts, shockTexts, shockNotify, sensitivity, attempts, keys, keysEnabled, armUsers,
        delays;
};

// clang-format off
constexpr Offsets kAt[5] = {
    // L0
    {80, 160, 165, -1, 213, -1, 261, 285, 286,   288, -1, 292, -1,
     296, 322, 323, -1, 328, 332, 336, 361, 366,  368, 370, 371, 395, 420, 434, 586, 588,
     590, -1, 592, -1, -1, -1, 600, -1, -1, -1, -1},
    // L1
    {-1, 80, 85, 133, 181, 229, 277, 301, 302,   -1, 304, 310, 314,
     316, 342, 343, -1, 348, 352, 356, 381, 386,  388, 390, 391, 415, 440, -1, 454, 456,
     -1, -1, -1, -1, -1, -1, 458, 466, 602, 604, -1},
    // L2
    {80, 160, 165, 213, 261, 309, 357, 381, 382,  -1, 384, 390, 394,
     396, 422, 423, -1, 428, 432, 436, 461, 466,  468, 470, 471, 495, 520, 534, 686, 688,
     690, -1, 692, 700, -1, -1, 748, 756, 892, 894, 948},
    // L3
    {80, 160, 165, 213, 261, 309, 357, 381, 382,  -1, 384, 390, 394,
     396, 422, 423, -1, 428, 432, 436, 461, 466,  468, 470, 471, 495, 520, 534, 686, 688,
     690, 691, 692, 700, 748, -1, 750, 758, 894, 896, 952},
    // L4
    {80, 160, 165, 213, 261, 309, 357, 381, 382,  -1, 384, 390, 394,
     396, 422, -1, 423, 425, 428, 432, 457, 462,  464, 466, 467, 491, 516, 530, 682, 684,
     686, 687, 688, 696, 744, 746, 750, 758, 894, 896, 952},
};
// clang-format on

} // namespace

// An unknown index gives 0, which mavletImage takes as "no such layout" before it touches kAt.
int mavletImageSize(int layoutIndex) { return layoutIndex >= 0 && layoutIndex < 5 ? kSizes[layoutIndex] : 0; }
int mavletCrcOffset(int layoutIndex) { return layoutIndex >= 0 && layoutIndex < 5 ? kCrc[layoutIndex] : 0; }

void writeMavletTrailer(QByteArray& image, int layoutIndex) {
    const int c = mavletCrcOffset(layoutIndex);
    // An unknown layout or an image too short for the trailer is left unchanged, without any
    // report.
    if (c == 0 || image.size() < c + 8) return;
    // The sum stops right before its own position, so old trailer bytes have no influence and the
    // trailer can be rewritten any number of times with the same result.
    const std::uint16_t crc = crc_16(reinterpret_cast<const std::uint8_t*>(image.constData()), std::uint16_t(c));
    put16(image, c, crc);
    // The cast drops the upper bits that ~ sets after promotion to int. A CRC of 0x1234 gives the
    // bytes 34 12 CB ED.
    put16(image, c + 2, std::uint16_t(~crc));
    if (layoutIndex == 1) put16(image, c + 4, 0);
    // The marker is placed from the end, not from the CRC, which puts it at 612 in layout 0 and at
    // 664 in layout 1, behind the two zero bytes. It is stored as 04 88 15 1A.
    put32(image, int(image.size()) - 4, 0x1A158804u);
}

// Recomputes the trailer on a copy and compares the whole images: the bytes before the CRC are
// equal by construction, so a difference can only come from a wrong CRC, complement, filler or
// marker. The caller's image is not altered.
bool mavletImagePasses(const QByteArray& image, int layoutIndex) {
    if (image.size() != mavletImageSize(layoutIndex)) return false;
    QByteArray copy = image;
    writeMavletTrailer(copy, layoutIndex);
    return copy == image;
}

QByteArray mavletImage(int layout) {
    const int size = mavletImageSize(layout);
    // Must come before the kAt lookup, which has no range check of its own.
    if (size == 0) return {};
    const Offsets& o = kAt[layout];
    QByteArray img(size, '\0');
    putText(img, 0, "+37060000001");
    putText(img, 16, "+37060000002");
    putText(img, 32, "+37060000003");
    put8(img, 48, '#');
    putText(img, 64, "+37060000005");
    // The fifth of the 16-byte slots that start at users610: 80 + 64 = 144, ending at the password
    // at 160. Layout 1 has no such block and its password starts at 80.
    if (o.users610 >= 0) putText(img, o.users610 + 4 * 16, "+37060000010");
    putText(img, o.password, "4321");
    putText(img, o.alarm1, "In1 alarm");
    putText(img, o.alarm1 + 24, "In2 alarm");
    // Layout 0 has texts for two inputs only. alarm3 and restore3 are absent together, so one test
    // covers both, and it is needed because of the + 24.
    if (o.alarm3 >= 0) {
        putText(img, o.alarm3, "In3 alarm");
        putText(img, o.alarm3 + 24, "In4 alarm");
        putText(img, o.restore3, "In3 ok");
        putText(img, o.restore3 + 24, "In4 ok");
    }
    putText(img, o.restore1, "In1 ok");
    putText(img, o.restore1 + 24, "In2 ok");
    putText(img, o.outputName, "Heating");
    put8(img, o.mic, 7);
    put8(img, o.carried286, 0x5C);
    // Layout 0 has this 4-byte form, the others the 6-byte contacts block below; each image gets
    // exactly one of them. The second byte here stays zero.
    if (o.l0Contacts >= 0) {
        put8(img, o.l0Contacts, 1);
        put8(img, o.l0Contacts + 2, 3);
        put8(img, o.l0Contacts + 3, 1);
    }
    if (o.contacts >= 0) {
        put8(img, o.contacts, 0x05);
        put8(img, o.contacts + 1, 0x0F);
        put8(img, o.contacts + 2, 0x03);
        put8(img, o.contacts + 3, 0x05);
        put8(img, o.contacts + 4, 0x02);
        put8(img, o.contacts + 5, 0x61);  // carried
        put8(img, o.atz, 0x01);
        put8(img, o.atz + 1, 0x62);       // carried
    }
    put16(img, o.thresholds, 2500);
    put16(img, o.thresholds + 2, 3300);
    put8(img, o.systemAnswer, 1);
    put8(img, o.systemAnswer + 1, 1);
    putText(img, o.systemAnswer + 2, "Garage");
    put8(img, o.carried422, 0x63);
    // Layouts 0 to 3 keep a flag and a 32-bit number of seconds: 1 day and 6 hours is 30 * 3600 =
    // 108000. Layout 4 has the two-byte form below instead.
    if (o.periodic >= 0) {
        put8(img, o.periodic, 1);
        put32(img, o.periodic + 1, (1 * 24 + 6) * 3600);
    }
    if (o.periodic4 >= 0) {
        put8(img, o.periodic4, 2);
        put8(img, o.periodic4 + 1, 8);
    }
    put8(img, o.lowBattery, 1);
    put8(img, o.lowBattery + 1, 20);
    put32(img, o.carried432, 0xA1B2C3D4u);
    // Two rows of five bytes are filled. The space up to eventWindow is 25 bytes, so three more
    // rows stay zero.
    const unsigned char wake[2][5] = {{1, 8, 0, 18, 30}, {0, 9, 15, 10, 45}};
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 5; ++k) put8(img, o.wakeUp + 5 * r + k, wake[r][k]);
    const unsigned char send[5] = {1, 7, 0, 22, 0};
    for (int k = 0; k < 5; ++k) put8(img, o.eventWindow + k, send[k]);
    put8(img, o.setBySave, 1);
    put16(img, o.modemOnTime, 180);
    put8(img, o.calls, 0x05);
    putText(img, o.carried471, "carried text");
    putText(img, o.lowBatteryText, "Low battery");
    // A 14-byte block present in every layout, hence no check. Bytes 2, 3 and 11 are left zero.
    put8(img, o.aux, 1);
    put8(img, o.aux + 1, 0x64);  // carried
    put32(img, o.aux + 4, 60);
    put16(img, o.aux + 8, 5);
    put8(img, o.aux + 10, 0x65);  // carried
    put16(img, o.aux + 12, 600);
    // Eight records of 19 bytes: 8 of id, 9 of name, then two signed limits. 8 * 19 = 152 leads
    // from 434 to sensorsEnabled at 586 in layout 0. Layout 1 has no records but still has
    // sensorsEnabled and checkPeriod.
    if (o.sensors >= 0) {
        const char id[8] = {0x28, char(0xFF), 0x4C, 0x11, 0x22, 0x33, 0x44, 0x55};
        // The length is given because the array has no terminating zero.
        img.replace(o.sensors, 8, QByteArray(id, 8));
        putText(img, o.sensors + 8, "Boiler");
        // Stored as 0xFB, so a reader has to take the byte as signed.
        put8(img, o.sensors + 17, -5);
        put8(img, o.sensors + 18, 60);
        for (int s = 1; s < 8; ++s) {
            // Only the name and limits are set; the ids of sensors 2 to 8 stay zero. "DALLAS 8"
            // takes 8 of the 9 name bytes and leaves one zero to end it.
            putText(img, o.sensors + 19 * s + 8, "DALLAS " + QByteArray::number(s + 1));
            put8(img, o.sensors + 19 * s + 17, 20);
            put8(img, o.sensors + 19 * s + 18, 30);
        }
    }
    put8(img, o.sensorsEnabled, 0x01);
    put16(img, o.checkPeriod, 600);
    // The shock groups are tested one by one because the layouts have different subsets: layout 0
    // has the counts but no texts, layout 2 the texts but no notify bytes, and only layout 4 the
    // sensitivity. Layout 1 has none.
    if (o.shock >= 0) {
        put8(img, o.shock, 1);
        // Absent in layouts 0 and 2, where put8 skips it.
        put8(img, o.carried691, 0x66);
        put16(img, o.shockCounts, 5);
        put16(img, o.shockCounts + 2, 10);
        put16(img, o.shockCounts + 4, 2);
        put16(img, o.shockCounts + 6, 30);
    }
    if (o.shockTexts >= 0) {
        putText(img, o.shockTexts, "Shock!");
        putText(img, o.shockTexts + 24, "Calm");
    }
    if (o.shockNotify >= 0) {
        put8(img, o.shockNotify, 0x05);
        put8(img, o.shockNotify + 1, 0x67);  // carried
    }
    if (o.sensitivity >= 0) {
        put8(img, o.sensitivity, 1);
        put8(img, o.sensitivity + 1, 8);
        put16(img, o.sensitivity + 2, 20);
    }
    // Eight bytes found in every layout, at different places; in layout 0 they are the last before
    // the CRC at 608. Two of the values depend on the layout.
    put8(img, o.attempts, 3);
    put8(img, o.attempts + 1, layout >= 2 ? 125 : 12);
    put8(img, o.attempts + 2, 0);
    put8(img, o.attempts + 3, 0);
    put16(img, o.attempts + 4, 0x00B5);
    put8(img, o.attempts + 6, layout == 0 ? -3 : 0);
    put8(img, o.attempts + 7, 1);
    // Eight records of 17 bytes, 8 for the key and 9 for the name. The first is complete, the
    // third has a name but no key bytes, the others are blank, so a reader meets all three cases.
    // Layout 0 has none of these fields.
    if (o.keys >= 0) {
        const char key[8] = {1, 0x01, 0x23, 0x45, 0x67, char(0x89), char(0xAB), 0x77};
        img.replace(o.keys, 8, QByteArray(key, 8));
        putText(img, o.keys + 8, "Front");
        putText(img, o.keys + 2 * 17 + 8, "Spare");
        put8(img, o.keysEnabled, 0x01);
        put16(img, o.armUsers, 0x0003);
        put16(img, o.armUsers + 2, 0x0001);
        putText(img, o.armUsers + 4, "Armed");
        putText(img, o.armUsers + 28, "Disarmed");
        put8(img, o.armUsers + 52, 0x68);  // carried
        put8(img, o.armUsers + 53, 1);
    }
    if (o.delays >= 0) {
        const std::uint32_t delays[5] = {60, 120, 0, 0, 300};
        for (int i = 0; i < 5; ++i) put32(img, o.delays + 4 * i, delays[i]);
        for (int i = 0; i < 8; ++i) put8(img, o.delays + 20 + i, 0x70 + i);  // carried
    }
    // Has to stay last: a byte changed after it would no longer match the CRC.
    writeMavletTrailer(img, layout);
    return img;
}

// The index is not checked; one outside 0 to 4 makes initialImage return an empty array.
MavletModel::MavletModel(QByteArray version, int layoutIndex) : version_(std::move(version)), layout_(layoutIndex) {}

QByteArray MavletModel::initialImage() const { return mavletImage(layout_); }

bool MavletModel::handle(SimDevice& device, const QByteArray& command) {
    const bool locked = device.requirePassword && !device.authorised;
    // The announcement replaces the version answer once per model object. Later requests reach the
    // final return false. It comes before the password checks, so a locked device still announces
    // itself.
    if (command == "getvertion" && announceStart && !started_) {
        started_ = true;
        device.answer("Mavlet STARTED");
        return true;
    }
    if (command.startsWith("cfgpsw:")) {
        // The result is stored either way, so a wrong password also withdraws an authorisation
        // given earlier. The WrongPassword failure rejects even the right one.
        const bool ok = !device.failing(Failure::WrongPassword) && command.mid(7) == device.configPassword;
        device.authorised = ok;
        device.answer(ok ? "cfgpsw:ok" : "cfgpsw:error");
        return true;
    }
    // An unlocked dump request is not answered here and falls through to return false.
    if (command == "getdatadump" && locked) {
        device.answer("cfgpsw:error");
        return true;
    }
    if (command == "writeiapbuf") {
        if (locked) {
            device.answer("cfgpsw:error");
            return true;
        }
        // A bad image is dropped and counted, so a test can tell this refusal from the one for a
        // missing password, which leaves both the count and the pending image alone.
        if (!mavletImagePasses(device.pendingImage, layout_)) {
            ++rejectedWrites;
            device.pendingImage.clear();
            device.answer("write:error");
            return true;
        }
        return false;  // kept, answered "Irasem Sekmingai"
    }
    if (command == "IN_OUTStatus") {
        device.answer(inOut);
        for (const QByteArray& line : afterStatus) device.answer(line);
        return true;
    }
    if (command == "gettemps") {
        for (int i = 0; i < 8; ++i)
            device.answer("temp_s[" + QByteArray::number(i) + "]:" + QByteArray::number(temperatures[std::size_t(i)]));
        return true;
    }
    if (command == "BatTest") {
        device.answer("V1=" + QByteArray::number(batteryMv));
        device.answer("IR=" + QByteArray::number(batteryMilliOhm));
        return true;
    }
    if (command == "clearlogfile") {
        ++logClears;
        device.answer("clearlogfile:ok");
        return true;
    }
    if (command == "StartKeyProg" || command == "StopKeyProg") {
        keyProgramming = command == "StartKeyProg";
        device.answer(keyProgramming ? "PDKC:99" : "PDKC:0");
        return true;
    }
    if (command == "PDcounterAdd") {
        ++pdCounterAdds;
        device.answer("PD=180");
        return true;
    }
    // Like the output commands below, this only records the state and sends no answer.
    if (command == "Modem:ON" || command == "Modem:OFF") {
        modemOn = command == "Modem:ON";
        return true;
    }
    if (command.startsWith("OUT_ON:") || command.startsWith("OUT_OFF:")) {
        lastOutput = command;
        return true;
    }
    if (command.startsWith("setclock-")) {
        lastClock = command.mid(9);
        device.answer("setclock:ok");
        return true;
    }
    if (command.startsWith("replacetemp:")) {
        // Recorded before any check, so cancelled, unanswered and refused requests can be seen by
        // a test too.
        lastReplace = command.mid(12);
        if (lastReplace == "255" || replace == Replace::Silent) return true;  // cancelled, or no sensor came
        bool ok = false;
        const int n = lastReplace.toInt(&ok);
        // "3" succeeds when replace is Ok; "8" is out of range and "abc" is no number, so both get
        // the error.
        device.answer(ok && n >= 0 && n < 8 && replace == Replace::Ok ? "replacetemp:ok" : "replacetemp:error");
        return true;
    }
    return false;
}

void addMavletModels(QMap<QByteArray, SimModelFactory>& registry) {
    // The version text and the layout index must agree, since nothing derives one from the other.
    // Each call of a factory makes a new model, so no state passes between devices.
    registry.insert("mavlet", [] { return std::make_unique<MavletModel>("Mavlet 3.2.1", 4); });
    registry.insert("mavlet-3.1", [] { return std::make_unique<MavletModel>("Mavlet 3.1.4", 3); });
    registry.insert("mavlet-3.0", [] { return std::make_unique<MavletModel>("Mavlet 3.0.2", 2); });
    registry.insert("mavlet-2.0", [] { return std::make_unique<MavletModel>("Mavlet 2.0.1", 1); });
    registry.insert("mavlet-1.0", [] { return std::make_unique<MavletModel>("Mavlet 1.0.5", 0); });
}

} // namespace devsim
