/*
 * Formats the one-line measurement text of a figure for the figures table. The text is chosen by
 * figure type, in the calibrated unit or in pixels. Each helper picks between two precisions by
 * comparing one of its values with 1.0, and figure types without measures yield an empty string.
 */
#include "picture/fig_table_text.h"

#include <string>

#include "picture/fig_angles.h"
#include "platform/c_number.h"
#include "platform/text.h"

namespace {

double D(float v) {
    return static_cast<double>(v);
}

std::string AreaText(const CFig& f, bool cal, const char* unit) {
    if (cal) {
        // The precision for both the perimeter and the area follows the area alone, so a large
        // perimeter with a small area still prints four decimals.
        return platform::FormatC(f.fAreaCal > 1.0f ? "P: %.2f %s  S: %.3f" : "P: %.4f %s  S: %.5f",
                                 D(f.fPerimeterCal), unit, D(f.fAreaCal));
    }
    return platform::FormatC(f.fArea > 1.0f ? "P: %.2f %s  S: %.2f" : "P: %.4f %s  S: %.5f",
                             D(f.fPerimeter), unit, D(f.fArea));
}

std::string LengthText(const CFig& f, bool cal, const char* unit) {
    const float p = cal ? f.fPerimeterCal : f.fPerimeter;
    return platform::FormatC(p > 1.0f ? "P: %.2f %s" : "P: %.4f %s", D(p), unit);
}

std::string RectangleText(const CFig& f, bool cal, const char* unit) {
    if (cal) {
        // The calibrated case picks its precision by the perimeter, while the uncalibrated case
        // below picks it by the area. Uncalibrated width and height are whole pixels.
        return platform::FormatC(f.fPerimeterCal > 1.0f ? "P: %.2f %s S: %.3f  w: %.2f  h: %.2f"
                                                        : "P: %.4f %s S: %.5f  w: %.3f  h: %.3f",
                                 D(f.fPerimeterCal), unit, D(f.fAreaCal), D(f.fWidthCal),
                                 D(f.fHeightCal));
    }
    return platform::FormatC(
        f.fArea > 1.0f ? "P: %.2f %s  S: %.2f  w: %d  h: %d" : "P: %.4f %s  S: %.5f  w: %d  h: %d",
        D(f.fPerimeter), unit, D(f.fArea), f.nWidth, f.nHeight);
}

std::string SegmentText(const CFig& f, bool cal, const char* unit) {
    if (cal)
        return platform::FormatC(f.fPerimeterCal > 1.0f ? "%.2f %s " : "%.4f %s ",
                                 D(f.fPerimeterCal), unit);
    // The uncalibrated segment text carries no unit. The first form ends in a space and the second
    // does not.
    return platform::FormatC(f.fPerimeter > 1.0f ? "%.2f " : "%.4f", D(f.fPerimeter));
}

}  // namespace

std::string FigureTableText(const CFig& fig, bool calibrated, std::string_view unit) {
    // When the figure is not calibrated, the passed unit is ignored and the pixel unit is used
    // instead.
    const std::string u = calibrated ? std::string(unit) : platform::Utf8ToCp1251("пикс");
    switch (fig.nType) {
        case kFigEllipse:
        case kFigPolygon:
        case kFigClosedCurve:
            return AreaText(fig, calibrated, u.c_str());
        case kFigLine:
        case kFigPolyline:
        case kFigCurve:
            return LengthText(fig, calibrated, u.c_str());
        case kFigAngle:
            return LengthText(fig, calibrated, u.c_str()) +
                   platform::FormatC("  Fi: %.1f", D(FigureAngle(fig)));
        case kFigRectangle:
            return RectangleText(fig, calibrated, u.c_str());
        case kFigSegment:
            return SegmentText(fig, calibrated, u.c_str());
        // Text figures and any other type not listed here produce no measurement text.
        default:
            return {};
    }
}
