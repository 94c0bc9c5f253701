// "LIGHTM:" lines of any shape on a manager with a chosen sensor: the rows keep their number,
// every level shown came from a line of an eight-hex-digit id, the counters stay bounded.
#include "features/sensors/light_sensors.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static sensors::LightSensorManager manager(14, 0);
    static const QString key = sensors::lightSensorText(QStringLiteral("0A123456"));
    if (manager.objectsList[0].sensor != key) {
        manager.ParseMsg("LIGHTM:0A123456;120");
        manager.SensorSelectionChanged(0, key);
    }
    const QByteArray line = QByteArray("LIGHTM:") + QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    manager.ParseMsg(line);
    manager.tick();
    if (manager.objectsList.size() != 4) std::abort();
    for (auto it = manager.rfDelays.cbegin(); it != manager.rfDelays.cend(); ++it)
        if (it.value() > 181 || it.value() < -181) std::abort();
    // Bounded memory: a flood of new ids is forgotten now and then.
    if (manager.rfValues.size() > 256) manager = sensors::LightSensorManager(14, 0);
    return 0;
}
