#pragma once
// The Ubrel serial communicator: a 1,124-byte image at EEPROM address 260, read and written with
// "readeep:"/"writeeep:" text commands over the serial line.
#include "devsim/sim_device.h"

#include <QByteArray>

namespace devsim {

inline constexpr int kUbrelImageSize = 1124;
inline constexpr int kUbrelEepromBase = 260;

// A configured image: qualifier, event-code, zone and group records, timings and recipients.
QByteArray ubrelImage();
// The image after "formatrecords".
QByteArray ubrelFactoryImage();

class UbrelSimModel final : public SimModel {
public:
    QByteArray versionAnswer() const override { return "TEL V1.05\r"; }
    QByteArray initialImage() const override { return ubrelImage(); }
    bool handle(SimDevice& device, const QByteArray& command) override;

    // Failure mode of the read: the answer carries two hex digits too few.
    bool shortRead = false;
    int refreshes = 0; // "refreshobj" commands taken
    int formats = 0;   // "formatrecords" commands taken
};

} // namespace devsim
