#pragma once
// The polygon-fill record of the state block (CGlobalState::objPolygon): the box of the last
// filled contour and the pixels it covers. It owns its pixel list, which the next fill replaces.

#include <cstdint>

#include "platform/owned_array.h"

// A covered pixel, relative to the record's (nLeft, nBottom). Trivial, so that a list about to
// be filled whole is not cleared first.
struct PolygonPixel {
    std::int32_t x;
    std::int32_t y;
};

struct PolygonFill {
    std::int32_t nLeft = 0;    // least contour x
    std::int32_t nBottom = 0;  // least contour y
    std::int32_t nWidth = 0;
    std::int32_t nHeight = 0;
    std::int32_t bHighlight = 0;  // drawn in pure blue
    std::int32_t nReserved20 = 0;
    std::int32_t bHidden = 0;  // not drawn
    std::int32_t nReserved28 = 0;
    std::int32_t nPixels = 0;
    std::int32_t nReserved36 = 0;
    // nPixels entries, bottom row first, left to right within a row.
    platform::OwnedArray<PolygonPixel> pPixels;
};
