#include "picture/display_copy.h"

#include <gtest/gtest.h>

#include "support/picture_maker.h"

namespace {

using testing_support::At;
using testing_support::MakePicture;

struct SizeCase {
    int width;
    float zoom;
    int expected;
};

TEST(ReducedCopy, WidthIsTruncatedThenAMultipleOfFour) {
    const SizeCase cases[] = {
        {1000, 0.1f, 100},   {1013, 0.1f, 100},  // 101 rounded down
        {70, 0.05f, 0},      {80, 0.05f, 4},     {9, 0.5f, 4},
        {4096, 0.25f, 1024}, {4096, 0.05f, 204},  // 204.8 -> 204
    };
    for (const SizeCase& c : cases) {
        EXPECT_EQ(ReducedWidth(c.width, c.zoom), c.expected) << c.width << " x " << c.zoom;
    }
    EXPECT_EQ(ReducedHeight(1013, 0.1f), 101);
    EXPECT_EQ(ReducedHeight(5, 0.5f), 2);
    EXPECT_EQ(ReducedHeight(19, 0.05f), 0);
}

TEST(ReducedCopy, SamplesAtRowAndColumnOverZoomInFloat) {
    // Column c of a 1:10 copy is source column (int)(c / 0.1f) = 10 c; in double the quotient
    // falls just below 10 c and would pick column 10 c - 1.
    CPicture0 pic = MakePicture(8, 1000, 31, [](int x, int y, int) {
        return static_cast<std::uint8_t>((x + 3 * y) % 256);
    });
    pic.fZoom = 0.1f;
    ASSERT_TRUE(BuildReducedCopy(pic));
    ASSERT_EQ(pic.nDispWidth, 100);
    ASSERT_EQ(pic.nDispHeight, 3);
    ASSERT_EQ(pic.pDispBits.size(), 300u);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 100; ++c)
            ASSERT_EQ(pic.pDispBits[r * 100 + c], At(pic, 10 * c, 10 * r, 0)) << r << "," << c;
    const platform::BitmapInfoHeader& h = pic.pDispInfo[0].bmiHeader;
    EXPECT_EQ(h.biWidth, 100);
    EXPECT_EQ(h.biHeight, 3);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biSizeImage, 300u);
    EXPECT_EQ(pic.pReducedWork.size(), 300u);
}

TEST(ReducedCopy, TwentyFourBitCopiesAllThreeBytes) {
    CPicture0 pic = MakePicture(24, 9, 5, [](int x, int y, int k) {
        return static_cast<std::uint8_t>(100 * k + 10 * y + x);
    });
    pic.fZoom = 0.5f;
    ASSERT_TRUE(BuildReducedCopy(pic));
    ASSERT_EQ(pic.nDispWidth, 4);
    ASSERT_EQ(pic.nDispHeight, 2);
    ASSERT_EQ(pic.pDispBits.size(), 24u);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(pic.pDispBits[12 * r + 3 * c + k], At(pic, 2 * c, 2 * r, k));
    EXPECT_EQ(pic.pDispInfo[0].bmiHeader.biBitCount, 24);
    EXPECT_EQ(pic.pDispInfo[0].bmiHeader.biSizeImage, 24u);
    EXPECT_EQ(pic.pReducedWork.size(), 24u);
}

TEST(ReducedCopy, EightBitCopyIsGreyWholeRamp) {
    CPicture0 pic = MakePicture(8, 8, 8, [](int x, int, int) { return x; });
    for (int i = 0; i < 256; ++i) pic.pbi->bmiColors[i] = platform::RgbQuad{0, 0, 255, 0};
    pic.pbih->biClrUsed = 16;  // a BMP file's short colour count
    pic.fZoom = 0.5f;
    ASSERT_TRUE(BuildReducedCopy(pic));
    const platform::BitmapInfo& info = pic.pDispInfo[0];
    EXPECT_EQ(info.bmiHeader.biClrUsed, 0u);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(info.bmiColors[i].rgbRed, i);
}

TEST(ReducedCopy, NothingAtZoomOneAndAnEmptyCopyWhenNarrow) {
    CPicture0 pic = MakePicture(8, 70, 40, [](int, int, int) { return 1; });
    EXPECT_TRUE(BuildReducedCopy(pic));
    EXPECT_FALSE(pic.pDispInfo);
    pic.fZoom = 0.05f;
    EXPECT_TRUE(BuildReducedCopy(pic));
    EXPECT_EQ(pic.nDispWidth, 0);
    EXPECT_EQ(pic.nDispHeight, 2);
    EXPECT_TRUE(pic.pDispBits.empty());
}

struct ChannelCase {
    int channel;
    int byte;  // source byte within the pixel
};

TEST(ChannelCopy, TakesByteThreeMinusChannelWithPaddedRows) {
    const ChannelCase cases[] = {{1, 2}, {2, 1}, {3, 0}};
    // 17 and 37: rows copied 16 pixels at a time, and the rest.
    for (int width : {1, 2, 3, 5, 17, 37}) {
        for (const ChannelCase& cc : cases) {
            for (float zoom : {1.0f, 2.0f}) {
                CPicture0 pic = MakePicture(24, width, 3, [](int x, int y, int k) {
                    return static_cast<std::uint8_t>(50 * k + 7 * y + x + 1);
                });
                pic.nChannel = cc.channel;
                pic.fZoom = zoom;
                ASSERT_TRUE(BuildChannelCopy(pic));
                const int stride8 = (width + 3) / 4 * 4;
                const platform::BitmapInfoHeader& h = pic.pDispInfo[0].bmiHeader;
                EXPECT_EQ(h.biWidth, width);
                EXPECT_EQ(h.biHeight, 3);
                EXPECT_EQ(h.biBitCount, 8);
                EXPECT_EQ(h.biSizeImage, static_cast<std::uint32_t>(stride8 * 3));
                ASSERT_EQ(pic.pDispBits.size(), static_cast<std::size_t>(stride8 * 3));
                for (int y = 0; y < 3; ++y) {
                    for (int x = 0; x < width; ++x)
                        EXPECT_EQ(pic.pDispBits[stride8 * y + x], At(pic, x, y, cc.byte));
                    for (int x = width; x < stride8; ++x)
                        EXPECT_EQ(pic.pDispBits[stride8 * y + x], 0);
                }
            }
        }
    }
}

struct GreyCase {
    std::uint8_t r, g, b;
    int channelCopy;  // 0.11 B + 0.59 G + 0.3 R in float
    int rgbToGrey;    // 0.3 R + 0.59 G + 0.11 B in float
};

// Float weights and summation order decide these: in double (0, 10, 10) gives 7, and the two
// orders part on (1, 7, 87).
const GreyCase kGreyCases[] = {
    {255, 255, 255, 255, 255}, {0, 0, 0, 0, 0},     {0, 10, 10, 6, 6},
    {0, 100, 0, 58, 58},       {0, 7, 17, 5, 5},    {1, 7, 87, 13, 14},
    {1, 8, 118, 17, 18},       {100, 0, 0, 30, 30}, {0, 0, 200, 22, 22},
};

TEST(ChannelCopy, GreyIsFloatSumBlueGreenRed) {
    CPicture0 pic = MakePicture(24, std::size(kGreyCases), 1, [](int x, int, int k) {
        const GreyCase& c = kGreyCases[x];
        return k == 0 ? c.b : k == 1 ? c.g : c.r;
    });
    pic.nChannel = 4;
    ASSERT_TRUE(BuildChannelCopy(pic));
    for (std::size_t i = 0; i < std::size(kGreyCases); ++i) {
        const GreyCase& c = kGreyCases[i];
        EXPECT_EQ(pic.pDispBits[i], c.channelCopy)
            << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

// Every colour once: a 4096 x 4096 picture whose pixel i holds blue i, green i >> 8, red i >> 16.
// The grey copy runs 16 pixels at a time where the processor allows; each value must still be
// the float sum taken in order.
TEST(ChannelCopy, GreyOfEveryColourIsTheFloatSum) {
    CPicture0 pic = MakePicture(24, 4096, 4096, [](int, int, int) { return 0; });
    for (std::int64_t i = 0; i < 4096 * 4096; ++i) {
        pic.pBits[3 * i] = static_cast<std::uint8_t>(i);
        pic.pBits[3 * i + 1] = static_cast<std::uint8_t>(i >> 8);
        pic.pBits[3 * i + 2] = static_cast<std::uint8_t>(i >> 16);
    }
    pic.nChannel = 4;
    ASSERT_TRUE(BuildChannelCopy(pic));
    std::int64_t wrong = 0, first = -1;
    for (std::int64_t i = 0; i < 4096 * 4096; ++i) {
        float v = 0.11f * static_cast<float>(i & 255) + 0.59f * static_cast<float>((i >> 8) & 255);
        v = v + 0.3f * static_cast<float>(i >> 16);
        if (v > 255.0f) v = 255.0f;
        if (pic.pDispBits[i] != static_cast<int>(v) && wrong++ == 0) first = i;
    }
    EXPECT_EQ(wrong, 0) << "first at colour " << first;
    // A row that ends in the middle of a group of 16, at every start position.
    for (int width : {17, 37}) {
        CPicture0 row = MakePicture(24, width, 2, [](int x, int y, int k) {
            const GreyCase& c = kGreyCases[(x + y) % std::size(kGreyCases)];
            return k == 0 ? c.b : k == 1 ? c.g : c.r;
        });
        row.nChannel = 4;
        ASSERT_TRUE(BuildChannelCopy(row));
        const int stride8 = (width + 3) / 4 * 4;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(row.pDispBits[stride8 * y + x],
                          kGreyCases[(x + y) % std::size(kGreyCases)].channelCopy);
    }
}

TEST(RgbToGrey, IsFloatSumRedGreenBlue) {
    for (const GreyCase& c : kGreyCases) {
        // Two rows of 3 pixels, the pixel under test at (2, 1).
        std::uint8_t buf[2 * 12] = {};
        buf[12 + 6] = c.b;
        buf[12 + 7] = c.g;
        buf[12 + 8] = c.r;
        std::uint8_t out = 99;
        RgbToGrey(buf, 12, 2, 1, &out);
        EXPECT_EQ(out, c.rgbToGrey) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST(ChannelCopy, BelowZoomOneIsReduced) {
    CPicture0 pic = MakePicture(24, 10, 6, [](int x, int y, int k) {
        return static_cast<std::uint8_t>(30 * k + 10 * y + x);
    });
    pic.fZoom = 0.5f;
    pic.nChannel = 2;
    ASSERT_TRUE(BuildChannelCopy(pic));
    EXPECT_EQ(pic.nDispWidth, 4);
    EXPECT_EQ(pic.nDispHeight, 3);
    ASSERT_EQ(pic.pDispBits.size(), 12u);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(pic.pDispBits[4 * r + c], At(pic, 2 * c, 2 * r, 1));
    // Blend work buffer: the reduced size at the picture's own depth.
    EXPECT_EQ(pic.pReducedWork.size(), 12u * 3);
}

TEST(UpdateDisplayCopy, ChoosesTheCopyByDepthAndChannel) {
    // 8-bit in a channel view: the reduced copy (no channel copy of an 8-bit picture).
    CPicture0 grey = MakePicture(8, 8, 4, [](int x, int, int) { return x; });
    grey.nChannel = 2;
    grey.fZoom = 0.5f;
    UpdateDisplayCopy(grey);
    ASSERT_TRUE(grey.pDispInfo);
    EXPECT_EQ(grey.pDispBits.size(), 8u);

    // 24-bit in channel view at zoom 1: full-size channel copy.
    CPicture0 colour = MakePicture(24, 3, 2, [](int, int, int k) { return 10 * k; });
    colour.nChannel = 3;
    UpdateDisplayCopy(colour);
    ASSERT_TRUE(colour.pDispInfo);
    EXPECT_EQ(colour.pDispInfo[0].bmiHeader.biWidth, 3);
    EXPECT_EQ(colour.pDispBits[0], 0);

    // Channel 0 at zoom 1: nothing to build.
    CPicture0 plain = MakePicture(24, 3, 2, [](int, int, int) { return 1; });
    UpdateDisplayCopy(plain);
    EXPECT_FALSE(plain.pDispInfo);
}

TEST(DisplayCopies, RefuseWhatTheyCannotRead) {
    CPicture0 pic = MakePicture(24, 4, 4, [](int, int, int) { return 1; });
    pic.fZoom = 0.5f;
    pic.pBits.Allocate(10);  // shorter than its rows
    EXPECT_FALSE(BuildReducedCopy(pic));
    EXPECT_FALSE(pic.pDispInfo);
    pic.nChannel = 7;
    pic.pBits.Allocate(48);
    EXPECT_FALSE(BuildChannelCopy(pic));
    CPicture0 zero;  // a zero-filled record has zoom 0
    zero.nBitCount = 8;
    EXPECT_FALSE(BuildReducedCopy(zero));
}

}  // namespace
