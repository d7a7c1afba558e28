#pragma once
// Even-odd test of a pixel against a closed polygon (the last point joined to the first).

#include <cstdint>

#include "picture/fig.h"

// 1 inside, 0 outside. A ray runs from (x, y) to the right: horizontal edges and edges whose
// lower end lies on the row are skipped, an edge whose upper end lies on the row crosses when
// that end lies to the right of the point, any other edge spanning the row crosses when its x on
// the row (interpolated in float) lies to the right of the point.
std::int32_t PointInPolygon(std::int32_t x, std::int32_t y, const FigPoint* points, std::int32_t n);
