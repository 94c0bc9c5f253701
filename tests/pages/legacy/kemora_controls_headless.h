/*
 * Fills a control map with the names bound in the KemoraSections rows, then with the zone, output
 * and test schedule controls, giving choices their items, so that the sections can load and save
 * without widgets.
 */
#pragma once
// The Kemora's controls as a headless map (the choices with their items), for the sections
// without a display.
#include "core/helpers/control_access.h"
#include "pages/legacy/kemora_sections.h"

inline void addKemoraControls(MapControlAccess& c) {
    using namespace kemora_names;
    // The check keeps a control named by several rows from being added twice.
    for (const ControlMapRow& r : KemoraSections::rows())
        if (!c.has(r.control)) c.add(r.control);
    for (int z = 0; z < 12; ++z) {
        c.addChoice(zoneStatus(z), {"OFF", "ON"}, 0);
        c.addChoice(zone24(z), {"24OFF", "24ON"}, 0);
        c.addChoice(zoneG(z), {"FOFF", "FON"}, 0);
        c.add(zoneDelay(z));
        // The first zone gets no arm control.
        if (z > 0) c.add(zoneArm(z));
    }
    for (int o = 0; o < 10; ++o) c.addChoice(outputState(o), {"ON", "OFF"}, 0);
    QStringList hours;
    for (int h = 0; h < 24; ++h) hours << QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'));
    c.addChoice("cmbKmTestHour", hours, 0);
    c.addChoice("cmbKmSmsLanguage", {}, -1);
    for (const char* n : {"tbKmSmsPassword", "rbKmTestDisabled", "rbKmTestHourly", "tbKmTestHours", "rbKmTestDaily",
                          "tbKmTestDays", "tbKmExitDelay", "tbKmEntryDelay", "pnlKmZonesAtz", "pnlKmOutputsModule"})
        c.add(n);
}
