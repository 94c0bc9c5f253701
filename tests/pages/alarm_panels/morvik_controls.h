#pragma once
// The headless Morvik page's controls: every control any section map or hook names.
#include "pages/alarm_panels/morvik_layouts.h"
#include "pages/alarm_panels/morvik_sections.h"

#include <QSet>

// Every control any map or hook names, as a headless control.
inline void addMorvikControls(MapControlAccess& c) {
    namespace n = morvik_names;
    QSet<QString> names;
    for (int s = 0; s <= int(MorvikSection::Wireless); ++s)
        for (const ControlMapRow& r : morvikSectionMap(MorvikSection(s))) names.insert(r.control);
    for (const QString& x : {n::testDisabled, n::testHourly, n::testHours, n::testDaily, n::testDays, n::testHour,
                             n::testMinutes, n::testMinutesChoice, n::partitionsGroup, n::connectionZoneType,
                             n::armDisarmZone, n::smsLanguage, n::cloudSyncTz, n::cloudId, n::cloudGetId})
        names.insert(x);
    for (int i = 0; i < 5; ++i) names << n::channel(i) << n::iButtonRemove(i);
    for (bool outputs : {false, true}) {
        const n::ModuleControls m = n::moduleControls(outputs);
        names << m.remove << m.entries << m.removeAll << m.inactive << m.restore;
    }
    for (const LayoutVisibilityRow& r : morvikTabVisibility()) names.insert(QString::fromLatin1(r.control));
    for (const QString& name : names) {
        if (name.startsWith(QLatin1String("cmb"))) c.addChoice(name, {});
        else c.add(name);
    }
}
