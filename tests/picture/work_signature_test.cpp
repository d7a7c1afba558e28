// The fingerprint that tells at exit whether work changed: any one pixel byte changed anywhere in
// the rows (in rows of every length the hash treats its own way, from a few bytes to several of
// its blocks and a tail), two rows exchanged, a figure or an object changes it; the same work
// gives the same fingerprint.
#include "picture/work_signature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "picture/obj_rect.h"
#include "support/picture_maker.h"

namespace {

CPicture0 Sample(int bits, int width, int height) {
    return testing_support::MakePicture(bits, width, height, [](int x, int y, int k) {
        return static_cast<std::uint8_t>(x * 7 + y * 13 + k * 29);
    });
}

TEST(WorkSignature, EveryPixelByteCounts) {
    struct Case {
        int bits, width, height;
    } cases[] = {{8, 1, 1}, {8, 5, 3}, {24, 11, 7}, {24, 40, 30}, {8, 33, 9}, {24, 101, 37}};
    for (const Case& c : cases) {
        CPicture0 pic = Sample(c.bits, c.width, c.height);
        const std::uint64_t clean = PictureWorkSignature(pic);
        EXPECT_EQ(PictureWorkSignature(Sample(c.bits, c.width, c.height)), clean);
        const std::int64_t bytes = pic.Stride(c.bits) * c.height;
        for (std::int64_t i = 0; i < bytes; ++i) {
            pic.pBits[i] ^= 1;
            EXPECT_NE(PictureWorkSignature(pic), clean)
                << c.bits << " bits " << c.width << "x" << c.height << ", byte " << i;
            pic.pBits[i] ^= 1;
        }
        EXPECT_EQ(PictureWorkSignature(pic), clean);
    }
}

// A hash that only adds up the bytes, or words at the same place in their block, misses rows
// that change places.
TEST(WorkSignature, ExchangedRowsCount) {
    for (const int bits : {8, 24}) {
        CPicture0 pic = Sample(bits, 64, 48);
        const std::uint64_t clean = PictureWorkSignature(pic);
        const std::int64_t stride = pic.Stride(bits);
        for (const std::int64_t other : {1, 16, 47}) {
            std::swap_ranges(pic.pBits.data(), pic.pBits.data() + stride,
                             pic.pBits.data() + other * stride);
            EXPECT_NE(PictureWorkSignature(pic), clean) << bits << " bits, rows 0 and " << other;
            std::swap_ranges(pic.pBits.data(), pic.pBits.data() + stride,
                             pic.pBits.data() + other * stride);
        }
        EXPECT_EQ(PictureWorkSignature(pic), clean);
    }
}

TEST(WorkSignature, FiguresAndObjectsCount) {
    CPicture0 pic = Sample(24, 12, 10);
    const std::uint64_t clean = PictureWorkSignature(pic);
    pic.figs.emplace_back();
    pic.figs.back().nType = 1;
    pic.figs.back().nX2 = 5;
    const std::uint64_t withFigure = PictureWorkSignature(pic);
    EXPECT_NE(withFigure, clean);
    pic.figs.back().nX2 = 6;
    EXPECT_NE(PictureWorkSignature(pic), withFigure);
    pic.figs.clear();
    EXPECT_EQ(PictureWorkSignature(pic), clean);
    ASSERT_TRUE(pic.pObjects.Allocate(2));
    pic.pObjects[0] = CObjRect{1, 2, 3, 4, 5, 6};
    pic.nObjects = 1;
    EXPECT_NE(PictureWorkSignature(pic), clean);
}

}  // namespace
