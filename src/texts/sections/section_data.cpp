#include "texts/sections/section_data.h"

namespace texts {

const SectionData& sectionData(Section s) {
    switch (s) {
    case Section::Main: return sections::kMain;
    case Section::Messages: return sections::kMessages;
    case Section::Wizard: return sections::kWizard;
    case Section::Quenta: return sections::kQuenta;
    case Section::Morvik: return sections::kMorvik;
    case Section::Lorvik: return sections::kLorvik;
    case Section::Vitrol: return sections::kVitrol;
    case Section::Wendar: return sections::kWendar;
    case Section::Mavlet: return sections::kMavlet;
    case Section::Korvin: return sections::kKorvin;
    case Section::Zerkin: return sections::kZerkin;
    case Section::Control: return sections::kControl;
    case Section::Voice: return sections::kVoice;
    }
    return sections::kKorvin;
}

} // namespace texts
