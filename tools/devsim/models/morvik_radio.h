#pragma once
// The simulated Morvik's radio: wireless devices in range that broadcast their values, the
// enrolment and removal commands that change the image's wireless slot table (with a zone, and
// for sirens an output, taken by each enrolled device), node-information and zone-status answers,
// and the test and reset commands.
#include <QByteArray>
#include <QList>

#include <cstdint>
#include <optional>

namespace devsim {

class SimDevice;

struct SimRadioDevice {
    QByteArray id;          // eight hex digits, upper case
    int radioByte = 0xC0;   // the received-signal byte
    int battery = 90;
    int temperature = 23;
    int version = 105;
};

// Offsets of the wireless slot table, the zone records and the output records in an image.
struct MorvikRadioOffsets {
    int slotTable;       // 16 records of 32 bytes
    int zones;       // 44 records of zoneStride bytes
    int zoneStride;
    int outputs;     // 44 records of 22 bytes
};
std::optional<MorvikRadioOffsets> morvikRadioOffsets(int imageSize);

class MorvikRadio {
public:
    MorvikRadio();

    QList<SimRadioDevice> inRange;
    int broadcastIntervalMs = 2000;  // 0: no broadcasts

    // True when the command is one of the radio's.
    bool handle(SimDevice& device, const QByteArray& command);
    void tick(SimDevice& device, std::int64_t nowMs);
    // The ids of the image's slot table ("" for an empty slot).
    static QList<QByteArray> slotIds(const QByteArray& image);

private:
    const SimRadioDevice* device(const QByteArray& id) const;
    std::int64_t lastBroadcast_ = -1;
};

} // namespace devsim
