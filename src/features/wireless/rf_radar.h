#pragma once
// Where the radar view puts its tiles: each at a random point of the area where it overlaps no
// tile placed before, tried a bounded number of times, then at the first free place found in
// small steps, and when none is left at the next cell of a tile-sized grid in turn. It always
// ends.
#include <QPoint>
#include <QRandomGenerator>
#include <QRect>
#include <QSize>

#include <vector>

namespace rf {

inline constexpr int kRadarTries = 40;
inline constexpr int kRadarStep = 8;

std::vector<QPoint> placeRadarTiles(int count, const QRect& area, const QSize& tile, int gap, QRandomGenerator& rng);

} // namespace rf
