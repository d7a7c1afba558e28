// Bitmaps through the clipboard and from device contexts (offscreen QApplication).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstring>

#include "picture/draw/dc_bitmaps.h"
#include "picture/picture_bitmaps.h"
#include "platform/qt/bitmap_image.h"
#include "platform/qt/clipboard.h"
#include "support/picture_maker.h"

namespace {

// A 6 x 3 24-bit picture with a different colour in every pixel.
CPicture0 Colourful() {
    // Blue 10 + x, green 100 + y, red 200 + x + y; the processing rectangle on the whole.
    return testing_support::MakePicture(24, 6, 3, [](int x, int y, int k) {
        // Channel k 0, 1, 2 is blue, green, red; pixel (5, 2) gets blue 15, green 102, red 207,
        // and the largest value, 207, still fits in a byte.
        return static_cast<std::uint8_t>(k == 0 ? 10 + x : k == 1 ? 100 + y : 200 + x + y);
    });
}

TEST(Clipboard, PictureRoundTrip) {
    const CPicture0 src = Colourful();
    const platform::Bitmap copy = BitmapFromPicture(src);
    ASSERT_TRUE(copy.Valid());
    ASSERT_TRUE(platform::PutBitmapOnClipboard(copy));
    const platform::Bitmap pasted = platform::BitmapFromClipboard();
    ASSERT_TRUE(pasted.Valid());
    EXPECT_EQ(pasted.width, 6);
    EXPECT_EQ(pasted.height, 3);
    CPicture0 back;
    ASSERT_TRUE(PictureFromBitmap(pasted, back));
    ASSERT_EQ(back.nWidth, 6);
    ASSERT_EQ(back.nHeight, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 6; ++x) {
            for (int c = 0; c < 3; ++c) {
                // Both pictures are indexed with the source's 24-bit stride, so only pixel bytes
                // are compared and the pasted picture must lay out its rows the same way.
                const std::size_t i = static_cast<std::size_t>(y * src.Stride(24) + 3 * x + c);
                EXPECT_EQ(back.pBits[i], src.pBits[i]) << x << "," << y << "," << c;
            }
        }
    }
}

TEST(BitmapImage, ChannelsGoToTheirPlaces) {
    platform::Bitmap b = platform::Bitmap::Create(2, 1, 24);
    b.Row(0)[0] = 1;    // blue
    b.Row(0)[1] = 2;    // green
    b.Row(0)[2] = 3;    // red
    b.Row(0)[5] = 250;  // second pixel red
    const QImage image = platform::ImageFromBitmap(b);
    EXPECT_EQ(image.pixel(0, 0), qRgb(3, 2, 1));
    EXPECT_EQ(image.pixel(1, 0), qRgb(250, 0, 0));
    const platform::Bitmap back = platform::BitmapFromImage(image);
    ASSERT_TRUE(back.Valid());
    EXPECT_EQ(back.bitsPixel, 32);
    // Each 32-bit pixel is blue, green, red and then a zero byte, so the second pixel's red lands
    // at offset 6.
    const std::uint8_t expected[] = {1, 2, 3, 0, 0, 0, 250, 0};
    EXPECT_EQ(std::memcmp(back.Row(0), expected, 8), 0);
    EXPECT_TRUE(platform::ImageFromBitmap(platform::Bitmap{}).isNull());
}

class Surface : public ::testing::Test {
  protected:
    void SetUp() override {
        // Pixel (x, y) holds red x, green y and blue 7, so every copied pixel tells where on the
        // surface it came from.
        image_ = QImage(40, 30, QImage::Format_RGB32);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) image_.setPixel(x, y, qRgb(x, y, 7));
        }
    }
    QImage image_;
};

TEST_F(Surface, BitmapFromDCCopiesTheInclusiveRectangle) {
    QPainter painter(&image_);
    platform::DeviceContext dc(painter);
    // Both corners are inclusive: columns 5 to 14 give width 10 and rows 6 to 9 give height 4, so
    // row 3, pixel 9 is surface point (14, 9).
    const platform::Bitmap b = BitmapFromDC(dc, 5, 6, 14, 9);
    ASSERT_TRUE(b.Valid());
    EXPECT_EQ(b.width, 10);
    EXPECT_EQ(b.height, 4);
    EXPECT_EQ(b.Row(0)[2], 5);  // red = x
    EXPECT_EQ(b.Row(0)[1], 6);  // green = y
    EXPECT_EQ(b.Row(3)[4 * 9 + 2], 14);
    EXPECT_EQ(b.Row(3)[4 * 9 + 1], 9);
    // The aligned copy trims the width of 10 down to 8, a multiple of four.
    EXPECT_EQ(BitmapFromDCAligned(dc, 5, 6, 14, 9).width, 8);
    EXPECT_FALSE(BitmapFromDC(dc, 5, 6, 4, 9).Valid());
}

TEST_F(Surface, DCToBmpBufferWritesABottomUpBmp) {
    QPainter painter(&image_);
    platform::DeviceContext dc(painter);
    std::vector<std::uint8_t> bmp;
    ASSERT_TRUE(DCToBmpBuffer(dc, 2, 3, 7, 4, bmp));  // 6 wide -> 4
    // A 54-byte header comes first, then two rows of four 3-byte pixels, 12 bytes each and already
    // a multiple of four.
    ASSERT_EQ(bmp.size(), 54u + 2 * 12);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[18], 4);  // width
    EXPECT_EQ(bmp[22], 2);  // height
    // The first row in the file is the bottom one (y = 4): blue, green, red.
    EXPECT_EQ(bmp[54], 7);
    EXPECT_EQ(bmp[55], 4);
    EXPECT_EQ(bmp[56], 2);
    EXPECT_EQ(bmp[54 + 12 + 1], 3);  // then y = 3
    // Offset 9 in the row for y = 3 starts its fourth pixel, x = 5, and +2 is that pixel's red.
    EXPECT_EQ(bmp[54 + 12 + 9 + 2], 5);
    EXPECT_FALSE(DCToBmpBuffer(dc, 2, 3, 4, 4, bmp));  // narrower than 4
    // A failed write leaves the buffer empty rather than holding the earlier bitmap.
    EXPECT_TRUE(bmp.empty());
}

TEST_F(Surface, DrawBitmapAtCopiesPixels) {
    platform::Bitmap b = platform::Bitmap::Create(2, 2, 32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) b.Row(y)[4 * x + 2] = 255;  // red
    }
    {
        QPainter painter(&image_);
        platform::DeviceContext dc(painter);
        DrawBitmapAt(dc, b, 30, 20);
    }
    EXPECT_EQ(image_.pixel(30, 20), qRgb(255, 0, 0));
    EXPECT_EQ(image_.pixel(31, 21), qRgb(255, 0, 0));
    // Column 32 lies past the 2-wide bitmap placed at 30, so the surface keeps its own colour
    // there.
    EXPECT_EQ(image_.pixel(32, 21), qRgb(32, 21, 7));
}

}  // namespace
