// The device context's DIB blits, checked pixel by pixel in a memory surface.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <vector>

#include "platform/qt/device_context.h"
#include "platform/simd_dispatch.h"

namespace {

using platform::BitmapInfo;
using platform::DibRect;

// Every surface starts in this colour, so any pixel that a blit must leave alone is checked
// against it.
constexpr QRgb kBackground = 0xFF0A0B0C;
// A 13 x 12 surface is small enough to check every pixel, and origins such as 10,9 at twice the
// size make blits run off its right and bottom edges.
constexpr int kSurfaceW = 13, kSurfaceH = 12;

// A bottom-up DIB with distinct pixels and non-zero row padding (which must never show).
struct TestDib {
    BitmapInfo info;
    std::vector<unsigned char> bits;
    int bpp, width, height, stride;

    // Pixel byte k of column x and row y is 20x + 60y + 90k + 1, truncated to a byte, so 8-bit
    // pixel (2, 1) holds 101; each of the 256 palette entries is derived from its index.
    TestDib(int b, int w, int h) : bpp(b), width(w), height(h) {
        stride = static_cast<int>(platform::DibStride(b, w));
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = h;
        info.bmiHeader.biBitCount = static_cast<std::uint16_t>(b);
        // Every byte starts as 0xEE, so the padding past each row's pixels is non-zero and would
        // show up as wrong colours if a blit read it.
        bits.assign(static_cast<std::size_t>(stride) * h, 0xEE);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < b / 8; ++k)
                    bits[stride * y + b / 8 * x + k] =
                        static_cast<unsigned char>(20 * x + 60 * y + 90 * k + 1);
        for (int i = 0; i < 256; ++i) {
            info.bmiColors[i] =
                platform::RgbQuad{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                  static_cast<std::uint8_t>(i * 3), 0};
        }
    }

    // Colour of pixel (x, y), y from the bottom.
    QRgb Colour(int x, int y) const {
        // Row 0 is the first row in memory, which is the bottom row of a bottom-up DIB.
        const unsigned char* p = &bits[stride * y + bpp / 8 * x];
        // A 24-bit pixel stores blue, green and red in that byte order.
        if (bpp == 24) return qRgb(p[2], p[1], p[0]);
        // A biClrUsed of zero means a full table of 256 entries; an index at or past the table's
        // end gives black.
        const std::uint32_t used = info.bmiHeader.biClrUsed ? info.bmiHeader.biClrUsed : 256;
        if (*p >= used) return qRgb(0, 0, 0);
        const platform::RgbQuad& q = info.bmiColors[*p];
        return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
};

// 32-bit surfaces are written directly, others through an image of the drawn part.
QImage Surface(QImage::Format format = QImage::Format_RGB32) {
    QImage image(kSurfaceW, kSurfaceH, format);
    image.fill(kBackground);
    return image;
}

// Reference: surface pixel (sx, sy) shows source column sx0 + (sx - x) / m and bottom-up row
// sy0 + sh - 1 - (sy - y) / m when that pixel lies in both the source rectangle and the bitmap.
void ExpectBlit(const QImage& image, const TestDib& dib, int x, int y, int m, DibRect src,
                const std::string& what) {
    for (int sy = 0; sy < kSurfaceH; ++sy) {
        for (int sx = 0; sx < kSurfaceW; ++sx) {
            QRgb want = kBackground;
            // Checking against the origin first keeps (sx - x) non-negative, so the integer
            // division below rounds down even when the origin is negative.
            if (sx >= x && sy >= y) {
                // With x = 2 and m = 2, surface column 5 shows source column src.x + 1; the row
                // counts down from the source rectangle's top row because the DIB is bottom-up.
                const int c = src.x + (sx - x) / m;
                const int r = src.y + src.height - 1 - (sy - y) / m;
                // The source rectangle is intersected with the bitmap without moving it, so the
                // part of a source rectangle outside the bitmap leaves blank surface where it
                // would have landed.
                if (c >= std::max(src.x, 0) && c < std::min(src.x + src.width, dib.width) &&
                    r >= std::max(src.y, 0) && r < std::min(src.y + src.height, dib.height)) {
                    want = dib.Colour(c, r);
                }
            }
            ASSERT_EQ(image.pixel(sx, sy), want) << what << " at surface " << sx << "," << sy;
        }
    }
}

// One placement: the destination origin, the whole-number magnification, and either the whole
// bitmap or the rectangle src.
struct BlitCase {
    int x, y, m;
    bool whole;
    DibRect src;
};

// The cases cover negative origins, blits off every edge, sub-rectangles, rectangles partly
// outside the bitmap and, with columns 5 and 6 of bitmaps at most 5 wide, one wholly outside.
const BlitCase kCases[] = {
    {0, 0, 1, true, {}},
    {2, 3, 1, true, {}},
    {-2, -3, 1, true, {}},
    {10, 9, 2, true, {}},
    {-5, 4, 4, true, {}},
    {1, 1, 2, false, {1, 0, 2, 2}},
    {0, 0, 1, false, {1, 1, 3, 1}},    // a sub-rectangle, y from the bottom
    {3, 2, 2, false, {-2, -1, 4, 5}},  // partly outside the bitmap: clipped in place
    {4, 4, 4, false, {2, 1, 9, 9}},
    {0, 0, 1, false, {5, 0, 2, 2}},  // outside: nothing
    {-6, -6, 4, false, {0, 0, 5, 3}},
};

TEST(DibBlit, DrawsEveryPixelWhereItBelongs) {
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied,
                                      QImage::Format_RGB888};
    for (int bpp : {8, 24}) {
        for (int w : {1, 2, 3, 5}) {
            for (int h : {1, 2, 3}) {
                const TestDib dib(bpp, w, h);
                for (const BlitCase& c : kCases) {
                    // The surface format rotates with the sizes and the case, so all three formats
                    // are drawn into without tripling the loops.
                    QImage image = Surface(formats[(w + h + c.m + bpp) % 3]);
                    QPainter painter(&image);
                    platform::DeviceContext dc(painter);
                    // Whole-bitmap cases pass no rectangle to DrawDib but still give the reference
                    // the full bitmap rectangle.
                    const DibRect src = c.whole ? DibRect{0, 0, w, h} : c.src;
                    ASSERT_TRUE(dc.DrawDib(c.x, c.y, c.m, dib.info, dib.bits.data(),
                                           dib.bits.size(), c.whole ? nullptr : &src));
                    painter.end();
                    ExpectBlit(image, dib, c.x, c.y, c.m, src,
                               std::to_string(bpp) + "-bit " + std::to_string(w) + "x" +
                                   std::to_string(h) + " at " + std::to_string(c.x) + "," +
                                   std::to_string(c.y) + " x" + std::to_string(c.m));
                }
            }
        }
    }
}

// Rows long enough for the sixteen-pixel kernel, from every starting column of a few, with both
// kernels: every pixel as the per-pixel rule gives it.
TEST(DibBlit, LongRowsAtEveryStartDrawTheSamePixels) {
    // A bitmap 53 columns wide holds a source row of 47 pixels from every start column up to 5.
    const TestDib dib(24, 53, 3);
    for (bool wide : {false, true}) {
        // Switches between the two kernels; the last line of the test sets wide vectors again so
        // that later tests run with them.
        SetWideVectors(wide);
        for (int first = 0; first < 6; ++first) {
            for (int width : {16, 17, 31, 32, 47}) {
                QImage image(64, 3, QImage::Format_RGB32);
                image.fill(kBackground);
                QPainter painter(&image);
                platform::DeviceContext dc(painter);
                const DibRect src{first, 0, width, 3};
                ASSERT_TRUE(dc.DrawDib(1, 0, 1, dib.info, dib.bits.data(), dib.bits.size(), &src));
                painter.end();
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 64; ++x) {
                        // The blit's origin is column 1, so surface column x shows source column
                        // first + x - 1, and surface row y shows bottom-up row 2 - y.
                        const int c = first + x - 1;
                        const QRgb want =
                            x >= 1 && x - 1 < width ? dib.Colour(c, 2 - y) : kBackground;
                        ASSERT_EQ(image.pixel(x, y), want)
                            << (wide ? "wide" : "base") << ", from column " << first << ", "
                            << width << " wide, at " << x << "," << y;
                    }
            }
        }
    }
    SetWideVectors(true);
}

TEST(DibBlit, FollowsAWholePixelShiftOfThePainter) {
    const TestDib dib(8, 5, 3);
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
        QImage image = Surface(format);
        QPainter painter(&image);
        platform::DeviceContext dc(painter);
        // A translation of whole pixels moves the expected origin from 1,1 to 4,-1.
        painter.translate(3, -2);
        ASSERT_TRUE(dc.DrawDib(1, 1, 2, dib.info, dib.bits.data(), dib.bits.size()));
        painter.end();
        ExpectBlit(image, dib, 4, -1, 2, DibRect{0, 0, 5, 3}, "shifted");
    }
}

TEST(DibBlit, ShortColourTableDrawsBlackPastIt) {
    TestDib dib(8, 5, 3);
    dib.info.bmiHeader.biClrUsed = 30;  // pixel values run up to 202
    QImage image = Surface();
    QPainter painter(&image);
    platform::DeviceContext dc(painter);
    ASSERT_TRUE(dc.DrawDib(1, 1, 1, dib.info, dib.bits.data(), dib.bits.size()));
    painter.end();
    ExpectBlit(image, dib, 1, 1, 1, DibRect{0, 0, 5, 3}, "biClrUsed 30");
    // Surface (1, 3) maps to column 0 and bottom-up row 0, index 1, which is inside the table.
    EXPECT_EQ(image.pixel(1, 3), dib.Colour(0, 0));  // index 1: in the table
    // Surface (3, 1) maps to column 2 and row 2, index 40 + 120 + 1 = 161, which is past the 30
    // entries.
    EXPECT_EQ(image.pixel(3, 1), qRgb(0, 0, 0));     // index 161: past it
}

TEST(DibBlit, FollowsThePaintersOriginAndClip) {
    const TestDib dib(24, 5, 3);
    QImage image = Surface();
    QPainter painter(&image);
    platform::DeviceContext dc(painter);
    painter.translate(2, 1);
    // In device pixels the clip covers columns 2 to 5 and rows 1 and 2.
    painter.setClipRect(0, 0, 4, 2);  // logical, after the translation
    ASSERT_TRUE(dc.DrawDib(-1, 0, 2, dib.info, dib.bits.data(), dib.bits.size()));
    painter.end();
    for (int sy = 0; sy < kSurfaceH; ++sy) {
        for (int sx = 0; sx < kSurfaceW; ++sx) {
            const int lx = sx - 2, ly = sy - 1;
            QRgb want = kBackground;
            // The DIB starts at logical column -1 at twice the size, so logical column lx shows
            // source column (lx + 1) / 2, and logical row ly shows bottom-up row 2 - ly / 2.
            if (lx >= 0 && lx < 4 && ly >= 0 && ly < 2) want = dib.Colour((lx + 1) / 2, 2 - ly / 2);
            ASSERT_EQ(image.pixel(sx, sy), want) << sx << "," << sy;
        }
    }
}

TEST(DibBlit, RefusesWhatItCannotReadAndDrawsNothing) {
    TestDib dib(24, 5, 3);
    QImage image = Surface();
    QPainter painter(&image);
    platform::DeviceContext dc(painter);
    // The buffer is one byte short of stride times height.
    EXPECT_FALSE(dc.DrawDib(0, 0, 1, dib.info, dib.bits.data(), dib.bits.size() - 1));
    EXPECT_FALSE(dc.DrawDib(0, 0, 1, dib.info, nullptr, 0));
    // Magnifications of zero and below are refused.
    EXPECT_FALSE(dc.DrawDib(0, 0, 0, dib.info, dib.bits.data(), dib.bits.size()));
    EXPECT_FALSE(dc.DrawDib(0, 0, -2, dib.info, dib.bits.data(), dib.bits.size()));
    BitmapInfo bad = dib.info;
    bad.bmiHeader.biHeight = -3;  // top-down
    EXPECT_FALSE(dc.DrawDib(0, 0, 1, bad, dib.bits.data(), dib.bits.size()));
    bad = dib.info;
    bad.bmiHeader.biCompression = 1;
    EXPECT_FALSE(dc.DrawDib(0, 0, 1, bad, dib.bits.data(), dib.bits.size()));
    bad = dib.info;
    bad.bmiHeader.biBitCount = 32;
    EXPECT_FALSE(dc.DrawDib(0, 0, 1, bad, dib.bits.data(), dib.bits.size()));
    bad = dib.info;
    bad.bmiHeader.biWidth = 0;
    EXPECT_FALSE(dc.DrawDib(0, 0, 1, bad, dib.bits.data(), dib.bits.size()));
    // Eight bytes are far fewer than a 5 x 3 24-bit bitmap needs.
    EXPECT_FALSE(dc.StretchDib(0, 0, 10, 10, dib.info, dib.bits.data(), 8));
    // Far outside the surface, and a huge source rectangle: valid, nothing to draw, no overflow.
    EXPECT_TRUE(dc.DrawDib(2000000000, 2000000000, 16, dib.info, dib.bits.data(), dib.bits.size()));
    // The rectangle's x + width and y + height both come to 0, so it covers only negative
    // coordinates; the sums fit in an int, yet nothing falls inside the bitmap.
    const DibRect huge{-2147483647, -2147483647, 2147483647, 2147483647};
    EXPECT_TRUE(dc.DrawDib(0, 0, 4, dib.info, dib.bits.data(), dib.bits.size(), &huge));
    painter.end();
    // After every refusal and every empty draw, the surface holds only the background.
    for (int sy = 0; sy < kSurfaceH; ++sy)
        for (int sx = 0; sx < kSurfaceW; ++sx) ASSERT_EQ(image.pixel(sx, sy), kBackground);
}

TEST(DibBlit, StretchAtWholeFactorsReplicates) {
    const TestDib dib(8, 3, 2);
    for (int m : {1, 2, 3}) {
        QImage image = Surface();
        QPainter painter(&image);
        platform::DeviceContext dc(painter);
        // A destination exactly m times the bitmap's size must give the same pixels as DrawDib at
        // magnification m.
        ASSERT_TRUE(dc.StretchDib(1, 2, 3 * m, 2 * m, dib.info, dib.bits.data(), dib.bits.size()));
        painter.end();
        ExpectBlit(image, dib, 1, 2, m, DibRect{0, 0, 3, 2}, "stretch x" + std::to_string(m));
    }
}

}  // namespace
