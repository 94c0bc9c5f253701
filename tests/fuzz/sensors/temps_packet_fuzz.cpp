// "temp_s" answers of any shape on a window of the panel's own 1-Wire sensors: rows outside
// 0..7 are never touched, the rows keep their number, shown values use a decimal point.
#include "features/sensors/temp_sensors.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int rereads = 0;
    static sensors::TempSensorManager manager = [] {
        sensors::TempSensorManager m(14, 0);
        sensors::sTempSensorCfg_full records[8] = {};
        for (auto& r : records) r.Device = 255;
        records[0].Id[0] = 0x28;
        records[0].Id[7] = 1;
        m.LoadSettings(8, records, {}, 0, 1, 0, false, 12, 1040);
        return m;
    }();
    manager.requestReread = [] { ++rereads; };
    const QByteArray line = QByteArray("temp_s") + QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    manager.parseTempS(line);
    if (manager.rows.size() != 8) std::abort();
    for (const sensors::TempSensorRow& r : manager.rows)
        if (r.value.contains(QLatin1Char(','))) std::abort();
    // One re-read until the next load.
    if (rereads > 1) std::abort();
    return 0;
}
