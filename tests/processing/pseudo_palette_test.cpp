// Filling the pseudo-colour division and finding the interval of a bar unit.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "picture/global_state.h"
#include "picture/startup_files.h"
#include "processing/palette_band.h"
#include "processing/pseudo_palette_init.h"

namespace {

using platform::Rgb;

// Gives the start-up state: the colour table is filled, then the palette is built from it, giving
// 16 intervals of 32 units (512 in all).
std::unique_ptr<CGlobalState> DefaultState() {
    auto g = std::make_unique<CGlobalState>();
    FillColourTable(*g);
    InitPseudoPalette(*g);
    return g;
}

// Sets the count to the list's length and writes widths from entry 0 on. Later widths and all
// colours keep their values, and the list must not exceed kPseudoMaxIntervals.
void SetWidths(CGlobalState& g, std::initializer_list<std::int32_t> widths) {
    g.pseudoPalette.nIntervals = static_cast<std::int32_t>(widths.size());
    int i = 0;
    for (std::int32_t w : widths) g.pseudoPalette.nWidth[i++] = w;
}

TEST(EqualPaletteWidths, DividesTheBarByTheCount) {
    struct Case {
        std::int32_t n, width;
    };
    // Each width is 512 divided by the count, rounded down: 512/3 = 170, 512/5 = 102, 512/100 = 5,
    // and both 255 and 256 give 2.
    const Case cases[] = {{1, 512}, {3, 170}, {5, 102}, {16, 32}, {100, 5}, {255, 2}, {256, 2}};
    for (const Case& c : cases) {
        auto g = DefaultState();
        g->pseudoPalette.nIntervals = c.n;
        // A sentinel of 7 in every width shows which entries get rewritten; only the first n may
        // change.
        for (int i = 0; i < kPseudoMaxIntervals; ++i) g->pseudoPalette.nWidth[i] = 7;
        // The copy shows that the colours are left alone and only the widths are rewritten.
        const PseudoPalette before = g->pseudoPalette;
        EqualPaletteWidths(*g);
        const PseudoPalette& p = g->pseudoPalette;
        EXPECT_EQ(p.nIntervals, c.n);
        for (int i = 0; i < kPseudoMaxIntervals; ++i) {
            EXPECT_EQ(p.nWidth[i], i < c.n ? c.width : 7) << "n " << c.n << " entry " << i;
            EXPECT_EQ(p.clrInterval[i], before.clrInterval[i]);
        }
    }
}

// A count of 0 would divide by zero and one above 256 would write past the table.
TEST(EqualPaletteWidths, UnusableCountChangesNothing) {
    // Counts outside 1..256, the int extremes included, leave every width as it was; entry 1 keeps
    // the start-up 32.
    for (std::int32_t n : {0, -1, 257, INT_MAX, INT_MIN}) {
        auto g = DefaultState();
        g->pseudoPalette.nIntervals = n;
        g->pseudoPalette.nWidth[0] = 9;
        EqualPaletteWidths(*g);
        EXPECT_EQ(g->pseudoPalette.nIntervals, n);
        EXPECT_EQ(g->pseudoPalette.nWidth[0], 9) << n;
        EXPECT_EQ(g->pseudoPalette.nWidth[1], 32) << n;
    }
}

struct PresetCase {
    int index, r, g, b;
};

// Shared checks for both presets: 256 intervals of width 2 (512 units), at most one channel set
// per colour, and the listed entries matched exactly.
void ExpectPreset(const PseudoPalette& p, const PresetCase* cases, std::size_t count) {
    EXPECT_EQ(p.nIntervals, 256);
    for (int i = 0; i < kPseudoMaxIntervals; ++i) {
        EXPECT_EQ(p.nWidth[i], 2);
        // One channel only, carrying (i + 1) modulo 256.
        const platform::ColorRef c = p.clrInterval[i];
        // The other channels are zero, so the sum is the one channel's level. Entry i holds i + 1,
        // so entry 255 wraps to 0.
        const int value = platform::RedOf(c) + platform::GreenOf(c) + platform::BlueOf(c);
        EXPECT_EQ(value, (i + 1) % 256) << i;
        EXPECT_EQ(
            (platform::RedOf(c) != 0) + (platform::GreenOf(c) != 0) + (platform::BlueOf(c) != 0),
            i == 255 ? 0 : 1)
            << i;
    }
    for (std::size_t k = 0; k < count; ++k) {
        const PresetCase& c = cases[k];
        EXPECT_EQ(p.clrInterval[c.index], Rgb(c.r, c.g, c.b)) << c.index;
    }
}

TEST(PresetPalette, SixRunsOfOneChannel) {
    const PresetCase cases[] = {
        {0, 0, 0, 1},     {41, 0, 0, 42},   {42, 0, 43, 0},   {83, 0, 84, 0},   {84, 85, 0, 0},
        {125, 126, 0, 0}, {126, 0, 0, 127}, {167, 0, 0, 168}, {168, 0, 169, 0}, {209, 0, 210, 0},
        {210, 211, 0, 0}, {254, 255, 0, 0}, {255, 0, 0, 0},  // the brightest level comes out black
    };
    auto g = DefaultState();
    // The preset must overwrite a stray width, since ExpectPreset wants 2 in every entry.
    g->pseudoPalette.nWidth[200] = 50;
    PresetPalette(*g);
    ExpectPreset(g->pseudoPalette, cases, std::size(cases));
}

// Runs of 85 entries: 0..84 blue, 85..169 green, and 170..254 red.
TEST(PresetPalette3, ThreeRunsOfOneChannel) {
    const PresetCase cases[] = {{0, 0, 0, 1},     {84, 0, 0, 85},   {85, 0, 86, 0},
                                {169, 0, 170, 0}, {170, 171, 0, 0}, {254, 255, 0, 0},
                                {255, 0, 0, 0}};
    auto g = DefaultState();
    PresetPalette3(*g);
    ExpectPreset(g->pseudoPalette, cases, std::size(cases));
}

// One lookup: the widths to install, the unit to look up, and the interval expected.
struct BandCase {
    const char* what;
    std::initializer_list<std::int32_t> widths;  // empty: the start-up palette
    std::int32_t u;
    int expected;  // -1: no interval
};

TEST(FindPaletteBand, FindsTheIntervalHoldingTheUnit) {
    // Default widths of 32 put unit 200 in interval 6 (200/32). With three widths of 170,
    // intervals start at 0, 170 and 340, so unit 510 lies past the end. A zero width adds no
    // units, so in {10, 0, 10} unit 10 falls in interval 2. Widths may add up to more than 512.
    const BandCase cases[] = {
        {"default, first unit", {}, 0, 0},
        {"default, end of interval 0", {}, 31, 0},
        {"default, start of interval 1", {}, 32, 1},
        {"default, level 100", {}, 200, 6},
        {"default, last unit", {}, 511, 15},
        {"default, past the bar", {}, 512, -1},
        {"default, negative", {}, -1, -1},
        {"three equal, level 84", {170, 170, 170}, 168, 0},
        {"three equal, level 85", {170, 170, 170}, 170, 1},
        {"three equal, level 254", {170, 170, 170}, 508, 2},
        {"three equal, level 255", {170, 170, 170}, 510, -1},
        {"one interval", {512}, 511, 0},
        {"empty interval skipped", {10, 0, 10}, 10, 2},
        {"inverted interval skipped", {10, -4, 10}, 12, 2},
        {"widths past the bar", {500, 100}, 599, 1},
        {"widths past the bar, end", {500, 100}, 600, -1},
        // 32-bit starts would wrap here and miss interval 1.
        {"huge widths", {10, INT_MAX, INT_MAX}, 20, 1},
        {"huge widths, far unit", {10, INT_MAX, INT_MAX}, INT_MAX, 1},
        {"huge first width", {INT_MAX, 5}, INT_MAX - 1, 0},
    };
    for (const BandCase& c : cases) {
        auto g = DefaultState();
        // An empty list keeps the start-up palette of 16 intervals of 32.
        if (c.widths.size() > 0) SetWidths(*g, c.widths);
        // The sentinel -7 proves the index is written only when an interval is found.
        std::int32_t index = -7;
        const bool found = FindPaletteBand(*g, c.u, index);
        EXPECT_EQ(found, c.expected >= 0) << c.what;
        EXPECT_EQ(index, c.expected >= 0 ? c.expected : -7) << c.what;  // untouched when none
    }
}

// Level v is unit 2v. With width 512/n, the interval is 2v / (512/n) = v*n/256; for n = 16 and v =
// 100 that is 200/32 = 6 = 1600/256.
TEST(FindPaletteBand, LevelsOfEqualWidths) {
    for (std::int32_t n : {1, 16, 256}) {
        auto g = DefaultState();
        g->pseudoPalette.nIntervals = n;
        EqualPaletteWidths(*g);
        for (std::int32_t v = 0; v < 256; ++v) {
            std::int32_t index = -1;
            ASSERT_TRUE(FindPaletteBand(*g, 2 * v, index)) << n << " " << v;
            EXPECT_EQ(index, v * n / 256) << n << " " << v;
        }
    }
}

// Only the intervals in use count: entries past N are never searched, and a count outside
// 1..256 holds no interval at all.
TEST(FindPaletteBand, CountLimitsTheSearch) {
    struct Case {
        std::int32_t n, u;
        int expected;
    };
    // Unit 64 starts the third default interval, so with n = 2 it is not searched and with n = 3
    // it is found.
    const Case cases[] = {{2, 64, -1}, {3, 64, 2}, {0, 0, -1}, {-3, 5, -1}, {257, 5, -1}};
    for (const Case& c : cases) {
        auto g = DefaultState();
        g->pseudoPalette.nIntervals = c.n;
        std::int32_t index = -7;
        EXPECT_EQ(FindPaletteBand(*g, c.u, index), c.expected >= 0) << c.n;
        EXPECT_EQ(index, c.expected >= 0 ? c.expected : -7) << c.n;
    }
}

}  // namespace
