// The chart's set-up, its text and line routines and the automatic scaling.
#include "panels/graph.h"

#include <algorithm>

#include "picture/draw/draw_primitives.h"
#include "picture/draw/draw_scopes.h"

using platform::ColorRef;
using platform::DeviceContext;

namespace {

constexpr ColorRef kPalette[CGraph::kPaletteSize] = {
    0x000000, 0x0000FF, 0x008000, 0xFF0000, 0x800080, 0x3E3EFE, 0x2CC822, 0xFF4040, 0x00FFFF,
    0xFFFF00, 0xFF00FF, 0x808080, 0x8080FF, 0x80FF80, 0xFF8080, 0x202020, 0x2020FF, 0x20FF20,
    0xFF2020, 0x80FFFF, 0xFFFF80, 0xFF80FF, 0x802040, 0x204080, 0x408020};

// Factors of the eight steps of one decade, largest first.
constexpr double kDecadeSteps[8] = {1, 0.8, 0.6, 0.5, 0.4, 0.25, 0.2, 0.15};

constexpr int kXWalkTop = 100;  // finest X index the walk reaches
constexpr int kYWalkTop = 120;

// The walk shared by both automatic scalings: fits(index) answers -1 when the step is too fine,
// 0 when the value lands exactly on it, 1 when it is too coarse. It moves towards the boundary
// and stops after 80 moves down, or once past 100 moves while going up.
template <class Fits>
int WalkScale(int index, int top, Fits fits) {
    // A page's index may be anything; the walk reads only the filled steps.
    index = std::clamp(index, 0, CGraph::kFilledScaleEntries - 1);
    int moves = 0;
    for (;;) {
        const int answer = fits(index);
        if (answer < 0) {
            index = std::max(index - 1, 0);
            if (++moves > 80) break;
        } else if (answer == 0) {
            break;
        } else {
            index = std::min(index + 1, top);
            if (moves > 100) break;
            ++moves;
        }
    }
    return index;
}

}  // namespace

void CGraph::Init() {
    bGrid = 1;
    clrBackground = 0xF0E6F0;
    brBackground = platform::Brush::Solid(clrBackground);
    std::copy(std::begin(kPalette), std::end(kPalette), clrPalette);
    double decade = 1e10;
    for (int k = 0; k < kFilledScaleEntries / 8; ++k) {
        for (int j = 0; j < 8; ++j) {
            xScale[8 * k + j] = decade * kDecadeSteps[j];
            yScale[8 * k + j] = decade * kDecadeSteps[j];
        }
        decade *= 0.1;
    }
    nXScaleIndex = 83;
    nYScaleIndex = 68;
    fXStep = xScale[nXScaleIndex];
    fYStep = yScale[nYScaleIndex];
    nXOffset = 0;
    rgn1.SetRect(0, 0, 0, 0);
    rgn2.SetRect(0, 0, 0, 0);
}

void CGraph::DrawTextAt(DeviceContext& dc, int x, int y, int height, ColorRef colour,
                        std::string_view text) {
    ::DrawTextAt(dc, x, y, height, colour, text);
}

void CGraph::DrawTextVertical(DeviceContext& dc, int x, int y, int height, ColorRef colour,
                              std::string_view text) {
    ::DrawVerticalText(dc, x, y, height, colour, text);
}

void CGraph::DrawTextInRect(DeviceContext& dc, const platform::Rect& rect, int height,
                            ColorRef colour, std::string_view text, std::uint32_t format) {
    ::DrawTextInRect(dc, rect, height, colour, text, format);
}

void CGraph::DrawLine(DeviceContext& dc, int x1, int y1, int x2, int y2, int width,
                      ColorRef colour) {
    ::DrawLine(dc, x1, y1, x2, y2, width, colour);
}

void CGraph::DrawPolyline(DeviceContext& dc, const GraphPoint* points, int count, int width,
                          ColorRef colour) {
    if (count < 2) return;
    PenScope pen(dc, MakePen(0, width, colour));
    dc.MoveTo(points[0].x, points[0].y);
    for (int i = 1; i < count; ++i) dc.LineTo(points[i].x, points[i].y);
}

ColorRef CGraph::ContrastColour(ColorRef colour, std::int32_t* sum) {
    *sum = platform::RedOf(colour) + platform::GreenOf(colour) + platform::BlueOf(colour);
    return *sum < 256 ? 0xFFFFFF : 0x000000;
}

ColorRef CGraph::PaletteColour(int index) const {
    return index >= 0 && index < kPaletteSize ? clrPalette[index] : clrPalette[0];
}

void CGraph::AutoScaleX(int n, std::int32_t value) {
    const double width = static_cast<double>(n) * nCellWidth;
    const int index = WalkScale(nXScaleIndex, kXWalkTop, [&](int i) {
        const double q = value / xScale[i];
        return q > width ? -1 : (q == width ? 0 : 1);
    });
    // One step coarser than where the walk ended; the coarsest step has none beyond it.
    nXScaleIndex = std::max(index - 1, 0);
    fXStep = xScale[nXScaleIndex];
}

void CGraph::AutoScaleY(const float* data, int count) {
    if (data == nullptr || count < 1) return;
    const float top = MaxInRange(data, 0, count - 1);
    const int k = nAxisHeight / 50;
    const int index = WalkScale(nYScaleIndex, kYWalkTop, [&](int i) {
        const double reach = k * yScale[i];
        return top > reach ? -1 : (top == reach ? 0 : 1);
    });
    nYScaleIndex = index;
    fYStep = yScale[index];
}

float CGraph::MaxInRange(const float* data, int from, int to) {
    float top = data[from];
    for (int i = from + 1; i <= to; ++i) {
        if (data[i] > top) top = data[i];
    }
    return top;
}
