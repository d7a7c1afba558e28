/*
 * Converts the rubber band's view corners to picture pixels and measures the distance between
 * them. MinContourPoints gives how many contour points each figure type needs.
 */
#include "picture/rubber_band.h"

#include "picture/contour.h"
#include "picture/fig.h"
#include "picture/geometry.h"

void BandToImage(const CGlobalState& g, const CPicture0& pic, const RubberBand& band,
                 std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2) {
    ScreenToImagePoint(g, pic, band.x1, band.y1, x1, y1);
    ScreenToImagePoint(g, pic, band.x2, band.y2, x2, y2);
}

float BandLength(const CGlobalState& g, const CPicture0& pic, const RubberBand& band) {
    // Presence is decided by the flag, not the coordinates, because a band at 0 is a real
    // position.
    if (!band.exists) return 0.0f;
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    BandToImage(g, pic, band, x1, y1, x2, y2);
    return static_cast<float>(PointDistance(x1, y1, x2, y2));
}

std::int32_t MinContourPoints(std::int32_t type) {
    switch (type) {
        case kFigPolyline:
        case kFigCurve:
            return 2;
        case kFigPolygon:
        case kFigClosedCurve:
        case kFigAngle:
            return 3;
        // Box types, and any unknown type, need no contour points.
        default:
            return 0;
    }
}
