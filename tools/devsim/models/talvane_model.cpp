/*
 * Answers the commands of one simulated panel by passing each line down a chain: diagnostics,
 * radio, voiceFlash and sensors get it first, then the commands handled here, and false hands it
 * back to the caller. The constructor gives radio two callbacks for its layout, one that maps the
 * records and one that renews the trailer. The image itself lives in SimDevice; from C4, an edit
 * without a new trailer would make passesTrailer refuse those bytes when they return through
 * "writeiapbuf".
 */
#include "devsim/models/talvane_model.h"

#include "core/helpers/crc.h"
#include "devsim/models/talvane_image.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace devsim {

namespace {

// An image of the layout's size with its marker and, from C4, a matching CRC and complement.
bool passesTrailer(const QByteArray& image, int layoutIndex) {
    // The size test comes first because the reads below count back from the end.
    const int size = talvaneImageSize(layoutIndex);
    if (size == 0 || image.size() != size) return false;
    const auto* p = reinterpret_cast<const std::uint8_t*>(image.constData());
    // Each byte is widened before its shift; 0xAA moved up 24 bits would not fit a signed int.
    const std::uint32_t marker = std::uint32_t(p[size - 4]) | std::uint32_t(p[size - 3]) << 8 |
                                 std::uint32_t(p[size - 2]) << 16 | std::uint32_t(p[size - 1]) << 24;
    if (marker != 0xAA553322u) return false;
    if (layoutIndex < 3) return true;
    const std::uint16_t crc = crc_16(p, std::uint16_t(size - 8));
    const std::uint16_t stored = std::uint16_t(p[size - 8] | p[size - 7] << 8);
    const std::uint16_t complement = std::uint16_t(p[size - 6] | p[size - 5] << 8);
    // ~ works on int, so for 0x1234 it gives 0xFFFFEDCB; the cast cuts that to the stored 0xEDCB.
    return stored == crc && complement == std::uint16_t(~crc);
}

} // namespace

// sensors is declared before layout_ and so built first, which is why it takes the parameter. The
// callbacks copy layoutIndex and do not depend on the model object.
TalvaneModel::TalvaneModel(QByteArray version, int layoutIndex)
    : sensors(layoutIndex), version_(std::move(version)), layout_(layoutIndex) {
    keys[0].present = true;
    keys[0].bytes = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB};
    radio.records = [layoutIndex](const QByteArray& image) -> std::optional<RadioRecords> {
        int stride = 0;
        const int outputs = talvaneOutputModuleOffset(layoutIndex, stride);
        // C1 to C3 have no output offset, and an image of another size would put the offsets below
        // in the wrong place.
        if (layoutIndex < 3 || outputs < 0 || image.size() != talvaneImageSize(layoutIndex)) return std::nullopt;
        RadioRecords r;
        r.slotTable = talvaneWirelessOffset(layoutIndex);
        r.slotCount = 32;
        r.zones = 0;
        r.zoneCount = 76;
        r.zoneStride = 20;
        r.zoneEnabled = 0;
        r.zoneIndex = 13;
        r.zoneKind = 15;
        r.outputs = outputs;
        r.outputCount = 76;
        r.outputStride = stride;
        r.outputIndex = 0;
        r.outputKind = 2;
        // Counted from 0, so 12 means zone 13 and output 13.
        r.firstZone = 12;
        r.firstOutput = 12;
        r.freeOnRemove = true;
        r.zoneBitmask = true;
        r.periodMs = 600'000;
        return r;
    };
    radio.imageChanged = [layoutIndex](QByteArray& image) { writeTalvaneTrailer(image, layoutIndex); };
}

bool TalvaneModel::supervisionTimeout(SimDevice& device, const QByteArray& command) {
    // "usernst:" password [";" second password] time-out: the digits follow the last password
    // directly, the panel knowing its passwords' length.
    QByteArray rest = command.mid(8);
    // With a length of 4, "usernst:2468600000" splits into the password 2468 and 600000 ms.
    const int length = device.passwordLength;
    auto takePassword = [&](const QByteArray& expected) {
        const QByteArray pw = rest.left(length);
        rest = rest.mid(length);
        return pw.size() == length && (!device.requirePassword || pw == expected);
    };
    bool ok = takePassword(device.configPassword);
    if (rest.startsWith(';')) {
        rest = rest.mid(1);
        // A second password that is sent gets checked even if secondNeeded is false. takePassword
        // stands before ok so that it removes its characters in either case.
        ok = takePassword(device.secondPassword) && ok;
    } else if (device.secondNeeded) {
        ok = false;
    }
    bool isNumber = false;
    // toLongLong accepts a sign and surrounding spaces, which the digit test then refuses; empty
    // text already fails isNumber.
    const qint64 ms = rest.toLongLong(&isNumber);
    if (!ok || !isNumber || ms < 0 || ms > INT32_MAX || !std::all_of(rest.begin(), rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
        device.answer("usernst:Err");
        return true;
    }
    supervisionTimeouts << ms;
    // Before C11 this is -1: the time-out is recorded and answered, but the image stays as it is.
    const int at = talvaneLostTimeoutOffset(layout_);
    if (at >= 0 && at + 4 <= device.image.size()) {
        for (int k = 0; k < 4; ++k) device.image[at + k] = char((std::uint32_t(ms) >> (8 * k)) & 0xFF);
        writeTalvaneTrailer(device.image, layout_);
    }
    device.answer("usernst:" + QByteArray::number(ms));
    return true;
}

QByteArray TalvaneModel::initialImage() const { return talvaneConfiguredImage(layout_); }

bool TalvaneModel::handle(SimDevice& device, const QByteArray& command) {
    if (diagnostics.handle(device, command)) return true;
    if (radio.handle(device, command)) return true;
    if (voiceFlash.handle(device, command)) return true;
    if (sensors.handle(device, command)) return true;
    if (command.startsWith("usernst:")) return supervisionTimeout(device, command);
    if (command == "uptime") {
        // The counter rises after the answer: first "UPT 25", then "UPT 26".
        device.answer("UPT " + QByteArray::number(uptimeSeconds++));
        return true;
    }
    if (command == "getlanguage") {
        device.answer(languages);
        return true;
    }
    if (command.startsWith("iButton:")) {
        // "iButton:" password [";" second password]: the key slots, one line each.
        const QList<QByteArray> parts = command.mid(8).split(';');
        // value() yields an empty array for a missing part, so an absent second password simply
        // fails to match.
        const bool ok = (!device.requirePassword || parts.value(0) == device.configPassword) &&
                        (!device.secondNeeded || parts.value(1) == device.secondPassword);
        if (!ok) {
            device.answer(QByteArray("cfgpsw:error:") + (device.secondNeeded ? "1" : "0") + ":" +
                          QByteArray::number(device.passwordLength) + ":" + QByteArray::number(device.passwordTries));
            return true;
        }
        // Empty slots are listed too. Slot 0 starts out as "iButton:00010123456789AB": slot,
        // present flag, six bytes.
        for (int slot = 0; slot < int(keys.size()); ++slot) {
            const Key& k = keys[std::size_t(slot)];
            device.answer("iButton:" + QByteArray::number(slot).rightJustified(2, '0') + (k.present ? "01" : "00") +
                          QByteArray(reinterpret_cast<const char*>(k.bytes.data()), 6).toHex().toUpper());
        }
        return true;
    }
    // Only a bad image is handled here. A good one, or an empty buffer, falls through to the false
    // below.
    if (command == "writeiapbuf" && !device.pendingImage.isEmpty() && !passesTrailer(device.pendingImage, layout_)) {
        // The panel checks size, marker and CRC before it keeps an image.
        ++rejectedWrites;
        device.pendingImage.clear();
        device.answer("write:error");
        return true;
    }
    return false;
}

void addTalvaneModels(QMap<QByteArray, SimModelFactory>& registry) {
    // layout is the index, one below the C number: 18 is C19.
    struct Firmware {
        const char* name;
        const char* version;
        int layout;
    };
    static constexpr Firmware kFirmwares[] = {
        {"talvane", "Talvane V2.16.5", 18},       {"talvane-2.11.1", "Talvane V2.11.1", 13},
        {"talvane-2.7.12", "Talvane V2.7.12", 9}, {"talvane-2.4.1", "Talvane V2.4.1", 6},
        {"talvane-2.1.1", "Talvane V2.1.1", 3},   {"talvane-1.2.1", "Talvane V1.2.1", 2},
        {"talvane-1.1.1", "Talvane V1.1.1", 1},   {"krastel", "Krastel V2.16.5", 18},
    };
    // Each factory holds its own copy of f and builds a new model per call, so state changed in
    // one does not reach another.
    for (const Firmware& f : kFirmwares)
        registry.insert(f.name, [f] { return std::make_unique<TalvaneModel>(f.version, f.layout); });
}

} // namespace devsim
