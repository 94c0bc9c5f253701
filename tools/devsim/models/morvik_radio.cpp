/*
 * Simulates the wireless side of a panel directly on the device's image, which is the only record
 * of what is enrolled. A callback turns the image into record offsets, and enrolment, removal,
 * node information and zone status work through those offsets, so one class serves panels with
 * different layouts. Enrolling writes a slot and points zone and output records at it; the status
 * answers later follow those links back. Devices in range but absent from the slot table announce
 * themselves from the timer tick.
 */
#include "devsim/models/morvik_radio.h"

#include "devsim/models/morvik_image.h"
#include "devsim/sim_device.h"

#include <algorithm>
#include <vector>

namespace devsim {
namespace {

// Used to find the outputs behind the Morvik's table; scans of the table go by
// RadioRecords::slotCount, so the two must agree for that panel.
constexpr int kSlots = 16;
constexpr int kSlotSize = 32;
constexpr std::uint8_t kFree = 255;
constexpr std::uint8_t kWireless = 2;

bool isId(const QByteArray& id) {
    if (id.size() != 8) return false;
    // The cast matters: isxdigit is undefined for negative values, which a plain char can hold.
    return std::all_of(id.begin(), id.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// The first two digits give the kind. The comparison is case-sensitive, so callers pass the id in
// upper case.
bool isSiren(const QByteArray& id) {
    const QByteArray k = id.left(2);
    return k == "06" || k == "0A" || k == "0D" || k == "17";
}

// Keeps the low byte only: 10 gives "0A" and a temperature of -5 gives "FB".
QByteArray hex2(int v) { return QByteArray::number(v & 0xFF, 16).rightJustified(2, '0').toUpper(); }

// A door sensor's factory settings (block bytes 0-10, the Taskor's 11-19 after them): the
// magnetic contact and the shock sensor, sensitivity preset 1, a 30 s check period.
void putDoorSensorDefaults(QByteArray& img, int record, const QByteArray& id) {
    static constexpr std::uint8_t kPorvel[11] = {0, 1, 10, 1, 20, 40, 10, 30, 10, 5, 30};
    const QByteArray kind = id.left(2);
    if (kind != "0E" && kind != "19") return;
    // The block follows the four id bytes and the four period bytes; its longest form, 20 bytes,
    // ends at byte 28 of the 32-byte record.
    constexpr int kBlock = 8;
    for (int k = 0; k < 11; ++k) img[record + kBlock + k] = char(kPorvel[k]);
    if (kind == "19")
        for (int k = 11; k < 20; ++k) img[record + kBlock + k] = char(k == 11 ? 30 : 0);
}

int signalPercent(int radioByte) {
    // Byte 0xC0 (192) gives 222 * 31 / 100 = 68. Bytes below 161 come out negative and from 207 on
    // above 100, hence the clamp.
    const int level = radioByte == 0 ? 0 : (222 * (radioByte - 161)) / 100;
    return std::clamp(level, 0, 100);
}

} // namespace

std::optional<RadioRecords> morvikRadioRecords(int size) {
    int table = 0, stride = 0;
    if (!morvikWirelessLayout(size, table, stride)) return std::nullopt;
    RadioRecords r;
    r.slotTable = table;
    r.zoneStride = stride;
    // 16 slots of 32 bytes put the outputs 512 bytes after the table's start.
    r.outputs = table + kSlots * kSlotSize;
    return r;
}

MorvikRadio::MorvikRadio() : records([](const QByteArray& image) { return morvikRadioRecords(int(image.size())); }) {
    // Devices in range of every kind the window shows, at several signal levels.
    const struct {
        const char* id;
        int radio;
    } kDevices[] = {
        {"0B123456", 0xC0}, {"07A1B2C3", 0xD2}, {"02C0FFEE", 0xB5}, {"06D00D01", 0xE6},
        {"0A5E11A0", 0xAC}, {"03AB0001", 0xCA}, {"09F0B001", 0xC8}, {"0E77E001", 0xB0},
        {"11AA0002", 0xF0}, {"1C12AB34", 0xBE}, {"15C0C001", 0xC4}, {"16CAFE01", 0xA8},
    };
    // Battery, temperature and version keep the defaults of SimRadioDevice.
    for (const auto& d : kDevices) inRange.push_back({d.id, d.radio});
}

// The delegated constructor runs first and fills the common device list; this body then replaces
// its record callback and adds four devices.
MorvikRadio::MorvikRadio(std::function<std::optional<RadioRecords>(const QByteArray& image)> panelRecords,
                         std::function<void(QByteArray& image)> sealImage)
    : MorvikRadio() {
    records = std::move(panelRecords);
    imageChanged = std::move(sealImage);
    for (const char* id : {"02A1B2C3", "19D00501", "0C0FB002", "12B0B003"}) inRange.push_back({id, 0xC6});
}

RadioRecords wirelessPanelRadioRecords() {
    RadioRecords r;
    r.zoneCount = 34;
    r.zoneStride = 56;
    r.zoneEnabled = 42;
    r.zoneIndex = 49;
    r.zoneKind = 51;
    r.outputCount = 32;
    r.outputStride = 22;
    r.outputIndex = 19;
    r.outputKind = 21;
    r.firstZone = 0;
    r.firstOutput = 0;
    r.freeOnRemove = true;
    // Enrolment stores this low byte first: 60000 is 0xEA60, so the record gets 60 EA 00 00.
    r.periodMs = 60'000;
    r.zoneStatusLead = "000000000000";
    r.zonesTaken = [](const QByteArray& id) {
        const QByteArray k = id.left(2);
        // Zero is a valid demand: such a device enrols even when no zone record is free.
        if (k == "09" || k == "0C" || k == "12") return 0;
        return k == "0E" || k == "19" ? 2 : 1;
    };
    r.doorSensorDefaults = true;
    return r;
}

// The pointer leads into inRange and holds only until that list changes.
const SimRadioDevice* MorvikRadio::device(const QByteArray& id) const {
    for (const SimRadioDevice& d : inRange)
        if (d.id == id) return &d;
    return nullptr;
}

// Free slots stay in the list as empty entries, so a position in it is the slot number. Without
// records for the image the list is empty.
QList<QByteArray> MorvikRadio::slotIds(const QByteArray& image) const {
    QList<QByteArray> ids;
    const auto o = records ? records(image) : std::nullopt;
    if (!o) return ids;
    for (int s = 0; s < o->slotCount; ++s) {
        const QByteArray raw = image.mid(o->slotTable + s * kSlotSize, 4);
        // The first byte alone marks a slot as free, which is why a removal needs to clear no more
        // than that. A table cut off by the image's end reads as free too.
        ids << (raw.size() < 4 || raw[0] == 0 ? QByteArray() : raw.toHex().toUpper());
    }
    return ids;
}

// Handles adding and removing. For an addition, all refusals come before the first write, so a
// refused device leaves the image unchanged. The answer repeats the command's prefix and the id in
// upper case.
bool MorvikRadio::enrolment(SimDevice& dev, const QByteArray& command, const RadioRecords* o) {
    const bool add = command.startsWith("addrfnode:") || command.startsWith("addcustomnode:");
    const QByteArray prefix = command.left(command.indexOf(':') + 1);
    const QByteArray id = command.mid(prefix.size()).toUpper();
    if (!o || !isId(id)) {
        dev.answer(prefix + id + ":error:65532");
        return true;
    }
    QByteArray& img = dev.image;
    auto byte = [&img](int at) { return std::uint8_t(img[at]); };
    const QList<QByteArray> ids = slotIds(img);
    const int slot = int(ids.indexOf(id));
    if (!add) {
        if (slot < 0) {
            dev.answer(prefix + id + ":error");
            return true;
        }
        // The panel forgets the id; a panel that owns its records frees the device's zones and
        // outputs too, the others leave them as they were.
        img[o->slotTable + slot * kSlotSize] = 0;
        if (o->freeOnRemove) {
            for (int z = 0; z < o->zoneCount; ++z) {
                const int r = o->zones + z * o->zoneStride;
                // Both bytes must match: a record of another kind may hold the same number in its
                // index byte and has to be kept.
                if (byte(r + o->zoneKind) != kWireless || byte(r + o->zoneIndex) != slot) continue;
                img[r + o->zoneIndex] = char(kFree);
                img[r + o->zoneKind] = char(kFree);
            }
            for (int i = 0; i < o->outputCount; ++i) {
                const int r = o->outputs + i * o->outputStride;
                if (byte(r + o->outputKind) != kWireless || byte(r + o->outputIndex) != slot) continue;
                img[r + o->outputIndex] = char(kFree);
                img[r + o->outputKind] = char(kFree);
            }
        }
        if (imageChanged) imageChanged(img);
        dev.answer(prefix + id + ":ok");
        return true;
    }
    // Placed after the removal branch, so the simulated error affects additions only.
    if (dev.failing(Failure::EnrolmentError)) {
        dev.answer(prefix + id + ":error:" + QByteArray::number(dev.enrolErrorCode));
        return true;
    }
    if (slot >= 0) {
        dev.answer(prefix + id + ":error:65534");
        return true;
    }
    // Finds the first free slot, or -1 when the table is full.
    const int free = int(ids.indexOf(QByteArray()));
    const int wanted = o->zonesTaken ? o->zonesTaken(id) : 1;
    QList<int> zones;
    // Zones are only collected here, because a door sensor needing two must not take one and then
    // be refused. With firstZone 12 the first candidate is zone 13 as the user counts.
    for (int z = o->firstZone; z < o->zoneCount && zones.size() < wanted; ++z)
        if (byte(o->zones + z * o->zoneStride + o->zoneKind) == kFree) zones << z;
    if (free < 0) {
        dev.answer(prefix + id + ":error:65531");
        return true;
    }
    if (zones.size() < wanted) {
        dev.answer(prefix + id + ":error:65530");
        return true;
    }
    const int record = o->slotTable + free * kSlotSize;
    const QByteArray raw = QByteArray::fromHex(id);
    // "0B123456" is stored as the bytes 0B 12 34 56, the order slotIds reads back.
    for (int k = 0; k < 4; ++k) img[record + k] = raw[k];
    if (o->periodMs != 0)
        for (int k = 0; k < 4; ++k) img[record + 4 + k] = char((o->periodMs >> (8 * k)) & 0xFF);
    if (o->doorSensorDefaults) putDoorSensorDefaults(img, record, id);
    // Every zone of the device gets the same slot number, so a removal can find them all by it.
    for (int zone : zones) {
        const int zr = o->zones + zone * o->zoneStride;
        img[zr + o->zoneEnabled] = 1;
        img[zr + o->zoneIndex] = char(free);
        img[zr + o->zoneKind] = char(kWireless);
    }
    // A siren takes the first free output. If none is free it is still enrolled, without an
    // output, and answered with ok.
    if (isSiren(id))
        for (int i = o->firstOutput; i < o->outputCount; ++i) {
            const int r = o->outputs + i * o->outputStride;
            if (byte(r + o->outputKind) != kFree) continue;
            img[r + o->outputIndex] = char(free);
            img[r + o->outputKind] = char(kWireless);
            break;
        }
    // Called after the last write and before the answer, so a checksum renewed here covers the
    // complete change.
    if (imageChanged) imageChanged(img);
    dev.answer(prefix + id + ":ok");
    return true;
}

QByteArray MorvikRadio::zoneStatus(const QByteArray& img, const RadioRecords* o) const {
    if (!o) return {};
    const QList<QByteArray> ids = slotIds(img);
    if (o->zoneBitmask) {
        // Words of 32 bits, least significant bit first: the zone bits of every zone, then as
        // many tamper bits.
        const int words = (o->zoneCount + 15) / 16;
        // 44 zones give (44 + 15) / 16 = 3 words, 96 bits in all: 48 for alarms, then 48 for
        // tampers.
        std::vector<std::uint32_t> w(std::size_t(words), 0);
        auto set = [&w](int bit) { w[std::size_t(bit / 32)] |= 1u << (bit % 32); };
        for (int z : alarmZones)
            if (z >= 1 && z <= o->zoneCount) set(z - 1);
        // Tampering on zone 1 sets bit 48, which is bit 16 of the second word, printed as
        // "00010000".
        for (int z : tamperedZones)
            if (z >= 1 && z <= o->zoneCount) set(16 * words + z - 1);
        QByteArray text;
        for (std::uint32_t v : w) text += QByteArray::number(v, 16).rightJustified(8, '0').toUpper();
        return text;
    }
    QByteArray records;
    for (int z = 0; z < o->zoneCount; ++z) {
        const int r = o->zones + z * o->zoneStride;
        const int slot = std::uint8_t(img[r + o->zoneIndex]);
        // A removal may leave zone records pointing at an emptied slot; those are skipped. Zone 13
        // in alarm but not tampered adds "0D0100".
        if (std::uint8_t(img[r + o->zoneKind]) == kWireless && slot < o->slotCount && !ids[slot].isEmpty())
            records += hex2(z + 1) + (alarmZones.contains(z + 1) ? "01" : "00") + (tamperedZones.contains(z + 1) ? "01" : "00");
    }
    return records;
}

bool MorvikRadio::handle(SimDevice& dev, const QByteArray& command) {
    // Worked out anew for each command, since the image may have been replaced since the last one.
    const auto o = records ? records(dev.image) : std::nullopt;
    const RadioRecords* r = o ? &*o : nullptr;
    if (command.startsWith("addrfnode:") || command.startsWith("addcustomnode:") || command.startsWith("deleterfnode:"))
        return enrolment(dev, command, r);
    if (command.startsWith("GetNodeinfo:")) {
        if (dev.failing(Failure::NoNodeAnswer)) return true;
        QByteArray id = command.mid(12);
        if (id.endsWith(';')) id.chop(1);
        id = id.toUpper();
        // The id is swapped before the lookup, so the answer names this device instead of the one
        // asked for.
        if (dev.failing(Failure::StrayNodeAnswer)) id = "1D00F00D";
        const SimRadioDevice* d = device(id);
        // A device has to be both in range and enrolled to report its values.
        if (!d || !slotIds(dev.image).contains(id)) {
            dev.answer("Nodeinfo:" + id + ":ERROR");
            return true;
        }
        // The signal byte is sent twice: 0xC0 gives 192 - 256 = -64 dBm and 68 percent.
        dev.answer("Nodeinfo:" + id + ":Tamper=0;Auth=1;Bat=" + QByteArray::number(d->battery) + ";Temp=" +
                   QByteArray::number(d->temperature) + "C;RSSI=" + QByteArray::number(d->radioByte - 256) +
                   "dBm;RSSIp=" + QByteArray::number(signalPercent(d->radioByte)) + ";Lqi=180;Ver=" +
                   QByteArray::number(d->version));
        return true;
    }
    if (command == "zstatus") {
        dev.answer("zstatus:" + (r ? r->zoneStatusLead : QByteArray()) + zoneStatus(dev.image, r) + "\r");
        return true;
    }
    // Test and reset commands are taken without an answer.
    for (const char* p : {"Gravik_CTRL:", "Bell_Tolmir:", "Dramik_Test:", "rftest:", "Dramik_Reset:"})
        if (command.startsWith(p)) return true;
    return false;
}

void MorvikRadio::tick(SimDevice& dev, std::int64_t nowMs) {
    if (broadcastIntervalMs <= 0) return;
    // The first tick only starts the clock: seen first at 5000 ms, the devices broadcast at 7000
    // ms with the default interval.
    if (lastBroadcast_ < 0) lastBroadcast_ = nowMs;
    if (nowMs - lastBroadcast_ < broadcastIntervalMs) return;
    // Taking the current time, not the due time, means a late tick causes one broadcast round and
    // no catching up.
    lastBroadcast_ = nowMs;
    const QList<QByteArray> ids = slotIds(dev.image);
    for (const SimRadioDevice& d : inRange) {
        if (ids.contains(d.id)) continue;  // enrolled devices answer the node requests
        // The values are in hex: with the default battery 90, temperature 23 and version 105 these
        // fields read 5A, 17 and 69.
        dev.answer("RFBRODCAST:" + d.id + ";C8;01;" + hex2(d.battery) + ";" + hex2(d.temperature) + ";" +
                   QByteArray::number(d.version, 16).toUpper() + ";00;" + hex2(d.radioByte) + ";B4");
    }
}

} // namespace devsim
