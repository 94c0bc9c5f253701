#pragma once
// Simulated Morvik alarm panels: "morvik" (7.16, layout 18), "morvik-17.11b" (17.11 announcing the
// second 17.11 form), "morvik-audio" (the 7.9 audio variant).
#include "devsim/sim_device.h"

#include <QByteArray>
#include <QMap>

namespace devsim {

class MorvikModel final : public SimModel {
public:
    MorvikModel(QByteArray version, int imageSize);
    QByteArray versionAnswer() const override { return version_; }
    QByteArray initialImage() const override;
    bool handle(SimDevice& device, const QByteArray& command) override;

    // State a test may change.
    int armedMask = 0;                  // bit 0 = partition 1
    QByteArray disarmCode = "1234";     // code "disarm:" must carry
    int uptimeSeconds = 60;             // answered to "uptime"; counts up per request
    bool refuseWrites = false;          // "writeiapbuf" answers "write:error"
    QByteArray languages = "language:en,lt,ru";
    QByteArray imei = "356938035643809";  // sent after the language list
    QByteArray cloudId = "A1B2-C3D4-E5F6";  // answered to "smart id"

private:
    QByteArray version_;
    int size_;
};

// Registers the Morvik models under their names.
void addMorvikModels(QMap<QByteArray, SimModelFactory>& registry);

} // namespace devsim
