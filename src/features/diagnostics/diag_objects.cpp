/*
 * Describes the known diagnostic objects in two constant tables and builds a view from a row. The
 * window looks up a listed code here to create its object, and later asks for the main object of
 * an answer's code and then for the object its availability comes from. That order matters,
 * because the availability table is keyed by main codes.
 */
#include "features/diagnostics/diag_objects.h"

#include "texts/text_tables.h"

#include <iterator>

namespace diag {

namespace {

using P = Placement;
using V = ViewKind;

// code   section group placement  view            name true false unit    divisor inverted extra
constexpr DiagObjectDef kObjects[] = {
    {0x101, 7, 8, P::Stacked, V::Bool, 24, 45, 46},
    {0x102, 7, 8, P::Stacked, V::Float, 25, -1, -1, "mOhm"},
    {0x104, 7, 8, P::Stacked, V::Int, 26, -1, -1, "V", 1000},
    {0x201, 7, 9, P::Stacked, V::Bool, 27, 45, 46},
    {0x202, 7, 9, P::Stacked, V::Int, 28, -1, -1, "V", 1000},
    {0x301, 10, 11, P::Stacked, V::Bool, 29, 45, 46},
    {0x302, 10, 11, P::Stacked, V::Bool, 11, 47, 98, "", 1, true},
    {0x303, 10, 11, P::Stacked, V::Int, 99, -1, -1, "kOhm", 1000},
    {0x401, 12, -1, P::Beside, V::OutputState, 30},
    {0x402, 12, -1, P::Beside, V::Number, 31, -1, -1, "", 1, false, "C"},
    {0x403, 12, -1, P::Beside, V::None},
    {0xF01, 12, -1, P::Beside, V::OutputValue, -1, -1, -1, "V", 1, false, "Voltage"},
    {0xF02, 12, -1, P::Beside, V::OutputValue, -1, -1, -1, "A", 1, false, "Current"},
    {0xF03, 12, -1, P::Beside, V::OutputValue, -1, -1, -1, "W", 1, false, "Power"},
    {0xF04, 12, -1, P::Beside, V::OutputFault, -1, -1, -1, "", 1, false, "Fault"},
    {0x501, 13, -1, P::Beside, V::State, 32},
    {0x502, 13, -1, P::Beside, V::ZoneVoltage, 33},
    {0x503, 13, -1, P::Beside, V::State, 35},
    {0x504, 13, -1, P::Beside, V::Number, 34, -1, -1, "", 1, false, "Z"},
    {0x505, 13, -1, P::Beside, V::None},
    {0x601, 10, 14, P::Stacked, V::Temperature, 42, -1, -1, "oC"},
    {0x701, 15, 16, P::Stacked, V::Int, 36, -1, -1, "%"},
    {0x702, 15, 16, P::Stacked, V::String, 37},
    {0x703, 15, 16, P::Stacked, V::Int, 38},
    {0x801, 15, 17, P::Beside, V::PartitionState},
    {0x802, 15, 17, P::Beside, V::CountDown},
    {0x803, 15, 17, P::Beside, V::PartitionAlarm},
    {0x901, 18, -1, P::Stacked, V::Troubles},
    {0xA01, 15, 19, P::Stacked, V::DataTransfer},
    {0xB01, 15, 20, P::Stacked, V::Int, 39, 48, 49},
    {0xB02, 15, 20, P::Stacked, V::String, 40},
    {0xB03, 15, 20, P::Stacked, V::Sockets},
    {0xC01, 10, 21, P::Stacked, V::BusDevices},
    {0xD01, 10, 22, P::Stacked, V::Keypads},
    {0xE01, 15, 23, P::Stacked, V::String, 41},
};

// view of     availability from  types too
constexpr struct {
    std::uint32_t code;
    // The flag says whether the value types come along: 0xF01 takes both from 0x402, while 0x104
    // takes only the availability from 0x101.
    AvailabilitySource source;
} kAvailability[] = {
    {0x102, {0x101, false}}, {0x104, {0x101, false}}, {0x202, {0x201, false}}, {0x302, {0x301, false}},
    {0x401, {0x402, true}},  {0xF01, {0x402, true}},  {0xF02, {0x402, true}},  {0xF03, {0x402, true}},
    {0xF04, {0x402, true}},  {0x501, {0x504, true}},  {0x502, {0x504, true}},  {0x503, {0x504, true}},
};

// Rows leave unused texts at -1, which gives an empty string here instead of a table lookup.
QString D(int i) { return i < 0 ? QString() : texts::diagnostic(i); }

} // namespace

// The pointer leads into a constant table that lasts as long as the program, so an object can keep
// a reference to its row. Codes are unique in the table, so the first match is the only one.
const DiagObjectDef* findObjectDef(std::uint32_t code) {
    for (const DiagObjectDef& d : kObjects)
        if (d.code == code) return &d;
    return nullptr;
}

// 0x403 and 0x505 have rows of their own and are read like other objects; only their answers are
// redirected. 0x103 has no row and is requested through the button of 0x102.
std::uint32_t mainObjectOf(std::uint32_t code) {
    switch (code) {
    case 0x103: return 0x102;
    case 0x403: return 0x402;
    case 0x505: return 0x504;
    default: return code;
    }
}

std::optional<AvailabilitySource> availabilitySourceOf(std::uint32_t code) {
    for (const auto& a : kAvailability)
        if (a.code == code) return a.source;
    // A view without an entry, such as 0x101 or 0x402, depends on no other object, and the caller
    // then passes a single true.
    return std::nullopt;
}

// Hands each view the texts and options of its row. A new ViewKind needs a case here, or its
// objects end up without a view, like the companion codes.
std::unique_ptr<DParamView> makeView(const DiagObjectDef& d, int unicodeBase) {
    switch (d.view) {
    case V::None: return nullptr;
    case V::Bool: return std::make_unique<DParamBaseBool>(D(d.name), D(d.trueText), D(d.falseText), d.inverted);
    case V::Float: return std::make_unique<DParamBaseFloat>(D(d.name), d.unit);
    // The two texts are optional: 0xB01 has them, while 0x303 passes empty strings.
    case V::Int: return std::make_unique<DParamBaseInt>(D(d.name), d.unit, d.divisor, D(d.trueText), D(d.falseText));
    case V::String: return std::make_unique<DParamBaseString>(D(d.name), unicodeBase);
    case V::OutputState: return std::make_unique<DOutputStateListObj>(D(d.name));
    case V::State: return std::make_unique<DZoneStateListObj>(D(d.name));
    case V::Number: return std::make_unique<DZoneNumberListObj>(D(d.name), d.extra);
    case V::ZoneVoltage: return std::make_unique<DZoneVoltageListObj>(D(d.name));
    // One class serves voltage, current and power; the rows differ only in title and unit. The
    // title is translated from the English text in extra, as these rows have no name index.
    case V::OutputValue: return std::make_unique<DOutputVoltageListObj>(texts::translate(d.extra), d.unit);
    case V::OutputFault: return std::make_unique<DOutputFaultsListObj>(texts::translate(d.extra));
    case V::Temperature: return std::make_unique<DParamArrayInt>(D(d.name), D(d.group), d.unit);
    case V::PartitionState: return std::make_unique<DPartitionStateListObj>(unicodeBase);
    case V::CountDown: return std::make_unique<DPartitionCountDownListObj>();
    case V::PartitionAlarm: return std::make_unique<DPartitionAlarmStateListObj>();
    case V::Troubles: return std::make_unique<DParamTroublesList>();
    case V::DataTransfer: return std::make_unique<DParamDataTransfer>();
    case V::Sockets: return std::make_unique<DParamSocketConnectionState>();
    case V::BusDevices: return std::make_unique<DRS485deviceInfo>();
    case V::Keypads: return std::make_unique<DKeypadsInfo>();
    }
    return nullptr;
}

// These widths set the columns of a row, since the layout moves X on by each panel's width. With
// 0x401, 0x402 and 0xF01 listed in that order, the columns start at 0, 190 and 340. The caller
// caps the result to the section's width.
int besideWidth(ViewKind view) {
    switch (view) {
    // Without a width, a companion such as 0x505 passes through the layout without shifting the
    // columns after it.
    case V::None: return 0;
    case V::OutputState: return 190;  // the state and its button
    case V::Number: return 150;
    case V::PartitionState: return 400;
    case V::PartitionAlarm: return 190;
    case V::CountDown: return 120;
    case V::OutputFault: return 120;
    default: return 110;
    }
}

} // namespace diag
