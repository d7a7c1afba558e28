/*
 * Finds the picture under a point. Hits tests one picture's zoomed rectangle with strict bounds
 * and skips hidden ones, and HitTestPicture searches from the top of the drawing order, or only
 * pictures 1 then 0 in overlay mode.
 */
#include "app/picture_hit_test.h"

namespace {

bool Hits(const CPicture0& p, std::int32_t x, std::int32_t y) {
    if (p.bHidden != 0) return false;
    // Example: nX0 10, nWidth 100 and fZoom 0.5 give right 60, so x from 11 to 59 hits, while 10
    // and 60 miss.
    const float right = static_cast<float>(p.nX0) + static_cast<float>(p.nWidth) * p.fZoom;
    const float bottom = static_cast<float>(p.nY0) + static_cast<float>(p.nHeight) * p.fZoom;
    return p.nX0 < x && static_cast<float>(x) < right && p.nY0 < y &&
           static_cast<float>(y) < bottom;
}

}  // namespace

std::int32_t HitTestPicture(const CPicture0* pics, std::int32_t count, std::int32_t x,
                            std::int32_t y, std::int32_t overlay, std::int32_t& index) {
    index = 0;
    if (!pics || count <= 0) return 0;
    if (overlay != 0) {
        if (count < 2) return 0;
        for (const std::int32_t i : {1, 0}) {
            if (Hits(pics[i], x, y)) {
                index = i;
                return 1;
            }
        }
        return 0;
    }
    for (std::int32_t i = count - 1; i >= 0; --i) {
        if (Hits(pics[i], x, y)) {
            index = i;
            return 1;
        }
    }
    return 0;
}
