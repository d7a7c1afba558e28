#include "picture/draw/object_draw.h"

#include <gtest/gtest.h>

#include <QImage>
#include <set>
#include <utility>

#include "platform/qt/device_context.h"
#include "support/draw_surface.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

CPicture0 PictureWith(const CObjRect& r, int height = 100) {
    CPicture0 pic;
    pic.nWidth = 100;
    pic.nHeight = height;
    pic.fZoom = 1.0f;
    pic.nX0 = 5;
    pic.nY0 = 7;
    pic.pObjects.Allocate(kMaxObjects);
    pic.pObjects[0] = r;
    pic.nObjects = 1;
    return pic;
}

CObjRect Box(int x1, int y1, int x2, int y2, int marked = 0) {
    CObjRect r;
    r.x1 = x1;
    r.y1 = y1;
    r.x2 = x2;
    r.y2 = y2;
    r.bMarked = marked;
    return r;
}

// Draws with `draw` on a white image and returns the pixels that are no longer white, checking
// that each has the colour expected.
template <typename Draw>
Pixels Painted(Draw draw, QRgb colour) {
    const QImage image = testing_support::DrawOnSurface(200, 200, qRgb(255, 255, 255), draw);
    Pixels out;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == qRgb(255, 255, 255)) continue;
            EXPECT_EQ(p, colour) << x << "," << y;
            out.insert({x, y});
        }
    }
    return out;
}

Pixels Cross(int cx, int cy, int arm) {
    Pixels out;
    for (int d = -arm; d <= arm; ++d) {
        out.insert({cx + d, cy});
        out.insert({cx, cy + d});
    }
    return out;
}

Pixels Outline(int left, int top, int right, int bottom) {
    Pixels out;
    for (int x = left; x <= right; ++x) {
        out.insert({x, top});
        out.insert({x, bottom});
    }
    for (int y = top; y <= bottom; ++y) {
        out.insert({left, y});
        out.insert({right, y});
    }
    return out;
}

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

TEST(DrawObject, CrossAtTheBoxCentre) {
    // Box (10, 20)-(30, 40) in a picture 100 rows high: centre (20 + 5, 69 + 7).
    CPicture0 pic = PictureWith(Box(10, 20, 30, 40));
    pic.bObjCrosses = 1;
    EXPECT_EQ(Painted([&](platform::DeviceContext& dc) { DrawObject(dc, pic, 0); }, kRed),
              Cross(25, 76, 4));
}

TEST(DrawObject, OutlineOfTheBoxRowsFlipped) {
    CPicture0 pic = PictureWith(Box(10, 20, 30, 40, 1));
    // x: 15..35; y2 = 40 is screen row 100 - 41 + 7 = 66, y1 = 20 is row 86.
    EXPECT_EQ(Painted([&](platform::DeviceContext& dc) { DrawObject(dc, pic, 0); }, kBlue),
              Outline(15, 66, 35, 86));
}

TEST(DrawObject, ZoomTruncatesAndOnePixelObjectIsAPoint) {
    CPicture0 pic = PictureWith(Box(3, 4, 3, 4), 10);
    pic.fZoom = 2.5f;  // x 3 -> 7.5 + 5 = 12; y (10 - 4 - 1) x 2.5 = 12.5 + 7 = 19
    EXPECT_EQ(Painted([&](platform::DeviceContext& dc) { DrawObjects(dc, pic); }, kRed),
              (Pixels{{12, 19}}));
    pic.nObjects = 0;
    EXPECT_EQ(Painted([&](platform::DeviceContext& dc) { DrawObjects(dc, pic); }, kRed), Pixels{});
    EXPECT_EQ(Painted([&](platform::DeviceContext& dc) { DrawObject(dc, pic, 0); }, kRed),
              Pixels{});
}

TEST(DrawObjectScaled, LensMapping) {
    CGlobalState g;
    g.nLensPicX = 10;
    g.nLensPicY = 30;
    g.fLensZoom = 2.0f;
    CPicture0 pic = PictureWith(Box(12, 28, 15, 31));
    // X = (x - 10) x 2 + 50 + 2; Y = ((100 - 30 - 1) - y) x 2 + 60 + 2.
    const Pixels outline = Outline(56, 138, 62, 144);
    auto draw = [&](platform::DeviceContext& dc) { DrawObjectsScaled(g, dc, pic, 50, 60); };
    EXPECT_EQ(Painted(draw, kRed), Pixels{});  // objects hidden
    g.bShowObjects = 1;
    EXPECT_EQ(Painted(draw, kRed), outline);
    pic.bObjCrosses = 1;
    EXPECT_EQ(Painted(draw, kRed), Cross(59, 141, 6));
}

TEST(DrawObject, FarCoordinatesDrawWhatIsVisible) {
    // Sides far outside the device; the top and bottom edges cross the whole image.
    CPicture0 pic = PictureWith(Box(-2000000000, 20, 2000000000, 40));
    Pixels edges;
    for (int x = 0; x < 200; ++x) {
        edges.insert({x, 66});
        edges.insert({x, 86});
    }
    EXPECT_EQ(Painted([&](platform::DeviceContext& dc) { DrawObject(dc, pic, 0); }, kRed), edges);
    pic.fZoom = 1e30f;  // every coordinate out of range: nothing visible, nothing undefined
    EXPECT_EQ(Painted([&](platform::DeviceContext& dc) { DrawObject(dc, pic, 0); }, kRed),
              Pixels{});
}

}  // namespace
