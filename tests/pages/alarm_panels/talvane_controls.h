/*
 * Registers the controls of the Talvane page by name in an in-memory map, so the sections can be
 * loaded and saved without widgets.
 */
#pragma once
// The headless Talvane page's controls: every control a section map or hook names.
#include "pages/alarm_panels/morvik_section_maps.h"
#include "pages/alarm_panels/talvane_sections.h"

#include <QSet>

inline void addTalvaneControls(MapControlAccess& c) {
    namespace n = morvik_names;
    namespace t = talvane_names;
    // A set, since several rows may name one control and each name is registered once.
    QSet<QString> names;
    for (int s = 0; s < kTalvaneSectionCount; ++s)
        for (const ControlMapRow& r : talvaneSectionMap(TalvaneSection(s))) names.insert(r.control);
    for (const QString& x : {n::testDisabled, n::testHourly, n::testHours, n::testDaily, n::testDays, n::testHour,
                             n::testMinutes, n::testMinutesChoice, n::smsLanguage, t::passwordLength, t::faultsAdvanced,
                             n::duressUser, n::sgsUser, n::cloudSyncTz})
        names.insert(x);
    for (int i = 0; i < 6; ++i) names << t::channel(i);
    for (const QString& name : names) {
        // The "cmb" prefix alone makes a control a choice, with an empty item list.
        if (name.startsWith(QLatin1String("cmb"))) c.addChoice(name, {});
        else c.add(name);
    }
}
