#pragma once
// What every family's section tables share besides the control-map binder: fields of a MAIN
// structure by member, the tab pages and controls a layout shows, and running the section
// loaders and savers one by one so that one failing section does not stop the others.
#include "pages/common/control_map.h"

#include <cstddef>
#include <functional>
#include <span>

// Field of a MAIN structure by member name.
#define MAIN_FIELD(Main, member, ftype) \
    FieldRef { offsetof(Main, member), sizeof(Main::member), ftype }

// A tab page ("tp..." name) or control and the layouts that show it.
struct LayoutVisibilityRow {
    const char* control;
    LayoutSet shown;
};

// Shows each row's tab page or control when its layouts hold `layout`, hides it otherwise. Tab
// pages go through showTab when it is set (a hidden page leaves its tab control), controls
// through ControlAccess.
void applyLayoutVisibility(std::span<const LayoutVisibilityRow> rows, int layout, ControlAccess& controls,
                           const std::function<void(const QString& page, bool shown)>& showTab);

// Runs one section loader or saver; an exception is written to the error log under the section's
// name and the caller goes on with the next section.
void runSection(const char* name, const std::function<void()>& section);
