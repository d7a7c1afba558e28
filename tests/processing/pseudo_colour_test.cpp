// Pseudo-colouring an 8-bit picture into a 24-bit one.
#include "processing/pseudo_colour.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "picture/global_state.h"
#include "picture/startup_files.h"
#include "processing/filter_compare.h"
#include "processing/palette_band.h"
#include "processing/pseudo_palette_init.h"
#include "processing/row_parallel.h"
#include "support/picture_maker.h"

namespace {

using platform::Rgb;
using testing_support::At;
using testing_support::ClonePicture;
using testing_support::Lcg;
using testing_support::MakePicture;

std::unique_ptr<CGlobalState> DefaultState() {
    auto g = std::make_unique<CGlobalState>();
    FillColourTable(*g);
    InitPseudoPalette(*g);
    return g;
}

platform::ColorRef PixelColour(const CPicture0& pic, int x, int y) {
    return Rgb(At(pic, x, y, 2), At(pic, x, y, 1), At(pic, x, y, 0));
}

// Levels 0..255 along the rows of a 16 x 16 picture, bottom row first.
CPicture0 Ramp() {
    CPicture0 pic = MakePicture(8, 16, 16);
    testing_support::Fill(pic, [](int x, int y, int) { return 16 * y + x; });
    return pic;
}

// The start-up palette by level, as the operator sees it.
TEST(ApplyPseudoColour, StartUpPaletteColoursSixteenLevelsEach) {
    const platform::ColorRef expected[16] = {
        Rgb(10, 10, 10),    Rgb(255, 0, 0),     Rgb(0, 128, 0),     Rgb(0, 0, 255),
        Rgb(128, 0, 128),   Rgb(254, 62, 62),   Rgb(34, 200, 44),   Rgb(64, 64, 255),
        Rgb(155, 155, 0),   Rgb(0, 255, 255),   Rgb(255, 0, 255),   Rgb(128, 128, 128),
        Rgb(255, 128, 128), Rgb(128, 255, 128), Rgb(128, 128, 255), Rgb(255, 255, 32)};
    auto g = DefaultState();
    const CPicture0 src = Ramp();
    CPicture0 dst = MakePicture(24, 16, 16);
    ApplyPseudoColour(*g, src, dst);
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(PixelColour(dst, v % 16, v / 16), expected[v / 16]) << "level " << v;
}

TEST(ApplyPseudoColour, EqualWidthsAndPresets) {
    struct Case {
        const char* what;
        std::int32_t n;  // 0: the preset
        int (*interval)(int v);
    };
    const Case cases[] = {
        {"one interval", 1, [](int) { return 0; }},
        {"three intervals", 3, [](int v) { return v < 85 ? 0 : (v < 170 ? 1 : 2); }},
        {"256 intervals", 256, [](int v) { return v; }},
        {"preset", 0, [](int v) { return v; }},
    };
    for (const Case& c : cases) {
        auto g = DefaultState();
        if (c.n == 0) {
            PresetPalette(*g);
        } else {
            g->pseudoPalette.nIntervals = c.n;
            for (int i = 0; i < 256; ++i) g->pseudoPalette.clrInterval[i] = Rgb(i, 255 - i, 7);
            EqualPaletteWidths(*g);
        }
        CPicture0 dst = MakePicture(24, 16, 16);
        ApplyPseudoColour(*g, Ramp(), dst);
        // With three intervals level 255 (unit 510) lies in none: it keeps the colour of level
        // 254 coloured just before it.
        for (int v = 0; v < 256; ++v) {
            const int band = c.interval(c.n == 3 && v == 255 ? 254 : v);
            EXPECT_EQ(PixelColour(dst, v % 16, v / 16), g->pseudoPalette.clrInterval[band])
                << c.what << " level " << v;
        }
    }
}

TEST(ApplyPseudoColour, BlueComesFirstInThePixel) {
    auto g = DefaultState();
    g->pseudoPalette.clrInterval[2] = Rgb(0, 0, 255);
    g->pseudoPalette.clrInterval[3] = Rgb(1, 2, 3);
    CPicture0 src = MakePicture(8, 2, 1);
    At(src, 0, 0) = 40;  // interval 2
    At(src, 1, 0) = 50;  // interval 3
    CPicture0 dst = MakePicture(24, 2, 1);
    ApplyPseudoColour(*g, src, dst);
    const unsigned char bytes[6] = {255, 0, 0, 3, 2, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dst.pBits[i], bytes[i]) << i;
}

// Only the source's rectangle is coloured; the destination's own rectangle is not read, and a
// rectangle reaching past the picture is limited to it.
TEST(ApplyPseudoColour, OnlyTheSourceRectangle) {
    struct Case {
        int x1, y1, x2, y2;      // source rectangle as set
        int cx1, cy1, cx2, cy2;  // what is coloured
    };
    const Case cases[] = {{2, 3, 7, 5, 2, 3, 7, 5},
                          {0, 0, 16, 16, 0, 0, 16, 16},
                          {-5, 10, 40, 99, 0, 10, 16, 16},
                          {6, 6, 6, 9, 0, 0, 0, 0},
                          {9, 9, 3, 3, 0, 0, 0, 0}};
    auto g = DefaultState();
    for (const Case& c : cases) {
        CPicture0 src = Ramp();
        testing_support::SetRect(src, c.x1, c.y1, c.x2, c.y2);
        CPicture0 dst = MakePicture(24, 16, 16);
        testing_support::Fill(dst, [](int, int, int) { return 77; });
        testing_support::SetRect(dst, 0, 0, 1, 1);
        ApplyPseudoColour(*g, src, dst);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool inside = x >= c.cx1 && x < c.cx2 && y >= c.cy1 && y < c.cy2;
                const platform::ColorRef want =
                    inside ? g->pseudoPalette.clrInterval[(16 * y + x) / 16] : Rgb(77, 77, 77);
                ASSERT_EQ(PixelColour(dst, x, y), want)
                    << c.x1 << "," << c.y1 << " at " << x << "," << y;
            }
    }
}

TEST(ApplyPseudoColour, WrongPicturesOrPaletteChangeNothing) {
    struct Case {
        const char* what;
        int srcBits, srcW, srcH, dstBits, dstW, dstH;
        std::int32_t n;
        bool dropSourceRows;
    };
    const Case cases[] = {
        {"24-bit source", 24, 8, 6, 24, 8, 6, 16, false},
        {"8-bit destination", 8, 8, 6, 8, 8, 6, 16, false},
        {"other width", 8, 8, 6, 24, 9, 6, 16, false},
        {"other height", 8, 8, 6, 24, 8, 5, 16, false},
        {"no intervals", 8, 8, 6, 24, 8, 6, 0, false},
        {"too many intervals", 8, 8, 6, 24, 8, 6, 257, false},
        {"source without rows", 8, 8, 6, 24, 8, 6, 16, true},
    };
    for (const Case& c : cases) {
        auto g = DefaultState();
        g->pseudoPalette.nIntervals = c.n;
        CPicture0 src = MakePicture(c.srcBits, c.srcW, c.srcH);
        testing_support::FillRandom(src, 3);
        if (c.dropSourceRows) src.pBits = platform::ByteBuffer();
        CPicture0 dst = MakePicture(c.dstBits, c.dstW, c.dstH);
        testing_support::FillRandom(dst, 4);
        const CPicture0 before = ClonePicture(dst);
        ApplyPseudoColour(*g, src, dst);
        EXPECT_EQ(filter_compare::FirstDifference(dst, before), "") << c.what;
    }
}

// A level in no interval takes the colour of the pixel coloured before it, rows from the bottom,
// each left to right; before any pixel found an interval it is black.
TEST(ApplyPseudoColour, LevelsInNoIntervalFollowThePixelBefore) {
    auto g = DefaultState();
    g->pseudoPalette.nIntervals = 2;  // levels 0..31 only
    CPicture0 src = testing_support::PictureFromRows({
        {200, 20, 255, 255},  // top row, coloured last
        {255, 255, 3, 100},   // bottom row, coloured first
    });
    CPicture0 dst = MakePicture(24, 4, 2);
    testing_support::Fill(dst, [](int, int, int) { return 77; });
    ApplyPseudoColour(*g, src, dst);
    const platform::ColorRef c0 = g->pseudoPalette.clrInterval[0];
    const platform::ColorRef c1 = g->pseudoPalette.clrInterval[1];
    const platform::ColorRef expected[2][4] = {{0, 0, c0, c0}, {c0, c1, c1, c1}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelColour(dst, x, y), expected[y][x]) << x << y;
}

// The colouring as written: every pixel looks its interval up afresh and keeps the last one
// found when there is none.
void PlainPseudoColour(const CGlobalState& g, const CPicture0& src, CPicture0& dst) {
    std::int32_t band = -1;
    const int x1 = std::max(src.nRoiX1, 0), x2 = std::min(src.nRoiX2, src.nWidth);
    const int y1 = std::max(src.nRoiY1, 0), y2 = std::min(src.nRoiY2, src.nHeight);
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) {
            FindPaletteBand(g, 2 * At(src, x, y), band);
            const platform::ColorRef c = band < 0 ? 0 : g.pseudoPalette.clrInterval[band];
            At(dst, x, y, 0) = static_cast<unsigned char>((c >> 16) & 255);
            At(dst, x, y, 1) = static_cast<unsigned char>((c >> 8) & 255);
            At(dst, x, y, 2) = static_cast<unsigned char>(c & 255);
        }
}

// Random palettes (gaps, empty and inverted intervals, widths past the bar), pictures and
// rectangles, on one thread and on all of them; the large pictures are split into bands, so a
// gap at the start of a band must take its colour from the band before.
TEST(ApplyPseudoColour, SameBytesAsThePlainColouring) {
    Lcg rng(5);
    struct Shape {
        int w, h;
    };
    std::vector<Shape> shapes;
    for (int i = 0; i < 30; ++i) shapes.push_back({rng.Uniform(1, 70), rng.Uniform(1, 40)});
    shapes.push_back({700, 400});
    shapes.push_back({1023, 517});
    shapes.push_back({640, 480});
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        const Shape s = shapes[k];
        auto g = DefaultState();
        PseudoPalette& p = g->pseudoPalette;
        p.nIntervals = rng.Uniform(1, 256);
        for (int i = 0; i < 256; ++i) {
            p.nWidth[i] = rng.Uniform(-3, 12);
            p.clrInterval[i] = rng.Next() & 0xFFFFFF;
        }
        if (k % 3 == 0) EqualPaletteWidths(*g);  // gaps at the top only, or none
        CPicture0 src = MakePicture(8, s.w, s.h);
        testing_support::FillRandom(src, static_cast<std::uint32_t>(k));
        // Long runs of levels in no interval cross band borders in some pictures.
        if (k % 2 == 1)
            testing_support::Fill(src, [&](int x, int y, int) {
                return (y / 37) % 3 == 1 ? 255 : (x * 7 + y * 3) % 256;
            });
        if (k % 4 != 0) {
            const int x1 = rng.Uniform(0, s.w), y1 = rng.Uniform(0, s.h);
            testing_support::SetRect(src, x1, y1, rng.Uniform(x1, s.w), rng.Uniform(y1, s.h));
        }
        CPicture0 base = MakePicture(24, s.w, s.h);
        testing_support::FillRandom(base, static_cast<std::uint32_t>(k + 100));
        CPicture0 expected = ClonePicture(base);
        PlainPseudoColour(*g, src, expected);
        for (int threads : {1, 0}) {
            SetProcessingThreads(threads);
            CPicture0 got = ClonePicture(base);
            ApplyPseudoColour(*g, src, got);
            ASSERT_EQ(filter_compare::FirstDifference(got, expected), "")
                << s.w << "x" << s.h << " threads " << ProcessingThreads();
        }
    }
    SetProcessingThreads(0);
}

}  // namespace
