/*
 * Answers the sensor commands of the simulated panel and sends its periodic report lines. handle()
 * takes one command and returns false for one it does not know; a good replacement goes on to
 * storeNewSensor(), which finds the row through recordsOffset(), patches the device image and
 * renews the trailer. tick() runs apart from this and works only on the due times kept in reports.
 */
#include "devsim/models/talvane_sensors.h"

#include "devsim/models/talvane_image.h"

namespace devsim {

int TalvaneSensors::recordsOffset(int layoutIndex, int& stride) {
    // Per layout index: 26-byte records up to C13, 28 bytes (with kind and device record) from C14.
    struct Span {
        // Both ends are inclusive. Index 4, row 3 lies at 6252 + 3 * 26 = 6330.
        int first, last, offset;
    };
    static constexpr Span k26[] = {{2, 2, 9268},  {3, 3, 6072},   {4, 5, 6252},   {6, 7, 6256},
                                   {8, 8, 6532},  {9, 10, 6548},  {11, 11, 6700}, {12, 12, 6708}};
    for (const Span& s : k26)
        if (layoutIndex >= s.first && layoutIndex <= s.last) {
            stride = 26;
            return s.offset;
        }
    if (layoutIndex >= 13 && layoutIndex <= 18) {
        stride = 28;
        return 6784;
    }
    stride = 0;
    return -1;
}

void TalvaneSensors::storeNewSensor(SimDevice& device, int row) const {
    int stride = 0;
    const int at = recordsOffset(layout_, stride);
    if (at < 0 || row < 0 || row > 7 || newSensorId.size() != 8) return;
    const int record = at + row * stride;
    // The whole record must fit, so an image shorter than the layout expects is left untouched.
    if (record + stride > device.image.size()) return;
    device.image.replace(record, 8, newSensorId);
    if (stride == 28) {
        device.image[record + 26] = char(5);    // the panel's own bus
        device.image[record + 27] = char(255);  // no wireless device
    }
    writeTalvaneTrailer(device.image, layout_);
}

bool TalvaneSensors::handle(SimDevice& device, const QByteArray& command) {
    if (command == "gettemps") {
        for (int i = 0; i < int(busValues.size()); ++i)
            device.answer("temp_s[" + QByteArray::number(i) + "]:" + busValues[std::size_t(i)]);
        return true;
    }
    if (!command.startsWith("replacetemp:")) return false;
    bool ok = false;
    const int row = command.mid(12).toInt(&ok);
    if (!ok) {
        device.answer("replacetemp:error");
        return true;
    }
    // Noted before the checks, so cancelled and refused rows are listed too; text that is no
    // number never gets here.
    replaceRows << row;
    if (row == 255 || replace == Replace::Silent) return true;  // cancelled, or no sensor came
    if (replace == Replace::Error || row < 0 || row > 7) {
        device.answer("replacetemp:error");
        return true;
    }
    storeNewSensor(device, row);
    device.answer("replacetemp:ok");
    return true;
}

void TalvaneSensors::tick(SimDevice& device, std::int64_t nowMs) {
    for (Report& r : reports) {
        if (r.everyMs <= 0) continue;
        // A negative due time means not started. With everyMs 1000 and a first tick at 500 the
        // line is due at 1500; a tick at 4200 sends it once and sets 5200.
        if (r.nextMs < 0) r.nextMs = nowMs + r.everyMs;
        // A long pause sends one line, not every one that was due.
        if (nowMs >= r.nextMs) {
            device.answer(r.line);
            r.nextMs = nowMs + r.everyMs;
        }
    }
}

} // namespace devsim
