// The pseudo-colour bar drawn into a memory image and read back by pixels.
#include "picture/draw/palette_bar.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <climits>
#include <memory>

#include "picture/global_state.h"
#include "picture/startup_files.h"

namespace {

using platform::ColorRef;
using platform::Rgb;

constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr int kX = 5, kY = 60, kH = 100;  // where the page puts the bar

// The start-up palette with distinct colours 1..256 for every interval.
std::unique_ptr<CGlobalState> State(std::initializer_list<std::int32_t> widths = {}) {
    auto g = std::make_unique<CGlobalState>();
    FillColourTable(*g);
    PseudoPalette& p = g->pseudoPalette;
    p.nIntervals = 16;
    for (int i = 0; i < 256; ++i) {
        p.nWidth[i] = 32;
        p.clrInterval[i] = Rgb(i + 1, 200 - i % 100, 9);
    }
    if (widths.size() > 0) {
        p.nIntervals = static_cast<std::int32_t>(widths.size());
        int i = 0;
        for (std::int32_t w : widths) p.nWidth[i++] = w;
    }
    return g;
}

// The bar drawn on a white image 700 pixels wide; row r of the result is the colour of each
// column on image row kY + r.
class Bar {
  public:
    explicit Bar(const CGlobalState& g) : image_(700, 200, QImage::Format_RGB32) {
        image_.fill(Qt::white);
        QPainter painter(&image_);
        platform::DeviceContext dc(painter);
        DrawPaletteBar(dc, g, kX, kY, kH);
    }
    ColorRef At(int x, int y) const {
        const QRgb p = image_.pixel(x, y);
        return Rgb(qRed(p), qGreen(p), qBlue(p));
    }
    // The colour of bar unit u on every row of the bar, or kWhite; -1 when the rows disagree or
    // anything shows above or below the bar.
    ColorRef Unit(int u) const {
        const int x = kX + u;
        if (At(x, kY - 1) != kWhite || At(x, kY + kH) != kWhite) return 0xFFFFFFFFu;
        const ColorRef c = At(x, kY);
        for (int y = kY; y < kY + kH; ++y)
            if (At(x, y) != c) return 0xFFFFFFFFu;
        return c;
    }

  private:
    QImage image_;
};

struct BarCase {
    const char* what;
    std::initializer_list<std::int32_t> widths;
    // Expected interval at units [from, to); -1 for nothing drawn.
    struct Span {
        int from, to, interval;
    };
    std::initializer_list<Span> spans;
};

TEST(DrawPaletteBar, IntervalsSideBySide) {
    const BarCase cases[] = {
        {"start-up widths",
         {},
         {{-5, 0, -1}, {0, 32, 0}, {32, 64, 1}, {480, 512, 15}, {512, 600, -1}}},
        {"three equal",
         {170, 170, 170},
         {{0, 170, 0}, {170, 340, 1}, {340, 510, 2}, {510, 600, -1}}},
        {"one unit each", {1, 1, 1}, {{0, 1, 0}, {1, 2, 1}, {2, 3, 2}, {3, 10, -1}}},
        // The first interval is drawn whole; later ones are cut at unit 512.
        {"first interval past the bar", {600, 10}, {{0, 600, 0}, {600, 690, -1}}},
        {"later intervals cut", {100, 450, 40}, {{0, 100, 0}, {100, 512, 1}, {512, 690, -1}}},
        // Empty and inverted intervals cover no unit and draw nothing; the next one starts where
        // the widths put it.
        {"empty and inverted", {32, 0, -10, 30}, {{0, 22, 0}, {22, 52, 3}, {52, 80, -1}}},
        {"inverted first interval", {-2, 40}, {{-5, -2, -1}, {-2, 38, 1}, {38, 60, -1}}},
    };
    for (const BarCase& c : cases) {
        auto g = State(c.widths);
        const Bar bar(*g);
        for (const BarCase::Span& s : c.spans)
            for (int u = s.from; u < s.to; ++u) {
                const ColorRef want =
                    s.interval < 0 ? kWhite : g->pseudoPalette.clrInterval[s.interval];
                ASSERT_EQ(bar.Unit(u), want) << c.what << " unit " << u;
            }
    }
}

TEST(DrawPaletteBar, UnusableCountDrawsNothing) {
    for (std::int32_t n : {0, -2, 257}) {
        auto g = State();
        g->pseudoPalette.nIntervals = n;
        const Bar bar(*g);
        for (int u = -5; u < 600; ++u) ASSERT_EQ(bar.Unit(u), kWhite) << n << " unit " << u;
    }
}

// Widths whose sums leave the 32-bit range still draw the bar they describe.
TEST(DrawPaletteBar, HugeWidthsDoNotWrap) {
    auto g = State({INT_MAX, INT_MAX, 30});
    const Bar bar(*g);
    for (int u = 0; u < 690; ++u) ASSERT_EQ(bar.Unit(u), g->pseudoPalette.clrInterval[0]) << u;
    auto h = State({10, INT_MAX, INT_MAX});
    const Bar cut(*h);
    EXPECT_EQ(cut.Unit(9), h->pseudoPalette.clrInterval[0]);
    for (int u = 10; u < 512; ++u) ASSERT_EQ(cut.Unit(u), h->pseudoPalette.clrInterval[1]) << u;
    EXPECT_EQ(cut.Unit(512), kWhite);
}

}  // namespace
