// The mask table shipped in res/ParIm: eight filters for the processing panel, the rest zero.
#include <gtest/gtest.h>

#include <numeric>

#include "picture/startup_files.h"
#include "support/test_support.h"

namespace {

float KernelSum(const MaskFilter& m) {
    return std::accumulate(m.fKernel, m.fKernel + 9, 0.0f);
}

}  // namespace

TEST(ShippedMasks, EightFiltersThatFitTheirNames) {
    const auto bytes =
        testing_support::ReadBytes(testing_support::SourceDir() + "/res/ParIm/maska1.msk");
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kMaskFileSize));
    std::vector<MaskFilter> table(kMaskFilterCount);
    ParseMaskTable(bytes, table.data());

    // Noise suppression: positive weights that average (sum = divisor).
    for (int k : {0, 1}) {
        EXPECT_GT(table[k].fDivisor, 1.0f) << k;
        EXPECT_FLOAT_EQ(KernelSum(table[k]), table[k].fDivisor) << k;
        for (float w : table[k].fKernel) EXPECT_GT(w, 0.0f) << k;
    }
    // High pass: keep a flat area (sum = divisor) with a heavy centre and negative neighbours.
    for (int k : {2, 3, 4}) {
        EXPECT_FLOAT_EQ(KernelSum(table[k]), table[k].fDivisor) << k;
        EXPECT_GT(table[k].fKernel[4], 1.0f) << k;
        EXPECT_LT(table[k].fKernel[1], 0.0f) << k;
    }
    // Compass gradients: zero on a flat area. Element 6-8 is the row above on the screen.
    for (int k : {5, 6, 7}) {
        EXPECT_FLOAT_EQ(KernelSum(table[k]), 0.0f) << k;
        EXPECT_FLOAT_EQ(table[k].fDivisor, 1.0f) << k;
    }
    const MaskFilter& north = table[5];
    EXPECT_GT(north.fKernel[7], 0.0f);  // above
    EXPECT_LT(north.fKernel[1], 0.0f);  // below
    const MaskFilter& east = table[7];
    EXPECT_GT(east.fKernel[5], 0.0f);  // right
    EXPECT_LT(east.fKernel[3], 0.0f);  // left
    const MaskFilter& northEast = table[6];
    EXPECT_GT(northEast.fKernel[8], 0.0f);  // above right
    EXPECT_LT(northEast.fKernel[0], 0.0f);  // below left

    for (int k = 8; k < kMaskFilterCount; ++k) {
        EXPECT_EQ(table[k].fDivisor, 0.0f) << k;
        EXPECT_EQ(KernelSum(table[k]), 0.0f) << k;
    }
}
