#pragma once
// The simulated Tundel panel: "tundel" (Tundel V2.5.03.01, row 13, C11), "tundel-2.3" (row 11,
// C9), "tundel-2.1" (row 8, C8),
// "tundel-2.0" (V2.0.06, row 5, C6), "tundel-1.0" (row 0, C1) and "tundel-bruvask" (the variant,
// "Bruvask.20" in its version, row 13). It answers the status gate ("getgprscfgstatus:"), the
// Bruvask status, the up-time, the dump (with its CRC), checks a written image for size, marker
// and CRC, keeps the supervision time a "usernst:" command sets and switches its service mode.
// Its radio enrols and removes devices over the image's slot table, zone and output records and
// answers node and zone-status requests.
#include "devsim/models/morvik_radio.h"
#include "devsim/models/wireless_cloud.h"
#include "devsim/models/tundel_firmware.h"
#include "devsim/sim_device.h"

#include <QByteArray>
#include <QMap>

namespace devsim {

class TundelModel final : public SimModel {
public:
    TundelModel(QByteArray version, int layout, int nstMs = 60000);
    QByteArray versionAnswer() const override { return version_; }
    QByteArray initialImage() const override;
    bool handle(SimDevice& device, const QByteArray& command) override;
    // Back from a reflash: the new firmware's layout, its image a fresh one.
    void reconnected(SimDevice& device) override;
    void tick(SimDevice& device, std::int64_t nowMs) override { radio.tick(device, nowMs); }

    int layout() const { return layout_; }

    // State a test may change.
    WirelessCloud cloud;                // the cloud-service answers
    int gprsCfgStatus = 1;              // the digit after "getgprscfgstatus:" (0: GPRS is active)
    bool answerGate = true;             // false: the gate request goes unanswered
    int bruvaskStatus = 0;              // the digit after "bruvaskstatus:"
    int uptimeSeconds = 8;
    QByteArray languages = "language:lt,ru,en,ee,lv";
    int nstMs;                          // the supervision time of wireless device 0 in the image
    int rejectedWrites = 0;             // written images refused for their size, marker or CRC
    int writeErrors = 0;                // the next commits are answered "write:error" (one each)
    QByteArray lastNstCommand;          // the last "usernst:" line received
    int lostTimeoutMs = -1;             // what the last "usernst:" set (-1: none)
    bool nstError = false;              // answer "usernst:Err" instead of the new time-out
    TundelFirmware firmware;            // the firmware mode ("datafw:", packets, "writefw")
    bool serviceMode = false;           // "servicemode:on" / "off" switch it, "getservicemodestatus" reports it
    QByteArray temperature = "T:21.5";  // the answer to "Temp"
    MorvikRadio radio;                  // the wireless devices in range and the slot-table commands

private:
    QByteArray version_;
    int layout_;
};

// The radio's records in a Tundel image of the layout (nullopt for an image of another size).
std::optional<RadioRecords> tundelRadioRecords(int layout, const QByteArray& image);

// Registers the Tundel models under their names.
void addTundelModels(QMap<QByteArray, SimModelFactory>& registry);

} // namespace devsim
