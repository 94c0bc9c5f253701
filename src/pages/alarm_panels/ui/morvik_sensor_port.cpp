/*
 * Lets the shared keyfob and door-sensor windows work on the settings of two panel families. Each
 * port operates directly on its family's MAIN structure: the keyfob tables are copied out and back
 * as a whole, while wireless slots are handed out as pointers into MAIN. The offers are rebuilt at
 * every call from the slot, output and zone records, so they follow the configuration as it
 * stands.
 */
#include "pages/alarm_panels/ui/morvik_sensor_port.h"

#include "core/dataset/data_table.h"
#include "core/error_log.h"
#include "features/wireless/rf_kinds.h"
#include "pages/alarm_panels/dataset_morvik_grids.h"
#include "pages/alarm_panels/morvik_tables.h"
#include "pages/alarm_panels/talvane_tables.h"

#include <cstring>

using sensors::doorSensorBlockOf;
using sensors::doorSensorIdsOf;
using sensors::isSirenKind;

// MAIN is held by reference and must outlive the port. The layout callback is called without a
// check, so it has to be set; the other two may be left empty.
MorvikSensorPort::MorvikSensorPort(ConfigStructureMAIN_Morvik& main, std::function<int()> layoutIndex,
                                   std::function<DataSet*()> dataSet, std::function<bool()> rereadingKeyfob)
    : main_(main), layout_(std::move(layoutIndex)), dataSet_(std::move(dataSet)), rereading_(std::move(rereadingKeyfob)) {}

// Returns a copy, so edits to it reach MAIN only through setTables().
keyfob::Tables MorvikSensorPort::tables() const {
    keyfob::Tables t;
    std::memcpy(t.actions, main_.KeyfobActions, sizeof(t.actions));
    std::memcpy(t.events, main_.KeyfobEvents, sizeof(t.events));
    std::memcpy(t.links, main_.KeyfobLinks, sizeof(t.links));
    return t;
}

void MorvikSensorPort::setTables(const keyfob::Tables& t) {
    std::memcpy(main_.KeyfobActions, t.actions, sizeof(t.actions));
    std::memcpy(main_.KeyfobEvents, t.events, sizeof(t.events));
    std::memcpy(main_.KeyfobLinks, t.links, sizeof(t.links));
}

// The pointer leads into MAIN itself, so writes through it change the configuration at once. The
// index is not checked here; callers stay below slotCount(). Byte 0 of a slot is its device kind.
std::uint8_t* MorvikSensorPort::slot(int index) {
    return reinterpret_cast<std::uint8_t*>(&main_.WirelessDevices[index]);
}

keyfob::Offer MorvikSensorPort::keyfobOffer() {
    keyfob::Offer o;
    for (int s = 0; s < slotCount(); ++s)
        if (keyfob::isKeyfobKind(slot(s)[0])) o.keyfobSlots.insert(s);
    // Outputs are offered by number, record index plus one: with 4 on-board outputs, records 0-3
    // give 1-4 whatever their module fields hold.
    const int wired = std::min<int>(main_.OnBoardOutputCount, 44);
    for (int i = 0; i < 44; ++i) {
        const MorvikOutputRecord& r = main_.Outputs[i];
        bool offered = i < wired;
        // Index 255 marks a record without a module. For kind 2 the index is a wireless slot, and
        // the bound of 16 keeps slot() inside the table; a siren's output is not offered.
        if (!offered && r.ModuleIndex != 255) {
            if (r.ModuleKind == 1) offered = true;
            else if (r.ModuleKind == 2 && r.ModuleIndex < 16) offered = !isSirenKind(slot(r.ModuleIndex)[0]);
        }
        if (offered) o.outputs.insert(i + 1);
    }
    // Only virtual zones (kind 5) are offered, also numbered from 1.
    for (int z = 0; z < 44; ++z)
        if (main_.Zones[z].ModuleKind == 5) o.zones.insert(z + 1);
    return o;
}

QStringList MorvikSensorPort::doorSensorIds() { return doorSensorIdsOf(*this); }

std::uint8_t* MorvikSensorPort::doorSensorBlock(const QString& id) { return doorSensorBlockOf(*this, id); }

void MorvikSensorPort::zone2Changed(const QString& id, door::Zone2Row row) {
    // The data set is asked for at each call, since the callback may be unset or return null; the
    // table is then passed on as null.
    DataSet* ds = dataSet_ ? dataSet_() : nullptr;
    sensors::updateDoorZone2Row(ds ? ds->table(DataSetMorvikGrids::zoneTableName(morvik_tables::ZoneTable::Wireless, 0)) : nullptr,
                                id, row, morvik_tables::zoneTypeTexts(), 1, 5);
}

// ---------------- Talvane ----------------

TalvaneSensorPort::TalvaneSensorPort(ConfigStructureMAIN_Talvane& main, std::function<int()> layoutIndex,
                                     std::function<DataSet*()> dataSet, std::function<bool()> rereadingKeyfob)
    : main_(main), layout_(std::move(layoutIndex)), dataSet_(std::move(dataSet)), rereading_(std::move(rereadingKeyfob)) {}

// The Talvane keeps the events before the actions.
keyfob::Tables TalvaneSensorPort::tables() const {
    keyfob::Tables t;
    std::memcpy(t.actions, main_.KeyfobActions, sizeof(t.actions));
    std::memcpy(t.events, main_.KeyfobEvents, sizeof(t.events));
    std::memcpy(t.links, main_.EventActionLinks, sizeof(t.links));
    return t;
}

void TalvaneSensorPort::setTables(const keyfob::Tables& t) {
    std::memcpy(main_.KeyfobActions, t.actions, sizeof(t.actions));
    std::memcpy(main_.KeyfobEvents, t.events, sizeof(t.events));
    std::memcpy(main_.EventActionLinks, t.links, sizeof(t.links));
}

int TalvaneSensorPort::slotCount() const { return talvane_tables::wirelessSlots(layout_()); }

keyfob::Offer TalvaneSensorPort::keyfobOffer() {
    using namespace talvane_tables;
    keyfob::Offer o;
    o.partitionSelection = partitionSelection();
    // Read once, so that the keyfob scan and the bound on output module indexes below use the same
    // count.
    const int slotTotal = slotCount();
    for (int s = 0; s < slotTotal; ++s)
        if (keyfob::isKeyfobKind(slot(s)[0])) o.keyfobSlots.insert(s);
    // The zone count of the layout bounds the output records as well as the zones.
    const int records = zoneCount(layout_());
    const int wired = onBoardOutputs(main_);
    for (int i = 0; i < records; ++i) {
        const TalvaneOutputRecord& r = main_.Outputs[i];
        const std::uint8_t index = r.Module[0], kind = r.Module[2];
        bool offered = i < wired;
        // A wireless output needs an index within the layout's slots and an occupied slot that is
        // not a siren. With 16 slots, a record naming slot 20 is dropped before slot() is called.
        if (!offered && index != kFree) {
            if (kind == KindModule) offered = true;
            else if (kind == KindWireless && index < slotTotal) offered = slot(index)[0] != 0 && !isSirenKind(slot(index)[0]);
        }
        if (offered) o.outputs.insert(i + 1);
    }
    for (int z = 0; z < records; ++z)
        if (main_.Zones[z].Module[2] == KindVirtual) o.zones.insert(z + 1);
    return o;
}

QStringList TalvaneSensorPort::doorSensorIds() { return doorSensorIdsOf(*this); }

std::uint8_t* TalvaneSensorPort::doorSensorBlock(const QString& id) { return doorSensorBlockOf(*this, id); }

void TalvaneSensorPort::zone2Changed(const QString& id, door::Zone2Row row) {
    DataSet* ds = dataSet_ ? dataSet_() : nullptr;
    sensors::updateDoorZone2Row(ds ? ds->table(talvane_tables::zoneTable(talvane_tables::ZoneGrid::Wireless)) : nullptr, id,
                                row, morvik_tables::zoneTypeTexts(), 1, 5);
}
