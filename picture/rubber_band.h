#pragma once
// The rubber band of the figure being drawn: from the press point to the cursor, in view pixels,
// with a flag of its own for whether it exists (any coordinate, 0 and negative included, is a
// real position), and what the measures of the figure read from it.

#include <cstdint>

#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"

struct RubberBand {
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool exists = false;
};

// The band's two corners in picture pixels (ScreenToImagePoint: through a placed zoom area in
// mouse mode 4).
void BandToImage(const CGlobalState& g, const CPicture0& pic, const RubberBand& band,
                 std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2);

// Length in picture pixels of the band; 0 when there is none.
float BandLength(const CGlobalState& g, const CPicture0& pic, const RubberBand& band);

// The fewest contour points a figure type is made from: 2 for the polyline and the curve, 3 for
// the polygon, the closed curve and the three-point angle; 0 for the types built from a box.
std::int32_t MinContourPoints(std::int32_t type);
