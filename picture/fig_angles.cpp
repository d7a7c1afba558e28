/*
 * Computes the angles of figures and of the contour in progress by handing point coordinates to
 * the geometry helpers. The figure versions check their point count first. The contour versions
 * read the first entries of the contour arrays as they stand, with no count check.
 */
#include "picture/fig_angles.h"

#include "picture/geometry.h"

namespace {

bool HasPoints(const CFig& fig, std::int32_t n) {
    // The declared count and the held array must both reach n, so a record whose nPoints
    // overstates its points is treated as too short.
    return fig.nPoints >= n && fig.pPoints.size() >= static_cast<std::size_t>(n);
}

}  // namespace

float FigureAngle(const CFig& fig) {
    if (!HasPoints(fig, 3)) return 0.0f;
    const FigPoint* p = fig.pPoints.data();
    return AngleAtVertex(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
}

float FigureDirection(const CFig& fig) {
    if (!HasPoints(fig, 2)) return 0.0f;
    const FigPoint* p = fig.pPoints.data();
    return DirectionAngle(p[0].x, p[0].y, p[1].x, p[1].y);
}

float ContourAngle(const FiguresState& g) {
    return AngleAtVertex(g.nContourX[0], g.nContourY[0], g.nContourX[1], g.nContourY[1],
                         g.nContourX[2], g.nContourY[2]);
}

float ContourAngleToPoint(const FiguresState& g, std::int32_t x, std::int32_t y) {
    return AngleAtVertex(g.nContourX[0], g.nContourY[0], g.nContourX[1], g.nContourY[1], x, y);
}
