// A picture with one figure of each type in the running view, grabbed offscreen. With
// VARNEL_FIGURE_SHOT=<file.png> the picture is kept for a look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>

#include "app_harness.h"
#include "picture/global_state.h"
#include "support/figure_maker.h"

using testing_support::BoxFigure;
using testing_support::ContourFigure;

TEST(FigureScreenshot, OneFigureOfEachTypeWithItsLabels) {
    AppHarness h;
    ASSERT_TRUE(h.Started());
    h.AddPicture(24, 760, 560, "figures");
    CPicture0& pic = h.G().pPictures[0];
    // A soft grey ramp, light enough for dark labels.
    const std::int64_t stride = pic.Stride(24);
    for (int y = 0; y < 560; ++y) {
        for (int x = 0; x < 760; ++x) {
            for (int k = 0; k < 3; ++k)
                pic.pBits[stride * y + 3 * x + k] = static_cast<std::uint8_t>(170 + x * 60 / 760);
        }
    }
    CFig figs[] = {
        BoxFigure(kFigRectangle, 20, 400, 200, 530),
        BoxFigure(kFigEllipse, 260, 400, 440, 530),
        BoxFigure(kFigLine, 500, 400, 700, 520),
        ContourFigure(kFigPolyline, {{20, 250}, {120, 350}, {200, 260}}),
        ContourFigure(kFigPolygon, {{260, 250}, {440, 250}, {400, 350}, {300, 340}}),
        ContourFigure(kFigCurve, {{500, 260}, {540, 300}, {580, 280}, {620, 330}, {700, 300}}),
        ContourFigure(kFigClosedCurve, {{20, 60}, {90, 40}, {180, 80}, {160, 180}, {60, 170}}),
        BoxFigure(kFigText, 260, 60, 440, 160, "Текстовая фигура"),
        BoxFigure(kFigSegment, 500, 200, 700, 200),
        ContourFigure(kFigAngle, {{520, 40}, {600, 120}, {700, 60}}),
    };
    for (CFig& f : figs) {
        f.clrLine = platform::Rgb(200, 0, 0);
        f.clrText = platform::Rgb(0, 0, 160);
        h.G().figWork = std::move(f);
        h.Doc().AddFig();
    }
    h.G().bHideFigures = 0;
    QApplication::processEvents();
    const QPixmap shot = h.View().grab();
    const QImage img = shot.toImage();
    // Every figure left some outline and some label pixels in the view.
    int line = 0, text = 0;
    for (int y = 0; y < 560 && y < img.height(); ++y) {
        for (int x = 0; x < 760 && x < img.width(); ++x) {
            line += img.pixel(x, y) == qRgb(200, 0, 0);
            text += img.pixel(x, y) == qRgb(0, 0, 160);
        }
    }
    EXPECT_GT(line, 2000);
    EXPECT_GT(text, 2000);
    const QByteArray keep = qgetenv("VARNEL_FIGURE_SHOT");
    if (!keep.isEmpty()) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(keep)));
    }

    // The round lens at 2x over the ellipse, as held by the mouse in mode 3.
    h.G().nMouseMode = 3;
    h.G().fLensZoom = 2.0f;
    h.G().nLensHalfWidth = h.G().nLensHalfHeight = 150;
    h.G().nLensX = 350;
    h.G().nLensY = 95;
    h.G().nLensPicX = 350;
    h.G().nLensPicY = 95;
    const QImage lens = h.View().grab().toImage();
    int rim = 0;  // the black circle of radius 148
    for (int x = 350 + 144; x <= 350 + 150; ++x)
        for (int y = 93; y <= 97; ++y) rim += lens.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_GT(rim, 0);
    EXPECT_EQ(lens.pixel(5, 300), img.pixel(5, 300));  // outside the lens nothing changed
    const QByteArray keepLens = qgetenv("VARNEL_LENS_SHOT");
    if (!keepLens.isEmpty()) {
        EXPECT_TRUE(lens.save(QString::fromLocal8Bit(keepLens)));
    }
}
