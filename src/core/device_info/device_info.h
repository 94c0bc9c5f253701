#pragma once
// What the device-information window shows, built from the answers of a provider (the main
// window, with the page families' counts) so that it can be tested without a display.
#include "core/device_page_record.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>

// The window's query events; the main window answers them (each page family supplies its
// counts and options through it).
class DeviceInfoProvider {
public:
    virtual ~DeviceInfoProvider() = default;
    // Called first by every refresh: the model and record the answers are for.
    virtual void describing(std::uint8_t /*code*/, int /*record*/) {}
    virtual QString GetDeviceName() = 0;    // the header's device name, empty without header
    virtual QString GetDeviceVersion() = 0; // the header's firmware text, empty without one
    virtual int GetZonesCount() = 0;        // active zones of the shown page
    virtual int GetOutputCount() = 0;       // active outputs of the shown page
    virtual int GetAtzMode() = 0;           // 1 when the ATZ option of the shown page is checked
    // 0 wireless master revision; 1, 2 expansion modules; 3, 5, 7, 9 keypads 1-4 of the first
    // kind; 4, 6, 8, 10 of the second kind; 11 "on"/"off" wireless mode (Sokira, Tundel).
    virtual QString GetDeviceInfo(int item, int record) = 0;
    virtual void ShowRFwindow() = 0;
    virtual void ShowZoneswindow() = 0;
    virtual QHash<QString, QString> UploadText() = 0;
};

// The ModuleRevisions slot that a GetDeviceInfo item 0-10 names (-1 for others).
int moduleRevisionSlot(int item);
QString moduleRevision(const DevicePageRecord& record, int item);

// The code the window describes for a record: the device's when connected, else the page's.
std::uint8_t deviceInfoCode(const DevicePageRecord& record);

struct DeviceInfoView {
    QString name, firmware, state;
    bool remoteIcon = false;
    QString zones, outputs;    // "--" when the model has none
    QString wirelessMode;      // "ON", "OFF" or "n/a"
    QString wirelessRevision;  // "n/a" when off
    bool wirelessLink = false; // the "View..." link to the wireless-device tab
    QString atzMode;           // "ON", "OFF" or "n/a"
    bool zonesLink = false;    // the "View..." link to the zones tab
    QString expansion;         // expansion-module revisions
    struct Keypad {
        QString label, kind, revision;
    };
    std::array<Keypad, 4> keypads;
};

class DeviceInfoWords {
public:
    explicit DeviceInfoWords(QHash<QString, QString> words = {}) : words_(std::move(words)) {}
    QString operator()(const char* english) const {
        const QString key = QString::fromUtf8(english);
        return words_.value(key, key);
    }

private:
    QHash<QString, QString> words_;
};

// RenewInfo: the view for a model code, a record (0 USB, 1 remote) and its ConnState.
DeviceInfoView buildDeviceInfo(std::uint8_t code, int record, int state, DeviceInfoProvider& provider,
                               const DeviceInfoWords& words);
