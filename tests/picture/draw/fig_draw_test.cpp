// Figures on a surface, checked by pixels: outlines by type, labels where the label lines say,
// the contour being drawn, and the magnifier lenses.
#include "picture/draw/fig_draw.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "picture/draw/magnifier.h"
#include "picture/global_state.h"
#include "platform/qt/device_context.h"
#include "platform/text.h"
#include "support/figure_maker.h"
#include "support/picture_maker.h"

namespace {

using testing_support::BoxFigure;
using testing_support::ContourFigure;

constexpr platform::ColorRef kRed = platform::Rgb(255, 0, 0);
constexpr platform::ColorRef kBlue = platform::Rgb(0, 0, 255);
const QRgb kRedPixel = qRgb(255, 0, 0);
const QRgb kBluePixel = qRgb(0, 0, 255);

class FigureDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        pic.nWidth = 200;
        pic.nHeight = 100;
        pic.fZoom = 1.0f;
        pic.nX0 = 5;
        pic.nY0 = 7;
        g->params.nScalePixels = 100;
        g->params.fScaleValue = 100.0f;
    }
    template <typename Draw>
    const QImage& Paint(Draw draw) {
        image = QImage(400, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        platform::DeviceContext dc(painter);
        draw(dc);
        return image;
    }
    int Count(QRgb colour, QRect area = QRect(0, 0, 400, 400)) const {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) n += image.pixel(x, y) == colour;
        return n;
    }
    QRect Bounds(QRgb colour) const {
        QRect r;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == colour) r |= QRect(x, y, 1, 1);
        return r;
    }
    CFig Coloured(CFig fig) {
        fig.clrLine = kRed;
        fig.clrText = kBlue;
        return fig;
    }

    std::unique_ptr<CGlobalState> g = std::make_unique<CGlobalState>();
    CPicture0 pic;
    QImage image;
};

// Every pixel of the outline of [left, right] x [top, bottom] has the colour.
bool FramePainted(const QImage& img, int left, int top, int right, int bottom, QRgb c) {
    for (int x = left; x <= right; ++x)
        if (img.pixel(x, top) != c || img.pixel(x, bottom) != c) return false;
    for (int y = top; y <= bottom; ++y)
        if (img.pixel(left, y) != c || img.pixel(right, y) != c) return false;
    return true;
}

}  // namespace

TEST_F(FigureDrawing, RectangleOutlineAndLabelsBelowItsTopLeftCorner) {
    CFig fig = Coloured(BoxFigure(kFigRectangle, 10, 20, 40, 60));
    fig.bNoLabels = 1;
    Paint([&](platform::DeviceContext& dc) { DrawFigure(dc, *g, pic, fig); });
    // The box on the screen: x 15..45, y 46..86.
    EXPECT_TRUE(FramePainted(image, 15, 46, 45, 86, kRedPixel));
    EXPECT_EQ(Count(kRedPixel), 2 * 31 + 2 * 39);
    EXPECT_EQ(Count(kBluePixel), 0);
    // The labels are drawn over the outline.
    fig.bNoLabels = 0;
    Paint([&](platform::DeviceContext& dc) { DrawFigure(dc, *g, pic, fig); });
    // Four label lines from (25, 56) on, 20 pixels apart.
    const QRect text = Bounds(kBluePixel);
    ASSERT_FALSE(text.isNull());
    EXPECT_GE(text.left(), 25);
    EXPECT_GE(text.top(), 56);
    EXPECT_LT(text.bottom(), 116 + 16);
    for (int line = 0; line < 4; ++line)
        EXPECT_GT(Count(kBluePixel, QRect(25, 56 + 20 * line, 120, 16)), 20) << line;
    EXPECT_EQ(fig.fPerimeterCal, 140.0f);  // refreshed on every drawing
}

TEST_F(FigureDrawing, AtAQuarterOnlyTheOutlineIsDrawn) {
    CFig fig = Coloured(BoxFigure(kFigRectangle, 10, 20, 40, 60));
    pic.fZoom = 0.25f;
    Paint([&](platform::DeviceContext& dc) { DrawFigure(dc, *g, pic, fig); });
    // x 7..15, y 16..26 (truncated products).
    EXPECT_TRUE(FramePainted(image, 7, 16, 15, 26, kRedPixel));
    EXPECT_EQ(Count(kBluePixel), 0);
}

TEST_F(FigureDrawing, OutlinesByType) {
    // A selected ellipse gets a dashed frame: its corners are painted, an unselected one's not.
    CFig ellipse = Coloured(BoxFigure(kFigEllipse, 10, 20, 110, 70));
    ellipse.bNoLabels = 1;
    Paint([&](platform::DeviceContext& dc) { DrawFigure(dc, *g, pic, ellipse); });
    EXPECT_NE(image.pixel(15, 86), kRedPixel);
    EXPECT_EQ(image.pixel(65, 86 - 1), kRedPixel);  // the bottom of the ellipse
    ellipse.bSelected = 1;
    Paint([&](platform::DeviceContext& dc) { DrawFigure(dc, *g, pic, ellipse); });
    EXPECT_EQ(image.pixel(15, 86), kRedPixel);
    EXPECT_EQ(image.pixel(115, 36), kRedPixel);
    // A segment: a 2-pixel line 5 above the lower edge of its box and two ticks 10 high.
    CFig seg = Coloured(BoxFigure(kFigSegment, 5, 50, 105, 52));
    seg.bNoLabels = 1;
    Paint([&](platform::DeviceContext& dc) { DrawFigure(dc, *g, pic, seg); });
    // Box y 47..57: the line at picture y 52 is screen y 54, the ticks from 59 up to 49.
    EXPECT_GT(Count(kRedPixel, QRect(20, 53, 80, 3)), 150);
    EXPECT_GT(Count(kRedPixel, QRect(9, 49, 3, 11)), 15);
    EXPECT_EQ(Count(kRedPixel, QRect(20, 57, 80, 10)), 0);
    // A text figure draws its text in the label colour inside its box, and nothing else.
    CFig text = Coloured(BoxFigure(kFigText, 10, 20, 110, 70, "Проба"));
    Paint([&](platform::DeviceContext& dc) { DrawFigure(dc, *g, pic, text); });
    const QRect t = Bounds(kBluePixel);
    ASSERT_FALSE(t.isNull());
    EXPECT_GE(t.left(), 15);
    EXPECT_GE(t.top(), 36);
    EXPECT_EQ(Count(kRedPixel), 0);
    // A polygon closes through its repeated first point.
    CFig poly = Coloured(ContourFigure(kFigPolygon, {{0, 0}, {40, 0}, {40, 30}}));
    poly.bNoLabels = 1;
    Paint([&](platform::DeviceContext& dc) { DrawFigure(dc, *g, pic, poly); });
    EXPECT_EQ(image.pixel(5, 106), kRedPixel);
    EXPECT_EQ(image.pixel(45, 76), kRedPixel);
    EXPECT_EQ(image.pixel(25, 91), kRedPixel);  // on the closing edge
}

TEST_F(FigureDrawing, HiddenFiguresAreNotDrawnAndThePictureKeepsItsUnit) {
    pic.figs.push_back(Coloured(BoxFigure(kFigRectangle, 10, 20, 40, 60)));
    pic.figs.push_back(Coloured(BoxFigure(kFigRectangle, 100, 20, 140, 60)));
    pic.figs[0].bHidden = 1;
    platform::SetFixedUtf8(pic.szUnit, "мм");
    platform::SetFixedUtf8(g->params.szScaleUnit, "км");
    Paint([&](platform::DeviceContext& dc) { DrawFigures(dc, *g, pic); });
    EXPECT_EQ(Count(kRedPixel, QRect(0, 0, 100, 400)), 0);
    EXPECT_GT(Count(kRedPixel, QRect(100, 0, 300, 400)), 100);
    EXPECT_EQ(platform::FixedUtf8(pic.szUnit), "мм");
}

TEST_F(FigureDrawing, ContourLinesJoinConsecutivePoints) {
    g->nContourPoints = 3;
    g->nContourX[0] = 0, g->nContourY[0] = 99;
    g->nContourX[1] = 50, g->nContourY[1] = 99;
    g->nContourX[2] = 50, g->nContourY[2] = 49;
    Paint([&](platform::DeviceContext& dc) { DrawContour(dc, *g, pic, 1, kRed); });
    // Screen (5, 7) to (55, 7) to (55, 57); the last pixel is left out.
    EXPECT_EQ(Count(kRedPixel), 100);
    EXPECT_EQ(image.pixel(5, 7), kRedPixel);
    EXPECT_EQ(image.pixel(55, 56), kRedPixel);
    // In the lens: f = 2 around (200, 200) with picture point (0, 0) under it.
    g->fLensZoom = 2.0f;
    Paint(
        [&](platform::DeviceContext& dc) { DrawContourMagnified(dc, *g, pic, 1, kRed, 200, 200); });
    EXPECT_EQ(image.pixel(202, 202), kRedPixel);
    EXPECT_EQ(image.pixel(301, 202), kRedPixel);
    EXPECT_EQ(Count(kRedPixel), 200);
}

namespace {

// A 100 x 100 8-bit picture, black left of column 50 and white from it on.
CPicture0 HalfWhitePicture() {
    return testing_support::StepPicture(8, 100, 100, 50, 0, 255);
}

}  // namespace

TEST_F(FigureDrawing, RoundLensShowsTheEnlargedPixelsInsideItsCircleOnly) {
    g->fLensZoom = 2.0f;
    g->nLensHalfWidth = 20;
    g->nLensHalfHeight = 20;
    CPicture0 p = HalfWhitePicture();
    p.nX0 = 100;
    p.nY0 = 100;
    Paint([&](platform::DeviceContext& dc) {
        dc.FillSolidRect(0, 0, 400, 400, platform::Rgb(0, 255, 0));
        DrawRoundMagnifier(dc, *g, p, 150, 150);
    });
    // Centre (150, 150) shows picture column 50: white right of the centre, black left of it,
    // 2 view pixels per picture pixel; the lens reaches 20 pixels around (circle of 40 x 40).
    EXPECT_EQ(image.pixel(152, 150), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(146, 150), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(150 - 15, 150 - 15), qRgb(0, 255, 0));  // outside the circle
    EXPECT_EQ(image.pixel(150, 150 - 25), qRgb(0, 255, 0));
    EXPECT_EQ(g->rgnLensClip.Created(), false);
    // No lens at a negative centre.
    Paint([&](platform::DeviceContext& dc) {
        dc.FillSolidRect(0, 0, 400, 400, platform::Rgb(0, 255, 0));
        DrawRoundMagnifier(dc, *g, p, kNoLens, kNoLens);
    });
    EXPECT_EQ(Count(qRgb(0, 255, 0)), 400 * 400);
}

TEST_F(FigureDrawing, SquareZoomAreaHasADashedFrame) {
    g->fLensZoom = 2.0f;
    g->nLensHalfWidth = 20;
    g->nLensHalfHeight = 20;
    CPicture0 p = HalfWhitePicture();
    Paint([&](platform::DeviceContext& dc) { DrawSquareMagnifier(dc, *g, p, 100, 100); });
    // The frame from (60, 60) to (140, 140), dashed: some but not all pixels black.
    const int top = Count(qRgb(0, 0, 0), QRect(61, 60, 78, 1));
    EXPECT_GT(top, 0);
    EXPECT_LT(top, 78);
    EXPECT_EQ(image.pixel(120, 100), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 255, 255));
}

TEST_F(FigureDrawing, PixelGridAtFourTimesAndAbove) {
    pic.nWidth = 5;
    pic.nHeight = 3;
    pic.nX0 = 10;
    pic.nY0 = 20;
    pic.fZoom = 2.0f;
    Paint([&](platform::DeviceContext& dc) { DrawPixelGrid(dc, pic, kRed); });
    EXPECT_EQ(Count(kRedPixel), 0);
    pic.fZoom = 4.0f;
    Paint([&](platform::DeviceContext& dc) { DrawPixelGrid(dc, pic, kRed); });
    // Rows at y 20, 24, 28 across x 10..29; columns at x 10, 14, ..., 26 down y 20..31.
    EXPECT_EQ(image.pixel(29, 24), kRedPixel);
    EXPECT_EQ(image.pixel(26, 31), kRedPixel);
    EXPECT_NE(image.pixel(27, 31), kRedPixel);
    EXPECT_NE(image.pixel(29, 32), kRedPixel);
    EXPECT_EQ(Count(kRedPixel), 3 * 20 + 5 * 12 - 15);
}
