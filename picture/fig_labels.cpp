/*
 * Builds the lines of measurement text drawn beside a figure, for three cases: a stored figure in
 * the view, a stored figure in the lens, and the figure still being drawn. Each case maps the
 * figure's box to screen corners, picks an anchor by figure type, and stacks lines below the
 * anchor at offsets derived from the font height. FigureUnits supplies the unit text for every
 * case. The precision of each number is chosen by comparing the value with 1.0.
 */
#include "picture/fig_labels.h"

#include <cstdlib>

#include "picture/fig_angles.h"
#include "picture/fig_calibrate.h"
#include "picture/fig_mapping.h"
#include "picture/global_state.h"
#include "platform/c_number.h"
#include "platform/text.h"

namespace {

// Labels are suppressed below this picture scale in the view and for live figures, but not inside
// the lens.
constexpr float kZoomForLabels = 0.5f;

const std::string& PixelUnit() {
    // Converted once and then cached, because the labels are in CP1251.
    static const std::string unit = platform::Utf8ToCp1251("пикс");
    return unit;
}

// Truncates toward zero, so Half(-3) is -1, not -2.
std::int32_t Half(std::int32_t v) {
    return v / 2;
}  // truncates toward zero

std::int32_t FontHeight(const CPicture0& pic) {
    return pic.fZoom < 1.0f ? 14 : 16;
}

// Where the first line goes, from the box corners on the screen.
struct Anchor {
    std::int32_t x, y;
};

Anchor Centre(std::int32_t sx1, std::int32_t sy1, std::int32_t sx2, std::int32_t sy2) {
    return {Half(sx1 + sx2), Half(sy1 + sy2)};
}

// The top-left corner of the box on the screen, plus 10 in each direction.
Anchor TopLeft(std::int32_t sx1, std::int32_t sy1, std::int32_t sx2, std::int32_t sy2) {
    // This is the smaller corner plus 10 whatever the order of the corners. For example, sx1 = 100
    // and sx2 = 40 give Half(140) - Half(60) + 10 = 70 - 30 + 10 = 50.
    return {Half(sx1 + sx2) - Half(std::abs(sx2 - sx1)) + 10,
            Half(sy1 + sy2) - Half(std::abs(sy2 - sy1)) + 10};
}

// A line right of the middle of the box (lines and polylines).
Anchor RightOfMiddle(std::int32_t sx1, std::int32_t sy1, std::int32_t sx2, std::int32_t sy2) {
    return {Half(sx1 + sx2) + 10, Half(sy1 + sy2)};
}

// Calibrated values change precision at 1.0; uncalibrated ones come from the pixel fields.
std::string LengthText(bool segment, bool calibrated, float cal, float pixels,
                       const std::string& unit) {
    // A calibrated value of exactly 1.0 takes three decimals. When uncalibrated, the pixel measure
    // is shown with one decimal. For example, cal = 0.5 in mm gives "P: 0.500 mm", and a segment
    // drops the "P: " prefix.
    const char* fmt = nullptr;
    double v = cal;
    if (!calibrated) {
        fmt = segment ? "%.1f %s" : "P: %.1f %s";
        v = pixels;
    } else if (cal > 1.0f) {
        fmt = segment ? "%.2f %s" : "P: %.2f %s";
    } else {
        fmt = segment ? "%.3f %s" : "P: %.3f %s";
    }
    return platform::FormatC(fmt, v, unit.c_str());
}

std::string AreaText(bool calibrated, float cal, float pixels, const std::string& areaUnit) {
    if (!calibrated)
        return platform::FormatC("S: %.1f %s", static_cast<double>(pixels), areaUnit.c_str());
    // Calibrated areas of 1.0 or less get four decimals, so that small areas still show digits.
    return platform::FormatC(cal > 1.0f ? "S: %.2f %s" : "S: %.4f %s", static_cast<double>(cal),
                             areaUnit.c_str());
}

// "w: " or "h: " with the calibrated value (two forms) or the whole pixels.
std::string SideText(const char* name, bool calibrated, float cal, std::int32_t pixels,
                     const std::string& unit, const char* aboveOne) {
    if (!calibrated) return platform::FormatC("%s: %d %s", name, pixels, unit.c_str());
    // The above-one precision is passed in by the caller, because the lens and the view use
    // different precisions.
    const std::string fmt = std::string("%s: ") + (cal > 1.0f ? aboveOne : "%.3f") + " %s";
    return platform::FormatC(fmt.c_str(), name, static_cast<double>(cal), unit.c_str());
}

std::string AngleText(float angle) {
    return platform::FormatC("Fi: %.1f", static_cast<double>(angle));
}

// The box corners on the screen, by the picture or the lens mapping.
struct ScreenBox {
    std::int32_t x1, y1, x2, y2;
};

ScreenBox ViewBox(const CPicture0& pic, const CFig& fig) {
    return {PictureToViewX(pic, fig.nX1), PictureToViewY(pic, fig.nY1),
            PictureToViewX(pic, fig.nX2), PictureToViewY(pic, fig.nY2)};
}

ScreenBox LensBox(const CGlobalState& g, const CPicture0& pic, const CFig& fig, std::int32_t cx,
                  std::int32_t cy) {
    return {PictureToLensX(g, fig.nX1, cx), PictureToLensY(g, pic, fig.nY1, cy),
            PictureToLensX(g, fig.nX2, cx), PictureToLensY(g, pic, fig.nY2, cy)};
}

// Closed curves carry an area line in the view only; the lens leaves it out.
bool HasAreaLabel(std::int32_t type, bool lens) {
    if (type == kFigRectangle || type == kFigEllipse || type == kFigPolygon) return true;
    return !lens && type == kFigClosedCurve;
}

// The "Fi:" line of a figure: the angle at point 1 of a polyline (and, outside the lens, of a
// three-point angle) with three points or more, or the direction of a line.
bool FigureAngleLabel(const CFig& fig, bool lens, float& angle) {
    if (fig.nType == kFigLine) {
        angle = FigureDirection(fig);
        return true;
    }
    // Three-point angle figures get the "Fi:" line in the view only. A polyline or angle with
    // fewer than three points has no angle line, but a line figure always has one.
    const bool angled = fig.nType == kFigPolyline || (!lens && fig.nType == kFigAngle);
    if (angled && fig.nPoints >= 3) {
        angle = FigureAngle(fig);
        return true;
    }
    return false;
}

LabelSet FigureLabels(const CGlobalState& g, const CPicture0& pic, const CFig& fig,
                      const ScreenBox& s, std::int32_t height, bool lens) {
    LabelSet set;
    set.height = height;
    set.colour = fig.clrText;
    const std::int32_t type = fig.nType;
    Anchor a{};
    // In the lens, rectangles, ellipses and lines start 10 pixels right of the left corner at
    // mid-height; every other type is centred.
    if (lens) {
        a = type == kFigRectangle || type == kFigEllipse || type == kFigLine
                ? Anchor{s.x1 + 10, Half(s.y1 + s.y2)}
                : Centre(s.x1, s.y1, s.x2, s.y2);
    } else if (type == kFigLine) {
        a = RightOfMiddle(s.x1, s.y1, s.x2, s.y2);
    } else if (type == kFigRectangle || type == kFigEllipse) {
        a = TopLeft(s.x1, s.y1, s.x2, s.y2);
    } else {
        a = Centre(s.x1, s.y1, s.x2, s.y2);
    }
    const LabelUnits u = FigureUnits(g, pic);
    const bool cal = pic.bCalibrated != 0;
    const std::int32_t h = height;
    // The first line is always present: the length or perimeter, which every type handled here
    // shows.
    set.lines.push_back(
        {a.x, a.y,
         LengthText(type == kFigSegment, cal, fig.fPerimeterCal, fig.fPerimeter, u.unit)});
    if (HasAreaLabel(type, lens)) {
        // Each further line sits one font height plus 4 pixels below the one before it: h + 4, 2h
        // + 8, then 3h + 12.
        set.lines.push_back({a.x, a.y + h + 4, AreaText(cal, fig.fAreaCal, fig.fArea, u.areaUnit)});
    }
    if (type == kFigRectangle) {
        const char* aboveOne = lens ? "%.1f" : "%.2f";
        set.lines.push_back({a.x, a.y + 2 * h + 8,
                             SideText("w", cal, fig.fWidthCal, fig.nWidth, u.unit, aboveOne)});
        set.lines.push_back({a.x, a.y + 3 * h + 12,
                             SideText("h", cal, fig.fHeightCal, fig.nHeight, u.unit, aboveOne)});
    }
    float angle = 0;
    if (FigureAngleLabel(fig, lens, angle))
        set.lines.push_back({a.x, a.y + h + 10, AngleText(angle)});
    return set;
}

}  // namespace

LabelUnits FigureUnits(const CGlobalState& g, const CPicture0& pic) {
    LabelUnits u;
    if (pic.bCalibrated == 0) {
        u.unit = PixelUnit();
    } else if (pic.nScalePixels >= 1 && pic.szUnit[0] != 0) {
        u.unit = std::string(platform::FixedView(pic.szUnit));
    } else {
        // A picture without a scale of its own is measured with the current scale.
        u.unit = std::string(platform::FixedView(g.params.szScaleUnit));
    }
    // For example, the unit "mm" gives the area unit "mm_2".
    u.areaUnit = u.unit + "_2";
    return u;
}

LabelSet FigureLabelsInView(const CGlobalState& g, const CPicture0& pic, const CFig& fig) {
    // Written as !(zoom >= 0.5) so that a NaN zoom also suppresses the labels.
    if (fig.nType == kFigText || fig.bNoLabels != 0 || !(pic.fZoom >= kZoomForLabels)) return {};
    return FigureLabels(g, pic, fig, ViewBox(pic, fig), FontHeight(pic), false);
}

LabelSet FigureLabelsInLens(const CGlobalState& g, const CPicture0& pic, const CFig& fig,
                            std::int32_t cx, std::int32_t cy) {
    if (fig.nType == kFigText || fig.bNoLabels != 0) return {};
    // The lens always uses a 16-pixel font, whatever the picture's zoom.
    return FigureLabels(g, pic, fig, LensBox(g, pic, fig, cx, cy), 16, true);
}

LabelSet LiveFigureLabels(const CGlobalState& g, const CPicture0& pic, std::int32_t x1,
                          std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t type,
                          float perimeter, float area, float angle) {
    LabelSet set;
    if (g.bLabelsOff != 0 || !(pic.fZoom >= kZoomForLabels)) return set;
    const LabelUnits u = FigureUnits(g, pic);
    // When uncalibrated, the scale is 1, so the width and height below come out in pixels.
    const float s = pic.bCalibrated != 0 ? UnitsPerPixel(g, pic) : 1.0f;
    const std::int32_t h = FontHeight(pic);
    set.height = h;
    set.colour = pic.clrFigureText;
    const std::int32_t sx1 = PictureToViewX(pic, x1), sy1 = PictureToViewY(pic, y1);
    const std::int32_t sx2 = PictureToViewX(pic, x2), sy2 = PictureToViewY(pic, y2);
    // Lines and polylines are labelled right of the box middle; every other type is labelled at
    // the top-left corner.
    const Anchor a = type == kFigLine || type == kFigPolyline ? RightOfMiddle(sx1, sy1, sx2, sy2)
                                                              : TopLeft(sx1, sy1, sx2, sy2);
    const bool segment = type == kFigSegment;
    // Precision here depends only on the passed value and not on calibration, because the caller
    // has already converted the measures into the shown unit.
    const char* lengthFmt = perimeter > 1.0f ? (segment ? "%.2f %s" : "P: %.2f %s")
                                             : (segment ? "%.3f %s" : "P: %.3f %s");
    set.lines.push_back(
        {a.x, a.y, platform::FormatC(lengthFmt, static_cast<double>(perimeter), u.unit.c_str())});
    // Live area lines are shown only for rectangles and ellipses; polygons show none until they
    // are stored.
    if (type == kFigRectangle || type == kFigEllipse) {
        set.lines.push_back({a.x, a.y + h + 4,
                             platform::FormatC(area > 1.0f ? "S: %.2f %s" : "S: %.5f %s",
                                               static_cast<double>(area), u.areaUnit.c_str())});
    }
    if (type == kFigRectangle) {
        // The subtraction is done in 64 bits so that far-apart corners cannot overflow. For
        // example, x1 = 10, x2 = 60 and s = 0.02 give w = 1.0, which is not above 1, so the text
        // is "w: 1.000".
        const float w = static_cast<float>(std::llabs(std::int64_t{x2} - x1)) * s;
        const float hh = static_cast<float>(std::llabs(std::int64_t{y2} - y1)) * s;
        set.lines.push_back({a.x, a.y + 2 * h + 8,
                             platform::FormatC(w > 1.0f ? "w: %.2f %s" : "w: %.3f %s",
                                               static_cast<double>(w), u.unit.c_str())});
        set.lines.push_back({a.x, a.y + 3 * h + 12,
                             platform::FormatC(hh > 1.0f ? "h: %.2f %s" : "h: %.3f %s",
                                               static_cast<double>(hh), u.unit.c_str())});
    }
    const std::int32_t n = g.nContourPoints;
    const bool poly = type == kFigPolyline || type == kFigPolygon;
    // Which point count shows the angle depends on whether bPolyStarted is set: 2 points when it
    // is clear, 3 when it is set. Angle figures show it at 2 or 3 points, and lines always show
    // it.
    const bool fi = (poly && n == 2 && g.bPolyStarted == 0) ||
                    (poly && n == 3 && g.bPolyStarted == 1) ||
                    (type == kFigAngle && (n == 2 || n == 3)) || type == kFigLine;
    if (fi) set.lines.push_back({a.x, a.y + h + 10, AngleText(angle)});
    return set;
}
