#pragma once
// Simulated Talvane alarm panels, one firmware per layout the tests use: "talvane" (2.16.5, C19),
// "talvane-2.11.1" (C14), "talvane-2.7.12" (C10), "talvane-2.4.1" (C7), "talvane-2.1.1" (C4),
// "talvane-1.2.1" (C3), "talvane-1.1.1" (C2), and "krastel" (the Krastel variant of 2.16.5).
#include "devsim/models/morvik_radio.h"
#include "devsim/models/talvane_diagnostics.h"
#include "devsim/models/talvane_sensors.h"
#include "devsim/models/voice_flash.h"
#include "devsim/sim_device.h"

#include <QByteArray>
#include <QMap>

#include <array>

namespace devsim {

class TalvaneModel final : public SimModel {
public:
    TalvaneModel(QByteArray version, int layoutIndex);
    QByteArray versionAnswer() const override { return version_; }
    QByteArray initialImage() const override;
    bool handle(SimDevice& device, const QByteArray& command) override;
    void tick(SimDevice& device, std::int64_t nowMs) override {
        radio.tick(device, nowMs);
        sensors.tick(device, nowMs);
    }

    int layoutIndex() const { return layout_; }

    // State a test may change.
    int uptimeSeconds = 25;              // answered to "uptime" as "UPT n"; counts up per request
    QByteArray languages = "language:lt,ru,en";
    // The iButton key slots answered to "iButton:" (present flag and six bytes each).
    struct Key {
        bool present = false;
        std::array<std::uint8_t, 6> bytes{};
    };
    std::array<Key, 16> keys{};
    int rejectedWrites = 0;              // writes refused for their size, marker or CRC
    TalvaneDiagnostics diagnostics;      // answers the encrypted diagnostic requests
    // Wireless devices in range and the slot-table commands over the Talvane's records (from C4):
    // an enrolled device takes the first free zone from zone 13 (a siren also an output from
    // output 13) and a supervision period of 10 min., a removal frees them; the CRC follows.
    MorvikRadio radio;
    // The supervision time-outs (ms) "usernst:" brought, in order; the last one is also stored
    // as the wireless-lost time-out of the image (from C11).
    QList<std::int64_t> supervisionTimeouts;
    // The voice-message slots ("getflash:", "datawr:").
    VoiceFlash voiceFlash;
    // The light and temperature sensors ("LIGHTM:", "THM:", "gettemps", "replacetemp:").
    TalvaneSensors sensors;

private:
    bool supervisionTimeout(SimDevice& device, const QByteArray& command);
    QByteArray version_;
    int layout_;
};

// Registers the Talvane models under their names.
void addTalvaneModels(QMap<QByteArray, SimModelFactory>& registry);

} // namespace devsim
