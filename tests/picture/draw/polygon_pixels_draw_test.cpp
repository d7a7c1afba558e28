/*
 * Draws a PolygonFill record's listed pixels into a white 200 x 200 image and collects every pixel
 * that is no longer white, checking each against the colour expected. Each listed offset is added
 * to the record's nLeft and nBottom, then mapped like a figure point: zoomed, shifted by nX0 and
 * nY0, with picture rows counted up from the bottom and view rows down from the top. The tests
 * cover zoom 1.0 and 2.0, the highlight and hidden flags, and pixel counts larger than the list or
 * negative.
 */
#include "picture/draw/polygon_pixels_draw.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <set>
#include <utility>

#include "platform/qt/device_context.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Three pixels of a record placed at (10, 20) in a picture 100 rows high.
PolygonFill Record() {
    PolygonFill r;
    r.nLeft = 10;
    r.nBottom = 20;
    r.pPixels.Allocate(3);
    r.pPixels[0] = {0, 0};
    r.pPixels[1] = {1, 0};
    // Offsets are {column, row} from (nLeft, nBottom); this one is two picture rows up, so it
    // lands two view rows higher.
    r.pPixels[2] = {0, 2};
    r.nPixels = 3;
    return r;
}

// Always draws in green; the highlighted case expects blue, so the record's flag, not this
// argument, chooses the colour.
Pixels Painted(const CPicture0& pic, const PolygonFill& record, QRgb expected) {
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        platform::DeviceContext dc(painter);
        DrawPolygonPixels(dc, pic, record, platform::Rgb(0, 200, 0));
    }
    Pixels out;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == qRgb(255, 255, 255)) continue;
            EXPECT_EQ(p, expected) << x << "," << y;
            out.insert({x, y});
        }
    }
    return out;
}

// Only size, zoom and origin are set; no pixel buffer is allocated.
CPicture0 Picture(float zoom) {
    CPicture0 pic;
    pic.nWidth = 100;
    pic.nHeight = 100;
    pic.fZoom = zoom;
    pic.nX0 = 5;
    pic.nY0 = 7;
    return pic;
}

// At 2.0: x = 10 x 2 + 5 = 25 and y = (100 - 20 - 1) x 2 + 7 = 165; one column right lands at 27,
// two rows up at 161.
TEST(DrawPolygonPixels, SetsEachListedPixelWhereTheFigurePointWouldBe) {
    // Picture (10, 20) -> view (15, 79 + 7 = 86); rows go up the picture, down the view.
    EXPECT_EQ(Painted(Picture(1.0f), Record(), qRgb(0, 200, 0)),
              (Pixels{{15, 86}, {16, 86}, {15, 84}}));
    // At 1:2 each pixel is still one screen pixel.
    EXPECT_EQ(Painted(Picture(2.0f), Record(), qRgb(0, 200, 0)),
              (Pixels{{25, 165}, {27, 165}, {25, 161}}));
}

TEST(DrawPolygonPixels, HighlightedInBlueHiddenNotAtAll) {
    PolygonFill r = Record();
    r.bHighlight = 1;
    // The highlight turns the three pixels blue; once hidden is also set, nothing is drawn.
    EXPECT_EQ(Painted(Picture(1.0f), r, qRgb(0, 0, 255)).size(), 3u);
    r.bHidden = 1;
    EXPECT_TRUE(Painted(Picture(1.0f), r, qRgb(0, 0, 255)).empty());
}

TEST(DrawPolygonPixels, DrawsNoMoreThanTheListHolds) {
    PolygonFill r = Record();
    r.nPixels = 1000;
    // A count of 1000 against three allocated entries still paints just those three.
    EXPECT_EQ(Painted(Picture(1.0f), r, qRgb(0, 200, 0)).size(), 3u);
    r.nPixels = -1;
    EXPECT_TRUE(Painted(Picture(1.0f), r, qRgb(0, 200, 0)).empty());
}

}  // namespace
