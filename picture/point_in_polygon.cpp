/*
 * Decides whether a point lies inside a polygon by counting how many edges a ray running to the
 * right crosses, flipping a flag at each crossing. An odd number of crossings means inside.
 */
#include "picture/point_in_polygon.h"

#include <algorithm>

std::int32_t PointInPolygon(std::int32_t x, std::int32_t y, const FigPoint* points,
                            std::int32_t n) {
    if (!points || n <= 0) return 0;
    bool inside = false;
    for (std::int32_t i = 0; i < n; ++i) {
        const FigPoint& a = points[i];
        // The last point wraps to index 0, which closes the polygon.
        const FigPoint& b = points[i + 1 < n ? i + 1 : 0];
        if (a.y == b.y) continue;
        const std::int32_t low = std::min(a.y, b.y), high = std::max(a.y, b.y);
        // Skipping an edge's lower end but counting its upper end means a vertex shared by a
        // rising edge and a falling edge is counted once. Example: for the square
        // (0,0),(10,0),(10,10),(0,10) and the point (5,5), only the edge at x = 10 crosses, so the
        // result is 1.
        if (y < low || y > high || y == low) continue;
        if (y == high) {
            const std::int32_t topX = a.y == high ? a.x : b.x;
            if (topX > x) inside = !inside;
            continue;
        }
        // Differences in 64 bits so that far points do not wrap before they become floats.
        const float t =
            static_cast<float>(std::int64_t{y} - a.y) / static_cast<float>(std::int64_t{b.y} - a.y);
        const float cx = static_cast<float>(a.x) + t * static_cast<float>(std::int64_t{b.x} - a.x);
        if (cx > static_cast<float>(x)) inside = !inside;
    }
    return inside ? 1 : 0;
}
