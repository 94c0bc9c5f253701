#pragma once
// The Kemora alarm panel on its serial line: "getvertion" echoed and answered "Ostrel V..",
// "getdatadump" answered "=1024" and the 1,024-byte image as 2,048 upper-case hexadecimal digits
// (its first four bytes stamped with AA553322, the one reading that fits the preamble of every
// layout), "PFW:" lines stored and committed by "writeiapbuf" when their length header and sum
// hold, "setclock" kept. Its disk is a folder (legacy_disk_model.h).
#include "devsim/sim_device.h"

#include <QByteArray>

namespace devsim {

inline constexpr int kKemoraSimImageSize = 1024;

// A configured big-endian image of a layout (0 to 9), its fields at the layout table's offsets:
// entry delay 3,000 (30 s), zone 1 text "Door", user 1 "37060000001" (users 2 to 5 "#"), SMS
// password "5678" (password state 3), output 1 "Gate", the carried bytes (siren status, power status, debug) 0x5A,
// from layout 3 "Arm/Disarm" on Z3 (2), ATZ mode off (1) and two outputs (2) where the layout has
// them; length header and sum set, the rest 0.
QByteArray kemoraImage(int layout);
// The data end of a layout (the sum follows).
int kemoraSimDataEnd(int layout);

class KemoraSimModel final : public SimModel {
public:
    explicit KemoraSimModel(QByteArray version = "Ostrel V6.12", int layout = 7) : version_(std::move(version)), layout_(layout) {}
    QByteArray versionAnswer() const override { return version_; }
    QByteArray initialImage() const override { return kemoraImage(layout_); }
    bool handle(SimDevice& device, const QByteArray& command) override;

    bool echo = true;             // "getvertion" comes back before the answer
    int announced = 1024;         // N of the dump's "=N"
    bool badMarker = false;       // the dump's text begins with AA553321
    int rejectedWrites = 0;       // "writeiapbuf" with a wrong length or sum
    QByteArray clock;             // the last "setclock" text

private:
    QByteArray version_;
    int layout_;
};

} // namespace devsim
