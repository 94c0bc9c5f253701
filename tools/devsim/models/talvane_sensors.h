#pragma once
// The simulated Talvane's light and temperature sensors: "LIGHTM:" and "THM:" lines sent by
// themselves at set rates, the panel's own 1-Wire readings ("temp_s[n]:") answered to
// "gettemps", and the sensor replacement ("replacetemp:<row>") answered "replacetemp:ok", with an
// error, or not at all. A replacement answered "ok" puts a new 1-Wire sensor into the row's
// record of the image (and renews the trailer), as the panel does once it found one.
#include "devsim/sim_device.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <cstdint>

namespace devsim {

class TalvaneSensors {
public:
    explicit TalvaneSensors(int layoutIndex) : layout_(layoutIndex) {}

    // A line the panel sends every `everyMs` (the first one `everyMs` after it starts).
    struct Report {
        QByteArray line;  // e.g. "THM:11ABCDEF;4;28000000000000AA;215;0" or "LIGHTM:0A123456;120"
        int everyMs = 1000;
        std::int64_t nextMs = -1;
    };
    QList<Report> reports;  // none unless a test or a session sets them
    void report(const QByteArray& line, int everyMs) { reports << Report{line, everyMs, -1}; }

    // "temp_s[n]:" values in tenths of a degree ("-850": no sensor), one per row.
    std::array<QByteArray, 8> busValues{"215", "-850", "-850", "-850", "-850", "-850", "-850", "-850"};

    enum class Replace { Ok, Error, Silent };
    Replace replace = Replace::Ok;
    QList<int> replaceRows;  // the rows "replacetemp:" named, in order (255: cancelled)
    // The 1-Wire id a successful replacement stores (8 bytes).
    QByteArray newSensorId = QByteArray::fromHex("28FFEE0000000001");

    bool handle(SimDevice& device, const QByteArray& command);
    void tick(SimDevice& device, std::int64_t nowMs);

    // Where the layout keeps the eight temperature-sensor records and how far apart they are
    // (-1 before C3).
    static int recordsOffset(int layoutIndex, int& stride);

private:
    void storeNewSensor(SimDevice& device, int row) const;
    int layout_;
};

} // namespace devsim
