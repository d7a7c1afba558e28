/*
 * Computes the half-open rectangles that operations work on, each passed through Bounded.
 * GetWorkRect scales the processing rectangle down by the zoom when the reduced copy is shown.
 * GetRoiOrWhole always works in picture pixels.
 */
#include "picture/work_rect.h"

#include <algorithm>

namespace {

// Limits the corners to [0, w] x [0, h] and an inverted rectangle to an empty one.
PictureRect Bounded(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    std::int32_t w, std::int32_t h) {
    // Negative sizes become 0, so clamp always gets low <= high. x2 and y2 are clamped from x1 and
    // y1, so an inverted rectangle becomes empty: x1 7, x2 3 with w 10 gives 7..7, width 0.
    w = std::max(w, 0);
    h = std::max(h, 0);
    PictureRect r;
    r.x1 = std::clamp(x1, 0, w);
    r.y1 = std::clamp(y1, 0, h);
    r.x2 = std::clamp(x2, r.x1, w);
    r.y2 = std::clamp(y2, r.y1, h);
    r.width = r.x2 - r.x1;
    r.height = r.y2 - r.y1;
    return r;
}

std::int32_t Scaled(std::int32_t v, float zoom) {
    // The product is truncated toward zero: a coordinate of 301 at zoom 0.25 gives 75.
    return static_cast<std::int32_t>(static_cast<float>(v) * zoom);
}

}  // namespace

PictureRect GetWorkRect(const CPicture0& pic, bool useRoi) {
    const float z = pic.fZoom;
    if (z < 1.0f) {
        if (useRoi) {
            return Bounded(Scaled(pic.nRoiX1, z), Scaled(pic.nRoiY1, z), Scaled(pic.nRoiX2, z),
                           Scaled(pic.nRoiY2, z), pic.nDispWidth, pic.nDispHeight);
        }
        return Bounded(pic.nVisX1, pic.nVisY1, pic.nVisX2, pic.nVisY2, pic.nDispWidth,
                       pic.nDispHeight);
    }
    if (useRoi) {
        return Bounded(pic.nRoiX1, pic.nRoiY1, pic.nRoiX2, pic.nRoiY2, pic.nWidth, pic.nHeight);
    }
    return Bounded(pic.nVisX1, pic.nVisY1, pic.nVisX2, pic.nVisY2, pic.nWidth, pic.nHeight);
}

PictureRect GetRoiOrWhole(const CPicture0& pic, bool useRoi) {
    if (useRoi) {
        return Bounded(pic.nRoiX1, pic.nRoiY1, pic.nRoiX2, pic.nRoiY2, pic.nWidth, pic.nHeight);
    }
    return Bounded(0, 0, pic.nWidth, pic.nHeight, pic.nWidth, pic.nHeight);
}
