/*
 * Switches a layout's tab pages and controls on or off row by row, and runs section loaders and
 * savers behind a catch that logs a failure.
 */
#include "pages/common/section_table.h"

#include "core/error_log.h"

#include <exception>

void applyLayoutVisibility(std::span<const LayoutVisibilityRow> rows, int layout, ControlAccess& controls,
                           const std::function<void(const QString&, bool)>& showTab) {
    for (const LayoutVisibilityRow& r : rows) {
        const QString name = QString::fromLatin1(r.control);
        // Without a showTab callback, "tp" names are handled as plain controls.
        if (showTab && name.startsWith(QLatin1String("tp"))) showTab(name, r.shown.contains(layout));
        else controls.setVisible(name, r.shown.contains(layout));
    }
}

void runSection(const char* name, const std::function<void()>& section) {
    try {
        // Anything not derived from std::exception still reaches the caller.
        section();
    } catch (const std::exception& e) {
        ErrorToFile(QStringLiteral("%1: %2").arg(QLatin1String(name), QString::fromUtf8(e.what())));
    }
}
