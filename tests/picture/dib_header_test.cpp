/*
 * Checks the building of a bitmap header for a picture record: its fields follow the depth and
 * size, each row is padded to a multiple of four bytes and the origin is reset. Also checks the
 * grey and black-and-white palette fillers, and the sizing of the adjusted-pixels buffer. A custom
 * colour table left by a load must reach only the next header built by BuildWorkDibHeader and then
 * be dropped. Each test builds its own records, so the tests may run in any order.
 */
#include "picture/dib_header.h"

#include <gtest/gtest.h>

#include <memory>

#include "picture/picture_utils.h"
#include "picture/state/picture_list_state.h"

namespace {

// One row of the table: the depth and size put in, then the bit count and image byte size the
// header must carry.
struct HeaderCase {
    int bpp;
    int width;
    int height;
    int bitCount;
    std::uint32_t imageSize;
};

TEST(DibHeader, FieldsFollowDepthAndPaddedStride) {
    auto g = std::make_unique<PictureListState>();
    // Worked: 24 bits at width 5 is 15 bytes padded to 16, times 3 rows gives 48; 8 bits at width
    // 5 pads to 8. The last row expects a depth other than 8, here 0, to be built as 24 bits.
    const HeaderCase cases[] = {
        {8, 1, 3, 8, 4 * 3}, {8, 5, 2, 8, 8 * 2},    {24, 1, 2, 24, 4 * 2},
        {24, 3, 1, 24, 12},  {24, 5, 3, 24, 16 * 3}, {0, 2, 2, 24, 8 * 2},  // not 8: 24
    };
    for (const HeaderCase& c : cases) {
        CPicture0 pic;
        pic.nBpp = c.bpp;
        pic.nWidth = c.width;
        pic.nHeight = c.height;
        // A nonzero origin set first, so the checks below show that building the header puts it
        // back to 0.
        pic.nX0 = 7;
        pic.nY0 = 9;
        ASSERT_TRUE(BuildDibHeader(*g, pic));
        const platform::BitmapInfoHeader& h = *pic.pbih;
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, c.width);
        EXPECT_EQ(h.biHeight, c.height);
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biBitCount, c.bitCount);
        EXPECT_EQ(h.biSizeImage, c.imageSize) << c.bpp << " " << c.width;
        EXPECT_EQ(h.biCompression, 0u);
        EXPECT_EQ(h.biClrUsed, 0u);
        EXPECT_EQ(pic.nBitCount, c.bitCount);
        EXPECT_EQ(pic.nX0, 0);
        EXPECT_EQ(pic.nY0, 0);
        // The header must sit inside the picture's own header block, not in storage of its own.
        EXPECT_EQ(static_cast<void*>(pic.pbi), static_cast<void*>(pic.pHeaderBlock.data()));
    }
}

TEST(DibHeader, Header24IgnoresDepth) {
    CPicture0 pic;
    pic.nBpp = 8;
    pic.nWidth = 3;
    pic.nHeight = 2;
    ASSERT_TRUE(BuildDibHeader24(pic));
    EXPECT_EQ(pic.pbih->biBitCount, 24);
    // 3 pixels of 3 bytes is 9, padded to 12, times 2 rows.
    EXPECT_EQ(pic.pbih->biSizeImage, 12u * 2);
    EXPECT_EQ(pic.nBitCount, 24);
}

TEST(Palettes, GreyRampAndBlackWhite) {
    platform::RgbQuad grey[256];
    FillGreyPalette(grey);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(grey[i].rgbRed, i);
        EXPECT_EQ(grey[i].rgbGreen, i);
        EXPECT_EQ(grey[i].rgbBlue, i);
        EXPECT_EQ(grey[i].rgbReserved, 0);
    }
    platform::RgbQuad two[2];
    FillBlackWhitePalette(two);
    EXPECT_EQ(two[0].rgbRed + two[0].rgbGreen + two[0].rgbBlue, 0);
    // The AND of the three components is 255 only when each of them is 255.
    EXPECT_EQ(two[1].rgbRed & two[1].rgbGreen & two[1].rgbBlue, 255);
}

TEST(Palettes, CustomTableGoesToTheLoadedPictureOnly) {
    auto g = std::make_unique<PictureListState>();
    for (int i = 0; i < 256; ++i) {
        // Field order is blue, green, red, reserved, as the checks below read it back: entry 10
        // has blue 245 and red 10.
        g->paletteCustom[i] = platform::RgbQuad{static_cast<std::uint8_t>(255 - i), 0,
                                                static_cast<std::uint8_t>(i), 7};
    }
    g->bCustomPalette = 1;  // as an 8-bit codec load leaves it
    platform::RgbQuad table[256];
    FillPalette(*g, table);
    EXPECT_EQ(table[10].rgbBlue, 245);
    EXPECT_EQ(table[10].rgbReserved, 7);  // all four bytes copied

    g->picWork.nBpp = 8;
    g->picWork.nWidth = 4;
    g->picWork.nHeight = 4;
    ASSERT_TRUE(BuildWorkDibHeader(*g));
    EXPECT_EQ(g->picWork.pbi->bmiColors[10].rgbRed, 10);
    EXPECT_EQ(g->picWork.pbi->bmiColors[10].rgbBlue, 245);
    // The flag must be cleared once the table is used; the blank picture below depends on that.
    EXPECT_EQ(g->bCustomPalette, 0);

    // A blank 8-bit picture made afterwards is grey, not recoloured by the earlier file.
    g->picWork = CPicture0{};
    // With the flag back at 0 a new 8-bit picture must get the grey ramp, so entry 10 is 10 in
    // every component.
    ASSERT_TRUE(NewWorkPicture(*g, 8, 3, 3));
    EXPECT_EQ(g->picWork.pbi->bmiColors[10].rgbBlue, 10);
    EXPECT_EQ(g->picWork.pbi->bmiColors[10].rgbRed, 10);
}

TEST(AdjustedBuffer, SizedByProcessingDepth) {
    CPicture0 pic;
    pic.nBpp = 24;
    pic.nBitCount = 24;
    pic.nWidth = 5;
    pic.nHeight = 3;
    ASSERT_TRUE(AllocAdjustedBuffer(pic));
    // 5 pixels of 3 bytes is 15, padded to 16, times 3 rows gives 48.
    EXPECT_EQ(pic.pAdjustedBits.size(), 16u * 3);
    pic.nWidth = 0;
    // A zero width must fail and leave the buffer empty.
    EXPECT_FALSE(AllocAdjustedBuffer(pic));
    EXPECT_TRUE(pic.pAdjustedBits.empty());
}

}  // namespace
