#pragma once
// Which picture lies under a view point.

#include <cstdint>

#include "picture/picture0.h"

// 1 and the index of the picture under (x, y), else 0 (index 0). A picture is hit strictly
// inside its displayed rectangle (nX0 < x < nX0 + nWidth x fZoom, likewise for y) and only when
// it is not hidden. In an overlay (transparency) only pictures 1 and 0 count, in that order, and
// only when there are two or more; otherwise the last picture, drawn on top, wins.
std::int32_t HitTestPicture(const CPicture0* pics, std::int32_t count, std::int32_t x,
                            std::int32_t y, std::int32_t overlay, std::int32_t& index);
