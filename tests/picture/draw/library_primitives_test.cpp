// The drawing primitives the library offers beyond what the program draws with today, each
// drawn on its own memory image and checked by its pixels: bounds, pen and fill colours, hollow
// or filled, dashed or solid, and the text faces, weights and angles against the text drawn the
// plain way.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>
#include <string>

#include "picture/draw/draw_primitives.h"

namespace {

using platform::Rgb;

// Colour values passed to the drawing functions, and the matching QRgb values read back from the
// images.
constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);
const QRgb kRedPixel = qRgb(255, 0, 0);
const QRgb kBluePixel = qRgb(0, 0, 255);
const QRgb kWhitePixel = qRgb(255, 255, 255);

// Each call paints on a fresh 200 x 160 image filled white and returns it, so every case below
// starts from a blank image.
QImage Paint(const std::function<void(DeviceContext&)>& draw) {
    QImage image(200, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    platform::DeviceContext dc(painter);
    draw(dc);
    return image;
}

int Count(const QImage& img, QRgb c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == c;
    return n;
}

// This is the smallest rectangle holding every non-white pixel. A blank image gives a null QRect,
// which compares unequal to any expected rectangle.
QRect Ink(const QImage& img) {
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != kWhitePixel) r |= QRect(x, y, 1, 1);
    return r;
}

// The longest run of colour c along row y.
int LongestRun(const QImage& img, int y, QRgb c) {
    int best = 0, run = 0;
    for (int x = 0; x < img.width(); ++x) {
        // The run resets to zero on each pixel of another colour, so best is the longest unbroken
        // stretch.
        run = img.pixel(x, y) == c ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

// Red pixels of row y between columns x1 and x2 (inclusive).
int RedInRow(const QImage& img, int y, int x1, int x2) {
    int n = 0;
    for (int x = x1; x <= x2; ++x) n += img.pixel(x, y) == kRedPixel;
    return n;
}

TEST(LibraryPrimitives, EachDrawsWhatItsNameSays) {
    // These reference images are drawn the plain way, and the styled variants below are compared
    // against them pixel for pixel.
    const std::string text = "Wave";
    const QImage plainText =
        Paint([&](DeviceContext& dc) { DrawTextAt(dc, 20, 40, 24, kRed, text); });
    const QImage upward =
        Paint([&](DeviceContext& dc) { DrawVerticalText(dc, 80, 140, 24, kRed, text); });
    const QImage solidEllipse =
        Paint([](DeviceContext& dc) { DrawEllipseOutline(dc, 1, 20, 20, 120, 100, kRed); });
    const QImage filledEllipse =
        Paint([](DeviceContext& dc) { FillEllipseStyled(dc, 1, 20, 20, 120, 100, kRed, kBlue); });
    const QImage plainRect = Paint([&](DeviceContext& dc) {
        DrawTextInRectBold(dc, platform::Rect{10, 10, 190, 60}, 24, 0, kRed, text, 0);
    });
    // These guards check that the references actually hold ink, so the equality checks below
    // cannot pass on two blank images.
    ASSERT_GT(Count(plainText, kRedPixel), 50);
    ASSERT_GT(Count(solidEllipse, kRedPixel), 200);

    // Each case paints with draw on its own image, and check inspects the result. SCOPED_TRACE
    // adds the name to any failure.
    struct Case {
        const char* name;
        std::function<void(DeviceContext&)> draw;
        std::function<void(const QImage&)> check;
    };
    const Case cases[] = {
        {"rectangle outline",
         [](DeviceContext& dc) { DrawRectangleOutline(dc, 1, 10, 10, 50, 40, kRed); },
         [](const QImage& img) {
             // The outline (10, 10)-(50, 40) leaves out its right and bottom edges, so its ink
             // ends at 49 and 39.
             EXPECT_EQ(Ink(img), QRect(QPoint(10, 10), QPoint(49, 39)));
             for (QPoint p : {QPoint(10, 25), QPoint(49, 25), QPoint(30, 10), QPoint(30, 39)})
                 EXPECT_EQ(img.pixel(p), kRedPixel) << p.x() << " " << p.y();
             EXPECT_EQ(img.pixel(30, 25), kWhitePixel);  // hollow
         }},
        {"round rectangle outline",
         [](DeviceContext& dc) { DrawRoundRectOutline(dc, 1, 10, 10, 90, 70, kRed, 30); },
         [](const QImage& img) {
             EXPECT_EQ(Ink(img), QRect(QPoint(10, 10), QPoint(89, 69)));
             EXPECT_EQ(img.pixel(50, 10), kRedPixel);
             EXPECT_EQ(img.pixel(10, 40), kRedPixel);
             // The corners are rounded off: the sides start 15 pixels (half the corner) in.
             for (QPoint p : {QPoint(10, 10), QPoint(14, 10), QPoint(10, 14), QPoint(89, 69)})
                 EXPECT_EQ(img.pixel(p), kWhitePixel) << p.x() << " " << p.y();
             // The centre stays white.
             EXPECT_EQ(img.pixel(50, 40), kWhitePixel);
         }},
        {"filled round rectangle",
         [](DeviceContext& dc) { FillRoundRect(dc, 1, 10, 10, 90, 70, kRed, kBlue, 30); },
         [](const QImage& img) {
             EXPECT_EQ(Ink(img), QRect(QPoint(10, 10), QPoint(89, 69)));
             EXPECT_EQ(img.pixel(50, 40), kBluePixel);
             EXPECT_EQ(img.pixel(50, 10), kRedPixel);
             // (11, 11) lies in the corner cut off by the rounding of 30, so it stays white.
             EXPECT_EQ(img.pixel(11, 11), kWhitePixel);
         }},
        {"wide filled rectangle",
         [](DeviceContext& dc) { FillRectangleWide(dc, 5, 40, 40, 120, 100, kRed, kBlue); },
         [](const QImage& img) {
             EXPECT_EQ(img.pixel(80, 70), kBluePixel);
             // A pen of 5 pixels across each side, not 1.
             EXPECT_GE(RedInRow(img, 70, 30, 50), 4);
             EXPECT_LE(RedInRow(img, 70, 30, 50), 6);
         }},
        {"narrow filled rectangle for comparison",
         [](DeviceContext& dc) { FillRectangleWide(dc, 1, 40, 40, 120, 100, kRed, kBlue); },
         [](const QImage& img) {
             // With a 1-pixel pen, row 70 between x 30 and 50 holds only the left side at x 40.
             // The ink then ends at 119 and 99, the right and bottom edges being left out.
             EXPECT_EQ(RedInRow(img, 70, 30, 50), 1);
             EXPECT_EQ(Ink(img), QRect(QPoint(40, 40), QPoint(119, 99)));
         }},
        {"solid styled ellipse",
         [](DeviceContext& dc) { DrawEllipseStyled(dc, 1, 20, 20, 120, 100, kRed); },
         [&](const QImage& img) { EXPECT_EQ(img, solidEllipse); }},
        {"dashed styled ellipse",
         [](DeviceContext& dc) { DrawEllipseStyled(dc, 3, 20, 20, 120, 100, kRed); },
         [&](const QImage& img) {
             // A dashed 1-pixel pen: fewer pixels than the solid outline, none beyond its box.
             const int dashed = Count(img, kRedPixel), solid = Count(solidEllipse, kRedPixel);
             // The dashed count must lie between a third and nine tenths of the solid outline's
             // count.
             EXPECT_GT(dashed, solid / 3);
             EXPECT_LT(dashed, solid * 9 / 10);
             EXPECT_TRUE(QRect(QPoint(20, 20), QPoint(119, 99)).contains(Ink(img)));
             EXPECT_EQ(img.pixel(70, 60), kWhitePixel);
         }},
        {"filled styled ellipse",
         [](DeviceContext& dc) { FillEllipseStyled(dc, 1, 20, 20, 120, 100, kRed, kBlue); },
         [&](const QImage& img) {
             EXPECT_EQ(img.pixel(70, 60), kBluePixel);
             EXPECT_EQ(img.pixel(20, 60), kRedPixel);
             EXPECT_EQ(img.pixel(22, 22), kWhitePixel);
             EXPECT_EQ(Ink(img), QRect(QPoint(20, 20), QPoint(119, 99)));
         }},
        {"filled dashed ellipse",
         [](DeviceContext& dc) { FillEllipseStyled(dc, 3, 20, 20, 120, 100, kRed, kBlue); },
         [&](const QImage& img) {
             EXPECT_EQ(img.pixel(70, 60), kBluePixel);
             // The dashed outline is compared with the outline of the solid filled ellipse, whose
             // interior blue is not counted.
             const int dashed = Count(img, kRedPixel), solid = Count(filledEllipse, kRedPixel);
             EXPECT_GT(dashed, solid / 3);
             EXPECT_LT(dashed, solid * 9 / 10);
         }},
        {"rotated a quarter turn",
         [&](DeviceContext& dc) { DrawRotatedText(dc, 80, 140, 24, 90.0f, kRed, text); },
         [&](const QImage& img) { EXPECT_EQ(img, upward); }},
        {"rotated not at all",
         [&](DeviceContext& dc) { DrawRotatedText(dc, 20, 40, 24, 0.0f, kRed, text); },
         [&](const QImage& img) { EXPECT_EQ(img, plainText); }},
        {"slanted by 18 x 5 degrees",
         [&](DeviceContext& dc) { DrawSlantedText(dc, 80, 140, 24, kRed, text, 18.0f); },
         [&](const QImage& img) { EXPECT_EQ(img, upward); }},
        {"bold and underlined",
         [&](DeviceContext& dc) { DrawBoldUnderlinedText(dc, 20, 40, 24, kRed, text); },
         [&](const QImage& img) {
             // Bold must add at least a fifth more red pixels than the plain text.
             EXPECT_GT(Count(img, kRedPixel), Count(plainText, kRedPixel) * 6 / 5);
             // The underline: one row of the cell red across nearly the whole text.
             const QRect ink = Ink(img);
             int longest = 0;
             // Each row of the ink is scanned for its longest red run; the underline should give
             // one run nearly as wide as the ink.
             for (int y = ink.top(); y <= ink.bottom(); ++y)
                 longest = std::max(longest, LongestRun(img, y, kRedPixel));
             EXPECT_GE(longest, ink.width() * 9 / 10);
             int plainLongest = 0;
             for (int y = 0; y < plainText.height(); ++y)
                 plainLongest = std::max(plainLongest, LongestRun(plainText, y, kRedPixel));
             // Plain text has no run even half its ink width, so the long run above can only come
             // from the underline.
             EXPECT_LT(plainLongest, Ink(plainText).width() / 2);
         }},
        {"symbol face", [](DeviceContext& dc) { DrawSymbolText(dc, 20, 40, 24, kRed, "abg"); },
         [](const QImage& img) {
             // Latin letters stand for the Greek ones: the same pixels as the Greek text itself.
             const QImage greek = Paint([](DeviceContext& dc) {
                 // The reference is drawn with raw context calls in the Symbol face, at the same
                 // anchor and height.
                 dc.SetBkMode(platform::BkMode::Transparent);
                 dc.SetTextColor(kRed);
                 dc.SelectFont(platform::Font{24, 0, false, 0, "Symbol"});
                 dc.TextOut(20, 40, "\xCE\xB1\xCE\xB2\xCE\xB3");  // alpha beta gamma
             });
             EXPECT_EQ(img, greek);
             const QImage latin =
                 Paint([](DeviceContext& dc) { DrawTextAt(dc, 20, 40, 24, kRed, "abg"); });
             // The Symbol case must also differ from the same Latin letters in the default face.
             EXPECT_NE(img, latin);
         }},
        {"text in a rectangle, bold",
         [&](DeviceContext& dc) {
             DrawTextInRectBold(dc, platform::Rect{10, 10, 190, 60}, 24, 1, kRed, text, 0);
         },
         [&](const QImage& img) {
             // Flag 1 must thicken the strokes, and the text must stay inside the rectangle, whose
             // right and bottom edges are left out.
             EXPECT_GT(Count(img, kRedPixel), Count(plainRect, kRedPixel) * 6 / 5);
             EXPECT_TRUE(QRect(QPoint(10, 10), QPoint(189, 59)).contains(Ink(img)));
         }},
        {"text in a rectangle, flag 2 is not bold",
         [&](DeviceContext& dc) {
             DrawTextInRectBold(dc, platform::Rect{10, 10, 190, 60}, 24, 2, kRed, text, 0);
         },
         [&](const QImage& img) { EXPECT_EQ(img, plainRect); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is checked against an image painted just for it.
        c.check(Paint(c.draw));
    }
}

}  // namespace
