#include "core/pump/pump_texts.h"

namespace {
std::function<QString(const char*)>& lookupFn() {
    static std::function<QString(const char*)> fn;
    return fn;
}
} // namespace

QString pumpText(const char* english) {
    if (english == nullptr) return {};
    if (const auto& fn = lookupFn()) return fn(english);
    return QString::fromUtf8(english);
}

void setPumpTextLookup(std::function<QString(const char*)> lookup) { lookupFn() = std::move(lookup); }
