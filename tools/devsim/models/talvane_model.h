#pragma once
// Simulated Talvane alarm panels, one firmware per layout the tests use: "talvane" (2.16.5, C19),
// "talvane-2.11.1" (C14), "talvane-2.7.12" (C10), "talvane-2.4.1" (C7), "talvane-2.1.1" (C4),
// "talvane-1.2.1" (C3), "talvane-1.1.1" (C2), and "krastel" (the Krastel variant of 2.16.5).
#include "devsim/models/talvane_diagnostics.h"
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

private:
    QByteArray version_;
    int layout_;
};

// Registers the Talvane models under their names.
void addTalvaneModels(QMap<QByteArray, SimModelFactory>& registry);

} // namespace devsim
