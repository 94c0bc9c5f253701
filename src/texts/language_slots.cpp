#include "texts/language_slots.h"

namespace texts {

int firstFreeLanguageSlot(const QStringList& slotNames) {
    const int n = std::min<int>(static_cast<int>(slotNames.size()), kLanguageSlotCount);
    for (int i = 0; i < n; ++i)
        if (slotNames[i] == QLatin1String(kEmptyLanguageName)) return i;
    return -1;
}

QString noFreeLanguageSlotMessage() {
    return translate(QStringLiteral("No slots for new language - Max %1 languages is available.").arg(kLanguageSlotCount));
}

bool isAcceptableLanguageName(const QString& name) { return !name.isEmpty() && name != QLatin1String(" "); }

} // namespace texts
