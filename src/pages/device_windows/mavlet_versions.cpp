/*
 * Matches a version answer to a row of the version table, which becomes the layout, and relaxes
 * the clock rules for layout 0 below build 8.
 */
#include "pages/device_windows/mavlet_versions.h"

#include "pages/device_windows/korvin_versions.h"

std::optional<VerMavlet> VerMavletOf(std::string_view answer) {
    const std::optional<DevWindowVersion> v = devWindowVersionOf(answer);
    if (!v) return std::nullopt;
    const std::optional<int> row = firstMatchingRow(Vertions_mavlet, v->major, v->minor);
    if (!row) return std::nullopt;
    VerMavlet m;
    m.layout = *row;
    if (*row == 0 && v->build < 8) {
        m.clockOnIfState = false;
        m.clockEnabled = true;
        m.clockCorrection = true;
    }
    return m;
}

std::string_view mavletVersionLabel(int layout) {
    // Also catches the -1 of a layout not yet matched.
    if (layout < 0 || layout >= kMavletLayoutCount) return "-unknown-";
    return Vertions_mavlet[layout].label;
}
