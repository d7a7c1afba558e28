#include "picture/mask_fill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr unsigned char kOn = 255;

// A mask from rows of text, the first string the top row: '#' = 255, '.' = 0.
struct Mask {
    int w = 0, h = 0;
    std::vector<unsigned char> bytes;
    unsigned char& At(int x, int y) { return bytes[static_cast<std::size_t>(y) * w + x]; }
};

Mask FromRows(const std::vector<std::string>& rows) {
    Mask m;
    m.h = static_cast<int>(rows.size());
    m.w = static_cast<int>(rows[0].size());
    m.bytes.assign(static_cast<std::size_t>(m.w) * m.h, 0);
    for (int r = 0; r < m.h; ++r) {
        for (int x = 0; x < m.w; ++x) m.At(x, m.h - 1 - r) = rows[r][x] == '#' ? kOn : 0;
    }
    return m;
}

std::vector<std::string> ToRows(Mask& m) {
    std::vector<std::string> rows;
    for (int y = m.h - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < m.w; ++x) row += m.At(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// The pixels of a line by the nearest-pixel rule: along the longer axis every step, the other
// coordinate the nearest to the exact line, halves rounded toward the start.
std::vector<std::pair<int, int>> ReferenceLine(int x1, int y1, int x2, int y2) {
    const std::int64_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x2 < x1 ? -1 : 1, sy = y2 < y1 ? -1 : 1;
    std::vector<std::pair<int, int>> out;
    const std::int64_t major = std::max(dx, dy), minor = std::min(dx, dy);
    for (std::int64_t k = 0; k <= major; ++k) {
        const std::int64_t m = major == 0 ? 0 : (2 * minor * k + major - 1) / (2 * major);
        if (dx >= dy) {
            out.push_back({static_cast<int>(x1 + sx * k), static_cast<int>(y1 + sy * m)});
        } else {
            out.push_back({static_cast<int>(x1 + sx * m), static_cast<int>(y1 + sy * k)});
        }
    }
    return out;
}

TEST(DrawLineInMask, MatchesTheNearestPixelRuleOnRandomLines) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(0, 39);
    for (int n = 0; n < 500; ++n) {
        const int x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
        Mask m;
        m.w = m.h = 40;
        m.bytes.assign(1600, 0);
        DrawLineInMask(m.bytes.data(), 40, 40, x1, y1, x2, y2, 7);
        Mask want;
        want.w = want.h = 40;
        want.bytes.assign(1600, 0);
        for (auto [x, y] : ReferenceLine(x1, y1, x2, y2)) want.At(x, y) = 7;
        ASSERT_EQ(m.bytes, want.bytes) << x1 << "," << y1 << " -> " << x2 << "," << y2;
    }
}

TEST(DrawLineInMask, TiesGoTowardTheStart) {
    // (0, 0)-(3, 1): a third and two thirds of a row up round to 0 and 1.
    Mask m = FromRows({"....", "...."});
    DrawLineInMask(m.bytes.data(), 4, 2, 0, 0, 3, 1, kOn);
    EXPECT_EQ(ToRows(m), (std::vector<std::string>{"..##", "##.."}));
    // Halfway along (0, 0)-(2, 1) the line stays on the start's row, either way round.
    Mask forth = FromRows({"...", "..."});
    DrawLineInMask(forth.bytes.data(), 3, 2, 0, 0, 2, 1, kOn);
    EXPECT_EQ(ToRows(forth), (std::vector<std::string>{"..#", "##."}));
    Mask back = FromRows({"...", "..."});
    DrawLineInMask(back.bytes.data(), 3, 2, 2, 1, 0, 0, kOn);
    EXPECT_EQ(ToRows(back), (std::vector<std::string>{".##", "#.."}));
}

TEST(DrawLineInMask, LeavesPixelsOutsideTheMaskAlone) {
    // Guard bytes on both sides catch any write beyond the mask.
    std::vector<unsigned char> buffer(8 + 64 + 8, 0);
    unsigned char* mask = buffer.data() + 8;
    DrawLineInMask(mask, 8, 8, -20, -20, 27, 27, kOn);  // the diagonal, ends far outside
    DrawLineInMask(mask, 8, 8, -5, 3, 100, 3, kOn);     // a row crossing the whole mask
    DrawLineInMask(mask, 8, 8, 30, 30, 40, 50, kOn);    // entirely outside
    DrawLineInMask(mask, 8, 8, std::numeric_limits<std::int32_t>::min(), 0,
                   std::numeric_limits<std::int32_t>::min(), 5, kOn);  // far left column
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(buffer[i], 0);
        EXPECT_EQ(buffer[8 + 64 + i], 0);
    }
    int set = 0;
    for (int i = 0; i < 64; ++i) set += mask[i] != 0;
    EXPECT_EQ(set, 8 + 7);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(mask[i * 8 + i], kOn);
    DrawLineInMask(mask, 0, 8, 0, 0, 5, 5, 1);  // no row length: nothing
    DrawLineInMask(nullptr, 8, 8, 0, 0, 5, 5, 1);
}

struct FillCase {
    const char* name;
    std::vector<std::string> before;
    int seedX, seedY;
    int result;
    std::vector<std::string> after;  // empty: the mask as it was before, filled or not
};

void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

class SeedFillCases : public ::testing::TestWithParam<FillCase> {};

TEST_P(SeedFillCases, FillsTheEnclosedRegion) {
    const FillCase& c = GetParam();
    Mask m = FromRows(c.before);
    EXPECT_EQ(SeedFill(m.bytes.data(), m.w, m.h, c.seedX, c.seedY, kOn, kOn), c.result);
    if (!c.after.empty()) {
        EXPECT_EQ(ToRows(m), c.after);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Masks, SeedFillCases,
    ::testing::Values(
        FillCase{"Box",
                 {"#####", "#...#", "#...#", "#####"},
                 2,
                 1,
                 1,
                 {"#####", "#####", "#####", "#####"}},
        // The pixel under the right end of the span above it is reached only through that end.
        FillCase{"PocketBelowTheRightEnd",
                 {"########", "#......#", "#......#", "#..#.#.#", "########"},
                 1,
                 1,
                 1,
                 {"########", "########", "########", "########", "########"}},
        FillCase{"RegionOpenToTheLeftBorderBelowTheSeed",
                 {"######", "#....#", "#.####", "......", "######"},
                 2,
                 3,
                 0,
                 {}},
        FillCase{"RegionOpenAtTheTop", {"#..#", "#..#", "####"}, 1, 1, 0, {}},
        FillCase{"RegionOpenAtTheBottom", {"####", "#..#", "#..#"}, 1, 1, 0, {}},
        FillCase{"SpanRunsIntoTheLeftBorder",
                 {"####", "...#", "####"},
                 1,
                 1,
                 0,
                 {"####", "...#", "####"}},
        FillCase{"SeedOnTheBorderColumn", {"####", "#..#", "####"}, 0, 1, 0, {}},
        // A one-row outline: the seed lies on it and the fill stays on the row.
        FillCase{"OneRowOutline", {"#####"}, 2, 0, 1, {"#####"}},
        FillCase{"SeedOutsideTheMask", {"###", "#.#", "###"}, 5, 1, 0, {"###", "#.#", "###"}}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

TEST(ScanlineFill, ReturnsTheRightEndOfTheFirstSpan) {
    Mask m = FromRows({"#######", "#.....#", "#######"});
    EXPECT_EQ(ScanlineFill(m.bytes.data(), m.w, m.h, 3, 1, 1, 3, 3, kOn, 9), 5);
    EXPECT_EQ(ToRows(m)[1], "#######");
    EXPECT_EQ(m.At(1, 1), 9);
    EXPECT_EQ(ScanlineFill(m.bytes.data(), m.w, m.h, 3, -1, 1, 3, 3, kOn, 9), 0);
    // A far direction and a parent span beyond the mask stay within it.
    Mask box = FromRows({"#####", "#...#", "#...#", "#####"});
    EXPECT_EQ(ScanlineFill(box.bytes.data(), box.w, box.h, 2, 1, 7,
                           std::numeric_limits<std::int32_t>::max(),
                           std::numeric_limits<std::int32_t>::min(), kOn, kOn),
              3);
    EXPECT_EQ(ToRows(box), (std::vector<std::string>{"#####", "#####", "#####", "#####"}));
    EXPECT_EQ(ScanlineFill(m.bytes.data(), 0, m.h, 3, 1, 1, 3, 3, kOn, 9), 0);
}

// The fill by the plain rule: the span through the seed, then every open pixel 4-connected to
// it; it fails when the span would pass a side border or a pixel of the region that was open
// lies on the border.
int ReferenceSeedFill(Mask& m, int sx, int sy) {
    auto open = [&](int x, int y) {
        return x >= 0 && x < m.w && y >= 0 && y < m.h && m.At(x, y) == 0;
    };
    int l = sx - 1;
    while (l >= 0 && open(l, sy)) --l;
    if (l < 0) return 0;
    int r = sx + 1;
    while (r < m.w && open(r, sy)) ++r;
    if (r >= m.w) return 0;
    struct Pixel {
        int x, y;
        bool wasOpen;
    };
    std::deque<Pixel> queue;
    for (int x = l + 1; x < r; ++x) {
        queue.push_back({x, sy, open(x, sy)});
        m.At(x, sy) = kOn;
    }
    bool failed = false;
    while (!queue.empty()) {
        const Pixel p = queue.front();
        queue.pop_front();
        if (p.wasOpen && (p.x == 0 || p.y == 0 || p.x == m.w - 1 || p.y == m.h - 1)) {
            failed = true;
        }
        const int nx[4] = {p.x - 1, p.x + 1, p.x, p.x}, ny[4] = {p.y, p.y, p.y - 1, p.y + 1};
        for (int k = 0; k < 4; ++k) {
            if (open(nx[k], ny[k])) {
                m.At(nx[k], ny[k]) = kOn;
                queue.push_back({nx[k], ny[k], true});
            }
        }
    }
    return failed ? 0 : 1;
}

TEST(SeedFill, MatchesAFloodFillOnRandomMasks) {
    std::mt19937 rng(11);
    int filled = 0;
    for (int n = 0; n < 400; ++n) {
        const int w = 3 + static_cast<int>(rng() % 40), h = 1 + static_cast<int>(rng() % 40);
        Mask m;
        m.w = w;
        m.h = h;
        m.bytes.assign(static_cast<std::size_t>(w) * h, 0);
        // Random outlines of random polygons, some with scattered closed pixels besides.
        const int vertices = 3 + static_cast<int>(rng() % 8);
        std::vector<std::pair<int, int>> p(vertices);
        for (auto& v : p) v = {static_cast<int>(rng() % w), static_cast<int>(rng() % h)};
        for (int i = 0; i < vertices; ++i) {
            const auto [x1, y1] = p[i];
            const auto [x2, y2] = p[(i + 1) % vertices];
            DrawLineInMask(m.bytes.data(), w, h, x1, y1, x2, y2, kOn);
        }
        if (n % 3 == 0) {
            for (auto& b : m.bytes) {
                if (rng() % 8 == 0) b = kOn;
            }
        }
        Mask want = m;
        const int sx = static_cast<int>(rng() % w), sy = static_cast<int>(rng() % h);
        const int expected = ReferenceSeedFill(want, sx, sy);
        ASSERT_EQ(SeedFill(m.bytes.data(), w, h, sx, sy, kOn, kOn), expected) << n;
        if (expected) {
            ASSERT_EQ(m.bytes, want.bytes) << n;
            ++filled;
        }
    }
    EXPECT_GT(filled, 40);
}

TEST(SeedFill, FillsASerpentineWithoutRecursionLimits) {
    // A 2001 x 2000 comb of a thousand upright corridors joined at alternate ends: one span per
    // row of each corridor, every one reached through the one before it.
    const int w = 2001, h = 2000;
    Mask m;
    m.w = w;
    m.h = h;
    m.bytes.assign(static_cast<std::size_t>(w) * h, 0);
    for (int x = 0; x < w; ++x) m.At(x, 0) = m.At(x, h - 1) = kOn;
    for (int x = 0; x < w; x += 2) {
        const int gap = x == 0 || x == w - 1 ? -1 : (x / 2) % 2 == 0 ? h - 2 : 1;
        for (int y = 0; y < h; ++y) {
            if (y != gap) m.At(x, y) = kOn;
        }
    }
    ASSERT_EQ(SeedFill(m.bytes.data(), w, h, 1, h / 2, kOn, kOn), 1);
    for (unsigned char b : m.bytes) ASSERT_EQ(b, kOn);
}

}  // namespace
