#include "core/dispatch/display_mode.h"

#include "core/device_code.h"

namespace {

using namespace devcode;
constexpr auto Tab = DisplayItemKind::Tab;
constexpr auto Ctl = DisplayItemKind::Controls;
constexpr auto None = LayoutRule::None;
constexpr auto Below = LayoutRule::Below;

// The zone-2 controls of "Zones" > "On Board": its "Z2" label, two choice boxes, three text
// boxes and the "sec." label.
constexpr const char* kZone2 = "Zones > On Board > zone 2 (Z2 label, choices, text boxes, sec. label)";
constexpr const char* kForce = "Zones > On Board > zone 2 Force";
constexpr const char* kStay = "Zones > On Board > zone 2 STAY";

const std::vector<DisplayItem> kItems = {
    // code          kind  path                                              rule                    layout
    {Quenta,         Tab,  "MS Settings",                                    LayoutRule::Equal,      2},
    {Kemora,         Tab,  "Management > Event Log",                         Below,                  8},
    {Gandor,         Tab,  "System Settings",                                None,                   0},
    {Gandor,         Ctl,  "Main Settings > Log Settings",                   Below,                  2},
    {Lorvik,         Tab,  "System Settings",                                None,                   0},
    {Lorvik,         Ctl,  "Main Settings > Log Settings",                   None,                   0},
    {Lorvik,         Tab,  "MS Settings",                                    Below,                  4},
    {Dustan,         Tab,  "System Settings",                                None,                   0},
    {Dustan,         Ctl,  "Main Settings > Log Settings",                   None,                   0},
    {Holmira,        Tab,  "GPRS Settings",                                  Below,                  1},
    {Holmira,        Ctl,  "Main Settings > Event Log",                      Below,                  1},
    {Vitrol,         Tab,  "GPRS Settings",                                  None,                   0},
    {Vitrol,         Ctl,  "Main Settings > Event Log",                      None,                   0},
    {SarnetPemalo,   Tab,  "GPRS Settings",                                  None,                   0},
    {SarnetPemalo,   Ctl,  "Main Settings > Event Log",                      None,                   0},
    {Jastel,         Tab,  "GPRS Settings",                                  None,                   0},
    {Jastel,         Ctl,  "Main Settings > Event Log",                      None,                   0},
    {Ubrel,          Tab,  "System",                                         None,                   0},
    {Wendar,         Tab,  "System > System Parameters",                     None,                   0},
    {Wendar,         Tab,  "System > Advanced",                              None,                   0},
    {Wendar,         Tab,  "Advanced > Voice Calls Settings",                LayoutRule::VoiceCalls, 6},
    {Yarlo,          Tab,  "System > System Parameters",                     None,                   0},
    {Yarlo,          Tab,  "System > Advanced",                              None,                   0},
    {Yarlo,          Tab,  "Advanced > Voice Calls Settings",                LayoutRule::AddedOnly,  0},
    {Zerkin,         Tab,  "System > System Parameters",                     None,                   0},
    {Zerkin,         Tab,  "System > Advanced",                              None,                   0},
    {Zerkin,         Tab,  "Advanced > Voice Calls Settings",                LayoutRule::AddedOnly,  0},
    {Velmora,        Tab,  "MS Settings",                                    None,                   0},
    {Velmora,        Tab,  "System",                                         None,                   0},
    {Velmora,        Ctl,  "Management > Settings > Output Mode",            Below,                  4},
    {Velmora,        Ctl,  kZone2,                                           Below,                  2},
    {Velmora,        Ctl,  kForce,                                           Below,                  9},
    {Velmora,        Ctl,  kStay,                                            Below,                  9},
    {Sokira,         Tab,  "MS Settings",                                    None,                   0},
    {Sokira,         Tab,  "System",                                         None,                   0},
    {Sokira,         Ctl,  "Management > Settings > Output Mode",            None,                   0},
    {Sokira,         Ctl,  "Management > Settings > Error Indication",       None,                   0},
    {Sokira,         Ctl,  kZone2,                                           None,                   0},
    {Sokira,         Ctl,  kForce,                                           None,                   0},
    {Sokira,         Ctl,  kStay,                                            None,                   0},
    {Tundel,         Tab,  "MS Settings",                                    None,                   0},
    {Tundel,         Tab,  "System",                                         None,                   0},
    {Tundel,         Ctl,  "Management > Settings > Output Mode",            None,                   0},
    {Tundel,         Ctl,  "Management > Settings > Error Indication",       None,                   0},
    {Tundel,         Ctl,  kZone2,                                           None,                   0},
    {Tundel,         Ctl,  kForce,                                           None,                   0},
    {Tundel,         Ctl,  kStay,                                            None,                   0},
    {Tundel,         Ctl,  "Zones > On Board > zone 2 Tamper Enabled",       None,                   0},
    {Tundel,         Ctl,  "Zones > On Board > Alarm Count to Bypass",       None,                   0},
    {Morvik,         Tab,  "Management > Event Log",                         None,                   0},
    {Morvik,         Tab,  "MS Settings",                                    None,                   0},
    {Morvik,         Tab,  "System",                                         None,                   0},
    {Talvane,        Tab,  "Management > Event Log",                         None,                   0},
    {Talvane,        Tab,  "MS Settings",                                    None,                   0},
    {Talvane,        Tab,  "System",                                         LayoutRule::VariantZero, 0},
};

} // namespace

const std::vector<DisplayItem>& advancedOnlyItems() { return kItems; }

std::vector<DisplayChange> displayModeChanges(std::uint8_t code, const DevicePageRecord& r, int displayMode) {
    const bool advanced = displayMode == 1;
    const bool loaded = r.ConfigPresent != 0;
    std::vector<DisplayChange> out;
    for (const DisplayItem& item : kItems) {
        if (item.code != code) continue;
        DisplayDecision d = advanced ? DisplayDecision::Show : DisplayDecision::Hide;
        switch (item.rule) {
        case LayoutRule::None:
            break;
        case LayoutRule::Below:
            if (loaded && r.LayoutIndex < item.layout) d = DisplayDecision::Hide;
            break;
        case LayoutRule::Equal:
            if (loaded && r.LayoutIndex == item.layout) d = DisplayDecision::Hide;
            break;
        case LayoutRule::VoiceCalls:
            if (!advanced) d = DisplayDecision::Untouched;
            else if (loaded && r.LayoutIndex < item.layout) d = DisplayDecision::Hide;
            break;
        case LayoutRule::AddedOnly:
            if (!advanced) d = DisplayDecision::Untouched;
            break;
        case LayoutRule::VariantZero:
            if (r.ModelVariant != 0) d = DisplayDecision::Untouched;
            break;
        }
        out.push_back({&item, d});
    }
    return out;
}
