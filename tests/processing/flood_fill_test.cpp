/*
 * Checks a four-connected flood fill on one-byte planes. It covers which pixels take the new
 * value, the count returned, the bounding box written, starts that fill nothing, and a region wide
 * enough to outgrow a fixed seed stack. Plane turns text rows into a bottom-up plane with DIB row
 * stride and reads it back the same way, so each expectation can be written as a picture.
 */
#include "processing/flood_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dib.h"

namespace {

// A plane from text rows (first string = top row): '#' 255, '.' 0, '+' 90.
struct Plane {
    int width = 0, height = 0;
    std::int64_t stride = 0;
    std::vector<std::uint8_t> bytes;
    // Every byte, row padding included, starts at 7 so that a write past the width shows up; text
    // row i lands at y = height - 1 - i, so with five rows the first string is y = 4.
    explicit Plane(const std::vector<std::string>& rows)
        : width(static_cast<int>(rows[0].size())),
          height(static_cast<int>(rows.size())),
          stride(platform::DibStride(8, width)),
          bytes(static_cast<std::size_t>(stride * height), 7) {
        for (int i = 0; i < height; ++i) {
            for (int x = 0; x < width; ++x) {
                const char c = rows[i][x];
                At(x, height - 1 - i) = c == '#' ? 255 : c == '+' ? 90 : 0;
            }
        }
    }
    std::uint8_t& At(int x, int y) { return bytes[y * stride + x]; }
    // Walks y from the top down so the strings come back in the order the constructor took them;
    // any value other than 255 or 90 prints as '.'.
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        for (int y = height - 1; y >= 0; --y) {
            std::string row;
            for (int x = 0; x < width; ++x)
                row += At(x, y) == 255 ? '#' : At(x, y) == 90 ? '+' : '.';
            out.push_back(row);
        }
        return out;
    }
};

TEST(FloodFill, FillsTheFourConnectedRegionAndItsBounds) {
    Plane p({".....#....", ".###.#.##.", ".#.#.###..", ".#.....#.#", "####.###.#"});
    FillBounds b;
    // The fill starts at row 0 (the bottom string), column 5, where a '#' joins the column above
    // it. The 11 '#' pixels reached through shared edges become '+'. The separate block at the
    // left and the '#' at column 9 stay as they were, which gives bounds x 5..8 and y 0..4.
    const std::int32_t n = FloodFill(0, 5, p.width, p.height, 255, 90, p.bytes.data(), &b);
    EXPECT_EQ(p.Rows(), (std::vector<std::string>{".....+....", ".###.+.++.", ".#.#.+++..",
                                                  ".#.....+.#", "####.+++.#"}));
    EXPECT_EQ(n, 11);
    EXPECT_EQ(b.left, 5);
    EXPECT_EQ(b.right, 8);
    EXPECT_EQ(b.bottom, 0);
    EXPECT_EQ(b.top, 4);
    // The row filler past the width is never touched.
    EXPECT_EQ(p.bytes[static_cast<std::size_t>(p.width)], 7);
}

TEST(FloodFill, StartNotHoldingTheOldValueFillsNothing) {
    Plane p({"#.", ".#"});
    // The four starts are a '.' asked to hold 255, row 5 past the height of 2, column -1, and a 0
    // pixel whose new value is also 0. Each returns 0 and leaves the picture alone, yet still sets
    // all four bounds to the start point, overwriting the 9s.
    for (auto [row, col, oldValue, newValue] :
         {std::tuple{0, 0, 255, 90}, {5, 0, 0, 90}, {0, -1, 0, 90}, {1, 1, 0, 0}}) {
        FillBounds b{9, 9, 9, 9};
        EXPECT_EQ(FloodFill(row, col, p.width, p.height, static_cast<std::uint8_t>(oldValue),
                            static_cast<std::uint8_t>(newValue), p.bytes.data(), &b),
                  0);
        EXPECT_EQ(b.left, col);
        EXPECT_EQ(b.right, col);
        EXPECT_EQ(b.bottom, row);
        EXPECT_EQ(b.top, row);
    }
    EXPECT_EQ(p.Rows(), (std::vector<std::string>{"#.", ".#"}));
}

// A comb: one full row and 35,000 teeth above it push more seeds at once than a fixed stack of
// 32,768 would hold; the stack grows and the whole region is filled.
TEST(FloodFill, SeedStackGrowsForWideRegions) {
    const int width = 70000;
    std::string teeth(width, '.');
    for (int x = 0; x < width; x += 2) teeth[x] = '#';
    // The bottom row is all '#', the middle row has '#' at every even x and the top row is empty,
    // so the fill from (0, 0) reaches 70000 + 35000 = 105000 pixels and its top stays at row 1.
    Plane p({std::string(width, '.'), teeth, std::string(width, '#')});
    FillBounds b;
    EXPECT_EQ(FloodFill(0, 0, width, 3, 255, 90, p.bytes.data(), &b), width + width / 2);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.right, width - 1);
    EXPECT_EQ(b.bottom, 0);
    EXPECT_EQ(b.top, 1);
    for (int x = 0; x < width; x += 2) ASSERT_EQ(p.At(x, 1), 90) << x;
}

}  // namespace
