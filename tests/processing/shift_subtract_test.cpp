// Shifted-image subtraction: the worked cases, the unchanged bands, the sign of the shift, every
// pair of levels, and every pixel against the plain version on random pictures (every direction,
// both arithmetic paths, rectangles, one thread and several, both vector copies).
#include "processing/shift_subtract.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include "platform/simd_dispatch.h"
#include "processing/filter_compare.h"
#include "processing/filter_reference.h"
#include "support/picture_maker.h"

namespace {

using testing_support::At;
using testing_support::MakePicture;
using testing_support::PixelBytes;
using testing_support::StepPicture;

TEST(ShiftSubtract, UniformAreasAndAZeroShiftBecome128) {
    for (auto [dx, dy] : {std::pair{0, 0}, std::pair{2, 0}, std::pair{-1, 3}}) {
        CPicture0 pic = MakePicture(8, 9, 8);
        testing_support::Fill(pic, [](int, int, int) { return 200; });
        ASSERT_TRUE(ShiftSubtract(pic, dx, dy, 1.5f));
        const int ax = std::abs(dx), ay = std::abs(dy);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 9; ++x) {
                const bool computed = x >= ax && x < 9 - ax && y >= ay && y < 8 - ay;
                EXPECT_EQ(At(pic, x, y), computed ? 128 : 200)
                    << dx << "," << dy << " at " << x << "," << y;
            }
    }
    CPicture0 random = MakePicture(24, 7, 5);
    testing_support::FillRandom(random, 6);
    ASSERT_TRUE(ShiftSubtract(random, 0, 0, 1.5f));
    EXPECT_EQ(PixelBytes(random), std::vector<unsigned char>(105, 128));
}

TEST(ShiftSubtract, StepsTowardAndAwayFromTheShift) {
    // East (dx = 1): the last dark column sees the bright one: (0 - 100) x 1.5 + 128 < 0.
    CPicture0 east = StepPicture(8, 8, 3, 4, 0, 100);
    ASSERT_TRUE(ShiftSubtract(east, 1, 0, 1.5f));
    for (int x = 1; x < 7; ++x) EXPECT_EQ(At(east, x, 1), x == 3 ? 0 : 128) << x;
    EXPECT_EQ(At(east, 0, 1), 0);  // the bands along the edges keep their levels
    EXPECT_EQ(At(east, 7, 1), 100);
    // West (dx = -1): the first bright column: (100 - 0) x 1.5 + 128 = 278, limited to 255.
    CPicture0 west = StepPicture(24, 8, 3, 4, 0, 100);
    ASSERT_TRUE(ShiftSubtract(west, -1, 0, 1.5f));
    for (int x = 1; x < 7; ++x) EXPECT_EQ(At(west, x, 1, 2), x == 4 ? 255 : 128) << x;
    EXPECT_EQ(At(west, 0, 1, 2), 0);
    EXPECT_EQ(At(west, 7, 1, 2), 100);
    // Differences of one level: 129.5 and 126.5, truncated.
    CPicture0 one = StepPicture(8, 4, 1, 2, 50, 51);
    ASSERT_TRUE(ShiftSubtract(one, -1, 0, 1.5f));
    EXPECT_EQ(At(one, 2, 0), 129);
    CPicture0 minus = StepPicture(8, 4, 1, 2, 50, 51);
    ASSERT_TRUE(ShiftSubtract(minus, 1, 0, 1.5f));
    EXPECT_EQ(At(minus, 1, 0), 126);
}

TEST(ShiftSubtract, RectanglesReadOutsideThemselvesAndTheBandFollowsThePictureEdges) {
    CPicture0 pic = MakePicture(8, 12, 10), expected = MakePicture(8, 12, 10);
    testing_support::FillRandom(pic, 2);
    testing_support::FillRandom(expected, 2);
    testing_support::SetRect(pic, 4, 3, 8, 7);
    testing_support::SetRect(expected, 4, 3, 8, 7);
    ASSERT_TRUE(ShiftSubtract(pic, -3, 2, 1.5f));
    filter_reference::ShiftSubtract(expected, -3, 2, 1.5f);
    EXPECT_EQ(PixelBytes(pic), PixelBytes(expected));
    // Every pixel of that rectangle was computed (reading columns 1..4 and rows 5..8).
    const CPicture0 before = [] {
        CPicture0 p = MakePicture(8, 12, 10);
        testing_support::FillRandom(p, 2);
        return p;
    }();
    for (int y = 3; y < 7; ++y)
        for (int x = 4; x < 8; ++x)
            EXPECT_EQ(At(pic, x, y), ShiftLevel(At(before, x, y), At(before, x - 3, y + 2), 1.5f));
}

TEST(ShiftSubtract, ANegativeShiftReversesTheDirection) {
    CPicture0 a = MakePicture(24, 15, 9), b = MakePicture(24, 15, 9);
    testing_support::FillRandom(a, 8);
    testing_support::FillRandom(b, 8);
    ASSERT_TRUE(ShiftSubtract(a, -2, 0, 1.5f));    // code 110 with P2 = -2
    ASSERT_TRUE(ShiftSubtract(b, -(2), 0, 1.5f));  // code 111 with P2 = 2
    EXPECT_EQ(PixelBytes(a), PixelBytes(b));
}

TEST(ShiftSubtract, ShiftsAsLargeAsThePictureAndOtherDepthsChangeNothing) {
    CPicture0 pic = MakePicture(8, 10, 6);
    testing_support::FillRandom(pic, 1);
    const auto before = PixelBytes(pic);
    for (auto [dx, dy] : {std::pair{10, 0}, std::pair{0, -6}, std::pair{INT_MIN, 0},
                          std::pair{0, INT_MIN}, std::pair{INT_MAX, INT_MAX}}) {
        ASSERT_TRUE(ShiftSubtract(pic, dx, dy, 1.5f));
        EXPECT_EQ(PixelBytes(pic), before) << dx << "," << dy;
    }
    ASSERT_TRUE(ShiftSubtract24(pic, 1, 0, 1.5f));
    pic.nBitCount = 24;  // the header disagrees with the pixels: the twin refuses
    ASSERT_TRUE(ShiftSubtract8(pic, 1, 0, 1.5f));
    EXPECT_EQ(PixelBytes(pic), before);
}

// Factors whose double is a small integer take integer arithmetic: it must give the float
// steps' level for every pair of levels.
TEST(ShiftSubtract, HalfStepFactorsEqualTheFloatStepsForEveryPair) {
    for (int twiceK = -100; twiceK <= 100; ++twiceK)
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
                ASSERT_EQ(HalfStepShiftLevel(a, b, twiceK),
                          ShiftLevel(a, b, static_cast<float>(twiceK) / 2))
                    << twiceK << " " << a << " " << b;
}

// The whole routine, vector loops included, against the rule for every pair of levels: rows
// 1 + 2m hold the levels a = x, rows 2 + 2m the level b = m, and each row reads the next.
TEST(ShiftSubtract, EveryPairOfLevelsOnBothPathsAndBothCopies) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> factors = {-0.37f, 1e20f, -7.25f, 50.5f, 127.9f, inf, -inf, nan};
    for (int twiceK = -100; twiceK <= 100; ++twiceK) factors.push_back(twiceK / 2.0f);
    CPicture0 input = MakePicture(8, 256, 514);
    testing_support::Fill(input, [](int x, int y, int) { return y % 2 ? x : (y - 2) / 2; });
    for (bool wide : {false, true}) {
        SetWideVectors(wide);
        for (float k : factors) {
            CPicture0 pic = testing_support::ClonePicture(input);
            ASSERT_TRUE(ShiftSubtract(pic, 0, 1, k));
            for (int m = 0; m < 256; ++m)
                for (int a = 0; a < 256; ++a)
                    ASSERT_EQ(At(pic, a, 1 + 2 * m), ShiftLevel(a, m, k))
                        << "k " << k << " a " << a << " b " << m << (wide ? " wide" : " base");
        }
    }
    SetWideVectors(true);
}

TEST(ShiftSubtract, EqualsThePlainVersionOnRandomPictures) {
    const struct {
        int dx, dy;
        float k;
    } cases[] = {{1, 0, 1.5f},  {-3, 0, 1.5f}, {0, 2, 1.5f},   {0, -1, 1.5f},  {2, 2, 1.5f},
                 {5, -4, 1.5f}, {-1, 7, 1.5f}, {-2, -2, 1.5f}, {1, 1, -0.37f}, {3, 0, 1e20f},
                 {2, 1, 50.0f}, {1, 0, 50.5f}, {-1, 1, -3.5f}, {0, 0, 0.0f},   {-1, 0, 1.5f},
                 {0, 1, 1.5f},  {1, -1, 1.5f}, {-1, -1, 0.3f}, {-1, 0, -2.2f}, {-9, 0, 1.5f},
                 {0, -12, 7.0f}};
    for (const auto& c : cases) {
        const std::string diff = filter_compare::Compare(
            [&](CPicture0& p) { ASSERT_TRUE(ShiftSubtract(p, c.dx, c.dy, c.k)); },
            [&](CPicture0& p) { filter_reference::ShiftSubtract(p, c.dx, c.dy, c.k); });
        EXPECT_TRUE(diff.empty()) << c.dx << "," << c.dy << ": " << diff;
    }
}

}  // namespace
