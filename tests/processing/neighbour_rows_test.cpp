// The in-place row runner gives every row the rows as they were before the operation, for any
// reach below and above, any split into bands, and either direction.
#include "processing/neighbour_rows.h"

#include <gtest/gtest.h>

#include <vector>

#include "processing/row_parallel.h"

namespace {

// Each reach gives the rows below and above the current row in the window, and the rows [first,
// last) that are rewritten. For example, {3, 3, 3, 697} lets row 3 read rows 0 to 6 and row 696
// read rows 693 to 699, so no window leaves the picture.
TEST(NeighbourRows, EveryRowSeesTheOldRowsWhateverTheBands) {
    const int w = 600, h = 700;
    const std::int64_t stride = 600;
    struct Reach {
        int below, above, first, last;
    } reaches[] = {{1, 1, 1, 699}, {0, 1, 0, 699},   {3, 3, 3, 697},   {0, 0, 0, 700},
                   {5, 0, 5, 700}, {0, 40, 10, 660}, {2, 9, 100, 300}, {150, 150, 150, 550}};
    for (const Reach& r : reaches)
        for (int threads : {1, 0}) {
            // Each reach runs with setting 1 and then setting 0, so the result must not depend on
            // how the rows are split into bands.
            SetProcessingThreads(threads);
            std::vector<unsigned char> bits(static_cast<std::size_t>(stride * h)), before;
            for (std::size_t i = 0; i < bits.size(); ++i)
                bits[i] = static_cast<unsigned char>(i * 7 + i / 600);
            before = bits;
            const PixelBlock px{bits.data(), stride, w, h, 1};
            // Output: the sum of the column over the window, plus three times the old level.
            ASSERT_TRUE(RunNeighbourRows(
                px, r.first, r.last, r.below, r.above, 10, 590,
                [&](std::int32_t, const unsigned char* const* rows, unsigned char* out) {
                    for (int x = 10; x < 590; ++x) {
                        int sum = 0;
                        for (int k = 0; k <= r.below + r.above; ++k) sum += rows[k][x];
                        // The output depends on the neighbours' old levels. A row that was read
                        // after it had been rewritten would give a different sum, and the unsigned
                        // char cast wraps it the same way the expected value does.
                        out[x] = static_cast<unsigned char>(sum + 3 * rows[r.below][x]);
                    }
                },
                8));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Pixels outside rows [first, last) or columns [10, 590) must keep their old
                    // level.
                    int expected = before[static_cast<std::size_t>(y * stride + x)];
                    if (y >= r.first && y < r.last && x >= 10 && x < 590) {
                        int sum = 0;
                        for (int k = y - r.below; k <= y + r.above; ++k)
                            sum += before[static_cast<std::size_t>(k * stride + x)];
                        expected = static_cast<unsigned char>(sum + 3 * expected);
                    }
                    ASSERT_EQ(bits[static_cast<std::size_t>(y * stride + x)], expected)
                        << r.below << "/" << r.above << " threads " << threads << " at " << x << ","
                        << y;
                }
        }
    // Leaves the setting at 0 for the tests that follow.
    SetProcessingThreads(0);
}

}  // namespace
