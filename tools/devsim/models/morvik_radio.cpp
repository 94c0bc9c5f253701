#include "devsim/models/morvik_radio.h"

#include "devsim/models/morvik_image.h"
#include "devsim/sim_device.h"

#include <algorithm>

namespace devsim {
namespace {

constexpr int kSlots = 16;
constexpr int kSlotSize = 32;
constexpr int kZones = 44;
constexpr int kOutputs = 44;
constexpr int kOutputSize = 22;
constexpr std::uint8_t kFree = 255;
constexpr std::uint8_t kWireless = 2;

bool isId(const QByteArray& id) {
    if (id.size() != 8) return false;
    return std::all_of(id.begin(), id.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

bool isSiren(const QByteArray& id) {
    const QByteArray k = id.left(2);
    return k == "06" || k == "0A" || k == "0D" || k == "17";
}

QByteArray hex2(int v) { return QByteArray::number(v & 0xFF, 16).rightJustified(2, '0').toUpper(); }

int signalPercent(int radioByte) {
    const int level = radioByte == 0 ? 0 : (222 * (radioByte - 161)) / 100;
    return std::clamp(level, 0, 100);
}

} // namespace

std::optional<MorvikRadioOffsets> morvikRadioOffsets(int size) {
    int table = 0, stride = 0;
    if (!morvikWirelessLayout(size, table, stride)) return std::nullopt;
    return MorvikRadioOffsets{table, 0, stride, table + kSlots * kSlotSize};
}

MorvikRadio::MorvikRadio() {
    // Devices in range of every kind the window shows, at several signal levels.
    const struct {
        const char* id;
        int radio;
    } kDevices[] = {
        {"0B123456", 0xC0}, {"07A1B2C3", 0xD2}, {"02C0FFEE", 0xB5}, {"06D00D01", 0xE6},
        {"0A5E11A0", 0xAC}, {"03AB0001", 0xCA}, {"09F0B001", 0xC8}, {"0E77E001", 0xB0},
        {"11AA0002", 0xF0}, {"1C12AB34", 0xBE}, {"15C0C001", 0xC4}, {"16CAFE01", 0xA8},
    };
    for (const auto& d : kDevices) inRange.push_back({d.id, d.radio});
}

const SimRadioDevice* MorvikRadio::device(const QByteArray& id) const {
    for (const SimRadioDevice& d : inRange)
        if (d.id == id) return &d;
    return nullptr;
}

QList<QByteArray> MorvikRadio::slotIds(const QByteArray& image) {
    QList<QByteArray> ids;
    const auto o = morvikRadioOffsets(int(image.size()));
    if (!o) return ids;
    for (int s = 0; s < kSlots; ++s) {
        const QByteArray raw = image.mid(o->slotTable + s * kSlotSize, 4);
        ids << (raw.isEmpty() || raw[0] == 0 ? QByteArray() : raw.toHex().toUpper());
    }
    return ids;
}

bool MorvikRadio::handle(SimDevice& dev, const QByteArray& command) {
    const auto o = morvikRadioOffsets(int(dev.image.size()));
    const bool add = command.startsWith("addrfnode:") || command.startsWith("addcustomnode:");
    if (add || command.startsWith("deleterfnode:")) {
        const QByteArray prefix = command.left(command.indexOf(':') + 1);
        const QByteArray id = command.mid(prefix.size()).toUpper();
        if (!o || !isId(id)) {
            dev.answer(prefix + id + ":error:65532");
            return true;
        }
        const QList<QByteArray> ids = slotIds(dev.image);
        const int slot = int(ids.indexOf(id));
        if (!add) {
            if (slot < 0) {
                dev.answer(prefix + id + ":error");
                return true;
            }
            // The panel forgets the id; the zone and output records stay as they were.
            dev.image[o->slotTable + slot * kSlotSize] = 0;
            dev.answer(prefix + id + ":ok");
            return true;
        }
        if (dev.failing(Failure::EnrolmentError)) {
            dev.answer(prefix + id + ":error:" + QByteArray::number(dev.enrolErrorCode));
            return true;
        }
        if (slot >= 0) {
            dev.answer(prefix + id + ":error:65534");
            return true;
        }
        const int free = int(ids.indexOf(QByteArray()));
        int zone = -1;
        for (int z = 12; z < kZones && zone < 0; ++z)
            if (std::uint8_t(dev.image[o->zones + z * o->zoneStride + 55]) == kFree) zone = z;
        if (free < 0) {
            dev.answer(prefix + id + ":error:65531");
            return true;
        }
        if (zone < 0) {
            dev.answer(prefix + id + ":error:65530");
            return true;
        }
        const QByteArray raw = QByteArray::fromHex(id);
        for (int k = 0; k < 4; ++k) dev.image[o->slotTable + free * kSlotSize + k] = raw[k];
        const int zr = o->zones + zone * o->zoneStride;
        dev.image[zr + 42] = 1;  // enabled
        dev.image[zr + 53] = char(free);
        dev.image[zr + 55] = char(kWireless);
        if (isSiren(id))
            for (int i = 4; i < kOutputs; ++i) {
                const int r = o->outputs + i * kOutputSize;
                if (std::uint8_t(dev.image[r + 21]) != kFree) continue;
                dev.image[r + 19] = char(free);
                dev.image[r + 21] = char(kWireless);
                break;
            }
        dev.answer(prefix + id + ":ok");
        return true;
    }
    if (command.startsWith("GetNodeinfo:")) {
        if (dev.failing(Failure::NoNodeAnswer)) return true;
        QByteArray id = command.mid(12);
        if (id.endsWith(';')) id.chop(1);
        id = id.toUpper();
        if (dev.failing(Failure::StrayNodeAnswer)) id = "1D00F00D";
        const SimRadioDevice* d = device(id);
        if (!d || !slotIds(dev.image).contains(id)) {
            dev.answer("Nodeinfo:" + id + ":ERROR");
            return true;
        }
        dev.answer("Nodeinfo:" + id + ":Tamper=0;Auth=1;Bat=" + QByteArray::number(d->battery) + ";Temp=" +
                   QByteArray::number(d->temperature) + "C;RSSI=" + QByteArray::number(d->radioByte - 256) +
                   "dBm;RSSIp=" + QByteArray::number(signalPercent(d->radioByte)) + ";Lqi=180;Ver=" +
                   QByteArray::number(d->version));
        return true;
    }
    if (command == "zstatus") {
        QByteArray records;
        if (o) {
            const QList<QByteArray> ids = slotIds(dev.image);
            for (int z = 0; z < kZones; ++z) {
                const int r = o->zones + z * o->zoneStride;
                const int slot = std::uint8_t(dev.image[r + 53]);
                if (std::uint8_t(dev.image[r + 55]) == kWireless && slot < kSlots && !ids[slot].isEmpty())
                    records += hex2(z + 1) + "0000";
            }
        }
        dev.answer("zstatus:" + records + "\r");
        return true;
    }
    // Test and reset commands are taken without an answer.
    for (const char* p : {"Gravik_CTRL:", "Bell_Tolmir:", "Dramik_Test:", "rftest:", "Dramik_Reset:"})
        if (command.startsWith(p)) return true;
    return false;
}

void MorvikRadio::tick(SimDevice& dev, std::int64_t nowMs) {
    if (broadcastIntervalMs <= 0) return;
    if (lastBroadcast_ < 0) lastBroadcast_ = nowMs;
    if (nowMs - lastBroadcast_ < broadcastIntervalMs) return;
    lastBroadcast_ = nowMs;
    const QList<QByteArray> ids = slotIds(dev.image);
    for (const SimRadioDevice& d : inRange) {
        if (ids.contains(d.id)) continue;  // enrolled devices answer the node requests
        dev.answer("RFBRODCAST:" + d.id + ";C8;01;" + hex2(d.battery) + ";" + hex2(d.temperature) + ";" +
                   QByteArray::number(d.version, 16).toUpper() + ";00;" + hex2(d.radioByte) + ";B4");
    }
}

} // namespace devsim
