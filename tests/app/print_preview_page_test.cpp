// The page the print preview paints: read back from the preview as the operator sees it. The
// picture the view works on is on the page at the print scale and at its view position; no other
// picture and no figure is printed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "app/app_harness.h"
#include "app/shared_printer.h"
#include "picture/global_state.h"
#include "picture/varneldoc.h"
#include "platform/commands.h"
#include "support/figure_maker.h"

namespace {

bool Near(QRgb c, int r, int g, int b, int tolerance) {
    return std::abs(qRed(c) - r) <= tolerance && std::abs(qGreen(c) - g) <= tolerance &&
           std::abs(qBlue(c) - b) <= tolerance;
}

TEST(PrintPreviewPage, ShowsTheCurrentPictureAtThePrintScaleAndPositionWithoutFigures) {
    AppHarness h;
    QPrinter& printer = SharedPrinter();
    printer.setResolution(96);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    const QRect paper = printer.pageLayout().fullRectPixels(96);

    // Picture 0, grey; picture 1 (the current one) red, with a blue rectangle figure on it.
    h.AddPicture(24, 50, 40);
    CPicture0& first = h.G().pPictures[0];
    std::fill(first.pBits.data(), first.pBits.data() + first.pBits.size(), 40);
    h.AddPicture(24, 100, 60);
    CPicture0& current = h.G().pPictures[1];
    for (std::size_t i = 0; i + 2 < current.pBits.size(); i += 3) {
        current.pBits[i] = 30;
        current.pBits[i + 1] = 60;
        current.pBits[i + 2] = 220;
    }
    current.nX0 = 150;
    current.nY0 = 200;
    h.G().figWork = testing_support::BoxFigure(0, 10, 10, 90, 50);
    h.G().figWork.clrLine = platform::Rgb(0, 0, 255);
    h.Doc().AddFig();
    ASSERT_EQ(h.G().nCurPicture, 1);
    ASSERT_EQ(current.nFigs, 1);
    h.G().params.fPrintScale = 2.0f;

    QImage shot;
    int ticks = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        auto* preview = dialog->findChild<QPrintPreviewWidget*>();
        if (!preview) return;
        if (++ticks == 1) {
            dialog->resize(700, 900);
            preview->fitInView();
            return;
        }
        if (ticks < 4) return;  // let it lay out and paint
        shot = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
        dialog->close();
    });
    poll.start(30);
    ASSERT_TRUE(h.Router().Send(platform::kCmdFilePrintPreview));
    ASSERT_FALSE(shot.isNull());

    // The page is the white area of the preview; the picture the red block on it.
    QRect page, red;
    int grey = 0, blue = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb c = shot.pixel(x, y);
            if (c == qRgb(255, 255, 255)) page |= QRect(x, y, 1, 1);
            if (Near(c, 220, 60, 30, 10)) red |= QRect(x, y, 1, 1);
            grey += Near(c, 40, 40, 40, 6);
            blue += qBlue(c) > 150 && qRed(c) < 100 && qGreen(c) < 100;
        }
    ASSERT_FALSE(page.isEmpty());
    ASSERT_FALSE(red.isEmpty()) << "the picture is not on the page";
    // Page proportions, and the picture's block and place on it, as fractions of the paper.
    const double sx = static_cast<double>(page.width()) / paper.width();
    const double sy = static_cast<double>(page.height()) / paper.height();
    EXPECT_NEAR(sx, sy, 0.02 * sx);
    const double tol = 3.0;  // preview pixels
    EXPECT_NEAR(red.left() - page.left(), 150 * sx, tol);
    EXPECT_NEAR(red.top() - page.top(), 200 * sy, tol);
    EXPECT_NEAR(red.width(), 200 * sx, tol);
    EXPECT_NEAR(red.height(), 120 * sy, tol);
    EXPECT_EQ(grey, 0) << "picture 0 is printed";
    EXPECT_EQ(blue, 0) << "a figure is printed";
}

}  // namespace
