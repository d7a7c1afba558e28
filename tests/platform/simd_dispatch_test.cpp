#include "platform/simd_dispatch.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Tally {
    std::int64_t sum = 0;
    std::int32_t calls = 0;
};

// Adds the n values to the caller's tally and returns the largest.
VARNEL_VECTOR_INLINE std::int32_t AddAll(const std::int32_t* v, std::int32_t n, Tally& t) {
    std::int32_t largest = v[0];
    for (std::int32_t i = 0; i < n; ++i) {
        t.sum += v[i];
        largest = v[i] > largest ? v[i] : largest;
    }
    ++t.calls;
    return largest;
}

class VectorCallTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { SetWideVectors(GetParam()); }
    void TearDown() override { SetWideVectors(true); }
};

// The loop's own parameter types reach it: a reference parameter is the caller's object, not a
// copy, and the result comes back, in either copy.
TEST_P(VectorCallTest, PassesReferencesAndReturnsTheResult) {
    const std::int32_t v[] = {3, -7, 41, 5, 0, 12};
    Tally t;
    EXPECT_EQ(VectorCall<AddAll>(v, 6, t), 41);
    EXPECT_EQ(VectorCall<AddAll>(v + 3, 3, t), 12);
    EXPECT_EQ(t.sum, (3 - 7 + 41 + 5 + 0 + 12) + (5 + 0 + 12));
    EXPECT_EQ(t.calls, 2);

    auto* row = VectorCopy<AddAll>();
    EXPECT_EQ(row(v, 2, t), 3);
    EXPECT_EQ(t.sum, (3 - 7 + 41 + 5 + 0 + 12) + (5 + 0 + 12) + (3 - 7));
    EXPECT_EQ(t.calls, 3);
}

INSTANTIATE_TEST_SUITE_P(BothCopies, VectorCallTest, ::testing::Values(false, true));

}  // namespace
