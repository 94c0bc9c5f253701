// Korvin section: the Korvin device window (which reads its texts from DeviceTextBuf itself).
#include "texts/sections/section_data.h"

namespace texts::sections {

const SectionData kKorvin{{}, {}, {}};

} // namespace texts::sections
