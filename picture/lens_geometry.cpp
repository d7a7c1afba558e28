/*
 * Implements the lens arithmetic: mapping a zoom-area view point back to a picture pixel limited
 * to the picture, and testing a point against the zoomed fragment box.
 */
#include "picture/lens_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// NaN becomes 0, and clamping to ±1e15 keeps the cast to int64 defined; the cast truncates toward
// zero.
std::int64_t Trunc(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<std::int64_t>(std::clamp(v, -1e15, 1e15));
}

}  // namespace

void ZoomAreaToImage(const CPicture0& pic, std::int32_t f, std::int32_t x0, std::int32_t y0,
                     std::int32_t sx, std::int32_t sy, std::int32_t& x, std::int32_t& y) {
    if (f < 1) return;
    const std::int64_t ix = (std::int64_t{sx} - x0) / f;
    // Rows count from the bottom, so the view's y is flipped. Example: height 100, f = 2, y0 = 0,
    // sy = 10 gives 99 - 5 = 94.
    const std::int64_t iy = std::int64_t{pic.nHeight} - 1 - (std::int64_t{sy} - y0) / f;
    x = static_cast<std::int32_t>(
        std::max<std::int64_t>(0, std::min<std::int64_t>(ix, pic.nWidth - 1)));
    y = static_cast<std::int32_t>(
        std::max<std::int64_t>(0, std::min<std::int64_t>(iy, pic.nHeight - 1)));
}

std::int32_t HitTestFragment(const CPicture0& pic, std::int32_t x, std::int32_t y) {
    const float z = pic.fZoom;
    const std::int64_t right =
        Trunc(static_cast<float>(pic.nFragX) + static_cast<float>(pic.nFragWidth) * z);
    const std::int64_t bottom =
        Trunc(static_cast<float>(pic.nFragY) + static_cast<float>(pic.nFragHeight) * z);
    // The comparisons are strict, so points on the box's edges are outside.
    return pic.nFragX < x && x < right && pic.nFragY < y && y < bottom ? 1 : 0;
}
