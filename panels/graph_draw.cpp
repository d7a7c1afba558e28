// The chart's grids, axes with ticks and labels, curves and step histograms.
#include <QPaintDevice>
#include <QPainter>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

#include "panels/graph.h"
#include "picture/draw/draw_primitives.h"
#include "picture/draw/draw_scopes.h"
#include "platform/text.h"

using platform::ColorRef;
using platform::DeviceContext;

namespace {

constexpr ColorRef kBlack = 0x000000;
constexpr int kLabelHeight = 14;
constexpr int kCaptionHeight = 16;

// Truncation toward zero that stays defined for any step: not-a-number gives 0, values past
// the 64-bit range its ends.
std::int64_t Trunc64(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// A device coordinate: as Trunc64, kept within a range the drawing surface handles.
int Pixel(double v) {
    constexpr double kFar = 1 << 24;
    return static_cast<int>(Trunc64(std::fmin(std::fmax(v, -kFar), kFar)));
}

// Relative slack within which a step counts as a whole number of its last decimal: the
// repeated multiplication that fills the scale tables leaves round steps a few ulps off.
constexpr double kStepSlack = 1e-9;

// The fewest decimals (at most 9) that write the step exactly.
int StepDecimals(double step) {
    step = std::fabs(step);
    if (!std::isfinite(step)) return 0;
    double scaled = step;
    for (int d = 0; d < 9; ++d) {
        if (std::fabs(scaled - std::round(scaled)) <= kStepSlack * std::fmax(1.0, scaled)) return d;
        scaled *= 10;
    }
    return 9;
}

ColorRef GridColour(ColorRef background) {
    std::int32_t sum = 0;
    CGraph::ContrastColour(background, &sum);
    return sum <= 255 ? 0x404040 : 0xD4D4D4;
}

}  // namespace

int CGraph::HeightPixels(double value) const {
    float v = static_cast<float>(value);
    if (std::isnan(v)) v = 0;
    if (v > static_cast<float>(nAxisHeight)) v = static_cast<float>(nAxisHeight);
    return Pixel(v);
}

void CGraph::DrawHistogramGrid(DeviceContext& dc, int n) const {
    const ColorRef colour = GridColour(clrBackground);
    const int y0 = OriginY();
    for (int i = 1; i <= 2 * n + 1; ++i) {
        const int x = kOriginX + (nCellWidth / 2) * i;
        DrawLine(dc, x, y0, x, y0 - nAxisHeight, 1, colour);
    }
    for (int i = 0; i <= nYDivisions; ++i) {
        const int y = y0 - nCellHeight * i;
        DrawLine(dc, kOriginX, y, kOriginX + n * nCellWidth, y, 1, colour);
    }
}

void CGraph::DrawSizeHistogramGrid(DeviceContext& dc, int n) const {
    const ColorRef colour = GridColour(clrBackground);
    const int y0 = OriginY();
    for (int i = 1; i <= 2 * n; ++i) {
        const int x = kOriginX + (nCellWidth / 2) * i;
        DrawLine(dc, x, y0, x, y0 - nAxisHeight, 1, colour);
    }
    for (int i = 0; i <= nYDivisions; ++i) {
        const int y = y0 - nCellHeight * i;
        DrawLine(dc, kOriginX, y, kOriginX + n * nCellWidth - nCellWidth / 2, y, 1, colour);
    }
}

namespace {

// Axes and ticks shared by both charts.
void DrawAxesAndTicks(const CGraph& g, DeviceContext& dc, int n) {
    const int x0 = CGraph::kOriginX;
    const int y0 = g.OriginY();
    const int cw = g.nCellWidth;
    CGraph::DrawLine(dc, x0, y0, x0 + n * cw, y0, 1, kBlack);
    CGraph::DrawLine(dc, x0, y0, x0, y0 - g.nAxisHeight, 1, kBlack);
    for (int i = 1; i <= n; ++i) {
        CGraph::DrawLine(dc, x0 + i * cw, y0, x0 + i * cw, y0 + 10, 1, kBlack);
    }
    for (int i = 1; i <= 2 * n - 1; ++i) {
        CGraph::DrawLine(dc, x0 + i * (cw / 2), y0, x0 + i * (cw / 2), y0 + 7, 1, kBlack);
    }
    for (int i = 1; i <= 10 * n - 1; ++i) {
        CGraph::DrawLine(dc, x0 + i * (cw / 10), y0, x0 + i * (cw / 10), y0 + 4, 1, kBlack);
    }
    const int ch = g.nCellHeight;
    for (int i = 1; i <= 2 * g.nYDivisions; ++i) {
        const int y = y0 - i * (ch / 2);
        CGraph::DrawLine(dc, x0, y, x0 - 7, y, 1, kBlack);
    }
    for (int i = 1; i <= g.nYDivisions - 1; ++i) {
        CGraph::DrawLine(dc, x0, y0 - i * ch, x0 - 10, y0 - i * ch, 1, kBlack);
    }
}

void Label(DeviceContext& dc, int x, int y, int height, const char* text) {
    CGraph::DrawTextAt(dc, x, y, height, kBlack, text);
}

}  // namespace

void CGraph::DrawHistogramAxes(DeviceContext& dc, int n) const {
    if (bGrid) DrawHistogramGrid(dc, n - 1);
    DrawAxesAndTicks(*this, dc, n);
    const int y0 = OriginY();
    char text[64];
    for (int i = 0; i <= n; ++i) {
        const double v = static_cast<double>(i) * nCellWidth * fXStep + nXOffset;
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(Trunc64(v)));
        Label(dc, kOriginX + i * nCellWidth - 20, y0 + 14, kLabelHeight, text);
    }
    for (int i = 0; i <= nYDivisions; ++i) {
        std::snprintf(text, sizeof text, "%.3f", static_cast<float>(i * fYStep));
        Label(dc, kOriginX - nCellHeight, y0 - i * nCellHeight - 5, kLabelHeight, text);
    }
}

void CGraph::DrawSizeHistogramAxes(DeviceContext& dc, int n, float unitFactor, bool labelsInUnits,
                                   std::string_view caption) const {
    if (bGrid) DrawSizeHistogramGrid(dc, n);
    DrawAxesAndTicks(*this, dc, n);
    const int y0 = OriginY();
    DrawTextAt(dc, n * nCellWidth / 2, y0 + 22, kCaptionHeight, kBlack, caption);
    DrawTextVertical(dc, kOriginX - 58, y0 - 100, kCaptionHeight, kBlack,
                     platform::Utf8ToCp1251("Проценты (%)"));
    char text[64];
    // Plain labels carry as many decimals as their step needs, so neighbours never read alike.
    const double step = static_cast<double>(nCellWidth) * fXStep / 2;
    const int decimals = StepDecimals(step);
    for (int i = 0; i <= 2 * n; ++i) {
        const double v = static_cast<double>(i) * nCellWidth * fXStep / 2 + nXOffset;
        const int x = kOriginX + i * nCellWidth / 2;
        if (labelsInUnits) {
            std::snprintf(text, sizeof text, "%.1f", static_cast<float>(Trunc64(v)) * unitFactor);
            Label(dc, x - 10, y0 + 10, kLabelHeight, text);
        } else if (decimals == 0) {
            // A whole step: the whole value, also where the step's product falls just short.
            const double near = std::round(v);
            const double whole = std::fabs(v - near) <= kStepSlack * std::fmax(1.0, std::fabs(v))
                                     ? near
                                     : static_cast<double>(Trunc64(v));
            std::snprintf(text, sizeof text, "%lld", static_cast<long long>(Trunc64(whole)));
            Label(dc, x - 4, y0 + 10, kLabelHeight, text);
        } else {
            std::snprintf(text, sizeof text, "%.*f", decimals, v);
            Label(dc, x - 4 - 3 * decimals, y0 + 10, kLabelHeight, text);
        }
    }
    for (int i = 0; i <= nYDivisions; ++i) {
        std::snprintf(text, sizeof text, "%.1f", static_cast<float>(i * fYStep));
        Label(dc, kOriginX - nCellHeight + 14, y0 - i * nCellHeight - 5, kLabelHeight, text);
    }
}

namespace {

// The points of a curve: x from the position in the window, height from the value at
// nXOffset + i; past the data's end the curve stops, or repeats the last value when clamped.
std::vector<GraphPoint> CurvePoints(const CGraph& g, const float* data, int count, bool clamped) {
    std::vector<GraphPoint> points;
    const int y0 = g.OriginY();
    for (int i = 0; i < count; ++i) {
        std::int64_t index = static_cast<std::int64_t>(g.nXOffset) + i;
        if (index > count - 1) {
            if (!clamped) break;
            index = count - 1;
        }
        if (index < 0) continue;  // a negative offset has no values left of the data
        const int x = Pixel(i / g.fXStep + 0.5) + CGraph::kOriginX;
        const double height = static_cast<double>(data[index]) * g.nCellHeight / g.fYStep;
        points.push_back({x, y0 - g.HeightPixels(height)});
    }
    return points;
}

void DrawCurvePoints(const CGraph& g, DeviceContext& dc, const std::vector<GraphPoint>& points,
                     ColorRef colour, int mode) {
    if (mode == 1) {
        for (const GraphPoint& p : points)
            CGraph::DrawLine(dc, p.x, g.OriginY(), p.x, p.y, 1, colour);
    } else {
        CGraph::DrawPolyline(dc, points.data(), static_cast<int>(points.size()), 1, colour);
    }
}

}  // namespace

void CGraph::DrawCurve(DeviceContext& dc, const float* data, int count, int colourIndex,
                       int mode) const {
    if (data == nullptr) return;
    DrawCurvePoints(*this, dc, CurvePoints(*this, data, count, false), PaletteColour(colourIndex),
                    mode);
}

void CGraph::DrawCurveClamped(DeviceContext& dc, const float* data, int count, int colourIndex,
                              int mode) const {
    if (data == nullptr) return;
    DrawCurvePoints(*this, dc, CurvePoints(*this, data, count, true), PaletteColour(colourIndex),
                    mode);
}

void CGraph::DrawStepHistogram(DeviceContext& dc, const float* data, float intervalWidth, int count,
                               int colourIndex, int mode) const {
    if (data == nullptr || count < 1) return;
    const ColorRef colour = PaletteColour(colourIndex);
    const int y0 = OriginY();
    std::vector<int> edge(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        const double x = static_cast<double>(i) * intervalWidth / fXStep + 0.5 - nXOffset / fXStep;
        edge[i] = std::max(Pixel(x) + kOriginX, kOriginX + 1);
    }
    PenScope pen(dc, MakePen(0, 2, colour));
    auto line = [&dc](int x1, int y1, int x2, int y2) {
        dc.MoveTo(x1, y1);
        dc.LineTo(x2, y2);
    };
    // Sides at one x that rise from the axis cover each other: the tallest covers the rest
    // (they share the axis end and their 2-pixel width), so a run of them is drawn once. With
    // intervals narrower than a pixel this leaves a line per pixel column, not per interval.
    bool run = false;
    int runX = 0, runTop = 0;
    auto flush = [&] {
        if (run) line(runX, y0, runX, runTop);
        run = false;
    };
    auto side = [&](int x, int top) {
        if (top > y0) return line(x, y0, x, top);  // below the axis: as it is
        if (run && x == runX) {
            runTop = std::min(runTop, top);
            return;
        }
        flush();
        run = true;
        runX = x;
        runTop = top;
    };
    // Edges only grow with a positive width; past the surface's right side (and the pen's reach)
    // nothing more can show.
    const QPaintDevice* device = dc.Painter().device();
    const bool growing = intervalWidth >= 0 && fXStep > 0;
    const int last = device && growing ? device->width() + 2 : std::numeric_limits<int>::max();
    for (int i = 0; i < count && edge[i] <= last; ++i) {
        const double height = static_cast<double>(data[i]) * nCellHeight / fYStep;
        const int y = y0 - HeightPixels(height);
        side(edge[i], y);
        if (mode != 1) {
            if (edge[i + 1] != edge[i]) {
                flush();
                line(edge[i], y, edge[i + 1], y);
            }
            side(edge[i + 1], y);
        }
    }
    flush();
}
