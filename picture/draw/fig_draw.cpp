/*
 * Draws stored figures and the contour being traced by sending picture-pixel coordinates through a
 * Mapping: either the picture's view mapping or the lens mapping around a centre (cx, cy).
 * DrawFigure and DrawFigureOffset first run CalibrateFigure on the figure, which is why they take
 * it as non-const. They then draw its outline through DrawOutline and its labels from a LabelSet
 * built by the label functions. Contour drawing reads the point arrays held in the global state,
 * capped at kMaxContourPoints.
 */
#include "picture/draw/fig_draw.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "picture/draw/draw_primitives.h"
#include "picture/fig_calibrate.h"
#include "picture/fig_labels.h"
#include "picture/fig_mapping.h"
#include "picture/global_state.h"
#include "platform/text.h"

namespace {

// Picture pixels to the surface: the picture mapping or the lens mapping.
struct Mapping {
    // std::function lets both mappings share DrawOutline and ContourLines, even though their
    // lambdas capture different state.
    std::function<std::int32_t(std::int32_t)> x;
    std::function<std::int32_t(std::int32_t)> y;
};

// The lambdas capture pic by reference, so a Mapping must not outlive the picture. Here each
// Mapping lives only for the call it is passed to.
Mapping ViewMapping(const CPicture0& pic) {
    return {[&pic](std::int32_t x) { return PictureToViewX(pic, x); },
            [&pic](std::int32_t y) { return PictureToViewY(pic, y); }};
}

// g and pic are captured by reference and the centre by value. Only the y mapping needs the
// picture.
Mapping LensMapping(const CGlobalState& g, const CPicture0& pic, std::int32_t cx, std::int32_t cy) {
    return {[&g, cx](std::int32_t x) { return PictureToLensX(g, x, cx); },
            [&g, &pic, cy](std::int32_t y) { return PictureToLensY(g, pic, y, cy); }};
}

// y + d without passing the int32 range.
std::int32_t Above(std::int32_t y, std::int32_t d) {
    // The sum is done in 64 bits and capped at the top, so y = INT32_MAX - 2 with d = 5 gives
    // INT32_MAX instead of wrapping. There is no lower cap; the callers pass only d = 5 or 10.
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{y} + d, INT32_MAX));
}

std::int32_t PointCount(const CFig& fig) {
    // Limits the stored count to the real buffer size, so p[i] stays inside pPoints. For example,
    // nPoints 10 with 4 stored points gives 4, and a negative count gives 0.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(fig.nPoints, 0, static_cast<std::int64_t>(fig.pPoints.size())));
}

void DrawOutline(platform::DeviceContext& dc, const CFig& fig, const Mapping& m,
                 std::int32_t textHeight) {
    const ColorRef c = fig.clrLine;
    const std::int32_t n = PointCount(fig);
    const FigPoint* p = fig.pPoints.data();
    switch (fig.nType) {
        case kFigEllipse: {
            const std::int32_t x1 = m.x(fig.nX1), y1 = m.y(fig.nY1);
            const std::int32_t x2 = m.x(fig.nX2), y2 = m.y(fig.nY2);
            DrawEllipseOutline(dc, 1, x1, y1, x2, y2, c);
            // Only bSelected equal to 1 adds the dashed frame around the ellipse's bounding
            // corners.
            if (fig.bSelected == 1) DrawFrame(dc, x1, y1, x2, y2, 1, c, kPenDash);
            break;
        }
        case kFigText: {
            // The corners go into the rectangle in the order x1, y2, x2, y1, which is the reverse
            // of the ellipse case for y. The format passed is 0.
            const platform::Rect r{m.x(fig.nX1), m.y(fig.nY2), m.x(fig.nX2), m.y(fig.nY1)};
            DrawTextInRect(dc, r, textHeight, fig.clrText, platform::FixedView(fig.szText), 0);
            break;
        }
        case kFigSegment: {
            // A dimension line 5 pixels above the box's lower edge, with ticks 10 pixels high.
            if (n < 2) break;
            const FigPoint a = p[0], b = p[1];
            // The line lies 5 picture pixels from each end point, and each tick runs from the
            // point itself to 10 pixels away. The 2-pixel lines are drawn in the mapped
            // coordinates.
            DrawLine(dc, m.x(a.x), m.y(Above(a.y, 5)), m.x(b.x), m.y(Above(b.y, 5)), 2, c);
            DrawLine(dc, m.x(a.x), m.y(a.y), m.x(a.x), m.y(Above(a.y, 10)), 2, c);
            DrawLine(dc, m.x(b.x), m.y(b.y), m.x(b.x), m.y(Above(b.y, 10)), 2, c);
            break;
        }
        default:
            // n points give n - 1 segments between consecutive points. Nothing joins the last
            // point back to the first here, and n of 0 or 1 draws nothing.
            for (std::int32_t i = 0; i + 1 < n; ++i)
                DrawLine(dc, m.x(p[i].x), m.y(p[i].y), m.x(p[i + 1].x), m.y(p[i + 1].y), 1, c);
            break;
    }
}

void DrawLabels(platform::DeviceContext& dc, const LabelSet& labels) {
    // Each line sits at its own x and y, while all of them share the set's height and colour.
    for (const LabelLine& line : labels.lines)
        DrawTextAt(dc, line.x, line.y, labels.height, labels.colour, line.text);
}

template <typename Draw>
void ForVisibleFigures(CPicture0& pic, Draw draw) {
    // Only bHidden equal to 0 is drawn; any other value hides the figure.
    for (CFig& fig : pic.figs)
        if (fig.bHidden == 0) draw(fig);
}

void ContourLines(platform::DeviceContext& dc, const CGlobalState& g, std::int32_t width,
                  ColorRef colour, const Mapping& m) {
    // Capping n keeps indexes inside the contour arrays. A count of 0, 1 or less draws no segment.
    const std::int32_t n = std::min(g.nContourPoints, kMaxContourPoints);
    for (std::int32_t i = 0; i + 1 < n; ++i) {
        DrawStyledLine(dc, m.x(g.nContourX[i]), m.y(g.nContourY[i]), m.x(g.nContourX[i + 1]),
                       m.y(g.nContourY[i + 1]), width, colour, kPenSolid);
    }
}

}  // namespace

void DrawFigures(platform::DeviceContext& dc, const CGlobalState& g, CPicture0& pic) {
    // The picture's own unit is left as it is: the labels choose the unit (FigureUnits).
    ForVisibleFigures(pic, [&](CFig& fig) { DrawFigure(dc, g, pic, fig); });
}

void DrawFigure(platform::DeviceContext& dc, const CGlobalState& g, const CPicture0& pic,
                CFig& fig) {
    CalibrateFigure(g, pic, fig);
    // Labels use 14-pixel text while the picture is reduced and 16 otherwise. The lens always uses
    // 16.
    const std::int32_t height = pic.fZoom < 1.0f ? 14 : 16;
    DrawOutline(dc, fig, ViewMapping(pic), height);
    DrawLabels(dc, FigureLabelsInView(g, pic, fig));
}

void DrawFiguresOffset(platform::DeviceContext& dc, const CGlobalState& g, CPicture0& pic,
                       std::int32_t cx, std::int32_t cy) {
    ForVisibleFigures(pic, [&](CFig& fig) { DrawFigureOffset(dc, g, pic, fig, cx, cy); });
}

void DrawFigureOffset(platform::DeviceContext& dc, const CGlobalState& g, const CPicture0& pic,
                      CFig& fig, std::int32_t cx, std::int32_t cy) {
    CalibrateFigure(g, pic, fig);
    DrawOutline(dc, fig, LensMapping(g, pic, cx, cy), 16);
    DrawLabels(dc, FigureLabelsInLens(g, pic, fig, cx, cy));
}

void DrawContour(platform::DeviceContext& dc, const CGlobalState& g, const CPicture0& pic,
                 std::int32_t width, platform::ColorRef colour) {
    ContourLines(dc, g, width, colour, ViewMapping(pic));
}

void DrawContourMagnified(platform::DeviceContext& dc, const CGlobalState& g, const CPicture0& pic,
                          std::int32_t width, platform::ColorRef colour, std::int32_t cx,
                          std::int32_t cy) {
    ContourLines(dc, g, width, colour, LensMapping(g, pic, cx, cy));
}

void DrawFigureLabels(platform::DeviceContext& dc, const CGlobalState& g, const CPicture0& pic,
                      std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      std::int32_t type, float perimeter, float area, float angle) {
    // Passes the measures on as given. The in-progress drawing has already multiplied them by its
    // units-per-pixel factor.
    DrawLabels(dc, LiveFigureLabels(g, pic, x1, y1, x2, y2, type, perimeter, area, angle));
}
