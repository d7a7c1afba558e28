/*
 * Builds new figures in the global work record and keeps their box, outline and measures
 * consistent. CreateCurrentFigure checks the picture and the contour length, then CreateFigure
 * dispatches. Box types are built from the picture's ROI corners with a five-point closed outline;
 * contour types go through CreateFigureFromContour. StartFigure resets figWork first, so nothing
 * of an earlier work figure carries over. UpdateFigureGeometry is the shared recompute after
 * edits: it derives the box, then perimeter, width, height and area according to the type.
 */
#include "picture/fig_create.h"

#include <algorithm>
#include <cmath>

#include "picture/geometry.h"
#include "picture/global_state.h"
#include "picture/rubber_band.h"
#include "platform/text.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr std::size_t kBoxPoints = 5;

std::int32_t AbsDiff(std::int32_t a, std::int32_t b) {
    const std::int64_t d = std::int64_t{a} - b;
    // The difference is taken in 64 bits and capped at INT32_MAX, because a span such as INT32_MIN
    // to INT32_MAX does not fit in 32 bits.
    return static_cast<std::int32_t>(std::min<std::int64_t>(d < 0 ? -d : d, INT32_MAX));
}

bool IsContourType(std::int32_t type) {
    return type == kFigPolyline || type == kFigPolygon || type == kFigCurve ||
           type == kFigClosedCurve || type == kFigAngle;
}

// Zeroed record with the settings every new figure takes.
void StartFigure(CGlobalState& g, const CPicture0& pic) {
    g.figWork = CFig{};
    g.figWork.bNoLabels = g.bLabelsOff;
    g.figWork.nType = g.nFigureType;
    g.figWork.clrLine = pic.clrFigure;
    g.figWork.clrText = pic.clrFigureText;
}

// The closed outline (x1, y1), (x2, y1), (x2, y2), (x1, y2), (x1, y1).
void WriteBoxOutline(CFig& fig) {
    // Needs at least five held points. The fifth repeats the first, which is what MoveFigureVertex
    // takes as a closed figure.
    fig.pPoints[0] = {fig.nX1, fig.nY1};
    fig.pPoints[1] = {fig.nX2, fig.nY1};
    fig.pPoints[2] = {fig.nX2, fig.nY2};
    fig.pPoints[3] = {fig.nX1, fig.nY2};
    fig.pPoints[4] = {fig.nX1, fig.nY1};
}

// Points that are both counted and held.
std::int32_t HeldPoints(const CFig& fig) {
    const auto held = static_cast<std::int64_t>(fig.pPoints.size());
    // For example, nPoints 7 with 5 points held gives 5, and a negative count gives 0.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(fig.nPoints, 0, held));
}

// Length of the polyline through the first `points` points, and the box's width, height and
// area.
void MeasureOutline(CFig& fig, std::int32_t points) {
    double perimeter = 0;
    // With fewer than two points the loop does not run and the perimeter stays 0. For the closed
    // box outline the result is 2·(w + h).
    for (std::int32_t i = 0; i + 1 < points; ++i) {
        perimeter += PointDistance(fig.pPoints[i].x, fig.pPoints[i].y, fig.pPoints[i + 1].x,
                                   fig.pPoints[i + 1].y);
    }
    fig.fPerimeter = static_cast<float>(perimeter);
    fig.nWidth = AbsDiff(fig.nX2, fig.nX1);
    fig.nHeight = AbsDiff(fig.nY2, fig.nY1);
    // The product is formed in 64 bits before rounding to float, so 100000 × 100000 keeps its
    // magnitude instead of overflowing.
    fig.fArea = static_cast<float>(std::int64_t{fig.nWidth} * fig.nHeight);
}

void SetEllipseMeasures(CFig& fig) {
    double perimeter = 0, area = 0;
    EllipseMeasures(fig.nWidth, fig.nHeight, perimeter, area);
    fig.fPerimeter = static_cast<float>(perimeter);
    fig.fArea = static_cast<float>(area);
}

}  // namespace

void EllipseMeasures(std::int32_t width, std::int32_t height, double& perimeter, double& area) {
    // Exact halves: the ellipse drawn in the box spans the whole width and height.
    const double a = width / 2.0;
    const double b = height / 2.0;
    // For a 20 by 10 box, a = 10 and b = 5, so perimeter = π·(45 − √(35·25)) ≈ 48.44 and area ≈
    // 157.08.
    perimeter = kPi * (3.0 * (a + b) - std::sqrt((3.0 * a + b) * (3.0 * b + a)));
    area = kPi * a * b;
}

bool CreateFigure(CGlobalState& g, const CPicture0& pic) {
    const std::int32_t type = g.nFigureType;
    if (IsContourType(type)) return CreateFigureFromContour(g, pic);
    // Any other tool number builds nothing and returns before StartFigure, so figWork is left as
    // it was.
    if (type != kFigRectangle && type != kFigEllipse && type != kFigLine && type != kFigText &&
        type != kFigSegment) {
        return false;
    }
    StartFigure(g, pic);
    CFig& fig = g.figWork;
    fig.nX1 = pic.nRoiX1;
    fig.nX2 = pic.nRoiX2;
    if (type == kFigSegment) {
        // A horizontal segment at the height of the release point, in a box 10 pixels high.
        fig.nY1 = static_cast<std::int32_t>(std::int64_t{pic.nRoiY2} - 5);
        fig.nY2 = static_cast<std::int32_t>(std::int64_t{pic.nRoiY2} + 5);
    } else {
        fig.nY1 = pic.nRoiY1;
        fig.nY2 = pic.nRoiY2;
    }
    // Every box type gets five points, even those that count fewer. On failure, figWork stays
    // started but holds no points.
    if (!fig.pPoints.Allocate(kBoxPoints)) return false;
    fig.nPoints = static_cast<std::int32_t>(kBoxPoints);
    WriteBoxOutline(fig);
    // Measuring the box outline gives a rectangle and a text their perimeter 2·(w + h) and area
    // w·h. The switch below corrects the other types.
    MeasureOutline(fig, static_cast<std::int32_t>(kBoxPoints));
    switch (type) {
        case kFigEllipse:
            SetEllipseMeasures(fig);
            break;
        case kFigLine:
            fig.nPoints = 2;
            // A line counts only points 0 and 1, and point 1 becomes the opposite corner, so the
            // line is the box diagonal. Points 2 to 4 stay allocated but uncounted.
            fig.pPoints[1] = {fig.nX2, fig.nY2};
            fig.fPerimeter = static_cast<float>(PointDistance(fig.nX1, fig.nY1, fig.nX2, fig.nY2));
            break;
        case kFigSegment:
            // A segment measures only its horizontal extent: ROI x from 30 to 130 gives 100.
            fig.fPerimeter = static_cast<float>(fig.nWidth);
            break;
        case kFigText:
            platform::CopyFixed(fig.szText, platform::FixedView(g.szFigureText));
            break;
        default:
            break;
    }
    return true;
}

bool CreateFigureFromContour(CGlobalState& g, const CPicture0& pic) {
    StartFigure(g, pic);
    CFig& fig = g.figWork;
    // Limits the copy to the contour's first kMaxContourPoints entries, and turns a negative count
    // into 0.
    const std::int32_t count = std::clamp(g.nContourPoints, 0, kMaxContourPoints);
    fig.nPoints = count;
    // Leaves room past the contour's points for the closing repeat of the first point.
    if (!fig.pPoints.Allocate(static_cast<std::size_t>(count) + 2)) return false;
    for (std::int32_t i = 0; i < count; ++i) {
        fig.pPoints[i] = {g.nContourX[i], g.nContourY[i]};
    }
    if (fig.nType == kFigPolygon || fig.nType == kFigClosedCurve) {
        fig.pPoints[count] = {g.nContourX[0], g.nContourY[0]};
        ++fig.nPoints;
    }
    // Vertex 0 has no effect here, because contour types take their box from all their points.
    UpdateFigureGeometry(fig, 0);
    return true;
}

bool CreateCurrentFigure(CGlobalState& g) {
    // Rejects a missing picture array or a current index outside 0 to nPictures − 1 before
    // indexing.
    if (!g.pPictures || g.nCurPicture < 0 || g.nCurPicture >= g.nPictures) return false;
    // A contour too short for its type (a polyline of one click, an angle of two) is no figure.
    if (g.nContourPoints < MinContourPoints(g.nFigureType)) return false;
    return CreateFigure(g, g.pPictures[g.nCurPicture]);
}

void UpdateFigureGeometry(CFig& fig, std::int32_t vertex) {
    const std::int32_t n = HeldPoints(fig);
    const bool boxType =
        fig.nType == kFigRectangle || fig.nType == kFigEllipse || fig.nType == kFigSegment;
    if (boxType) {
        // For box types only a moved corner 0 to 3 redefines the box. Point 4, the closing repeat,
        // changes nothing here; MoveFigureVertex maps a closed figure's last index to 0 first.
        if (vertex >= 0 && vertex < n && vertex <= 3) {
            const FigPoint p = fig.pPoints[vertex];
            // Corners follow the outline order: 0 is (x1, y1), 1 is (x2, y1), 2 is (x2, y2) and 3
            // is (x1, y2). Moving corner 1 therefore sets x2 and y1 and leaves corner 3 fixed.
            switch (vertex) {
                case 0:
                    fig.nX1 = p.x;
                    fig.nY1 = p.y;
                    break;
                case 1:
                    fig.nX2 = p.x;
                    fig.nY1 = p.y;
                    break;
                case 2:
                    fig.nX2 = p.x;
                    fig.nY2 = p.y;
                    break;
                case 3:
                    fig.nX1 = p.x;
                    fig.nY2 = p.y;
                    break;
            }
        }
    } else if (n > 0) {
        // Other types take the bounding box of all held points. For example, (5,2), (1,8) and
        // (3,4) give x1 = 1, y1 = 2, x2 = 5 and y2 = 8.
        fig.nX1 = fig.nX2 = fig.pPoints[0].x;
        fig.nY1 = fig.nY2 = fig.pPoints[0].y;
        for (std::int32_t i = 1; i < n; ++i) {
            fig.nX1 = std::min(fig.nX1, fig.pPoints[i].x);
            fig.nY1 = std::min(fig.nY1, fig.pPoints[i].y);
            fig.nX2 = std::max(fig.nX2, fig.pPoints[i].x);
            fig.nY2 = std::max(fig.nY2, fig.pPoints[i].y);
        }
    }
    // Rectangle and ellipse outlines are rewritten from the new box, so all five points agree with
    // the moved corner. A segment keeps its points as they were moved.
    if ((fig.nType == kFigRectangle || fig.nType == kFigEllipse) &&
        fig.pPoints.size() >= kBoxPoints) {
        WriteBoxOutline(fig);
    }
    // Measured over every held point, so a closed contour's perimeter includes its closing edge.
    MeasureOutline(fig, HeldPoints(fig));
    switch (fig.nType) {
        case kFigEllipse:
            SetEllipseMeasures(fig);
            break;
        case kFigLine:
        case kFigPolyline:
        case kFigCurve:
        case kFigAngle:
            // Open figures enclose nothing, so the box area that MeasureOutline wrote is dropped.
            fig.fArea = 0;
            break;
        case kFigSegment:
            fig.fPerimeter = static_cast<float>(fig.nWidth);
            break;
        default:
            break;
    }
}
