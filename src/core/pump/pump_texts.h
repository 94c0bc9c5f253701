#pragma once
// Text lookup used by the status pump, the timers and the start page: takes the English default
// and returns the text of the active language. Until a language table is installed the default
// itself is returned.
#include <QString>

#include <functional>

QString pumpText(const char* english);

// Installs the active language's lookup (English default -> shown text); an empty function
// restores the defaults.
void setPumpTextLookup(std::function<QString(const char*)> lookup);
