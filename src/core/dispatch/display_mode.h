#pragma once
// The display mode of a page: which tabs and controls only the advanced mode shows, by model,
// with the layouts that hide them even there. The window maps each item to its tab page or
// controls (captions and places of the outline) and applies the decision.
#include "core/device_page_record.h"

#include <cstdint>
#include <vector>

enum class DisplayItemKind { Tab, Controls };

// When a loaded configuration hides the item in the advanced mode as well.
enum class LayoutRule {
    None,
    Below,        // loaded with LayoutIndex below `layout`
    Equal,        // loaded with LayoutIndex equal to `layout`
    VoiceCalls,   // advanced mode: removed when loaded below `layout`, else added; standard: untouched
    AddedOnly,    // advanced mode adds it; standard mode leaves it as it is
    VariantZero,  // only while ModelVariant is 0; otherwise untouched in both modes
};

struct DisplayItem {
    std::uint8_t code;
    DisplayItemKind kind;
    const char* path;  // tab captions from the top ("System > Advanced"), or the controls
    LayoutRule rule;
    int layout;
};

enum class DisplayDecision { Show, Hide, Untouched };

struct DisplayChange {
    const DisplayItem* item;
    DisplayDecision decision;
};

// Every advanced-only item of every model.
const std::vector<DisplayItem>& advancedOnlyItems();

// SkyriuAtvaizdavimas: what the mode (1 advanced, 0 standard) does to the items of `code`.
std::vector<DisplayChange> displayModeChanges(std::uint8_t code, const DevicePageRecord& record, int displayMode);
