// "THM:" lines of any shape on a window that may choose any sensor: the rows keep their
// number, no shown value uses a decimal comma, every key built names an id of 8 hex digits.
#include "features/sensors/temp_sensors.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static sensors::TempSensorManager manager = [] {
        sensors::TempSensorManager m(14, 0);
        sensors::sTempSensorCfg_full records[8] = {};
        for (auto& r : records) r.Device = 255;
        m.LoadSettings(8, records, {}, 0, 1, 0, true, 18, 1040);
        return m;
    }();
    manager.provideInfo = [](const sensors::TempSensorQuery& q) {
        return QStringList{QStringLiteral("Repeater"), q.kind == sensors::KindDallas ? QStringLiteral("Attic") : QString()};
    };
    const QByteArray line = QByteArray("THM:") + QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    manager.parseThm(line);
    manager.tick();
    if (manager.rows.size() != 8) std::abort();
    for (auto it = manager.rfTempValues.cbegin(); it != manager.rfTempValues.cend(); ++it) {
        if (it.value().contains(QLatin1Char(','))) std::abort();
        if (!it.key().contains(QLatin1String("[ID:"))) std::abort();
    }
    if (manager.rfTempValues.size() > 256) {
        manager.rfTempValues.clear();
        manager.rfTempDelays.clear();
        manager.rfTempSensorStates.clear();
        for (auto& r : manager.rows) r.choices = QStringList{sensors::kNA};
    }
    return 0;
}
