#pragma once
// Simulated Yarlo images: a configured unit laid out field by field in layouts 19, 12 and 0
// (other layouts: zero bytes and the end marker).
#include <QByteArray>

namespace devsim {

int yarloImageSize(int layoutIndex);  // 0 outside 0..19
QByteArray yarloImage(int layoutIndex);

} // namespace devsim
