// Library routines of the rotation family that no command runs: the local-background threshold
// and the mosaic.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "processing/mosaic_blocks.h"
#include "processing/threshold_local_background.h"
#include "support/picture_maker.h"

namespace {

using testing_support::At;
using testing_support::MakePicture;

TEST(MosaicBlocks, ReplacesCompleteBlocksByTheirMeanAndKeepsPartialOnes) {
    CPicture0 pic = MakePicture(8, 5, 3);
    // Level 10x+y gives each pixel its own value, so a block that took a neighbour's bytes would
    // show.
    testing_support::Fill(pic, [](int x, int y, int) { return 10 * x + y; });
    // With blocks of 2 on a 5 x 3 picture only x 0..3, y 0..1 form complete blocks; their means,
    // 22/4 and 102/4, come out as 5 and 25 with the fraction dropped.
    MosaicBlocks(pic, 2);
    // Block (0..1, 0..1): 0, 10, 1, 11 -> 5; block (2..3, 0..1): 20, 30, 21, 31 -> 25.
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(At(pic, 0, y), 5);
        EXPECT_EQ(At(pic, 1, y), 5);
        EXPECT_EQ(At(pic, 2, y), 25);
        EXPECT_EQ(At(pic, 3, y), 25);
        EXPECT_EQ(At(pic, 4, y), 40 + y);  // the partial column
    }
    EXPECT_EQ(At(pic, 0, 2), 2);  // the partial row
    CPicture0 same = MakePicture(8, 5, 3);
    testing_support::FillRandom(same, 3);
    const auto before = testing_support::PixelBytes(same);
    // A block size of 0, and one of 6 that exceeds both sides, leave no complete block, so no byte
    // may change.
    MosaicBlocks(same, 0);
    MosaicBlocks(same, 6);
    EXPECT_EQ(testing_support::PixelBytes(same), before);
}

TEST(ThresholdLocalBackground, ComparesWithTheRowBackgroundPlusTheOffset) {
    for (int offset : {-20, 0, 15}) {
        CPicture0 pic = MakePicture(8, 300, 4);
        testing_support::Fill(pic, [](int x, int y, int) {
            // Left of x = 150 the levels stay below 90 and from 150 on they are 230..249, so
            // backgrounds near the boundary mix both halves.
            return x < 150 ? (x * 7 + y * 13) % 90 : 230 + (x % 20);
        });
        // Only columns 10..289 of rows 1 and 2 are inside; the other pixels check that nothing
        // outside the rectangle changes.
        testing_support::SetRect(pic, 10, 1, 290, 3);
        const CPicture0 before = testing_support::ClonePicture(pic);
        ASSERT_TRUE(ThresholdLocalBackground(pic, offset, 1));
        for (int y = 0; y < 4; ++y) {
            // The background: running means of width 126 (63 on each side, cut at the ends).
            std::vector<int> row(300);
            for (int x = 0; x < 300; ++x) row[static_cast<std::size_t>(x)] = At(before, x, y);
            for (int x = 0; x < 300; ++x) {
                // The window x-62..x+63 holds 126 pixels when it fits in the row; at x = 0 it is
                // 0..63, so the sum is divided by the 64 pixels actually taken, and the mean is
                // truncated.
                const int lo = std::max(0, x - 62), hi = std::min(299, x + 63);
                int sum = 0;
                for (int i = lo; i <= hi; ++i) sum += row[static_cast<std::size_t>(i)];
                const int bg = sum / (hi - lo + 1);
                const int v = row[static_cast<std::size_t>(x)];
                const bool inside = x >= 10 && x < 290 && y >= 1 && y < 3;
                // A background of 201 or more turns only level 0 black, whatever the offset; below
                // that, a pixel at or under background plus offset becomes 0 and any other 255.
                const int expected =
                    !inside ? v : ((bg < 201 ? v <= bg + offset : v <= 0) ? 0 : 255);
                ASSERT_EQ(At(pic, x, y), expected) << offset << " at " << x << "," << y;
            }
        }
    }
}

}  // namespace
