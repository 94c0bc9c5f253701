#include "core/help_files.h"

namespace settings {

int helpOwnerForDeviceCode(int code) {
    switch (code) {
    case 1: case 6: return kQuenta; // Quenta and Velmora share the Quenta help
    case 16: return kSokira;
    case 19: return kTundel;
    case 2: return kKemora;
    case 7: return kMorvik;
    case 14: return kTalvane;
    case 3: return kGandor;
    case 9: return kLorvik;
    case 12: return kDustan;
    case 4: return kHolmira;
    case 10: return kVitrol;
    case 13: return kSarnet;
    case 21: return kJastel;
    case 5: return kUbrel;
    case 8: return kWendar;
    case 15: return kYarlo;
    case 22: return kZerkin;
    case 17: return kMavlet;
    case 18: return kKorvin;
    default: return kHelpGen;
    }
}

QString helpFileFor(const TarvikSettings& s, int pageDeviceCode, int activeLanguage,
                    const QString& programFolder) {
    const HelpFiles& h = s.Help[helpOwnerForDeviceCode(pageDeviceCode)];
    QString path = h.path[0];
    if (activeLanguage >= 0 && activeLanguage < kLanguageSlots && h.on[activeLanguage] &&
        !h.path[activeLanguage].isEmpty())
        path = h.path[activeLanguage];
    if (path.isEmpty()) return {};
    path.replace('\\', '/');
    if (!path.startsWith('/')) path.prepend('/');
    return programFolder + path;
}

} // namespace settings
