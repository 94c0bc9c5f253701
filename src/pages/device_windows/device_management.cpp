/*
 * Forwards the main window's operations to the one window an object owns and routes USB lines to
 * the right object. Each forwarder asks target() first, so it quietly does nothing when there is
 * no window or the code is neither 17 nor 18. routeUsbLine feeds the objects of connection 0 and
 * has one created when none took the line.
 */
#include "pages/device_windows/device_management.h"

namespace {

bool ownsWindow(std::int32_t code) { return code == 17 || code == 18; }

} // namespace

// The maker is held by reference and read again in GetPassword, so it must outlive this object;
// DeviceList declares maker_ before items_ for that reason to hold. With another code, an empty
// make or a null result, deviceList stays empty.
DeviceManagement::DeviceManagement(std::int32_t deviceCode, std::int32_t connection, const DeviceWindowMaker& maker)
    : devTipas(deviceCode), connectionId(connection), MainObj(maker) {
    if (!ownsWindow(deviceCode) || !maker.make) return;
    std::unique_ptr<DeviceWindow> w = maker.make(deviceCode, connection);
    if (!w) return;
    w->setVisible(true);
    deviceList.push_back(std::move(w));
}

DeviceManagement::~DeviceManagement() { Dispose(); }

// Tests the current devTipas, not the one given at construction: after setDeviceId(5) the window
// is still owned, yet nothing is forwarded to it.
DeviceWindow* DeviceManagement::target() const { return ownsWindow(devTipas) ? window() : nullptr; }

void DeviceManagement::setVisible(bool visible) {
    if (DeviceWindow* w = target()) w->setVisible(visible);
}

void DeviceManagement::ParseMessage(const QByteArray& line) {
    if (DeviceWindow* w = target()) w->ParseHIDMessage(line);
}

void DeviceManagement::StartReadingConfig() {
    if (DeviceWindow* w = target()) w->StartReadingDevConfig();
}

void DeviceManagement::StartWritingConfig() {
    if (DeviceWindow* w = target()) w->StartWritingDevConfig();
}

void DeviceManagement::SetClock(const QString& year, const QString& month, const QString& day, const QString& hour,
                                const QString& minute) {
    if (DeviceWindow* w = target()) w->SetDevClock(year, month, day, hour, minute);
}

void DeviceManagement::StartDiagnostic() {
    if (DeviceWindow* w = target(); w && devTipas == 18) w->StartDevDiagnostic();
}

int DeviceManagement::SaveConfigToFile(const QString& path) {
    DeviceWindow* w = target();
    return w ? w->SaveDevConfigToFile(path) : 0;
}

int DeviceManagement::LoadConfigFromFile(const QString& path) {
    DeviceWindow* w = target();
    return w ? w->LoadDevConfigFromFile(path) : 0;
}

void DeviceManagement::UpdateText() {
    if (DeviceWindow* w = target()) w->UpdateDevText();
}

QString DeviceManagement::GetPassword() const {
    if (DeviceWindow* w = target(); w && devTipas == 17) return w->smsPassword();
    return MainObj.factorySmsPassword ? MainObj.factorySmsPassword() : QString();
}

// Works on deviceList directly, so a window is released even after its code was changed. A second
// call finds the list empty, which lets disposeAll() run it before the destructor does.
void DeviceManagement::Dispose() {
    if (deviceList.empty()) return;
    deviceList.front()->setVisible(false);
    deviceList.clear();
}

DeviceManagement* DeviceList::find(std::int32_t connection, std::int32_t code) const {
    for (const auto& d : items_)
        if (d->ConnectionId() == connection && d->DeviceId() == code) return d.get();
    return nullptr;
}

DeviceManagement& DeviceList::add(std::int32_t code, std::int32_t connection) {
    items_.push_back(std::make_unique<DeviceManagement>(code, connection, maker_));
    // The reference stays valid while the vector grows, because the objects live on the heap;
    // disposeAll() ends it.
    return *items_.back();
}

void DeviceList::disposeAll() {
    for (auto& d : items_) d->Dispose();
    items_.clear();
}

bool korvinLineStopsWatchdog(const QByteArray& line) { return line.contains("Korvin"); }

bool mavletLineStopsWatchdog(const QByteArray& line) {
    // The line end is cut so that the exact comparison works: "Mavlet STARTED\r\n" gives false,
    // "Mavlet 1\r" gives true.
    QByteArray text = line;
    while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
    return text.contains("Mavlet ") && text != "Mavlet STARTED";
}

void routeUsbLine(DeviceList& list, const UsbLineRoute& route, const QByteArray& line,
                  const std::function<void()>& stopWatchdog,
                  const std::function<DeviceManagement&(std::int32_t code)>& create) {
    if (route.stopsWatchdog(line) && stopWatchdog) stopWatchdog();
    bool handed = false;
    // A parser may add an object (the remote page); walk by index over those present now.
    const std::size_t n = list.items().size();
    // The bound n keeps an object added during the walk from getting this line too; the size test
    // covers a list that shrank meanwhile.
    for (std::size_t i = 0; i < n && i < list.items().size(); ++i) {
        DeviceManagement& d = *list.items()[i];
        if (d.ConnectionId() != 0 || d.DeviceId() != route.code) continue;
        d.ParseMessage(line);
        handed = true;
    }
    if (!handed && create) create(route.code).ParseMessage(line);
}
