#pragma once
// The Morvik's keyfob tables, wireless slots and door sensors for the keyfob and door-sensor
// windows: 16 slots, outputs and virtual zones of its 44 records, no partition selection.
#include "features/wireless/ui/sensor_windows.h"
#include "pages/alarm_panels/morvik_main.h"
#include "pages/alarm_panels/talvane_main.h"

class DataSet;

class MorvikSensorPort final : public sensors::SensorFamilyPort, public keyfob::KeyfobStore {
public:
    MorvikSensorPort(ConfigStructureMAIN_Morvik& main, std::function<int()> layoutIndex, std::function<DataSet*()> dataSet,
                     std::function<bool()> rereadingKeyfob);

    // KeyfobStore
    keyfob::Tables tables() const override;
    void setTables(const keyfob::Tables& t) override;
    int slotCount() const override { return 16; }
    std::uint8_t* slot(int index) override;
    // SensorFamilyPort
    keyfob::KeyfobStore& keyfobStore() override { return *this; }
    keyfob::Offer keyfobOffer() override;
    int layoutIndex() const override { return layout_(); }
    QStringList doorSensorIds() override;
    std::uint8_t* doorSensorBlock(const QString& id) override;
    void zone2Changed(const QString& id, door::Zone2Row row) override;
    bool rereadingKeyfob() const override { return rereading_ && rereading_(); }

private:
    ConfigStructureMAIN_Morvik& main_;
    std::function<int()> layout_;
    std::function<DataSet*()> dataSet_;
    std::function<bool()> rereading_;
};

// The Talvane's: 16 slots before layout 2, else 32; outputs and virtual zones of its 76 records
// (44 before layout 2); partition selection from layout 13. The door sensors' second zones are
// rows of the wireless-zone grid it shares with the Morvik.
class TalvaneSensorPort final : public sensors::SensorFamilyPort, public keyfob::KeyfobStore {
public:
    TalvaneSensorPort(ConfigStructureMAIN_Talvane& main, std::function<int()> layoutIndex,
                      std::function<DataSet*()> dataSet, std::function<bool()> rereadingKeyfob);

    // KeyfobStore
    keyfob::Tables tables() const override;
    void setTables(const keyfob::Tables& t) override;
    int slotCount() const override;
    std::uint8_t* slot(int index) override { return main_.WirelessDevices[index]; }
    bool partitionSelection() const override { return layout_() >= 13; }
    // SensorFamilyPort
    keyfob::KeyfobStore& keyfobStore() override { return *this; }
    keyfob::Offer keyfobOffer() override;
    int layoutIndex() const override { return layout_(); }
    QStringList doorSensorIds() override;
    std::uint8_t* doorSensorBlock(const QString& id) override;
    void zone2Changed(const QString& id, door::Zone2Row row) override;
    bool rereadingKeyfob() const override { return rereading_ && rereading_(); }

private:
    ConfigStructureMAIN_Talvane& main_;
    std::function<int()> layout_;
    std::function<DataSet*()> dataSet_;
    std::function<bool()> rereading_;
};
