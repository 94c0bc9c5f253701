#pragma once
// A provider with fixed answers, as a page family would give them.
#include "core/device_info/device_info.h"

#include <map>

struct FakeDeviceInfoProvider : DeviceInfoProvider {
    QString name = "Talvane", version = "firmware 7.16";
    int zones = 0, outputs = 0, atz = 0;
    std::map<int, QString> info;  // GetDeviceInfo items
    QHash<QString, QString> words;
    int rfShown = 0, zonesShown = 0;

    QString GetDeviceName() override { return name; }
    QString GetDeviceVersion() override { return version; }
    int GetZonesCount() override { return zones; }
    int GetOutputCount() override { return outputs; }
    int GetAtzMode() override { return atz; }
    QString GetDeviceInfo(int item, int) override {
        auto it = info.find(item);
        return it == info.end() ? QString() : it->second;
    }
    void ShowRFwindow() override { ++rfShown; }
    void ShowZoneswindow() override { ++zonesShown; }
    QHash<QString, QString> UploadText() override { return words; }
};
