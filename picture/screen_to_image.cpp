#include "picture/screen_to_image.h"

#include <algorithm>
#include <limits>

namespace {

// (v - origin) / zoom truncated toward zero, plus one when the fraction is above one half. A
// picture without a zoom yet counts as 1:1; results beyond int32 saturate.
std::int32_t ToPicture(std::int32_t v, std::int32_t origin, float zoom) {
    const double z = zoom > 0.0f ? static_cast<double>(zoom) : 1.0;
    const double d = (static_cast<double>(v) - origin) / z;
    constexpr double kLimit = std::numeric_limits<std::int32_t>::max() - 1;
    const double t = std::clamp(d, -kLimit, kLimit);
    auto whole = static_cast<std::int32_t>(t);
    if (t - whole > 0.5) ++whole;
    return whole;
}

}  // namespace

void ScreenToImage(const CPicture0& pic, std::int32_t sx, std::int32_t sy, std::int32_t& x,
                   std::int32_t& y) {
    std::int32_t ix = ToPicture(sx, pic.nX0, pic.fZoom);
    const std::int32_t r = ToPicture(sy, pic.nY0, pic.fZoom);
    std::int64_t iy = std::int64_t{pic.nHeight} - 1 - r;
    if (iy < 0) iy = 0;
    if (ix > pic.nWidth - 1) ix = pic.nWidth - 1;
    if (iy > pic.nHeight - 1) iy = pic.nHeight - 1;
    x = ix < 0 ? 0 : ix;
    y = iy < 0 ? 0 : static_cast<std::int32_t>(iy);
}

void ScreenToImageTopDown(const CPicture0& pic, std::int32_t sx, std::int32_t sy, std::int32_t& x,
                          std::int32_t& y) {
    x = ToPicture(sx, pic.nX0, pic.fZoom);
    y = ToPicture(sy, pic.nY0, pic.fZoom);
}
