// "replacetemp:" answers of any shape in every replacement state: the state stays one of its
// five values, a failure frees the working row, only "Done" pressed (state 4) shows a message.
#include "features/sensors/temp_sensors.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const QByteArray line = QByteArray("replacetemp:") + QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    int state = data[0] % 5, working = 3;
    const int before = state;
    const sensors::TempReplaceAnswer a = sensors::replaceTempAnswer(line, state, working);
    if (state < 0 || state > 4) std::abort();
    if (!a.ok && working != 255) std::abort();
    if (!a.message.isEmpty() && before != 4) std::abort();
    if (a.reread != a.ok) std::abort();
    return 0;
}
