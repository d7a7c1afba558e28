/*
 * Moves figures in picture coordinates. MoveFigure shifts the box and every point together.
 * MoveFigureVertex shifts one point and then lets UpdateFigureGeometry rebuild the box and
 * measures. Every coordinate is clamped to the int32 range, and dy is negated for the picture's
 * upward y.
 */
#include "picture/fig_edit.h"

#include <algorithm>

#include "picture/fig_create.h"

namespace {

// v + d limited to the int32 range, so no drag can wrap a coordinate around.
std::int32_t Shift(std::int32_t v, std::int64_t d) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{v} + d, INT32_MIN, INT32_MAX));
}

std::int32_t PointCount(const CFig& fig) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(fig.nPoints, 0, static_cast<std::int64_t>(fig.pPoints.size())));
}

}  // namespace

void MoveFigure(CFig& fig, std::int32_t dx, std::int32_t dy) {
    // Negated in 64 bits, because a dy of INT32_MIN has no int32 negation.
    const std::int64_t up = -std::int64_t{dy};
    fig.nX1 = Shift(fig.nX1, dx);
    fig.nX2 = Shift(fig.nX2, dx);
    fig.nY1 = Shift(fig.nY1, up);
    fig.nY2 = Shift(fig.nY2, up);
    const std::int32_t n = PointCount(fig);
    for (std::int32_t i = 0; i < n; ++i) {
        FigPoint& p = fig.pPoints[static_cast<std::size_t>(i)];
        p.x = Shift(p.x, dx);
        p.y = Shift(p.y, up);
    }
}

void MoveFigureVertex(CFig& fig, std::int32_t vertex, std::int32_t dx, std::int32_t dy) {
    const std::int32_t n = PointCount(fig);
    if (vertex < 0 || vertex >= n) return;
    // A segment's vertices move only sideways, which keeps it horizontal.
    const std::int64_t up = fig.nType == kFigSegment ? 0 : -std::int64_t{dy};
    FigPoint* p = fig.pPoints.data();
    // A figure whose last point equals its first counts as closed. Its last index is mapped to 0
    // so the pair moves as one and the figure stays closed.
    const bool closed = n > 1 && p[0].x == p[n - 1].x && p[0].y == p[n - 1].y;
    if (closed && vertex == n - 1) vertex = 0;
    auto move = [&](FigPoint& q) {
        q.x = Shift(q.x, dx);
        q.y = Shift(q.y, up);
    };
    move(p[vertex]);
    if (closed && vertex == 0) move(p[n - 1]);
    UpdateFigureGeometry(fig, vertex);
}
