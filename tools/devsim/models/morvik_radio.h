#pragma once
// The simulated panels' radio (the Morvik's; the Talvane's and the wireless panels' over their own
// records):
// wireless devices in range that broadcast their values, the enrolment and removal commands that
// change the image's wireless slot table (with a zone, and for sirens an output, taken by each
// enrolled device), node-information and zone-status answers, and the test and reset commands.
#include <QByteArray>
#include <QList>
#include <QSet>

#include <cstdint>
#include <functional>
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

// Where a panel's image keeps the wireless slot table (records of 32 bytes), the zone records and
// the output records, and the bytes of a record the radio reads and sets.
struct RadioRecords {
    int slotTable = 0;
    int slotCount = 16;
    int zones = 0;
    int zoneCount = 44;
    int zoneStride = 0;
    int zoneEnabled = 42;  // set to 1 for an enrolled device's zone
    int zoneIndex = 53;    // the slot of a wireless zone
    int zoneKind = 55;     // 2 wireless, 255 free
    int outputs = 0;
    int outputCount = 44;
    int outputStride = 22;
    int outputIndex = 19;
    int outputKind = 21;
    int firstZone = 12;    // the records a device may take start here
    int firstOutput = 4;
    bool freeOnRemove = false;  // a removal frees the device's zone and output records too
    std::uint32_t periodMs = 0; // the supervision period an enrolment stores (record bytes 4..7; 0: left)
    bool zoneBitmask = false;   // "zstatus:" answers in the bitmask form
    QByteArray zoneStatusLead;  // what "zstatus:" answers carry before the zone records
    // How many zone records an enrolled device of this id takes (null: one each).
    std::function<int(const QByteArray& id)> zonesTaken;
    // An enrolled door sensor's settings block gets the factory settings (the others keep theirs).
    bool doorSensorDefaults = false;
};
// The Morvik's records in an image of that size.
std::optional<RadioRecords> morvikRadioRecords(int imageSize);
// What the wireless panels' records share (their offsets are each model's): zone records from the
// first, output records of 22 bytes, a keyfob without zone, a door sensor with two and its
// factory settings, a supervision period of 60 s, two groups before the "zstatus:" records.
RadioRecords wirelessPanelRadioRecords();

class MorvikRadio {
public:
    // The Morvik's records, unless a panel gives its own.
    MorvikRadio();
    // A wireless panel's radio: the panel's records, the devices in range and the configured
    // images' motion sensor (02A1B2C3) with a door/shock sensor and two more keyfobs.
    MorvikRadio(std::function<std::optional<RadioRecords>(const QByteArray& image)> panelRecords,
                std::function<void(QByteArray& image)> sealImage);
    std::function<std::optional<RadioRecords>(const QByteArray& image)> records;
    // Runs after the radio changed the image (a panel whose image carries a CRC renews it).
    std::function<void(QByteArray& image)> imageChanged;

    QList<SimRadioDevice> inRange;
    int broadcastIntervalMs = 2000;  // 0: no broadcasts
    // Zones (1-based) the "zstatus:" answer reports in alarm or tampered.
    QSet<int> alarmZones, tamperedZones;

    // True when the command is one of the radio's.
    bool handle(SimDevice& device, const QByteArray& command);
    void tick(SimDevice& device, std::int64_t nowMs);
    // The ids of the image's slot table ("" for an empty slot).
    QList<QByteArray> slotIds(const QByteArray& image) const;

private:
    const SimRadioDevice* device(const QByteArray& id) const;
    bool enrolment(SimDevice& device, const QByteArray& command, const RadioRecords* o);
    QByteArray zoneStatus(const QByteArray& image, const RadioRecords* o) const;
    std::int64_t lastBroadcast_ = -1;
};

} // namespace devsim
