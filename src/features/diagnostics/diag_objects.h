#pragma once
// The diagnostic objects a Talvane may list in its association tree: for each object code its
// section and group, its placement and its view, and where a view takes its availability and
// types from.
#include "features/diagnostics/diag_views.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace diag {

enum class Placement { Stacked = 0, Beside = 1 };

enum class ViewKind {
    None,  // a companion code: its answers update its main object
    Bool, Float, Int, String,
    OutputState, State, Number, ZoneVoltage, OutputValue, OutputFault, Temperature,
    PartitionState, CountDown, PartitionAlarm, Troubles, DataTransfer, Sockets, BusDevices, Keypads,
};

struct DiagObjectDef {
    std::uint32_t code;
    int section;   // DiagnosticStrings index
    int group;     // DiagnosticStrings index, -1 for none
    Placement placement;
    ViewKind view;
    int name = -1;  // DiagnosticStrings index of the name or title
    int trueText = -1, falseText = -1;
    const char* unit = "";
    int divisor = 1;
    bool inverted = false;
    const char* extra = "";  // a number list's row prefix, an output list's English title
};

inline constexpr std::uint32_t kMethodCode = 0x103;  // the method of 0x102; no object

// The row of an object code; nullptr for a code no object has (0x103 included).
const DiagObjectDef* findObjectDef(std::uint32_t code);
// The main object a companion code's answers update (0x103, 0x403, 0x505), else the code itself.
std::uint32_t mainObjectOf(std::uint32_t code);
// The object whose shown values (and types) a view takes; nullopt: a single present flag.
struct AvailabilitySource {
    std::uint32_t availability;
    bool types;
};
std::optional<AvailabilitySource> availabilitySourceOf(std::uint32_t code);
// The view of an object; nullptr for the companion codes.
std::unique_ptr<DParamView> makeView(const DiagObjectDef& def, int unicodeBase);
// The width of an object placed beside others (a column of its group).
int besideWidth(ViewKind view);

} // namespace diag
