#pragma once
// The 18 language slots of the distribution settings and their names ("-empty-" = free slot).
#include "texts/language_loader.h"

#include <QString>
#include <QStringList>

namespace texts {

inline constexpr char kEmptyLanguageName[] = "-empty-";

// The first slot (0..17) named "-empty-", or -1 when every slot is taken.
int firstFreeLanguageSlot(const QStringList& slotNames);

// The manager's notice when no slot is free ("... Max 18 languages is available.").
QString noFreeLanguageSlotMessage();

// A language name the naming dialogs accept: not empty and not a single blank.
bool isAcceptableLanguageName(const QString& name);

} // namespace texts
