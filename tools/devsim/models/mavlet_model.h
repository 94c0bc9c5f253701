#pragma once
// Simulated Mavlet GSM devices in their five layouts: "mavlet" (3.2.1, layout 4, 988 bytes),
// "mavlet-3.1" (layout 3), "mavlet-3.0" (layout 2, 984), "mavlet-2.0" (layout 1, 668) and
// "mavlet-1.0" (1.0.5, layout 0, 616). The first version request is answered "Mavlet STARTED".
// Besides the dump and the "PFW:" write (kept only when its CRC, complement and marker are
// right) it answers the configuration password, the live status ("IN_OUT:"), the temperature
// sensors ("temp_s[n]:"), the battery test ("V1=", "IR="), the modem power-down counter ("PD="),
// the shock state, iButton programming ("PDKC:"), the event log clearing, the clock, the output,
// and the sensor replacement ("replacetemp:<n>" answered "replacetemp:ok", an error or not at all;
// "replacetemp:255" cancels, unanswered).
#include "devsim/sim_device.h"

#include <QByteArray>
#include <QList>
#include <QMap>

#include <array>

namespace devsim {

class MavletModel final : public SimModel {
public:
    MavletModel(QByteArray version, int layoutIndex);
    QByteArray versionAnswer() const override { return version_; }
    QByteArray initialImage() const override;
    bool handle(SimDevice& device, const QByteArray& command) override;

    int layoutIndex() const { return layout_; }

    // State a test may change.
    bool announceStart = true;                 // the first "getvertion" gets "Mavlet STARTED"
    QByteArray inOut = "IN_OUT:12500,3300,0,2,3,2,80,12600,12000,1,1";  // answer to "IN_OUTStatus"
    QList<QByteArray> afterStatus;             // lines sent after each status answer
    std::array<int, 8> temperatures{{235, -850, -850, -850, -850, -850, -850, -850}};
    int batteryMv = 12650, batteryMilliOhm = 850;
    int rejectedWrites = 0;
    QByteArray lastClock;
    QByteArray lastOutput;                     // the last "OUT_ON:n" / "OUT_OFF:n"
    bool modemOn = true;
    int pdCounterAdds = 0;
    int logClears = 0;
    bool keyProgramming = false;
    QByteArray lastReplace;                    // the last "replacetemp:" argument
    enum class Replace { Ok, Error, Silent };
    Replace replace = Replace::Ok;

private:
    QByteArray version_;
    int layout_;
    bool started_ = false;
};

int mavletImageSize(int layoutIndex);
// Where the CRC lies: 608, 658, 976, 980, 980.
int mavletCrcOffset(int layoutIndex);
// A Mavlet image of the layout with settings in every section and a matching trailer.
QByteArray mavletImage(int layoutIndex);
// Writes the CRC-16/ARC of [0, c), its complement and the marker (layout 1: two zero bytes
// between the complement and the marker).
void writeMavletTrailer(QByteArray& image, int layoutIndex);
// Whether the image has the layout's size and a right trailer.
bool mavletImagePasses(const QByteArray& image, int layoutIndex);

void addMavletModels(QMap<QByteArray, SimModelFactory>& registry);

} // namespace devsim
