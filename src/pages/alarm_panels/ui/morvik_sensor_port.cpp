#include "pages/alarm_panels/ui/morvik_sensor_port.h"

#include "core/dataset/data_table.h"
#include "core/error_log.h"
#include "features/wireless/rf_kinds.h"
#include "pages/alarm_panels/dataset_morvik_grids.h"
#include "pages/alarm_panels/morvik_tables.h"

#include <cstring>

namespace {

bool isSirenKind(std::uint8_t kind) { return kind == 0x06 || kind == 0x0A || kind == 0x0D || kind == 0x17; }
bool isDoorSensorKind(std::uint8_t kind) { return kind == 0x0E || kind == 0x19; }

} // namespace

MorvikSensorPort::MorvikSensorPort(ConfigStructureMAIN_Morvik& main, std::function<int()> layoutIndex,
                                   std::function<DataSet*()> dataSet, std::function<bool()> rereadingKeyfob)
    : main_(main), layout_(std::move(layoutIndex)), dataSet_(std::move(dataSet)), rereading_(std::move(rereadingKeyfob)) {}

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

std::uint8_t* MorvikSensorPort::slot(int index) {
    return reinterpret_cast<std::uint8_t*>(&main_.WirelessDevices[index]);
}

keyfob::Offer MorvikSensorPort::keyfobOffer() {
    keyfob::Offer o;
    for (int s = 0; s < slotCount(); ++s)
        if (keyfob::isKeyfobKind(slot(s)[0])) o.keyfobSlots.insert(s);
    const int wired = std::min<int>(main_.OnBoardOutputCount, 44);
    for (int i = 0; i < 44; ++i) {
        const MorvikOutputRecord& r = main_.Outputs[i];
        bool offered = i < wired;
        if (!offered && r.ModuleIndex != 255) {
            if (r.ModuleKind == 1) offered = true;
            else if (r.ModuleKind == 2 && r.ModuleIndex < 16) offered = !isSirenKind(slot(r.ModuleIndex)[0]);
        }
        if (offered) o.outputs.insert(i + 1);
    }
    for (int z = 0; z < 44; ++z)
        if (main_.Zones[z].ModuleKind == 5) o.zones.insert(z + 1);
    return o;
}

QStringList MorvikSensorPort::doorSensorIds() {
    QStringList ids;
    for (int s = 0; s < slotCount(); ++s)
        if (isDoorSensorKind(slot(s)[0])) ids << keyfob::slotId(slot(s));
    return ids;
}

std::uint8_t* MorvikSensorPort::doorSensorBlock(const QString& id) {
    for (int s = 0; s < slotCount(); ++s)
        if (isDoorSensorKind(slot(s)[0]) && keyfob::slotId(slot(s)) == id) return slot(s) + keyfob::kSlotBlock;
    return nullptr;
}

void MorvikSensorPort::zone2Changed(const QString& id, door::Zone2Row row) {
    DataSet* ds = dataSet_ ? dataSet_() : nullptr;
    DataTable* t = ds ? ds->table(DataSetMorvikGrids::zoneTableName(morvik_tables::ZoneTable::Wireless, 0)) : nullptr;
    if (!t) {
        ErrorToFile(QStringLiteral("UpdatePorvelZoneType: no wireless zone table"));
        return;
    }
    int seen = 0;
    for (int r = 0; r < t->rowCount(); ++r) {
        if (t->value(r, "Device ID").toString().compare(id, Qt::CaseInsensitive) != 0 || ++seen != 2) continue;
        t->setValue(r, "Status", row != door::Zone2Row::Disabled);
        if (row == door::Zone2Row::Disabled) return;
        const int type = row == door::Zone2Row::Silent ? 5 : 1;
        const int c = t->columnIndex(QStringLiteral("Zone Type"));
        t->setValue(r, c, morvik_tables::zoneTypeTexts().value(type));
        t->setCode(r, c, type);
        return;
    }
}
