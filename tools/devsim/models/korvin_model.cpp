/*
 * Plays a GSM device that holds a configuration image of one of two layouts. korvinImage fills the
 * image and seals it with a trailer, and korvinImagePasses checks a written image by computing
 * that trailer again. handle() answers the text commands from public fields that can be changed
 * between commands; it returns false for an accepted write and for commands it does not know,
 * leaving them to the caller.
 */
#include "devsim/models/korvin_model.h"

#include "core/helpers/crc.h"

#include <cstdint>

namespace devsim {

namespace {

void putText(QByteArray& img, int at, const QByteArray& text) { img.replace(at, text.size(), text); }
void put16(QByteArray& img, int at, int v) {
    img[at] = char(v & 0xFF);
    img[at + 1] = char((v >> 8) & 0xFF);
}
void put32(QByteArray& img, int at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) img[at + k] = char((v >> (8 * k)) & 0xFF);
}

} // namespace

void writeKorvinTrailer(QByteArray& image) {
    const int size = int(image.size());
    if (size < 8) return;
    // The CRC leaves out the eight trailer bytes, so it does not depend on what they held before.
    // With 540 bytes it covers 0 to 531, and the CRC goes to 532, its complement to 534 and the
    // marker to 536, low byte first.
    const std::uint16_t crc = crc_16(reinterpret_cast<const std::uint8_t*>(image.constData()), std::uint16_t(size - 8));
    put16(image, size - 8, crc);
    put16(image, size - 6, std::uint16_t(~crc));
    put32(image, size - 4, 0x1A158804u);
}

bool korvinImagePasses(const QByteArray& image, int layoutIndex) {
    const int size = layoutIndex == 0 ? 460 : 540;
    if (image.size() != size) return false;
    // Sealing a copy and comparing it with the original tests CRC, complement and marker at once:
    // if the trailer was right, rewriting it changes nothing.
    QByteArray copy = image;
    writeKorvinTrailer(copy);
    return copy == image;
}

QByteArray korvinImage(int layoutIndex) {
    const int size = layoutIndex == 0 ? 460 : 540;
    // Offsets of layout 1; layout 0 lacks users 3-7, so everything from 112 on lies 80 lower.
    const int d = layoutIndex == 0 ? 80 : 0;
    QByteArray img(size, '\0');
    putText(img, 0, "+37060000001");
    putText(img, 16, "+37060000002");
    // In layout 0 the carried bytes already start at 32 (112 - 80), so there is no room for these
    // numbers.
    if (layoutIndex == 1) {
        putText(img, 32, "+37060000003");
        img[48] = '#';
        putText(img, 96, "+37060000007");
    }
    for (int i = 0; i < 5; ++i) img[112 - d + i] = char(0x11 * (i + 1)); // carried
    putText(img, 117 - d, "Door opened");
    putText(img, 141 - d, "Window opened");
    putText(img, 165 - d, "Door closed");
    putText(img, 189 - d, "Window closed");
    putText(img, 213 - d, "Heating");
    img[237 - d] = 7;   // microphone gain
    img[238 - d] = char(0x5C);  // carried
    img[240 - d] = 1;   // input 1 NC
    img[241 - d] = 0;   // input 2 NO
    img[242 - d] = 3;   // input 1 alarm and restore SMS
    img[243 - d] = 1;   // input 2 alarm SMS
    put16(img, 244 - d, 2500);
    put16(img, 246 - d, 3300);
    img[248 - d] = 1;
    img[249 - d] = 1;
    putText(img, 250 - d, "Garage");
    img[274 - d] = 1;
    img[275 - d] = 1;
    // 30 hours in seconds, 108,000 or 0x0001A5E0, stored as E0 A5 01 00.
    put32(img, 276 - d, (1 * 24 + 6) * 3600);
    img[280 - d] = 0;
    img[281 - d] = char(0x21);  // carried
    put32(img, 284 - d, 0xA1B2C3D4u);  // carried
    img[288 - d] = 0x05;
    putText(img, 289 - d, "Tamper alarm");
    putText(img, 313 - d, "carried text");
    const char id[8] = {0x28, char(0xFF), 0x4C, 0x11, 0x22, 0x33, 0x44, 0x55};
    img.replace(337 - d, 8, QByteArray(id, 8));
    putText(img, 345 - d, "Boiler");
    // Negative values are kept as two's complement bytes: -5 becomes 0xFB here, and -10 below
    // becomes 0xF6.
    img[354 - d] = char(-5);
    img[355 - d] = 60;
    img[356 - d] = 1;
    put16(img, 358 - d, 10 * 60);
    for (int i = 0; i < 10; ++i) img[360 - d + i] = char(0x30 + i);  // carried
    img[370 - d] = char(0x71);
    img[371 - d] = char(0x72);
    img[372 - d] = 0;   // input 2 digital
    put16(img, 374 - d, 0x00FB);
    img[376 - d] = char(0x76);
    put32(img, 380 - d, 0x01020304u);
    img[384 - d] = 1;
    img[385 - d] = 45;
    img[386 - d] = char(-10);
    img[387 - d] = 0x2D;
    const char* notes[6] = {"Low battery", "Device off", "Battery disconnected", "Battery connected",
                            "Power lost", "Power restored"};
    for (int i = 0; i < 6; ++i) putText(img, 388 - d + 24 * i, notes[i]);
    // This has to stay the last write, since a field changed afterwards would no longer match the
    // CRC.
    writeKorvinTrailer(img);
    return img;
}

KorvinModel::KorvinModel(QByteArray version, int layoutIndex) : version_(std::move(version)), layout_(layoutIndex) {}

QByteArray KorvinModel::initialImage() const { return korvinImage(layout_); }

bool KorvinModel::handle(SimDevice& device, const QByteArray& command) {
    const bool locked = device.requirePassword && !device.authorised;
    if (command.startsWith("cfgpsw:")) {
        // The failure mode refuses even the right password. A wrong one also withdraws an
        // authorisation given earlier, because the flag is overwritten with each attempt.
        const bool ok = !device.failing(Failure::WrongPassword) && command.mid(7) == device.configPassword;
        device.authorised = ok;
        device.answer(ok ? "cfgpsw:ok" : "cfgpsw:error");
        return true;
    }
    // Only the refusal is handled here; a permitted dump falls through to the final return false.
    if (command == "getdatadump" && locked) {
        device.answer("cfgpsw:error");
        return true;
    }
    if (command == "writeiapbuf") {
        if (locked) {
            device.answer("cfgpsw:error");
            return true;
        }
        if (!korvinImagePasses(device.pendingImage, layout_)) {
            ++rejectedWrites;
            // The refused image is dropped, so a second "writeiapbuf" without new data is refused
            // as well.
            device.pendingImage.clear();
            device.answer("write:error");
            return true;
        }
        return false;  // kept, answered "Irasem Sekmingai"
    }
    if (command == "IN_OUTStatus") {
        device.answer(inOut);
        if (!diag.isEmpty()) device.answer(diag);
        return true;
    }
    if (command == "gettemps") {
        device.answer("temp_s[0]:" + QByteArray::number(temperatureTenths));
        return true;
    }
    if (command.startsWith("setclock-")) {
        lastClock = command.mid(9);
        device.answer("setclock:ok");
        return true;
    }
    if (command == "OUT_ON:0" || command == "OUT_OFF:0") {
        outputOn = command == "OUT_ON:0";
        device.answer("EvTool:" + QByteArray(outputOn ? "10" : "11"));
        return true;
    }
    if (command == "formatrecords") {
        ++resets;
        // The image is rebuilt from the layout, so settings written earlier are lost.
        device.image = korvinImage(layout_);
        device.answer("format compleat");
        return true;
    }
    if (command.startsWith("replacetemp:")) {
        const QByteArray arg = command.mid(12);
        // Recorded before the outcome is chosen, so cancelled and unanswered requests appear in
        // the list too.
        replaceArgs << arg;
        if (arg == "255" || replace == Replace::Silent) return true;  // cancelled, or no sensor came
        // Only the argument "0" can succeed; "1" gets the error even when the mode is Ok.
        device.answer(arg == "0" && replace == Replace::Ok ? "replacetemp:ok" : "replacetemp:error");
        return true;
    }
    return false;
}

void addKorvinModels(QMap<QByteArray, SimModelFactory>& registry) {
    // The factory builds a new model on each call, so devices share no state. The layout index has
    // to suit the version text given beside it.
    registry.insert("korvin", [] { return std::make_unique<KorvinModel>("Korvin 2.0.3", 1); });
    registry.insert("korvin-1.0", [] { return std::make_unique<KorvinModel>("Korvin 1.0.4", 0); });
}

} // namespace devsim
