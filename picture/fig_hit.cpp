/*
 * Runs hit tests over a picture's figures in index order; the first match wins.
 * FigureContainsPoint and FigureVertexNear answer for a single figure. The Find functions wrap
 * them, return 1 or 0, and may set bSelected. The Probe functions return an index or −1 and change
 * nothing. Out-parameters are written only on success. DeselectFigures clears the flags the finds
 * leave behind.
 */
#include "picture/fig_hit.h"

#include <algorithm>
#include <cmath>

#include "picture/geometry.h"

namespace {

std::int32_t PointCount(const CFig& fig) {
    // Counts only points both declared and held, so an overstated nPoints never indexes past the
    // array.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(fig.nPoints, 0, static_cast<std::int64_t>(fig.pPoints.size())));
}

bool StrictlyBetween(std::int32_t v, std::int32_t a, std::int32_t b) {
    // Strict on both sides, and the order of a and b does not matter. Between 10 and 3, only 4 to
    // 9 qualify, and a span of zero width qualifies nothing.
    return std::min(a, b) < v && v < std::max(a, b);
}

bool InRange(const CPicture0& pic, std::int32_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < pic.figs.size();
}

std::int32_t FigureCount(const CPicture0& pic) {
    return static_cast<std::int32_t>(pic.figs.size());
}

}  // namespace

bool FigureContainsPoint(const CFig& fig, std::int32_t x, std::int32_t y) {
    if (fig.bHidden != 0) return false;
    if (fig.nType == kFigLine) {
        // A line needs both of its end points; with fewer it cannot be hit.
        if (PointCount(fig) < 2) return false;
        const FigPoint* p = fig.pPoints.data();
        return IsNearSegment(p[0].x, p[0].y, p[1].x, p[1].y, x, y, kLineTolerance) == 1;
    }
    // Every other type, including curves and polygons, is hit by its bounding box, not by its
    // outline.
    return StrictlyBetween(x, fig.nX1, fig.nX2) && StrictlyBetween(y, fig.nY1, fig.nY2);
}

std::int32_t FigureVertexNear(const CFig& fig, std::int32_t x, std::int32_t y,
                              std::int32_t tolerance) {
    if (fig.bHidden != 0) return -1;
    const std::int32_t n = PointCount(fig);
    for (std::int32_t v = 0; v < n; ++v) {
        const FigPoint p = fig.pPoints[static_cast<std::size_t>(v)];
        // At tolerance 10, distances from 0 up to just under 10 hit. Vertices are tried in order,
        // so when several are within tolerance the lowest index wins.
        if (std::trunc(PointDistance(x, y, p.x, p.y)) < tolerance) return v;
    }
    return -1;
}

std::int32_t HitTestFigure(CPicture0& pic, std::int32_t i, std::int32_t x, std::int32_t y) {
    if (!InRange(pic, i)) return 0;
    CFig& fig = pic.figs[static_cast<std::size_t>(i)];
    if (!FigureContainsPoint(fig, x, y)) return 0;
    // Lines are reported as hit but are not selected.
    if (fig.nType != kFigLine) fig.bSelected = 1;
    return 1;
}

std::int32_t FindFigureAt(CPicture0& pic, std::int32_t x, std::int32_t y, std::int32_t& index) {
    for (std::int32_t i = 0; i < FigureCount(pic); ++i) {
        if (HitTestFigure(pic, i, x, y)) {
            index = i;
            return 1;
        }
    }
    return 0;
}

std::int32_t FindVertexOfFigure(CPicture0& pic, std::int32_t i, std::int32_t x, std::int32_t y,
                                std::int32_t tolerance, std::int32_t& vertex) {
    if (!InRange(pic, i)) return 0;
    CFig& fig = pic.figs[static_cast<std::size_t>(i)];
    const std::int32_t v = FigureVertexNear(fig, x, y, tolerance);
    if (v < 0) return 0;
    // Unlike HitTestFigure, a vertex hit selects a figure of any type, lines included.
    fig.bSelected = 1;
    vertex = v;
    return 1;
}

std::int32_t FindFigureVertexAt(CPicture0& pic, std::int32_t x, std::int32_t y,
                                std::int32_t tolerance, std::int32_t& figure,
                                std::int32_t& vertex) {
    for (std::int32_t i = 0; i < FigureCount(pic); ++i) {
        // Figures are tried in index order, so when two figures both have a vertex within
        // tolerance, the lower index wins.
        if (FindVertexOfFigure(pic, i, x, y, tolerance, vertex)) {
            figure = i;
            return 1;
        }
    }
    return 0;
}

std::int32_t ProbeFigureAt(const CPicture0& pic, std::int32_t x, std::int32_t y) {
    for (std::int32_t i = 0; i < FigureCount(pic); ++i)
        if (FigureContainsPoint(pic.figs[static_cast<std::size_t>(i)], x, y)) return i;
    return -1;
}

std::int32_t ProbeFigureVertexAt(const CPicture0& pic, std::int32_t x, std::int32_t y,
                                 std::int32_t tolerance, std::int32_t& vertex) {
    for (std::int32_t i = 0; i < FigureCount(pic); ++i) {
        const std::int32_t v =
            FigureVertexNear(pic.figs[static_cast<std::size_t>(i)], x, y, tolerance);
        if (v >= 0) {
            vertex = v;
            return i;
        }
    }
    return -1;
}

void DeselectFigures(CPicture0& pic) {
    for (CFig& fig : pic.figs) fig.bSelected = 0;
}
