/*
 * Checks conversions between platform::Bitmap and CPicture0. A bitmap is read row by row at its
 * own widthBytes into a bottom-up picture with DIB-aligned rows. A picture's processing rectangle
 * is written out top-down as a 32-bit bitmap, with each grey byte copied to all three channels.
 * Bitmaps of a depth other than 24 bits, or blocks too short for their rows, are refused and the
 * picture is left as it was.
 */
#include "picture/picture_bitmaps.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

// Filling with 0xEE first shows that every header byte gets written. The expected bytes are 'BM',
// a zero file size, pixel data at 54 (14 + 40 header bytes), a 40-byte info header, width 100,
// height 50, one plane and 24 bits.
TEST(FillBmpHeaders, AlignedWidthAndFields) {
    std::array<std::uint8_t, kBmpHeadersSize> h{};
    h.fill(0xEE);
    int w = 0, ht = 0;
    FillBmpHeaders(h, 0, 10, 102, 59, w, ht);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(ht, 50);
    const std::uint8_t expected[kBmpHeadersSize] = {
        'B', 'M', 0, 0, 0,   0, 0, 0, 0,  0, 54, 0, 0, 0,  // file header
        40,  0,   0, 0, 100, 0, 0, 0, 50, 0, 0,  0, 1, 0, 24, 0};
    EXPECT_EQ(std::memcmp(h.data(), expected, kBmpHeadersSize), 0);
}

// A 24-bit bitmap whose rows carry padding the picture's stride does not have: 5 pixels of
// 3 bytes in rows of 16 bytes.
platform::Bitmap Padded24() {
    // Every colour byte is 10 * y + x + 100 * c, so its value tells its row, column and channel;
    // the 0xFF in byte 15 of each row must never reach the picture.
    platform::Bitmap b;
    b.width = 5;
    b.height = 3;
    b.bitsPixel = 24;
    b.widthBytes = 16;
    b.bits.Allocate(48);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            for (int c = 0; c < 3; ++c)
                b.bits[y * 16 + x * 3 + c] = static_cast<std::uint8_t>(10 * y + x + 100 * c);
        }
        b.bits[y * 16 + 15] = 0xFF;  // padding
    }
    return b;
}

// Picture row y holds bitmap row 2 - y, because the picture is stored bottom-up.
TEST(PictureFromBitmap, RowsReadWithTheBitmapsOwnLength) {
    CPicture0 pic;
    ASSERT_TRUE(PictureFromBitmap(Padded24(), pic));
    EXPECT_EQ(pic.nBpp, 24);
    EXPECT_EQ(pic.nBitCount, 24);
    EXPECT_EQ(pic.nWidth, 5);
    EXPECT_EQ(pic.nHeight, 3);
    EXPECT_EQ(pic.fZoom, 1.0f);
    ASSERT_TRUE(pic.pbih);
    EXPECT_EQ(pic.pbih->biBitCount, 24);
    const std::int64_t stride = pic.Stride(24);  // 16 as well, but rows turn bottom-up
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(pic.pBits[y * stride + 3 * x + c], 10 * (2 - y) + x + 100 * c)
                    << x << "," << y << "," << c;
            }
        }
    }
}

TEST(PictureFromBitmap, WidthBytesUnlikeTheDibStrideDoNotShear) {
    // 3 pixels at 24 bits in rows of 10 bytes: a picture stride of 12 would shear and overrun.
    platform::Bitmap b;
    b.width = 3;
    b.height = 2;
    b.bitsPixel = 24;
    b.widthBytes = 10;
    b.bits.Allocate(20);
    for (int y = 0; y < 2; ++y) {
        for (int i = 0; i < 9; ++i) b.bits[y * 10 + i] = static_cast<std::uint8_t>(y ? 200 : 50);
    }
    CPicture0 pic;
    ASSERT_TRUE(PictureFromBitmap(b, pic));
    // pBits[12] starts picture row 1, which is bitmap row 0, and pBits[20] is byte 8 of that row.
    EXPECT_EQ(pic.pBits[0], 200);  // bottom row = the bitmap's last
    EXPECT_EQ(pic.pBits[8], 200);
    EXPECT_EQ(pic.pBits[12], 50);
    EXPECT_EQ(pic.pBits[20], 50);
}

// A 16-bit depth is refused, and so is a height of 4, which needs 64 bytes from a 48-byte block.
// PictureFromBitmap32 also refuses a 24-bit bitmap.
TEST(PictureFromBitmap, RefusesOtherDepthsAndShortBlocks) {
    CPicture0 pic;
    pic.nWidth = 9;
    platform::Bitmap b = Padded24();
    b.bitsPixel = 16;
    EXPECT_FALSE(PictureFromBitmap(b, pic));
    platform::Bitmap shortBlock = Padded24();
    shortBlock.height = 4;  // rows past the block
    EXPECT_FALSE(PictureFromBitmap(shortBlock, pic));
    EXPECT_FALSE(PictureFromBitmap32(Padded24(), pic));
    EXPECT_EQ(pic.nWidth, 9);  // untouched
}

// The 4 x 3 grey picture holds bytes 0..11. The rectangle x 1..3, y 0..2 gives a 2 x 2 bitmap, so
// the end bounds are exclusive. The top output row is picture row 1, giving pixels 5 and 6.
TEST(BitmapFromPicture, ProcessingRectangleTopDown) {
    CPicture0 grey;
    grey.nBpp = 8;
    grey.nWidth = 4;
    grey.nHeight = 3;
    grey.pBits.Allocate(12);
    for (int i = 0; i < 12; ++i) grey.pBits[i] = static_cast<std::uint8_t>(i);
    grey.nRoiX1 = 1;
    grey.nRoiY1 = 0;
    grey.nRoiX2 = 3;
    grey.nRoiY2 = 2;
    const platform::Bitmap b = BitmapFromPicture(grey);
    ASSERT_TRUE(b.Valid());
    EXPECT_EQ(b.width, 2);
    EXPECT_EQ(b.height, 2);
    EXPECT_EQ(b.bitsPixel, 32);
    const std::uint8_t row0[] = {5, 5, 5, 0, 6, 6, 6, 0};  // picture row 1 on top
    const std::uint8_t row1[] = {1, 1, 1, 0, 2, 2, 2, 0};
    EXPECT_EQ(std::memcmp(b.Row(0), row0, 8), 0);
    EXPECT_EQ(std::memcmp(b.Row(1), row1, 8), 0);

    // A rectangle wider than the picture's 4 columns, or with x2 equal to x1, gives an invalid
    // bitmap instead of a clipped one.
    grey.nRoiX2 = 5;  // outside
    EXPECT_FALSE(BitmapFromPicture(grey).Valid());
    grey.nRoiX2 = 1;  // empty
    EXPECT_FALSE(BitmapFromPicture(grey).Valid());

    // The rectangle is empty at this point, yet with true the whole picture is written at 3 bytes
    // per pixel (4 x 3 = 12-byte rows); byte 8 on top is the start of picture row 2.
    const platform::Bitmap whole = BitmapFromPicture24(grey, true);
    ASSERT_TRUE(whole.Valid());
    EXPECT_EQ(whole.width, 4);
    EXPECT_EQ(whole.widthBytes, 12);
    EXPECT_EQ(whole.Row(0)[0], 8);
}

// Reading flips the rows to bottom-up and writing flips them back, so each 32-bit pixel's first
// three bytes must equal the source bitmap's three bytes at the same row and column.
TEST(BitmapFromPicture, RoundTripThroughAPicture) {
    CPicture0 pic;
    ASSERT_TRUE(PictureFromBitmap(Padded24(), pic));
    pic.nRoiX2 = pic.nWidth;
    pic.nRoiY2 = pic.nHeight;
    const platform::Bitmap b = BitmapFromPicture(pic);
    ASSERT_TRUE(b.Valid());
    const platform::Bitmap src = Padded24();
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            for (int c = 0; c < 3; ++c) EXPECT_EQ(b.Row(y)[4 * x + c], src.Row(y)[3 * x + c]);
        }
    }
}

}  // namespace
