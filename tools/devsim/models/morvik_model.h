#pragma once
// Simulated Morvik alarm panels: "morvik" (7.16, layout 18), "morvik-17.11b" (17.11 announcing the
// second 17.11 form), "morvik-audio" (the 7.9 audio variant).
#include "devsim/models/morvik_radio.h"
#include "devsim/sim_device.h"

#include <QByteArray>
#include <QList>
#include <QMap>

namespace devsim {

class MorvikModel final : public SimModel {
public:
    MorvikModel(QByteArray version, int imageSize);
    QByteArray versionAnswer() const override { return version_; }
    QByteArray initialImage() const override;
    bool handle(SimDevice& device, const QByteArray& command) override;
    void tick(SimDevice& device, std::int64_t nowMs) override { radio.tick(device, nowMs); }

    // State a test may change.
    int armedMask = 0;                  // bit 0 = partition 1
    QByteArray disarmCode = "1234";     // code "disarm:" must carry
    int uptimeSeconds = 60;             // answered to "uptime"; counts up per request
    bool refuseWrites = false;          // "writeiapbuf" answers "write:error"
    QByteArray languages = "language:en,lt,ru";
    QByteArray imei = "356938035643809";  // sent after the language list
    QByteArray cloudId = "A1B2-C3D4-E5F6";  // answered to "smart id"
    MorvikRadio radio;                  // wireless devices in range and the slot-table commands
    // The system log "ropen:system.log" sends as a device file of 64-byte text records (one entry
    // each, blank-padded); "clearsystemlog" empties it.
    QList<QByteArray> systemLog = {"2024.03.01_08:15:02_System_started", "2024.03.01_08:20:41_Partition_1_armed",
                                   "2024.03.01_17:02:13_Partition_1_disarmed_by_User_Code_1"};
    static constexpr int kLogRecordSize = 64;
    static constexpr int kLogChunkSize = 32; // bytes per "rfd:" line

private:
    QByteArray version_;
    int size_;
};

// Registers the Morvik models under their names.
void addMorvikModels(QMap<QByteArray, SimModelFactory>& registry);

} // namespace devsim
