#pragma once
// The arithmetic of the magnifier lenses, which the view's mouse handling and the contour need
// without drawing anything: the "no lens" position, a zoom-area point back to a picture pixel,
// the fragment hit test.

#include <cstdint>

#include "picture/picture0.h"

// No lens is shown while the lens centre's x is this.
constexpr std::int32_t kNoLens = -10000;

// A view point of a zoom area with origin (x0, y0) and integer factor f to a picture pixel:
// x = (sx - x0) / f, y = height - 1 - (sy - y0) / f (divisions truncated), both limited to the
// picture. With f below 1 the outputs are left as they are.
void ZoomAreaToImage(const CPicture0& pic, std::int32_t f, std::int32_t x0, std::int32_t y0,
                     std::int32_t sx, std::int32_t sy, std::int32_t& x, std::int32_t& y);

// 1 when (x, y) lies strictly inside the picture's fragment in the view, else 0.
std::int32_t HitTestFragment(const CPicture0& pic, std::int32_t x, std::int32_t y);
