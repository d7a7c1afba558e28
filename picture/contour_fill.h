#pragma once
// The pixel area of a closed contour: the contour being drawn (CGlobalState::nContourX,
// nContourY, nContourPoints) is drawn into a byte mask the size of its box and filled from a
// seed inside; the covered pixels (outline included) are counted and listed in a polygon-fill
// record.

#include <cstdint>

#include "picture/polygon_fill.h"
#include "picture/state/global_state_fwd.h"

// Closes the contour in place (its first point once more at the end, when the arrays have room),
// writes its box into CGlobalState::rcContourBox and the record's box, fills the mask from the
// seed and lists the covered pixels in the record. Returns 1 when the fill succeeded, else 0;
// `count` gets the number of covered pixels (0 when nothing was counted). A box of more than
// 2^31 - 1 pixels, or memory that cannot be had, gives 0.
std::int32_t ContourToObject(PolygonFill& record, CGlobalState& g, std::int32_t& count);

// ContourToObject into CGlobalState::objPolygon: the number of covered pixels, or -1 when the
// fill failed. The add-figure command's fill for polygons and closed curves.
std::int64_t FillClosedContour(CGlobalState& g);
