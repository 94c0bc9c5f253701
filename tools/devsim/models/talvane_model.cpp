#include "devsim/models/talvane_model.h"

#include "core/helpers/crc.h"
#include "devsim/models/talvane_image.h"

#include <cstdint>

namespace devsim {

namespace {

// An image of the layout's size with its marker and, from C4, a matching CRC and complement.
bool passesTrailer(const QByteArray& image, int layoutIndex) {
    const int size = talvaneImageSize(layoutIndex);
    if (size == 0 || image.size() != size) return false;
    const auto* p = reinterpret_cast<const std::uint8_t*>(image.constData());
    const std::uint32_t marker = std::uint32_t(p[size - 4]) | std::uint32_t(p[size - 3]) << 8 |
                                 std::uint32_t(p[size - 2]) << 16 | std::uint32_t(p[size - 1]) << 24;
    if (marker != 0xAA553322u) return false;
    if (layoutIndex < 3) return true;
    const std::uint16_t crc = crc_16(p, std::uint16_t(size - 8));
    const std::uint16_t stored = std::uint16_t(p[size - 8] | p[size - 7] << 8);
    const std::uint16_t complement = std::uint16_t(p[size - 6] | p[size - 5] << 8);
    return stored == crc && complement == std::uint16_t(~crc);
}

} // namespace

TalvaneModel::TalvaneModel(QByteArray version, int layoutIndex) : version_(std::move(version)), layout_(layoutIndex) {
    keys[0].present = true;
    keys[0].bytes = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB};
}

QByteArray TalvaneModel::initialImage() const { return talvaneConfiguredImage(layout_); }

bool TalvaneModel::handle(SimDevice& device, const QByteArray& command) {
    if (diagnostics.handle(device, command)) return true;
    if (command == "uptime") {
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
        const bool ok = (!device.requirePassword || parts.value(0) == device.configPassword) &&
                        (!device.secondNeeded || parts.value(1) == device.secondPassword);
        if (!ok) {
            device.answer(QByteArray("cfgpsw:error:") + (device.secondNeeded ? "1" : "0") + ":" +
                          QByteArray::number(device.passwordLength) + ":" + QByteArray::number(device.passwordTries));
            return true;
        }
        for (int slot = 0; slot < int(keys.size()); ++slot) {
            const Key& k = keys[std::size_t(slot)];
            device.answer("iButton:" + QByteArray::number(slot).rightJustified(2, '0') + (k.present ? "01" : "00") +
                          QByteArray(reinterpret_cast<const char*>(k.bytes.data()), 6).toHex().toUpper());
        }
        return true;
    }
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
    for (const Firmware& f : kFirmwares)
        registry.insert(f.name, [f] { return std::make_unique<TalvaneModel>(f.version, f.layout); });
}

} // namespace devsim
