#pragma once
// CGraph: the histogram chart of the image-functions pages. A page keeps one by value, calls
// Init once, sets the geometry, and draws into its memory bitmap: the axes (with labels and
// grid), then one curve or step histogram per record. The X and Y steps are indexes into two
// tables of round steps; the pages move them with their scale buttons or pick them from the
// data with the automatic scaling.
//
// Geometry: the axes meet at x0 = 60, y0 = nAreaHeight - 40; a value v lies at
// x0 + (v - nXOffset) / fXStep and v x nCellHeight / fYStep pixels above y0.

#include <cstdint>
#include <string_view>

#include "platform/dib.h"
#include "platform/gdi_objects.h"
#include "platform/qt/device_context.h"
#include "platform/region.h"

struct GraphPoint {
    std::int32_t x = 0, y = 0;
};

class CGraph {
  public:
    static constexpr int kScaleEntries = 200;
    static constexpr int kFilledScaleEntries = 160;
    static constexpr int kPaletteSize = 25;
    static constexpr int kOriginX = 60;
    static constexpr int kAxisGap = 40;  // y0 lies this far above the area's bottom

    std::int32_t nAreaWidth = 0;
    std::int32_t nAreaHeight = 0;
    std::int32_t nXCells = 0;
    std::int32_t nYDivisions = 0;  // ny
    std::int32_t nCellWidth = 0;
    std::int32_t nCellHeight = 0;  // height of one Y division
    platform::Region rgn1;
    platform::Region rgn2;
    platform::Brush brBackground;
    std::int32_t nXScaleIndex = 0;
    std::int32_t nYScaleIndex = 0;
    std::int32_t nAxisHeight = 0;  // h: curves and bars are cut at it
    std::int32_t nXOffset = 0;     // first value at the left end of the X axis
    std::int32_t bGrid = 0;
    double fXStep = 0;  // data units per pixel
    double fYStep = 0;  // data units per Y division
    platform::ColorRef clrBackground = 0;
    platform::ColorRef clrPalette[kPaletteSize] = {};
    double xScale[kScaleEntries] = {};
    double yScale[kScaleEntries] = {};

    // Grid on, background 0xF0E6F0, palette, scale tables, X step 0.5 (index 83), Y step 40
    // (index 68), X offset 0, empty regions. The geometry is the page's.
    void Init();

    // Text in "Arial Cyr" of the given cell height, transparent; the text is CP1251.
    static void DrawTextAt(platform::DeviceContext& dc, int x, int y, int height,
                           platform::ColorRef colour, std::string_view text);
    // The same, reading upwards.
    static void DrawTextVertical(platform::DeviceContext& dc, int x, int y, int height,
                                 platform::ColorRef colour, std::string_view text);
    static void DrawTextInRect(platform::DeviceContext& dc, const platform::Rect& rect, int height,
                               platform::ColorRef colour, std::string_view text,
                               std::uint32_t format);
    static void DrawLine(platform::DeviceContext& dc, int x1, int y1, int x2, int y2, int width,
                         platform::ColorRef colour);
    static void DrawPolyline(platform::DeviceContext& dc, const GraphPoint* points, int count,
                             int width, platform::ColorRef colour);
    // sum = R + G + B; white for a dark colour (sum below 256), else black.
    static platform::ColorRef ContrastColour(platform::ColorRef colour, std::int32_t* sum);

    // Grid, axes, ticks and labels; n is the number of X cells.
    void DrawHistogramGrid(platform::DeviceContext& dc, int n) const;
    void DrawSizeHistogramGrid(platform::DeviceContext& dc, int n) const;
    void DrawHistogramAxes(platform::DeviceContext& dc, int n) const;
    // X labels at every half cell, in units (value x unitFactor, one decimal) when
    // labelsInUnits, else with as many decimals as the half-cell step needs (whole values for
    // a whole step); caption (CP1251) under the axis.
    void DrawSizeHistogramAxes(platform::DeviceContext& dc, int n, float unitFactor,
                               bool labelsInUnits, std::string_view caption) const;

    // A brightness histogram of count values from nXOffset on: mode 1 a vertical line per
    // value, mode 0 a polyline.
    void DrawCurve(platform::DeviceContext& dc, const float* data, int count, int colourIndex,
                   int mode) const;
    // As DrawCurve, but past the data's end the last value is repeated across the count.
    void DrawCurveClamped(platform::DeviceContext& dc, const float* data, int count,
                          int colourIndex, int mode) const;
    // A size histogram of count intervals of the given width: mode 1 a 2-pixel line at each
    // interval's left edge, mode 0 each interval's bar outline.
    void DrawStepHistogram(platform::DeviceContext& dc, const float* data, float intervalWidth,
                           int count, int colourIndex, int mode) const;

    // X step one table step coarser than the finest at which value fits n cells.
    void AutoScaleX(int n, std::int32_t value);
    // Finest Y step at which the axis's divisions reach the data's maximum.
    void AutoScaleY(const float* data, int count);

    // Largest of data[from..to].
    static float MaxInRange(const float* data, int from, int to);

    int OriginY() const { return nAreaHeight - kAxisGap; }
    // The palette entry; an index outside it takes entry 0.
    platform::ColorRef PaletteColour(int index) const;
    // A height in pixels above the axis: cut at nAxisHeight, not-a-number as 0.
    int HeightPixels(double value) const;
};
