// The wide row kernels against the per-pixel forms, on rows that end anywhere in a step.
#include "picture/bgr_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/simd_dispatch.h"

namespace {

// The first colours whose grey value depends on the order of the sum.
std::vector<std::array<std::uint8_t, 3>> OrderSensitiveColours() {
    std::vector<std::array<std::uint8_t, 3>> found;
    for (std::uint32_t i = 0; i < (1u << 24) && found.size() < 64; ++i) {
        const std::array<std::uint8_t, 3> bgr = {static_cast<std::uint8_t>(i),
                                                 static_cast<std::uint8_t>(i >> 8),
                                                 static_cast<std::uint8_t>(i >> 16)};
        if (GreyOf<GreyOrder::kBlueFirst>(bgr.data()) != GreyOf<GreyOrder::kRedFirst>(bgr.data()))
            found.push_back(bgr);
    }
    return found;
}

// A row of exactly 3 * width bytes on the heap (so that a read past its end is a fault under
// the address sanitizer) with random colours, and every third pixel white, black or a colour
// whose grey value depends on the order of the sum.
std::vector<std::uint8_t> TestRow(int width, std::uint32_t seed) {
    static const std::vector<std::array<std::uint8_t, 3>> sensitive = OrderSensitiveColours();
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(3 * width));
    for (auto& b : row) b = static_cast<std::uint8_t>(rng());
    for (int x = 0; x < width; x += 3) {
        const int i = x / 3 % (sensitive.size() + 2);
        for (int k = 0; k < 3; ++k)
            row[3 * x + k] =
                i < 2 ? static_cast<std::uint8_t>(i == 0 ? 255 : 0) : sensitive[i - 2][k];
    }
    return row;
}

template <GreyOrder order>
void ExpectGreyRowsMatch() {
    for (int width : {0, 1, 15, 31, 32, 33, 63, 64, 65, 95, 96, 97, 200}) {
        const std::vector<std::uint8_t> row = TestRow(width, 17u + width);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(width) + 1, 0xA5);
        const std::int32_t n = GreyRowWide(row.data(), out.data(), width, order);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, width);
        EXPECT_EQ(n % 16, 0);
        if (WideVectors()) {
            EXPECT_GT(n, width - 32) << "width " << width;
        }
        for (int x = 0; x < n; ++x)
            ASSERT_EQ(out[x], GreyOf<order>(&row[3 * x])) << "width " << width << " pixel " << x;
        for (int x = n; x <= width; ++x) ASSERT_EQ(out[x], 0xA5) << "written past " << n;
    }
}

TEST(GreyRowWide, SameBytesAsGreyOfInBothOrders) {
    ExpectGreyRowsMatch<GreyOrder::kBlueFirst>();
    ExpectGreyRowsMatch<GreyOrder::kRedFirst>();
}

TEST(PlaneRowWide, SameBytesAsThePixelByte) {
    for (int width : {0, 15, 16, 17, 47, 48, 49}) {
        const std::vector<std::uint8_t> row = TestRow(width, 5u + width);
        for (int k = 0; k < 3; ++k) {
            std::vector<std::uint8_t> out(static_cast<std::size_t>(width) + 1, 0xA5);
            const std::int32_t n = PlaneRowWide(row.data(), out.data(), width, k);
            ASSERT_LE(n, width);
            if (WideVectors()) {
                EXPECT_GT(n, width - 16);
            }
            for (int x = 0; x < n; ++x) ASSERT_EQ(out[x], row[3 * x + k]) << width << "/" << x;
            for (int x = n; x <= width; ++x) ASSERT_EQ(out[x], 0xA5);
        }
    }
}

// Each kernel (SetWideVectors chooses) from every starting column of a 4-byte row to its end,
// on exact-size heap buffers: the first three bytes of each pixel, nothing past the row.
TEST(BgrFromBgrxRow, EveryStartColumnOnBothKernels) {
    constexpr int kWidth = 83;  // five 16-pixel steps and a tail
    std::mt19937 rng(29);
    std::vector<std::uint8_t> src(4 * kWidth);
    for (auto& b : src) b = static_cast<std::uint8_t>(rng());
    const bool wide = WideVectors();
    for (bool allowed : {false, true}) {
        SetWideVectors(allowed);
        for (int start = 0; start <= kWidth; ++start) {
            const int width = kWidth - start;
            const std::vector<std::uint8_t> in(src.begin() + 4 * start, src.end());
            std::vector<std::uint8_t> out(static_cast<std::size_t>(3 * width), 0xA5);
            BgrFromBgrxRow(in.data(), out.data(), width);
            for (int x = 0; x < width; ++x)
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(out[3 * x + k], in[4 * x + k])
                        << "wide " << allowed << " start " << start << " pixel " << x;
        }
    }
    SetWideVectors(wide);
}

}  // namespace
