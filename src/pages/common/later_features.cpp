/*
 * Keeps one zero-initialized counter per feature in a function-local static array; both public
 * functions check the value against Count before using it as an index.
 */
#include "pages/common/later_features.h"

#include <array>

namespace {

std::array<std::size_t, std::size_t(LaterFeature::Count)>& counts() {
    static std::array<std::size_t, std::size_t(LaterFeature::Count)> c{};
    return c;
}

} // namespace

void laterFeatureAnswer(LaterFeature feature) {
    if (feature >= LaterFeature::Count) return;
    ++counts()[std::size_t(feature)];
}

std::size_t laterFeatureAnswerCount(LaterFeature feature) {
    return feature < LaterFeature::Count ? counts()[std::size_t(feature)] : 0;
}
