/*
 * Draws the feedback for the figure the user is drawing: the rubber band or contour and, when the
 * zoom allows, live measurement labels. DrawFigureInProgress converts the band's corners to
 * picture pixels once, packs the call's inputs into a Live value, then branches on g.nFigureType
 * to the box, polyline, curve or angle drawing. Sizes are measured in picture pixels and
 * multiplied by k for lengths and k squared for areas. The band itself is drawn at its own given
 * coordinates. The contour goes through the picture or lens mapping, and the angle crosses go
 * through the picture mapping.
 */
#include "picture/draw/figure_in_progress.h"

#include <cstdlib>

#include "picture/draw/draw_primitives.h"
#include "picture/draw/fig_draw.h"
#include "picture/fig.h"
#include "picture/fig_angles.h"
#include "picture/fig_calibrate.h"
#include "picture/fig_create.h"
#include "picture/fig_mapping.h"
#include "picture/geometry.h"
#include "picture/global_state.h"

namespace {

// The mouse mode under which the contour is drawn with the lens mapping around (cx, cy).
constexpr std::int32_t kZoomAreaMode = 4;
// Labels appear only at zoom 0.5 or above; at 0.25 only the shapes are drawn.
constexpr float kZoomForLabels = 0.5f;
// DrawCross spans size / 2 each way, so each arm reaches 8 pixels from the point.
constexpr std::int32_t kCrossSize = 16;

// Holds references to the caller's objects and lives for one DrawFigureInProgress call only.
struct Live {
    const CGlobalState& g;
    const CPicture0& pic;
    const RubberBand& band;
    platform::DeviceContext& dc;
    std::int32_t cx, cy;
    float k;  // units per pixel of a calibrated picture, else 1
    platform::ColorRef colour;
    // The band's corners in picture pixels.
    std::int32_t ix1 = 0, iy1 = 0, ix2 = 0, iy2 = 0;

    void Contour() const {
        if (g.nMouseMode == kZoomAreaMode)
            DrawContourMagnified(dc, g, pic, 1, colour, cx, cy);
        else
            DrawContour(dc, g, pic, 1, colour);
    }
    void Labels(std::int32_t type, float length, float area, float angle) const {
        DrawFigureLabels(dc, g, pic, ix1, iy1, ix2, iy2, type, length, area, angle);
    }
    // Labels of the box figures and the polyline need the band and a readable scale.
    bool BoxLabels() const { return band.exists && pic.fZoom >= kZoomForLabels; }
};

void DrawBoxFigure(const Live& v, std::int32_t type) {
    const RubberBand& b = v.band;
    if (!b.exists) return;
    // Subtracting in 64 bits avoids overflow, and the absolute value makes the corner order
    // irrelevant: ix1 = 30 and ix2 = 10 give w = 20.
    const std::int32_t w = static_cast<std::int32_t>(std::llabs(std::int64_t{v.ix2} - v.ix1));
    const std::int32_t h = static_cast<std::int32_t>(std::llabs(std::int64_t{v.iy2} - v.iy1));
    switch (type) {
        case kFigRectangle:
            DrawFrame(v.dc, b.x1, b.y1, b.x2, b.y2, 1, v.colour, kPenDash);
            if (v.BoxLabels())
                v.Labels(type, 2.0f * static_cast<float>(std::int64_t{w} + h) * v.k,
                         static_cast<float>(w) * static_cast<float>(h) * v.k * v.k, 0.0f);
            break;
        case kFigEllipse: {
            DrawEllipseOutline(v.dc, 1, b.x1, b.y1, b.x2, b.y2, v.colour);
            double perimeter = 0, area = 0;
            // Writes both results through its reference parameters. It runs even when no labels
            // will be shown.
            EllipseMeasures(w, h, perimeter, area);
            if (v.BoxLabels())
                v.Labels(type, static_cast<float>(perimeter) * v.k,
                         static_cast<float>(area) * v.k * v.k, 0.0f);
            break;
        }
        case kFigLine:
            DrawStyledLine(v.dc, b.x1, b.y1, b.x2, b.y2, 1, v.colour, kPenDash);
            if (v.BoxLabels())
                v.Labels(type, v.g.fLineLength * v.k, 0.0f,
                         DirectionAngle(v.ix1, v.iy1, v.ix2, v.iy2));
            break;
        case kFigSegment:
            DrawDimensionLine(v.dc, b.x1, b.y1, b.x2, b.y2, 2, v.colour, kPenSolid);
            // Only the horizontal extent w is measured, matching DrawDimensionLine, which draws at
            // y1 and ignores y2.
            if (v.BoxLabels()) v.Labels(type, static_cast<float>(w) * v.k, 0.0f, 0.0f);
            break;
        case kFigText:
            // The frame until the text box opens over it.
            if (v.g.bPolyStarted == 0)
                DrawFrame(v.dc, b.x1, b.y1, b.x2, b.y2, 1, v.colour, kPenDash);
            break;
        default:
            break;
    }
}

void DrawPolyline(const Live& v, std::int32_t type) {
    const CGlobalState& g = v.g;
    v.Contour();
    // Once bPolyStarted is set, the band segment is not drawn and the length stops adding
    // fPolyLength.
    const bool fixed = g.bPolyStarted != 0;
    if (!fixed && v.band.exists)
        DrawLine(v.dc, v.band.x1, v.band.y1, v.band.x2, v.band.y2, 1, v.colour);
    if (!v.BoxLabels()) return;
    float angle = 0.0f;
    // With two points and a moving segment, the angle is measured to the cursor. With three fixed
    // points, it is the contour's own angle; any other case gives 0.
    if (g.nContourPoints == 2 && !fixed) angle = ContourAngleToPoint(g, v.ix2, v.iy2);
    if (g.nContourPoints == 3 && fixed) angle = ContourAngle(g);
    const float length = fixed ? g.fContourLength : g.fContourLength + g.fPolyLength;
    v.Labels(type, length * v.k, 0.0f, angle);
}

void DrawAngle(const Live& v) {
    const CGlobalState& g = v.g;
    const CPicture0& pic = v.pic;
    // Nothing is drawn until at least one point has been placed.
    const std::int32_t n = g.nContourIndex;
    if (n <= 0) return;
    v.Contour();
    if (v.band.exists) DrawLine(v.dc, v.band.x1, v.band.y1, v.band.x2, v.band.y2, 1, v.colour);
    // Labels also appear with no band once three points are placed.
    if (pic.fZoom >= kZoomForLabels && (v.band.exists || n == 3)) {
        const std::int32_t points = g.nContourPoints;
        float angle = 0.0f;
        std::int32_t x1 = v.ix1, y1 = v.iy1, x2 = v.ix2, y2 = v.iy2;
        // Two points label the first two contour points, and three points label the second and
        // third. Any other count keeps the band's corners.
        if (points == 2) {
            angle = ContourAngleToPoint(g, v.ix2, v.iy2);
            x1 = g.nContourX[0], y1 = g.nContourY[0], x2 = g.nContourX[1], y2 = g.nContourY[1];
        } else if (points == 3) {
            angle = ContourAngle(g);
            x1 = g.nContourX[1], y1 = g.nContourY[1], x2 = g.nContourX[2], y2 = g.nContourY[2];
        }
        DrawFigureLabels(v.dc, g, pic, x1, y1, x2, y2, kFigAngle,
                         (g.fContourLength + g.fPolyLength) * v.k, 0.0f, angle);
    }
    // Crosses always use the picture mapping, even in the zoom-area mode where the contour uses
    // the lens.
    for (std::int32_t i = 0; i < n && i < kMaxContourPoints; ++i)
        DrawCross(v.dc, PictureToViewX(pic, g.nContourX[i]), PictureToViewY(pic, g.nContourY[i]),
                  kCrossSize, v.colour);
}

}  // namespace

void DrawFigureInProgress(platform::DeviceContext& dc, const CGlobalState& g, const CPicture0& pic,
                          const RubberBand& band, std::int32_t cx, std::int32_t cy) {
    // Nothing is drawn while draw mode is off.
    if (g.bDrawMode == 0) return;
    // Uncalibrated pictures measure in pixels, with k = 1.
    const float k = pic.bCalibrated != 0 ? UnitsPerPixel(g, pic) : 1.0f;
    Live v{g, pic, band, dc, cx, cy, k, pic.clrFigure};
    if (band.exists) BandToImage(g, pic, band, v.ix1, v.iy1, v.ix2, v.iy2);
    switch (g.nFigureType) {
        case kFigRectangle:
        case kFigEllipse:
        case kFigLine:
        case kFigSegment:
        case kFigText:
            DrawBoxFigure(v, g.nFigureType);
            break;
        case kFigPolyline:
        case kFigPolygon:
            DrawPolyline(v, g.nFigureType);
            break;
        case kFigCurve:
        case kFigClosedCurve:
            // Curves show their contour only, with no band line and no labels.
            v.Contour();
            break;
        case kFigAngle:
            DrawAngle(v);
            break;
        // Any other figure type draws nothing.
        default:
            break;
    }
}
