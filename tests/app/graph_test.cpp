// The chart drawn into a 640 x 480 memory image, checked by pixels; labels are compared with
// the same texts drawn alone at their expected places.
#include "panels/graph.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "picture/draw/draw_primitives.h"
#include "platform/text.h"

namespace {

using platform::ColorRef;
using platform::Rgb;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kY0 = kHeight - 40;
constexpr ColorRef kLightGrid = 0xD4D4D4;
constexpr ColorRef kDarkGrid = 0x404040;

// The chart as the pages set it up.
CGraph PageChart() {
    CGraph g;
    g.Init();
    g.nAreaWidth = kWidth;
    g.nAreaHeight = kHeight;
    g.nXCells = 3;
    g.nYDivisions = 5;
    g.nCellWidth = 100;
    g.nCellHeight = 50;
    g.nAxisHeight = 250;
    return g;
}

ColorRef PixelAt(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return Rgb(qRed(p), qGreen(p), qBlue(p));
}

// A background-filled 640 x 480 picture drawn by `draw`.
QImage Draw(ColorRef background, const std::function<void(platform::DeviceContext&)>& draw) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(QColor(platform::RedOf(background), platform::GreenOf(background),
                      platform::BlueOf(background)));
    {
        QPainter painter(&image);
        platform::DeviceContext dc(painter);
        draw(dc);
    }
    return image;
}

// Pixels of [x1, x2) x [y1, y2) that differ between two pictures.
int Differences(const QImage& a, const QImage& b, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) n += a.pixel(x, y) != b.pixel(x, y);
    }
    return n;
}

int Count(const QImage& image, ColorRef colour, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) n += PixelAt(image, x, y) == colour;
    }
    return n;
}

struct Text {
    int x, y, height;
    std::string utf8;
    bool vertical = false;
};

QImage Texts(ColorRef background, const std::vector<Text>& texts) {
    return Draw(background, [&](platform::DeviceContext& dc) {
        for (const Text& t : texts) {
            const std::string cp = platform::Utf8ToCp1251(t.utf8);
            if (t.vertical) {
                DrawVerticalText(dc, t.x, t.y, t.height, 0, cp);
            } else {
                DrawTextAt(dc, t.x, t.y, t.height, 0, cp);
            }
        }
    });
}

TEST(GraphInit, DefaultsPaletteAndSteps) {
    CGraph g;
    g.Init();
    EXPECT_EQ(g.bGrid, 1);
    EXPECT_EQ(g.clrBackground, 0xF0E6F0u);
    EXPECT_EQ(g.brBackground, platform::Brush::Solid(0xF0E6F0));
    EXPECT_EQ(g.nXScaleIndex, 83);
    EXPECT_EQ(g.nYScaleIndex, 68);
    EXPECT_EQ(g.fXStep, g.xScale[83]);
    EXPECT_EQ(g.fYStep, g.yScale[68]);
    EXPECT_DOUBLE_EQ(g.fXStep, 0.5);
    EXPECT_DOUBLE_EQ(g.fYStep, 40);
    EXPECT_EQ(g.nXOffset, 0);
    EXPECT_TRUE(g.rgn1.Created());
    EXPECT_EQ(g.rgn1.right, 0);
    EXPECT_TRUE(g.rgn2.Created());
    const ColorRef palette[25] = {
        0x000000, 0x0000FF, 0x008000, 0xFF0000, 0x800080, 0x3E3EFE, 0x2CC822, 0xFF4040, 0x00FFFF,
        0xFFFF00, 0xFF00FF, 0x808080, 0x8080FF, 0x80FF80, 0xFF8080, 0x202020, 0x2020FF, 0x20FF20,
        0xFF2020, 0x80FFFF, 0xFFFF80, 0xFF80FF, 0x802040, 0x204080, 0x408020};
    for (int i = 0; i < 25; ++i) EXPECT_EQ(g.clrPalette[i], palette[i]) << i;
}

TEST(GraphInit, ScaleTablesFallThroughRoundSteps) {
    CGraph g;
    g.Init();
    struct Case {
        int index;
        double step;
    } cases[] = {{0, 1e10}, {1, 8e9},   {7, 1.5e9},   {68, 40},    {69, 25},
                 {77, 2.5}, {78, 2},    {79, 1.5},    {80, 1},     {83, 0.5},
                 {86, 0.2}, {92, 0.04}, {100, 0.004}, {120, 1e-5}, {159, 1.5e-10}};
    for (const Case& c : cases) {
        EXPECT_NEAR(g.xScale[c.index], c.step, c.step * 1e-12) << c.index;
    }
    for (int i = 0; i < CGraph::kScaleEntries; ++i) {
        EXPECT_EQ(g.xScale[i], g.yScale[i]) << i;
        if (i > 0 && i < 160) {
            EXPECT_LT(g.xScale[i], g.xScale[i - 1]) << i;
        }
        if (i >= 160) {
            EXPECT_EQ(g.xScale[i], 0.0) << i;
        }
    }
}

TEST(GraphColours, ContrastColourSplitsAt256) {
    struct Case {
        ColorRef colour;
        int sum;
        ColorRef contrast;
    } cases[] = {
        {Rgb(85, 85, 85), 255, 0xFFFFFF}, {Rgb(85, 85, 86), 256, 0x000000},
        {0x000000, 0, 0xFFFFFF},          {0xFFFFFF, 765, 0x000000},
        {Rgb(255, 0, 0), 255, 0xFFFFFF},  {0xF0E6F0, 0xF0 + 0xE6 + 0xF0, 0x000000},
    };
    for (const Case& c : cases) {
        std::int32_t sum = -1;
        EXPECT_EQ(CGraph::ContrastColour(c.colour, &sum), c.contrast) << std::hex << c.colour;
        EXPECT_EQ(sum, c.sum);
    }
}

TEST(GraphScaling, AutoScaleXEndsOneStepCoarser) {
    struct Case {
        int start, n, value;
        int index;
    } cases[] = {
        {83, 5, 250, 82},         // 250 / 0.5 is exactly 500 pixels: the walk stops at once
        {83, 5, 255, 81},         // finest fit 0.6, one coarser 0.8
        {83, 5, 1000, 77},        // finest fit 2, one coarser 2.5
        {60, 5, 1000, 77},        // from a coarse start the walk comes down to the same place
        {83, 3, 900, 75},         // 300 pixels: finest fit 4, one coarser 5
        {83, 5, 2000000000, 27},  // finest fit 4e6 (index 28)
        {83, 5, 0, 99},           // everything fits: up to the walk's top, one coarser
        {83, 5, -7, 99},
        {40, 0, 5, 0},    // no value fits 0 pixels: no step is coarser than the first
        {83, 0, 5, 1},    // ... and from 83 the walk stops after 80 moves down, at 2
        {250, 5, 0, 99},  // an index past the table starts from its last step
    };
    for (const Case& c : cases) {
        CGraph g = PageChart();
        g.nXScaleIndex = c.start;
        g.AutoScaleX(c.n, c.value);
        const int expected = c.index;
        EXPECT_EQ(g.nXScaleIndex, expected) << c.value << " from " << c.start;
        EXPECT_EQ(g.fXStep, g.xScale[g.nXScaleIndex]);
    }
}

TEST(GraphScaling, AutoScaleYPicksTheFinestReachingStep) {
    struct Case {
        std::vector<float> data;
        int index;
    } cases[] = {
        {{1, 12.5f, 3}, 77},                 // 5 x 2.5 reaches 12.5 exactly
        {{100}, 70},                         // 5 x 20
        {{100.5f}, 69},                      // 25
        {{3, 7, 5}, 79},                     // the maximum is a later element: 1.5
        {{7, 3, 5}, 79},     {{0, 0}, 120},  // nothing to reach: the walk's top
        {{1e30f}, 0},
    };
    for (const Case& c : cases) {
        CGraph g = PageChart();
        g.AutoScaleY(c.data.data(), static_cast<int>(c.data.size()));
        EXPECT_EQ(g.nYScaleIndex, c.index) << c.data[0];
        EXPECT_EQ(g.fYStep, g.yScale[c.index]);
    }
    CGraph g = PageChart();
    g.AutoScaleY(nullptr, 10);
    g.AutoScaleY(cases[0].data.data(), 0);
    EXPECT_EQ(g.nYScaleIndex, 68);
    EXPECT_DOUBLE_EQ(g.fYStep, 40);
}

TEST(GraphAxes, BrightnessAxesGridTicksAndLabels) {
    const CGraph g = PageChart();
    const QImage image = Draw(g.clrBackground, [&](auto& dc) { g.DrawHistogramAxes(dc, 5); });
    EXPECT_EQ(g.OriginY(), kY0);
    // Axes: X from x0 to x0 + 500 (end left out), Y 250 pixels up.
    for (int x = 60; x < 560; x += 7) EXPECT_EQ(PixelAt(image, x, kY0), 0u) << x;
    for (int y = kY0; y > kY0 - 250; y -= 7) EXPECT_EQ(PixelAt(image, 60, y), 0u) << y;
    // Ticks below the axis: 10, 7 and 4 pixels.
    EXPECT_EQ(PixelAt(image, 160, kY0 + 9), 0u);
    EXPECT_NE(PixelAt(image, 160, kY0 + 10), 0u);
    EXPECT_EQ(PixelAt(image, 110, kY0 + 6), 0u);
    EXPECT_NE(PixelAt(image, 110, kY0 + 7), 0u);
    EXPECT_EQ(PixelAt(image, 70, kY0 + 3), 0u);
    EXPECT_NE(PixelAt(image, 70, kY0 + 4), 0u);
    // Ticks left of the axis: 10 pixels at divisions, 7 at half divisions.
    EXPECT_EQ(PixelAt(image, 51, kY0 - 50), 0u);
    EXPECT_NE(PixelAt(image, 50, kY0 - 50), 0u);
    EXPECT_EQ(PixelAt(image, 54, kY0 - 25), 0u);
    EXPECT_NE(PixelAt(image, 53, kY0 - 25), 0u);
    // Grid of n - 1 = 4 cells: verticals every half cell up to x0 + 450, horizontals to x0 + 400.
    EXPECT_EQ(PixelAt(image, 110, 300), kLightGrid);
    EXPECT_EQ(PixelAt(image, 510, 300), kLightGrid);
    EXPECT_EQ(PixelAt(image, 560, 300), g.clrBackground);
    EXPECT_EQ(PixelAt(image, 85, kY0 - 50), kLightGrid);
    EXPECT_EQ(PixelAt(image, 459, kY0 - 100), kLightGrid);
    EXPECT_EQ(PixelAt(image, 470, kY0 - 100), g.clrBackground);
    EXPECT_EQ(PixelAt(image, 85, kY0 - 250), kLightGrid);
    // Labels: X values every cell at (x0 + 100 i - 20, y0 + 14), Y values "%.3f" at
    // (x0 - 50, y0 - 50 i - 5).
    std::vector<Text> labels;
    const char* xs[] = {"0", "50", "100", "150", "200", "250"};
    for (int i = 0; i <= 5; ++i) labels.push_back({40 + 100 * i, kY0 + 14, 14, xs[i]});
    const char* ys[] = {"0.000", "40.000", "80.000", "120.000", "160.000", "200.000"};
    for (int i = 0; i <= 5; ++i) labels.push_back({10, kY0 - 50 * i - 5, 14, ys[i]});
    const QImage expected = Texts(g.clrBackground, labels);
    EXPECT_GT(Count(expected, 0, 0, kY0 + 12, kWidth, kHeight), 30);
    EXPECT_EQ(Differences(image, expected, 0, kY0 + 12, kWidth, kHeight), 0);
    EXPECT_EQ(Differences(image, expected, 0, 0, 50, kY0 + 12), 0);
}

TEST(GraphAxes, GridFollowsTheBackgroundAndTheFlag) {
    CGraph g = PageChart();
    g.clrBackground = Rgb(20, 20, 20);
    QImage image = Draw(g.clrBackground, [&](auto& dc) { g.DrawHistogramAxes(dc, 5); });
    EXPECT_EQ(PixelAt(image, 110, 300), kDarkGrid);
    EXPECT_EQ(PixelAt(image, 85, kY0 - 50), kDarkGrid);
    g.bGrid = 0;
    image = Draw(g.clrBackground, [&](auto& dc) { g.DrawHistogramAxes(dc, 5); });
    EXPECT_EQ(Count(image, kDarkGrid, 0, 0, kWidth, kHeight), 0);
    EXPECT_EQ(PixelAt(image, 100, kY0), 0u);
}

TEST(GraphAxes, SizeAxesGridCaptionsAndHalfCellLabels) {
    CGraph g = PageChart();
    g.fXStep = g.xScale[80];  // 1 per pixel
    g.nXOffset = 3;
    g.fYStep = g.yScale[69];  // 25 % per division
    const std::string caption = platform::Utf8ToCp1251("ширина w, пикс");
    QImage image = Draw(g.clrBackground,
                        [&](auto& dc) { g.DrawSizeHistogramAxes(dc, 5, 0.5f, false, caption); });
    // Grid: verticals every half cell up to x0 + 500, horizontals to x0 + 450.
    EXPECT_EQ(PixelAt(image, 560, 300), kLightGrid);
    EXPECT_EQ(PixelAt(image, 509, kY0 - 100), kLightGrid);
    EXPECT_EQ(PixelAt(image, 520, kY0 - 100), g.clrBackground);
    EXPECT_EQ(PixelAt(image, 300, kY0), 0u);
    std::vector<Text> labels;
    for (int i = 0; i <= 10; ++i) {
        labels.push_back({60 + 50 * i - 4, kY0 + 10, 14, std::to_string(50 * i + 3)});
    }
    labels.push_back({250, kY0 + 22, 16, "ширина w, пикс"});
    labels.push_back({2, kY0 - 100, 16, "Проценты (%)", true});
    const char* ys[] = {"0.0", "25.0", "50.0", "75.0", "100.0", "125.0"};
    for (int i = 0; i <= 5; ++i) labels.push_back({24, kY0 - 50 * i - 5, 14, ys[i]});
    QImage expected = Texts(g.clrBackground, labels);
    EXPECT_EQ(Differences(image, expected, 0, kY0 + 10, kWidth, kHeight), 0);
    EXPECT_EQ(Differences(image, expected, 0, 0, 50, kY0 + 10), 0);
    EXPECT_GT(Count(expected, 0, 0, 0, 20, kY0), 30);  // the vertical caption is there

    // In units: one decimal of value x factor, 6 pixels further left.
    image = Draw(g.clrBackground,
                 [&](auto& dc) { g.DrawSizeHistogramAxes(dc, 5, 0.5f, true, caption); });
    labels.clear();
    for (int i = 0; i <= 10; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", (50 * i + 3) * 0.5f);
        labels.push_back({60 + 50 * i - 10, kY0 + 10, 14, text});
    }
    labels.push_back({250, kY0 + 22, 16, "ширина w, пикс"});
    expected = Texts(g.clrBackground, labels);
    EXPECT_EQ(Differences(image, expected, 0, kY0 + 10, kWidth, kHeight), 0);
}

// Plain X labels carry the decimals their half-cell step needs, so neighbours never read alike;
// a whole step shows whole values even where the table's step falls a few ulps short.
TEST(GraphAxes, PlainXLabelsKeepTheDecimalsTheirStepNeeds) {
    struct Case {
        int index;   // of the X step
        int offset;  // nXOffset
        int decimals;
        double step;  // of the labels
    };
    const Case cases[] = {
        {94, 0, 0, 1.0},     // 0.02 per pixel
        {96, 0, 1, 0.5},     // 0.01
        {96, 3, 1, 0.5},     //
        {101, 0, 3, 0.125},  // 0.0025
        {92, 0, 0, 2.0},     // 0.04, the page's start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CGraph g = PageChart();
        g.nXScaleIndex = c.index;
        g.fXStep = g.xScale[c.index];
        g.nXOffset = c.offset;
        g.bGrid = 0;
        const QImage image =
            Draw(g.clrBackground, [&](auto& dc) { g.DrawSizeHistogramAxes(dc, 5, 0, false, ""); });
        std::vector<Text> labels;
        for (int i = 0; i <= 10; ++i) {
            char text[32];
            std::snprintf(text, sizeof text, "%.*f", c.decimals, c.offset + i * c.step);
            labels.push_back({60 + 50 * i - 4 - 3 * c.decimals, kY0 + 10, 14, text});
        }
        const QImage expected = Texts(g.clrBackground, labels);
        EXPECT_EQ(Differences(image, expected, 0, kY0 + 10, kWidth, kY0 + 22), 0);
    }
}

// The step histogram drawn as the chart draws it, line by line: each interval's left side, top
// and right side, a pen per line.
void StepHistogramLineByLine(const CGraph& g, platform::DeviceContext& dc, const float* data,
                             float width, int count, int colourIndex, int mode) {
    const ColorRef colour = g.clrPalette[colourIndex];
    const int y0 = g.OriginY();
    std::vector<int> edge(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        const double x = static_cast<double>(i) * width / g.fXStep + 0.5 - g.nXOffset / g.fXStep;
        edge[i] = std::max(static_cast<int>(x) + 60, 61);
    }
    for (int i = 0; i < count; ++i) {
        const int y = y0 - g.HeightPixels(static_cast<double>(data[i]) * g.nCellHeight / g.fYStep);
        CGraph::DrawLine(dc, edge[i], y0, edge[i], y, 2, colour);
        if (mode != 1) {
            CGraph::DrawLine(dc, edge[i], y, edge[i + 1], y, 2, colour);
            CGraph::DrawLine(dc, edge[i + 1], y0, edge[i + 1], y, 2, colour);
        }
    }
}

// Sides at one x are drawn once, the tallest: the same pixels as every line drawn, for wide and
// sub-pixel intervals, both modes, offsets that push edges left of the axis, heights cut at the
// axis.
TEST(GraphCurves, StepHistogramGivesThePixelsOfEveryLine) {
    std::uint32_t seed = 3;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    struct Case {
        int count;
        float width;
        int xIndex;
        int offset;
    };
    const Case cases[] = {{4, 2.625f, 80, 0}, {1000, 0.0105f, 92, 0}, {300, 0.07f, 88, 3},
                          {50, 1.3f, 84, 10}, {1000, 0.5f, 88, 0},    {7, 40.0f, 72, 0},
                          {1000, 3.6f, 92, 0}};  // most edges far right of the surface
    for (const Case& c : cases) {
        for (int mode : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << c.count << " x " << c.width << " mode " << mode);
            CGraph g = PageChart();
            g.nXScaleIndex = c.xIndex;
            g.fXStep = g.xScale[c.xIndex];
            g.nXOffset = c.offset;
            g.fYStep = g.yScale[86];  // 0.2 % per division: high values are cut
            std::vector<float> data(static_cast<std::size_t>(c.count));
            for (float& v : data) v = next() < 0.2f ? 0.0f : next() * 1.5f;
            const QImage fast = Draw(0xFFFFFF, [&](auto& dc) {
                g.DrawStepHistogram(dc, data.data(), c.width, c.count, 3, mode);
            });
            const QImage reference = Draw(0xFFFFFF, [&](auto& dc) {
                StepHistogramLineByLine(g, dc, data.data(), c.width, c.count, 3, mode);
            });
            EXPECT_EQ(Differences(fast, reference, 0, 0, kWidth, kHeight), 0);
            EXPECT_GT(Count(fast, g.clrPalette[3], 0, 0, kWidth, kHeight), 0);
        }
    }
}

// Step histograms and curves: fXStep 0.125 puts the edges of intervals 2.625 wide 21 pixels
// apart; fYStep 20 puts 75 % at 187.5 pixels.
class GraphPlot : public ::testing::Test {
  protected:
    void SetUp() override {
        g_ = PageChart();
        g_.fXStep = 0.125;
        g_.fYStep = 20;
    }
    QImage Plot(const std::function<void(platform::DeviceContext&)>& draw) {
        return Draw(g_.clrBackground, draw);
    }
    // The colour at (x, y) or one pixel beside it (2-pixel pens).
    static bool Near(const QImage& image, int x, int y, ColorRef colour, bool horizontal) {
        for (int d = -1; d <= 1; ++d) {
            const ColorRef c = horizontal ? PixelAt(image, x, y + d) : PixelAt(image, x + d, y);
            if (c == colour) return true;
        }
        return false;
    }
    CGraph g_;
};

TEST_F(GraphPlot, StepHistogramBarOutlines) {
    const float data[] = {0, 75, 0, 25};
    const ColorRef red = g_.clrPalette[1];
    const QImage image = Plot([&](auto& dc) { g_.DrawStepHistogram(dc, data, 2.625f, 4, 1, 0); });
    // Edges at 61 (raised from 60), 81, 102, 123, 144; tops at y0 - 187 and y0 - 62.
    EXPECT_TRUE(Near(image, 81, 300, red, false));
    EXPECT_TRUE(Near(image, 102, 300, red, false));
    EXPECT_TRUE(Near(image, 90, kY0 - 187, red, true));
    EXPECT_EQ(PixelAt(image, 90, 300), g_.clrBackground);
    EXPECT_EQ(PixelAt(image, 90, kY0 - 190), g_.clrBackground);
    EXPECT_TRUE(Near(image, 130, kY0 - 62, red, true));
    EXPECT_TRUE(Near(image, 144, kY0 - 30, red, false));
    EXPECT_EQ(PixelAt(image, 130, kY0 - 30), g_.clrBackground);
    EXPECT_EQ(Count(image, red, 0, 0, 60, kHeight), 0);
    EXPECT_EQ(Count(image, red, 147, 0, kWidth, kHeight), 0);
    EXPECT_EQ(Count(image, red, 0, 0, kWidth, kY0 - 190), 0);
}

TEST_F(GraphPlot, StepHistogramLinesAtLeftEdges) {
    const float data[] = {0, 75, 0, 25};
    const ColorRef green = g_.clrPalette[2];
    const QImage image = Plot([&](auto& dc) { g_.DrawStepHistogram(dc, data, 2.625f, 4, 2, 1); });
    EXPECT_TRUE(Near(image, 81, 300, green, false));
    EXPECT_TRUE(Near(image, 123, kY0 - 30, green, false));
    EXPECT_EQ(PixelAt(image, 90, kY0 - 187), g_.clrBackground);
    EXPECT_EQ(Count(image, green, 100, 0, 120, kHeight), 0);  // no right sides, no tops
    EXPECT_EQ(Count(image, green, 126, 0, kWidth, kHeight), 0);
}

TEST_F(GraphPlot, StepHistogramEdgesLeftOfTheAxisSitAt61) {
    g_.nXOffset = 10;  // 80 pixels: edges 0..3 lie left of the axis
    const float data[] = {10, 20, 30, 40};
    const ColorRef blue = g_.clrPalette[3];
    const QImage image = Plot([&](auto& dc) { g_.DrawStepHistogram(dc, data, 2.625f, 4, 3, 1); });
    EXPECT_EQ(Count(image, blue, 0, 0, 59, kHeight), 0);
    // The tallest line at 61 is interval 3's: 40 % is 100 pixels.
    EXPECT_TRUE(Near(image, 61, kY0 - 99, blue, false));
    EXPECT_FALSE(Near(image, 61, kY0 - 103, blue, false));
}

TEST_F(GraphPlot, HeightsAreCutAtTheAxis) {
    struct Case {
        double yStep;
        float value;
        int height;  // pixels above y0
    } cases[] = {
        {20, 1000, 250}, {20, 40, 100}, {0, 3, 250}, {0, 0, 0}, {40, 200, 250}, {40, 199, 248},
    };
    for (const Case& c : cases) {
        g_.fYStep = c.yStep;
        g_.fXStep = 1;
        const float data[] = {0, 0, 0, 0, 0, c.value};
        const QImage image = Plot([&](auto& dc) { g_.DrawCurve(dc, data, 6, 1, 1); });
        const ColorRef red = g_.clrPalette[1];
        // One-pixel line at x = 65 from y0 up to y0 - height, its end left out.
        const int top = kY0 - c.height;
        if (c.height > 0) {
            EXPECT_EQ(PixelAt(image, 65, top + 1), red) << c.value << " / " << c.yStep;
        }
        EXPECT_NE(PixelAt(image, 65, top - 1), red) << c.value << " / " << c.yStep;
        EXPECT_EQ(Count(image, red, 0, 0, kWidth, kY0 - 250), 0);
    }
}

TEST_F(GraphPlot, CurveFollowsTheOffsetAndStopsAtTheDataEnd) {
    std::vector<float> data(256, 0.0f);
    data[105] = 40;  // 50 pixels at the Y step 40
    g_.fXStep = 0.5;
    g_.fYStep = 40;
    g_.nXOffset = 100;
    const ColorRef black = g_.clrPalette[0];
    QImage image = Plot([&](auto& dc) { g_.DrawCurve(dc, data.data(), 256, 0, 1); });
    // Value 105 is the sixth point: x = 5 / 0.5 + 60 = 70.
    EXPECT_EQ(PixelAt(image, 70, kY0 - 49), black);
    EXPECT_NE(PixelAt(image, 70, kY0 - 51), black);
    // Points for the values 100..255 only: x up to 2 x 155 + 60 = 370.
    EXPECT_EQ(Count(image, black, 371, 0, kWidth, kHeight), 0);

    image = Plot([&](auto& dc) { g_.DrawCurve(dc, data.data(), 256, 0, 0); });
    EXPECT_EQ(PixelAt(image, 64, kY0 - 1), g_.clrBackground);   // no lines up from the axis
    EXPECT_GT(Count(image, black, 66, kY0 - 50, 75, kY0), 20);  // the peak's slopes
    EXPECT_EQ(PixelAt(image, 300, kY0), black);
    EXPECT_EQ(Count(image, black, 370, 0, kWidth, kHeight), 0);  // the last point is left out

    image = Plot([&](auto& dc) { g_.DrawCurveClamped(dc, data.data(), 256, 0, 0); });
    EXPECT_EQ(PixelAt(image, 500, kY0), black);  // the last value repeated to the count
}

// Mended: a negative offset would read before the data; those places stay empty.
TEST_F(GraphPlot, NegativeOffsetLeavesTheFirstPlacesEmpty) {
    const float data[] = {40, 40, 40, 40, 40, 40};
    g_.fXStep = 1;
    g_.fYStep = 40;
    g_.nXOffset = -3;
    const ColorRef black = g_.clrPalette[0];
    const QImage image = Plot([&](auto& dc) { g_.DrawCurve(dc, data, 6, 0, 1); });
    for (int x = 60; x < 63; ++x) EXPECT_NE(PixelAt(image, x, kY0 - 10), black) << x;
    for (int x = 63; x < 66; ++x) EXPECT_EQ(PixelAt(image, x, kY0 - 10), black) << x;
    EXPECT_NE(PixelAt(image, 66, kY0 - 10), black);  // index 3 + 3 is past the data
}

TEST_F(GraphPlot, PaletteIndexOutsideTheTableDrawsInTheFirstColour) {
    const float data[] = {50};
    const QImage image = Plot([&](auto& dc) { g_.DrawStepHistogram(dc, data, 2.625f, 1, 99, 0); });
    EXPECT_TRUE(Near(image, 81, 400, g_.clrPalette[0], false));
}

TEST_F(GraphPlot, RoutinesPutTheSelectedObjectsBack) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    platform::DeviceContext dc(painter);
    const platform::Pen pen{platform::PenStyle::Dash, 3, 0x123456};
    const platform::Font font{20, 700, false, 0, "Liberation Serif"};
    dc.SelectPen(pen);
    dc.SelectFont(font);
    const GraphPoint points[] = {{10, 10}, {50, 20}, {90, 10}};
    CGraph::DrawPolyline(dc, points, 3, 2, 0xFF);
    CGraph::DrawLine(dc, 0, 0, 30, 30, 2, 0xFF);
    CGraph::DrawTextAt(dc, 5, 5, 14, 0xFF, "abc");
    CGraph::DrawTextVertical(dc, 5, 200, 14, 0xFF, "abc");
    CGraph::DrawTextInRect(dc, platform::Rect{0, 0, 100, 40}, 14, 0xFF, "abc", platform::kDtCenter);
    EXPECT_EQ(dc.CurrentPen(), pen);
    EXPECT_EQ(dc.CurrentFont(), font);
    EXPECT_EQ(dc.GetBkMode(), platform::BkMode::Transparent);
}

TEST(GraphMaxInRange, LargestOfTheRange) {
    const float data[] = {3, 9, -2, 7, 11};
    EXPECT_EQ(CGraph::MaxInRange(data, 0, 4), 11.0f);
    EXPECT_EQ(CGraph::MaxInRange(data, 0, 3), 9.0f);
    EXPECT_EQ(CGraph::MaxInRange(data, 2, 3), 7.0f);
    EXPECT_EQ(CGraph::MaxInRange(data, 2, 2), -2.0f);
}

}  // namespace
