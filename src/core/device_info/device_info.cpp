#include "core/device_info/device_info.h"

#include "core/device_code.h"

namespace {

using namespace devcode;

// clang-format off
struct FixedCounts { std::uint8_t code; int zones; int outputs; };  // -1: "--"
constexpr FixedCounts kFixed[] = {
    // code        zones  outputs
    {Quenta,       1,     -1},
    {Dustan,       5,     2},
    {Gandor,       5,     1},
    {Lorvik,       5,     1},
    {SarnetPemalo, 3,     2},
    {Jastel,       3,     2},
    {Vitrol,       3,     1},
    {Holmira,      3,     1},
    {Wendar,       1,     1},
    {Mavlet,       2,     1},
    {Korvin,       2,     1},
    {Yarlo,        3,     3},
};
// clang-format on

bool countedByPage(std::uint8_t c) {
    return c == Morvik || c == Talvane || c == Kemora || c == Velmora || c == Sokira || c == Tundel;
}
bool hasWireless(std::uint8_t c) {
    return c == Morvik || c == Talvane || c == Velmora || c == Sokira || c == Tundel;
}
bool hasAtz(std::uint8_t c) {
    return c == Morvik || c == Talvane || c == Kemora;
}
bool alarmPanel(std::uint8_t c) {
    return c == Morvik || c == Talvane;
}

QString count(int n) {
    return n < 0 ? QString("--") : QString::number(n);
}

// Revision slots hold "0.0" until the device reports the module: a keypad revision that is
// empty or begins "0.0" is not set; a module of "0.0" or empty is "n/a".
bool revisionSet(const QString& r) {
    return !r.isEmpty() && !r.startsWith("0.0");
}
QString moduleText(const QString& r, const DeviceInfoWords& w) {
    return r.isEmpty() || r == "0.0" ? w("n/a") : r;
}

} // namespace

int moduleRevisionSlot(int item) {
    if (item == 0) return 0;
    if (item == 1 || item == 2) return 8 + item; // modules: slots 9, 10
    if (item >= 3 && item <= 10) return item % 2 ? 1 + (item - 3) / 2 : 5 + (item - 4) / 2;
    return -1;
}

QString moduleRevision(const DevicePageRecord& record, int item) {
    const int slot = moduleRevisionSlot(item);
    if (slot < 0) return {};
    const char* f = record.ModuleRevisions[slot];
    return QString::fromLatin1(f, qsizetype(qstrnlen(f, sizeof(record.ModuleRevisions[slot]))));
}

std::uint8_t deviceInfoCode(const DevicePageRecord& record) {
    return record.ConnState == 1 ? record.DeviceCode : record.PageDeviceCode;
}

DeviceInfoView buildDeviceInfo(std::uint8_t code, int record, int state, DeviceInfoProvider& p,
                               const DeviceInfoWords& w) {
    DeviceInfoView v;
    p.describing(code, record);
    v.name = p.GetDeviceName();
    v.firmware = p.GetDeviceVersion();
    static const char* const kStates[] = {"not connected", "connected", "disconnected", "pending"};
    v.state = state >= 0 && state <= 3 ? w(kStates[state]) : QString();
    v.remoteIcon = record == kRemoteRecord;

    if (countedByPage(code)) {
        v.zones = count(p.GetZonesCount());
        v.outputs = count(p.GetOutputCount());
    } else {
        v.zones = v.outputs = "--";
        for (const FixedCounts& f : kFixed)
            if (f.code == code) {
                v.zones = count(f.zones);
                v.outputs = count(f.outputs);
            }
    }

    if (hasWireless(code)) {
        const QString master = p.GetDeviceInfo(0, record);
        bool on = !master.isEmpty() && master != "0";
        if ((code == Sokira || code == Tundel) && p.GetDeviceInfo(11, record) == "off") on = false;
        v.wirelessMode = w(on ? "ON" : "OFF");
        v.wirelessRevision = on ? master : w("n/a");
        v.wirelessLink = true;
    } else {
        v.wirelessMode = v.wirelessRevision = w("n/a");
    }

    if (hasAtz(code)) {
        v.atzMode = w(p.GetAtzMode() == 1 ? "ON" : "OFF");
        v.zonesLink = true;
    } else {
        v.atzMode = w("n/a");
    }

    v.expansion = w("n/a");
    for (int k = 0; k < 4; ++k) v.keypads[k] = {w("Key-pad") + QString::number(k + 1) + ": ", w("n/a"), "--"};
    if (alarmPanel(code)) {
        v.expansion = moduleText(p.GetDeviceInfo(1, record), w);
        if (code == Talvane) v.expansion += " (1); " + moduleText(p.GetDeviceInfo(2, record), w) + " (2);";
        for (int k = 0; k < 4; ++k) {
            const QString first = p.GetDeviceInfo(3 + 2 * k, record);
            const QString second = p.GetDeviceInfo(4 + 2 * k, record);
            if (revisionSet(first))
                v.keypads[k].kind = w("Vermask"), v.keypads[k].revision = first;
            else if (revisionSet(second))
                v.keypads[k].kind = w("Gosmar"), v.keypads[k].revision = second;
        }
    }
    return v;
}
