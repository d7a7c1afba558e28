#pragma once
// The rectangles that operations and display routines work on. Both are half-open:
// columns [x1, x2) and rows [y1, y2) counted from the bottom, width = x2 - x1, height = y2 - y1.

#include <cstdint>

#include "picture/picture0.h"

struct PictureRect {
    std::int32_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    std::int32_t width = 0, height = 0;
};

// The rectangle a display-copy operation works on. At zoom 1 and above: the processing rectangle
// with useRoi, else the visible rectangle, in picture pixels. Below zoom 1, in pixels of the
// reduced copy: the processing rectangle with each coordinate multiplied by the zoom (32-bit
// float) and truncated, else the visible rectangle. Kept inside the pixels it refers to.
PictureRect GetWorkRect(const CPicture0& pic, bool useRoi);

// The processing rectangle with useRoi, else the whole picture; kept inside the picture.
PictureRect GetRoiOrWhole(const CPicture0& pic, bool useRoi);
