// Feeds arbitrary lines (split at LF) to the Mavlet window logic after a matched version answer,
// in one of several starting states chosen by the first byte (the five layouts, a read under
// way, a battery test running, the modem shown on, the sensor tab shown, key programming): the
// dump, status, battery, PD counter, shock, key and sensor answers stay bounded, never crash.
#include "core/paths.h"
#include "pages/device_windows/mavlet_harness.h"

#include <QTemporaryDir>

namespace {

struct Start {
    const char* model;
    const char* version;
};
constexpr Start kStarts[] = {
    {"mavlet", "Mavlet 3.2.1\n"},     {"mavlet-3.1", "Mavlet 3.1.4\n"}, {"mavlet-3.0", "Mavlet 3.0.2\n"},
    {"mavlet-2.0", "Mavlet 2.0.1\n"}, {"mavlet-1.0", "Mavlet 1.0.5\n"},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir folder;  // the error log stays out of the working folder
    paths::setProgramFolder(folder.path());
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    const Start& s = kStarts[(mode & 7) % 5];
    MavletHarness h(s.model);
    h.device.setFailure(devsim::Failure::NoAnswer);
    h.view.sensorPage = mode & 0x10;
    // A read under way, so dump lines are taken.
    if (mode & 0x08) h.mavlet->StartReadingDevConfig();
    h.feed(s.version);
    // The modem shown on, so PD counters reach the extend dialog.
    if (mode & 0x20) h.feed("IN_OUT:1,0,0,0,0,1,0,0,0,0,0\n");
    if (mode & 0x40) h.mavlet->batteryTest();
    if (mode & 0x80) h.mavlet->keyProgramming(true);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    for (const QByteArray& line : bytes.split('\n')) {
        h.feed(line + '\n');
        MavletManagement& m = *h.mavlet;
        if (m.dump.HidMsgCount > 2 * KorvinDump::kMaxBytes) __builtin_trap();
        if (m.ExtendRequestForm != 0 && m.ExtendRequestForm != 1) __builtin_trap();
        if (h.view.extendOpened > 1 && m.ExtendRequestForm == 1) __builtin_trap();
        if (m.BatteryVoltage < -1 || m.BatteryResistance < -1) __builtin_trap();
        if (m.TimerForShockRefresh < 0) __builtin_trap();
        for (int t : h.view.temperatures)
            if (t < -850 || t > 1500) __builtin_trap();
    }
    h.run(20);
    return 0;
}
