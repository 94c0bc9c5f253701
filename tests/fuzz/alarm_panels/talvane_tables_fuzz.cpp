// An arbitrary Talvane image (its CRC made valid) through every zone, output and wireless grid
// builder of the page's tables and their savers, headless: no index byte of the image may reach
// beyond its table.
#include "core/helpers/crc.h"
#include "pages/alarm_panels/talvane_layouts.h"
#include "pages/alarm_panels/talvane_tables.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace talvane_tables;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int layout = data[0] % kTalvaneLayoutCount;
    const std::size_t imageSize = *talvaneLayoutSize(layout);
    std::vector<std::uint8_t> image(imageSize, 0);
    std::memcpy(image.data(), data + 1, std::min(size - 1, imageSize));
    if (layout >= kTalvaneFirstCrcLayout) {
        const std::uint16_t crc = crc_16(image.data(), std::uint16_t(imageSize - 8));
        image[imageSize - 8] = std::uint8_t(crc);
        image[imageSize - 7] = std::uint8_t(crc >> 8);
        image[imageSize - 6] = std::uint8_t(~crc);
        image[imageSize - 5] = std::uint8_t(std::uint16_t(~crc) >> 8);
    }
    auto main = std::make_unique<ConfigStructureMAIN_Talvane>();
    std::memset(main.get(), 0, sizeof(*main));
    talvaneImageToMain(layout, image, *main);
    MemoryTalvaneTableGrids grids;
    TalvaneTables tables(*main, grids, [layout] {
        TableEnv e;
        e.layout = layout;
        e.partitionNames = {"P1", "P2", "P3", "P4"};
        for (int t = 1; t <= 16; ++t) e.tracks << QString::number(t);
        e.noneText = QStringLiteral("None");
        return e;
    });
    static const char* const kSections[] = {
        "SecTalvane_ZonesOnBoard",  "SecTalvane_ZonesBelvun",   "SecTalvane_ZonesWireless", "SecTalvane_ZonesKeyboards",
        "SecTalvane_ZonesVirtual",  "SecTalvane_OutputsOnBoard", "SecTalvane_OutputsBelvun", "SecTalvane_OutputsWireless",
        "SecTalvane_Wireless",
    };
    for (const char* s : kSections) tables.runSection(QString::fromLatin1(s));
    // A user's edits: a type change on every grid, a virtual zone, the ATZ and Nerako boxes.
    for (int g = 0; g < kZoneGridCount; ++g) tables.zoneTypeChanged(ZoneGrid(g), 0);
    tables.AddVirtualZTalvane();
    tables.ATZmode_SelectedTalvane(data[0] & 0x20);
    tables.SkorvelModule_SelectedTalvane(data[0] & 0x40);
    for (const QString& id : tables.slotIds()) {
        tables.deviceEntries(id);
        if (!id.isEmpty() && (data[0] & 0x80)) tables.TalvaneRFlistRefresh(3, id);
    }
    tables.TalvaneRFlistRefresh(2, QString());
    // The module buttons, the kinds' pages, the repeater mode and the live states.
    for (bool outputs : {false, true})
        for (int module : {0, 1}) {
            const QStringList inactive = tables.moduleInactiveInputs(outputs, module);
            if (!inactive.isEmpty()) tables.restoreModuleInput(outputs, module, inactive.first());
            const QStringList entries = tables.moduleEntries(outputs, module);
            if (!entries.isEmpty()) tables.removeModuleEntry(outputs, module, entries.first());
        }
    tables.kindsPresent();
    tables.repeaterMode();
    for (const QString& id : tables.slotIds()) tables.harvoskStatus(id, QString::number(data[0] & 3));
    tables.zoneStatusCells("zstatus:" + QByteArray(reinterpret_cast<const char*>(data + 1), int(std::min<std::size_t>(size - 1, 64))));
    tables.zoneList();
    tables.outputList();
    tables.zonesUsingTrack(QStringLiteral("3"));
    tables.clearTrack(QStringLiteral("3"));
    for (const char* s : kSections) tables.runSection(QString::fromLatin1(s) + QStringLiteral("SAVE"));
    std::vector<std::uint8_t> out(imageSize);
    talvaneMainToImage(layout, *main, out);
    return 0;
}
