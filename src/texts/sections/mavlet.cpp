// Mavlet section: the Mavlet device window (which reads its texts from DeviceTextBuf itself).
#include "texts/sections/section_data.h"

namespace texts::sections {
namespace {

// table  first  last
constexpr TableRange kRanges[] = {
    {T::Tool, 48, 49},
};

constexpr NamedText kNamedTexts[] = {
    {"Output C1 Control", "outputc1Control_str"},
    {"Turned OFF", "turnedOff_str"},
    {"no parameters selected.", "noParamSelQr_str"},
    {"Unable to generate QR Code.", "unableGenQr_str"},
    {"No QR Code is generated.", "info2Qr_str"},
    // SMS command builder
    {"No value is provided.", "noValueProvided_str"},
    {"Can not use default SMS password.", "canNotUseDefSms_str"},
    {"SMS Password is not changed.", "smsNotChanged_str"},
};

} // namespace

const SectionData kMavlet{kRanges, {}, kNamedTexts};

} // namespace texts::sections
