// The square zoom area at each factor: every view pixel of the enlarged block against the picture
// pixel it must show, the dashed frame on its four sides and nowhere else, and the grey grid of
// the factor 8 one line per picture pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "picture/draw/magnifier.h"
#include "picture/global_state.h"
#include "platform/qt/device_context.h"
#include "support/picture_maker.h"

namespace {

constexpr int kCx = 300, kCy = 300, kHalf = 16, kSide = 64;
const QRgb kBlackPixel = qRgb(0, 0, 0);
const QRgb kGreyPixel = qRgb(164, 164, 164);
const QRgb kBackground = qRgb(0, 255, 0);

// Pixel (x, y), y counted from the bottom row, is (red 4x, green 4y, blue 77): no two alike,
// none black or grey.
QRgb Source(int x, int y) {
    return qRgb(4 * x, 4 * y, 77);
}

CPicture0 CodedPicture() {
    CPicture0 pic = testing_support::MakePicture(24, kSide, kSide, [](int x, int y, int k) {
        const QRgb c = Source(x, y);
        return static_cast<std::uint8_t>(k == 0 ? qBlue(c) : k == 1 ? qGreen(c) : qRed(c));
    });
    // The view point (kCx, kCy) falls on picture column 32, row 32 from the top.
    pic.nX0 = kCx - 32;
    pic.nY0 = kCy - 32;
    return pic;
}

QImage Draw(CGlobalState& g, CPicture0& pic) {
    QImage image(600, 600, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter painter(&image);
    platform::DeviceContext dc(painter);
    DrawSquareMagnifier(dc, g, pic, kCx, kCy);
    return image;
}

TEST(SquareLens, EachFactorEnlargesTheBlockFramesItAndAt8LaysTheGrid) {
    for (float factor : {1.0f, 2.0f, 4.0f, 8.0f}) {
        SCOPED_TRACE(factor);
        const int f = static_cast<int>(factor);
        auto g = std::make_unique<CGlobalState>();
        g->fLensZoom = factor;
        g->nLensHalfWidth = kHalf;
        g->nLensHalfHeight = kHalf;
        CPicture0 pic = CodedPicture();
        const QImage image = Draw(*g, pic);

        // The block: 2 hw x 2 hh picture pixels from column 32 - hw and, in rows from the bottom,
        // from kSide - (32 + hh); its top view row shows the highest of those rows.
        const int left = kCx - kHalf * f, top = kCy - kHalf * f, side = 2 * kHalf * f;
        const int firstColumn = 32 - kHalf, topRow = kSide - (32 + kHalf) + 2 * kHalf - 1;
        const auto onGrid = [&](int x, int y) {
            if (f != 8) return false;
            for (int i = 0; i < kHalf / 4; ++i) {
                const int line = kCy - kHalf + 8 * i - 4;
                if (y == line && x >= kCx - kHalf - 4 && x <= kCx + kHalf - 4) return true;
                const int column = kCx - kHalf + 8 * i - 4;
                if (x == column && y >= kCy - kHalf - 4 && y <= kCy + kHalf - 4) return true;
            }
            return false;
        };
        int frame = 0, gridPixels = 0;
        for (int y = top - 3; y <= top + side + 3; ++y)
            for (int x = left - 3; x <= left + side + 3; ++x) {
                const QRgb got = image.pixel(x, y);
                const bool onFrame =
                    ((y == top || y == top + side) && x >= left && x <= left + side) ||
                    ((x == left || x == left + side) && y >= top && y <= top + side);
                if (onFrame && got == kBlackPixel) {
                    ++frame;
                    continue;
                }
                ASSERT_NE(got, kBlackPixel) << "black off the frame at " << x << " " << y;
                if (onGrid(x, y)) {
                    // The ends of a line may fall either way; inside it is grey.
                    const bool end = x == kCx - kHalf - 4 || x == kCx + kHalf - 4 ||
                                     y == kCy - kHalf - 4 || y == kCy + kHalf - 4;
                    if (!end) {
                        ASSERT_EQ(got, kGreyPixel) << x << " " << y;
                    }
                    gridPixels += got == kGreyPixel;
                    continue;
                }
                ASSERT_NE(got, kGreyPixel) << "grey off the grid at " << x << " " << y;
                const bool inBlock = x >= left && x < left + side && y >= top && y < top + side;
                const QRgb want = inBlock
                                      ? Source(firstColumn + (x - left) / f, topRow - (y - top) / f)
                                      : kBackground;
                if (onFrame) continue;  // a gap of the dashes: block or background
                ASSERT_EQ(got, want) << "at " << x << " " << y;
            }
        // Dashed: on each side some pixels are black and some are not.
        EXPECT_GT(frame, 4 * side / 4);
        EXPECT_LT(frame, 4 * side);
        // Four lines each way, 31 pixels inside their ends, 16 crossings counted once.
        if (f == 8) {
            EXPECT_GE(gridPixels, 8 * 31 - 16);
        }
    }
}

TEST(SquareLens, NothingLeftOfTheFirstColumn) {
    auto g = std::make_unique<CGlobalState>();
    g->fLensZoom = 2.0f;
    g->nLensHalfWidth = kHalf;
    g->nLensHalfHeight = kHalf;
    CPicture0 pic = CodedPicture();
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(kBackground);
    {
        QPainter painter(&image);
        platform::DeviceContext dc(painter);
        DrawSquareMagnifier(dc, *g, pic, 0, 50);
    }
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(image.pixel(x, y), kBackground);
}

}  // namespace
