#pragma once
// What the wireless window needs of the page of a device family: the wireless slot table, the
// repeater answers, what each enrolled device holds on the page, the release of a removed
// device's zones and outputs, the page's live zone-status parser and its extra-data rows. Each
// family with wireless devices implements it and registers it with the wireless windows.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace rf {

// What an enrolled device holds on the page.
struct DeviceInfo {
    int lostSeconds = 0;        // the lost-device time; 0 when the family keeps none
    QStringList zones;          // "Z" + number + ": " + name
    QStringList outputs;        // "C" + number + ": " + name
    QStringList zoneTypes;
};

class RfFamilyPort {
public:
    virtual ~RfFamilyPort() = default;
    // The slot table of the configuration: one id per slot, "" for an empty slot.
    virtual QStringList slotIds() const = 0;
    virtual DeviceInfo deviceInfo(const QString& id) const = 0;
    // The id of a slot of the slot table in the "{0:X2}{1:X2}{2:X2}{3:X2}" form, "-n/a-" for a
    // family whose window does not use it.
    virtual QString GetRfidByIndex(int index) const {
        (void)index;
        return QStringLiteral("-n/a-");
    }
    // A repeater of the slot table works in repeater mode.
    virtual bool GetRepeaterMode() const { return false; }
    // The panel's wireless mode (the Sokira's and the Tundel's wireless-mode byte); nullopt for a
    // family whose window has no such switch.
    virtual std::optional<bool> wirelessMode() const { return std::nullopt; }
    // UpdateRFModeState: the byte set in the configuration (the write follows).
    virtual void setWirelessMode(bool on) { (void)on; }
    // The Velmora's window shows the access-point notice.
    virtual bool accessPointNotice() const { return false; }
    // The device left the panel: its zones and outputs go back to the page's free lists.
    virtual void releaseDevice(const QString& id) = 0;
    // "zstatus:" answers (USB): the page's live zone-status parser.
    virtual void zoneStatus(const QByteArray& answer) = 0;
    // "RFDATA:" rows of the page: the camera settings row of a Harvosk (status "0"/"1" locks its
    // fourth column), the CO table row of a CO sensor. Families without these tables ignore them.
    virtual void harvoskStatus(const QString& id, const QString& status) {
        (void)id;
        (void)status;
    }
    virtual void coValues(const QString& id, const QString& ppm, const QString& lifeTime) {
        (void)id;
        (void)ppm;
        (void)lifeTime;
    }
};

} // namespace rf
