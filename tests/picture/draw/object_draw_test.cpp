#include "picture/draw/object_draw.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPen>
#include <random>
#include <set>
#include <utility>

#include "picture/global_state.h"
#include "platform/qt/device_context.h"
#include "support/draw_surface.h"
#include "support/object_maker.h"

namespace {

using testing_support::ObjectBox;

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
    CPicture0 pic = PictureWith(ObjectBox(10, 20, 30, 40));
    pic.bObjCrosses = 1;
    EXPECT_EQ(Painted([&](platform::DeviceContext& dc) { DrawObject(dc, pic, 0); }, kRed),
              Cross(25, 76, 4));
}

TEST(DrawObject, OutlineOfTheBoxRowsFlipped) {
    CPicture0 pic = PictureWith(ObjectBox(10, 20, 30, 40, {.marked = 1}));
    // x: 15..35; y2 = 40 is screen row 100 - 41 + 7 = 66, y1 = 20 is row 86.
    EXPECT_EQ(Painted([&](platform::DeviceContext& dc) { DrawObject(dc, pic, 0); }, kBlue),
              Outline(15, 66, 35, 86));
}

TEST(DrawObject, ZoomTruncatesAndOnePixelObjectIsAPoint) {
    CPicture0 pic = PictureWith(ObjectBox(3, 4, 3, 4), 10);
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
    CPicture0 pic = PictureWith(ObjectBox(12, 28, 15, 31));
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
    CPicture0 pic = PictureWith(ObjectBox(-2000000000, 20, 2000000000, 40));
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

// Thousands of overlapping boxes (or crosses) of both colours, many across the image's edges and
// over several bands of rows of a wide image: the pixels of the painter's own square-capped
// lines drawn object after object, with the painter shifted by whole pixels or not, and when it
// clips (where the painter draws them itself).
TEST(DrawObjects, ManyObjectsAsThePaintersOwnLines) {
    constexpr int kW = 2048, kH = 120;  // 8 KiB rows: several bands
    CPicture0 pic;
    pic.nWidth = kW;
    pic.nHeight = kH;
    pic.fZoom = 1.0f;
    pic.nX0 = -3;
    pic.nY0 = 4;
    pic.pObjects.Allocate(kMaxObjects);
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> xs(-40, kW + 40), ys(-40, kH + 40), len(0, 90);
    for (int i = 0; i < 4000; ++i) {
        const int x = xs(rng), y = ys(rng);
        pic.pObjects[i] = ObjectBox(x, y, x + len(rng) * (i % 5 != 0), y + len(rng),
                                    {.marked = static_cast<std::int32_t>(rng() % 2)});
    }
    pic.nObjects = 4000;
    struct Case {
        bool crosses;
        QPoint shift;
        bool clip;
    };
    for (const Case c : {Case{false, {0, 0}, false}, Case{true, {0, 0}, false},
                         Case{false, {5, -7}, false}, Case{false, {0, 0}, true}}) {
        SCOPED_TRACE(testing::Message()
                     << c.crosses << " " << c.shift.x() << "," << c.shift.y() << " " << c.clip);
        pic.bObjCrosses = c.crosses ? 1 : 0;
        QImage drawn(kW, kH, QImage::Format_RGB32), expected(kW, kH, QImage::Format_RGB32);
        drawn.fill(qRgb(255, 255, 255));
        expected.fill(qRgb(255, 255, 255));
        {
            QPainter painter(&drawn);
            painter.translate(c.shift);
            if (c.clip) painter.setClipRect(QRect(-c.shift, drawn.size()));
            platform::DeviceContext dc(painter);
            DrawObjects(dc, pic);
        }
        QPainter painter(&expected);
        painter.translate(c.shift);
        for (int i = 0; i < pic.nObjects; ++i) {
            const CObjRect& r = pic.pObjects[i];
            QPen pen(r.bMarked ? QColor(0, 0, 255) : QColor(255, 0, 0));
            pen.setCosmetic(true);
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            const int xa = r.x1 + pic.nX0, xb = r.x2 + pic.nX0;
            const int ya = kH - 1 - r.y1 + pic.nY0, yb = kH - 1 - r.y2 + pic.nY0;
            if (c.crosses) {
                const int x = (xa + xb) / 2, y = (ya + yb) / 2;
                painter.drawLine(x - 4, y, x + 4, y);
                painter.drawLine(x, y - 4, x, y + 4);
            } else {
                painter.drawLine(xa, yb, xb, yb);
                painter.drawLine(xb, yb, xb, ya);
                painter.drawLine(xb, ya, xa, ya);
                painter.drawLine(xa, ya, xa, yb);
            }
        }
        painter.end();
        EXPECT_TRUE(drawn == expected);
    }
}

}  // namespace
