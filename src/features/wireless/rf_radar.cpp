/*
 * Computes positions for equally sized tiles in a rectangle, testing each candidate against the
 * tiles already placed. Chance comes only from the caller's generator, so the same seed and sizes
 * repeat the same layout.
 */
#include "features/wireless/rf_radar.h"

#include <algorithm>

namespace rf {

std::vector<QPoint> placeRadarTiles(int count, const QRect& area, const QSize& tile, int gap, QRandomGenerator& rng) {
    std::vector<QPoint> out;
    std::vector<QRect> taken;
    if (count <= 0) return out;
    const int w = tile.width() + gap, h = tile.height() + gap;
    // Clamped at 0: an area smaller than a tile leaves one position, its corner.
    const int spanX = std::max(0, area.width() - tile.width()), spanY = std::max(0, area.height() - tile.height());
    const auto free = [&](const QRect& r) {
        // Placed tiles are widened by the gap on every side, which keeps the distance.
        return std::none_of(taken.begin(), taken.end(), [&](const QRect& t) { return t.adjusted(-gap, -gap, gap, gap).intersects(r); });
    };
    // n tiles need n - 1 gaps, hence the added gap: width 430, tile 100, gap 10 gives 440 / 110 =
    // 4.
    const int columns = std::max(1, (area.width() + gap) / std::max(1, w));
    const int rows = std::max(1, (area.height() + gap) / std::max(1, h));
    int nextCell = 0;
    for (int i = 0; i < count; ++i) {
        std::optional<QPoint> at;
        for (int k = 0; k < kRadarTries && !at; ++k) {
            const QPoint p(area.left() + int(rng.bounded(spanX + 1)), area.top() + int(rng.bounded(spanY + 1)));
            if (free(QRect(p, tile))) at = p;
        }
        // Then the first free place, row by row in small steps.
        for (int y = 0; y <= spanY && !at; y += kRadarStep)
            for (int x = 0; x <= spanX && !at; x += kRadarStep) {
                const QPoint p(area.left() + x, area.top() + y);
                if (free(QRect(p, tile))) at = p;
            }
        if (!at) {
            // Every cell is taken: the cells in turn, overlapping.
            const int cell = nextCell++ % (columns * rows);
            at = QPoint(area.left() + (cell % columns) * w, area.top() + (cell / columns) * h);
        }
        out.push_back(*at);
        taken.emplace_back(*at, tile);
    }
    return out;
}

} // namespace rf
