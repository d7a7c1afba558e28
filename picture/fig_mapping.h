#pragma once
// Picture pixels (rows counted from the bottom) to view pixels, over the picture in the view and
// inside a magnifier lens. Products are taken in float and truncated toward zero; results are
// limited far beyond any surface, so no input overflows them.

#include <cstdint>

#include "picture/picture0.h"
#include "picture/state/overlay_state.h"

// x x fZoom + nX0.
std::int32_t PictureToViewX(const CPicture0& pic, std::int32_t x);
// (nHeight - y - 1) x fZoom + nY0.
std::int32_t PictureToViewY(const CPicture0& pic, std::int32_t y);

// Inside a lens centred at view offset (cx, cy), f = CGlobalState::fLensZoom:
// trunc((x - nLensPicX) x f) + cx + trunc(f).
std::int32_t PictureToLensX(const OverlayState& g, std::int32_t x, std::int32_t cx);
// trunc(((nHeight - nLensPicY - 1) - y) x f) + cy + trunc(f).
std::int32_t PictureToLensY(const OverlayState& g, const CPicture0& pic, std::int32_t y,
                            std::int32_t cy);
