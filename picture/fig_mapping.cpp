/*
 * Maps picture coordinates, with rows counted from the bottom, to screen coordinates in the view
 * or the lens. Each product is computed in float, truncated to 64 bits, then limited to ±2^24
 * before narrowing to int32.
 */
#include "picture/fig_mapping.h"

#include <algorithm>
#include <cmath>

namespace {

// Far outside every surface, yet sums of a few of them stay inside int32.
constexpr std::int64_t kCoordLimit = 1 << 24;

std::int64_t Trunc(float v) {
    // NaN would make the conversion undefined, so it maps to 0. Clamping to ±1e15 keeps every
    // float, infinities included, inside the int64 range.
    if (std::isnan(v)) return 0;
    return static_cast<std::int64_t>(std::clamp(v, -1e15f, 1e15f));
}

std::int32_t Limit(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp(v, -kCoordLimit, kCoordLimit));
}

}  // namespace

std::int32_t PictureToViewX(const CPicture0& pic, std::int32_t x) {
    return Limit(Trunc(static_cast<float>(x) * pic.fZoom + static_cast<float>(pic.nX0)));
}

std::int32_t PictureToViewY(const CPicture0& pic, std::int32_t y) {
    // Flips the row: with nHeight = 100 and y = 0, rows is 99, and at zoom 2 with nY0 = 5 the
    // result is 203. The 64-bit difference avoids overflow for extreme y.
    const auto rows = static_cast<float>(std::int64_t{pic.nHeight} - y - 1);
    return Limit(Trunc(rows * pic.fZoom + static_cast<float>(pic.nY0)));
}

std::int32_t PictureToLensX(const OverlayState& g, std::int32_t x, std::int32_t cx) {
    const float f = g.fLensZoom;
    const auto d = static_cast<float>(std::int64_t{x} - g.nLensPicX);
    // The truncated zoom is added once more, so picture pixel nLensPicX lands trunc(f) pixels past
    // the lens centre cx.
    return Limit(Trunc(d * f) + cx + Trunc(f));
}

std::int32_t PictureToLensY(const OverlayState& g, const CPicture0& pic, std::int32_t y,
                            std::int32_t cy) {
    const float f = g.fLensZoom;
    const auto d = static_cast<float>(std::int64_t{pic.nHeight} - g.nLensPicY - 1 - y);
    return Limit(Trunc(d * f) + cy + Trunc(f));
}
