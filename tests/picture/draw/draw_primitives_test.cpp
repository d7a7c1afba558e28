// Drawing primitives checked by pixels in a memory image. Text needs the fonts of a GUI
// application, so these run in the QApplication test program.
#include "picture/draw/draw_primitives.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>

namespace {

using platform::Rgb;

constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);

// Each test gets a fresh 160 x 120 image filled white, with a QPainter on it and a
// platform::DeviceContext on the painter. Tests draw through dc_, call Done, and only then read
// pixels with At, Set, Bounds or CountSet.
class Canvas : public ::testing::Test {
  protected:
    void SetUp() override {
        image_ = QImage(160, 120, QImage::Format_RGB32);
        image_.fill(Qt::white);
        painter_ = std::make_unique<QPainter>(&image_);
        // The context is built on the painter, so it is created after it and must be released
        // before it (see Done).
        dc_ = std::make_unique<platform::DeviceContext>(*painter_);
    }
    // Finishes drawing; the image can be read afterwards.
    const QImage& Done() {
        // The context is released first because it was built on the painter. Ending the painter
        // ends painting on image_. After Done, dc_ is null, so a test must not draw through it
        // again.
        dc_.reset();
        painter_.reset();
        return image_;
    }
    ColorRef At(int x, int y) const {
        // Format_RGB32 keeps the top byte at 0xff, so only the three colour channels are copied
        // into the Rgb value that tests compare against.
        const QRgb p = image_.pixel(x, y);
        return Rgb(qRed(p), qGreen(p), qBlue(p));
    }
    // Any colour other than pure white counts as drawn, so a smoothed grey edge pixel would count
    // too.
    bool Set(int x, int y) const { return At(x, y) != kWhite; }
    // Bounds of every non-white pixel; false when there is none.
    bool Bounds(int& x1, int& y1, int& x2, int& y2) const {
        // x1 and y1 start far beyond any coordinate of the image and x2 and y2 start below zero,
        // so the first drawn pixel sets all four. x2 stays -1 only when nothing is drawn.
        x1 = y1 = 1 << 20;
        x2 = y2 = -1;
        for (int y = 0; y < image_.height(); ++y) {
            for (int x = 0; x < image_.width(); ++x) {
                if (!Set(x, y)) continue;
                x1 = std::min(x1, x);
                y1 = std::min(y1, y);
                x2 = std::max(x2, x);
                y2 = std::max(y2, y);
            }
        }
        return x2 >= 0;
    }
    // Some pixel within one of (x, y) is drawn: arcs are traced by the paint engine.
    bool SetNear(int x, int y) const {
        // Callers keep (x, y) at least one pixel inside the image, because the 3 x 3 neighbourhood
        // is read without a bounds check.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (Set(x + dx, y + dy)) return true;
            }
        }
        return false;
    }
    int CountSet() const {
        int n = 0;
        for (int y = 0; y < image_.height(); ++y) {
            for (int x = 0; x < image_.width(); ++x) n += Set(x, y);
        }
        return n;
    }

    QImage image_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<platform::DeviceContext> dc_;
};

TEST_F(Canvas, CrossLeavesOutTheLastPixelOfEachLine) {
    // The cross has size 7 at (40, 30). Each arm spans 40 - 3 to 40 + 3, but the line leaves out
    // its end pixel, so offsets -3..2 are red and 43 and 33 stay white. The bounds are therefore
    // 37..42 and 27..32.
    DrawCross(*dc_, 40, 30, 7, kRed);
    Done();
    for (int d = -3; d <= 2; ++d) {
        EXPECT_EQ(At(40 + d, 30), kRed) << d;
        EXPECT_EQ(At(40, 30 + d), kRed) << d;
    }
    EXPECT_FALSE(Set(43, 30));
    EXPECT_FALSE(Set(40, 33));
    EXPECT_FALSE(Set(36, 30));
    int x1, y1, x2, y2;
    ASSERT_TRUE(Bounds(x1, y1, x2, y2));
    EXPECT_EQ(x1, 37);
    EXPECT_EQ(x2, 42);
    EXPECT_EQ(y1, 27);
    EXPECT_EQ(y2, 32);
}

TEST_F(Canvas, SolidFrameClosesItsFourSides) {
    // Both corners (10, 10) and (30, 20) are included. The top and bottom rows have 21 pixels
    // each, and the sides add 9 each once the corner pixels are not counted twice: 42 + 18 = 60.
    DrawFrame(*dc_, 10, 10, 30, 20, 1, kBlue, kPenSolid);
    Done();
    for (int x = 10; x <= 30; ++x) {
        EXPECT_EQ(At(x, 10), kBlue) << x;
        EXPECT_EQ(At(x, 20), kBlue) << x;
    }
    for (int y = 10; y <= 20; ++y) {
        EXPECT_EQ(At(10, y), kBlue) << y;
        EXPECT_EQ(At(30, y), kBlue) << y;
    }
    EXPECT_EQ(CountSet(), 2 * 21 + 2 * 9);
}

TEST_F(Canvas, DashedFrameHasGaps) {
    // With a transparent background, the gaps between dashes leave the white image untouched and
    // count as off below.
    dc_->SetBkMode(platform::BkMode::Transparent);
    DrawFrame(*dc_, 10, 10, 110, 60, 1, kBlue, kPenDash);
    Done();
    int on = 0, off = 0;
    // This counts pixels of the top side from x 10 to 109. A dashed pen must leave both a long
    // drawn share and some undrawn runs.
    for (int x = 10; x < 110; ++x) (Set(x, 10) ? on : off)++;
    EXPECT_GT(on, 50);
    EXPECT_GT(off, 10);
    EXPECT_TRUE(Set(10, 10));  // a dash starts the side
}

TEST_F(Canvas, DimensionLineWithTicks) {
    // The main line runs along y 20 from x 10 to 60, with a tick 10 pixels high (y 15..24) at each
    // end. Going by the bounds below, the fourth argument has no effect on the pixels.
    DrawDimensionLine(*dc_, 10, 20, 60, 99, 1, kRed, kPenSolid);
    Done();
    for (int x = 10; x < 60; ++x) EXPECT_EQ(At(x, 20), kRed) << x;
    for (int y = 15; y < 25; ++y) {
        EXPECT_EQ(At(10, y), kRed) << y;
        EXPECT_EQ(At(60, y), kRed) << y;
    }
    int x1, y1, x2, y2;
    ASSERT_TRUE(Bounds(x1, y1, x2, y2));
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(x2, 60);
    EXPECT_EQ(y1, 15);
    EXPECT_EQ(y2, 24);  // y2 = 99 is not used
}

TEST_F(Canvas, QuarterArcRunsCounterClockwiseFromEast) {
    // Angles are in degrees, counted counter-clockwise from east on a screen whose y grows
    // downward. The sweep 0..90 therefore goes from (80, 60) up to (60, 40).
    DrawArc(*dc_, 60, 60, 20, kRed, 0.0f, 90.0f);
    Done();
    int x1, y1, x2, y2;
    ASSERT_TRUE(Bounds(x1, y1, x2, y2));
    // From (cx + r, cy) up to (cx, cy - r): the upper right quarter only, inside the box
    // (cx - r, cy - r)-(cx + r, cy + r) less its right and bottom edges.
    EXPECT_GE(x1, 59);
    EXPECT_GE(x2, 78);
    EXPECT_LE(x2, 79);
    EXPECT_EQ(y1, 40);
    EXPECT_LE(y2, 61);
    // SetNear allows one pixel of tracing error. The start and end points of the quarter must be
    // inked; the west and south points of the circle must not be.
    EXPECT_TRUE(SetNear(60, 40));
    EXPECT_TRUE(SetNear(79, 60));
    EXPECT_FALSE(SetNear(40, 60));
    EXPECT_FALSE(SetNear(60, 79));
}

TEST_F(Canvas, FullSweepIsAWholeCircle) {
    DrawArc(*dc_, 60, 60, 20, kRed, 0.0f, 360.0f);  // as the lens draws its rim
    Done();
    int x1, y1, x2, y2;
    ASSERT_TRUE(Bounds(x1, y1, x2, y2));
    EXPECT_EQ(x1, 40);
    EXPECT_EQ(y1, 40);
    EXPECT_EQ(x2, 79);  // the box leaves out its right and bottom edges
    EXPECT_EQ(y2, 79);
}

TEST_F(Canvas, FilledRectangleBoundsAndColours) {
    // The rectangle (10, 12)-(30, 22) leaves out its right and bottom edges, so its ink covers x
    // 10..29 and y 12..21. The outline takes the first colour and the interior the second.
    FillRectangle(*dc_, 10, 12, 30, 22, kRed, kBlue);
    Done();
    int x1, y1, x2, y2;
    ASSERT_TRUE(Bounds(x1, y1, x2, y2));
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(y1, 12);
    EXPECT_EQ(x2, 29);
    EXPECT_EQ(y2, 21);
    EXPECT_EQ(At(10, 12), kRed);
    EXPECT_EQ(At(29, 21), kRed);
    EXPECT_EQ(At(20, 17), kBlue);
    EXPECT_EQ(At(11, 13), kBlue);
}

// A rectangle that starts outside the image keeps the same bottom edge as one inside it.
TEST_F(Canvas, FilledRectanglePartlyOutsideKeepsItsEdges) {
    // The first rectangle starts at x -15. It is cut at column 0 but keeps rows 12..21 and ends at
    // column 29. The second rectangle runs past the right and bottom of the image, so its right
    // and bottom outline falls off the image and (159, 119) shows interior blue.
    FillRectangle(*dc_, -15, 12, 30, 22, kRed, kBlue);
    FillRectangle(*dc_, 100, 100, 170, 130, kRed, kBlue);
    Done();
    for (int x : {0, 5, 29}) {
        EXPECT_TRUE(Set(x, 12)) << x;
        EXPECT_TRUE(Set(x, 21)) << x;
        EXPECT_FALSE(Set(x, 22)) << x;
    }
    EXPECT_FALSE(Set(30, 17));
    EXPECT_EQ(At(29, 17), kRed);
    EXPECT_EQ(At(100, 100), kRed);
    EXPECT_EQ(At(159, 119), kBlue);
    // (150, 100) lies on the top edge of the second rectangle, so it shows the outline colour.
    EXPECT_EQ(At(150, 100), kRed);
}

TEST_F(Canvas, FilledCircleAndXorCircleUndoesItself) {
    FillCircle(*dc_, 50, 50, 10, kRed, kBlue);
    // The fill leaves the raster op at CopyPen. The XOR variant below must put CopyPen back too,
    // or later drawing would be XORed.
    EXPECT_EQ(dc_->GetRop2(), platform::Rop2::CopyPen);
    // Two XOR draws of the same circle must cancel, so the final image must equal this snapshot.
    const QImage before = image_.copy();
    FillCircleXor(*dc_, 50, 50, 10, kRed, kBlue);
    EXPECT_EQ(dc_->GetRop2(), platform::Rop2::CopyPen);
    FillCircleXor(*dc_, 50, 50, 10, kRed, kBlue);
    Done();
    EXPECT_EQ(image_, before);
    // The centre shows the interior colour and (40, 50) the outline. The right edge at x 60 is
    // left out, so it stays white.
    EXPECT_EQ(At(50, 50), kBlue);
    EXPECT_EQ(At(40, 50), kRed);
    EXPECT_FALSE(Set(60, 50));
}

TEST_F(Canvas, HollowShapesPutBackPenAndBrush) {
    // A dashed pen and a solid brush are selected first, so the test can tell whether the outline
    // functions put these back after drawing hollow shapes.
    const platform::Brush brush = platform::Brush::Solid(kBlue);
    const platform::Pen pen{platform::PenStyle::Dash, 1, kBlue};
    dc_->SelectBrush(brush);
    dc_->SelectPen(pen);
    DrawEllipseOutline(*dc_, 1, 10, 10, 50, 40, kRed);
    DrawRectangleOutline(*dc_, 2, 60, 10, 100, 40, kRed);
    EXPECT_EQ(dc_->CurrentBrush(), brush);
    EXPECT_EQ(dc_->CurrentPen(), pen);
    Done();
    EXPECT_FALSE(Set(30, 25));  // hollow
    EXPECT_EQ(At(10, 25), kRed);
    EXPECT_EQ(At(30, 10), kRed);
    EXPECT_FALSE(Set(80, 25));
}

TEST_F(Canvas, TwoPixelPenDrawsWideLines) {
    // A 2-pixel pen on a horizontal line at y 50 must cover exactly two rows in the span 45..55.
    DrawLine(*dc_, 10, 50, 100, 50, 2, kRed);
    Done();
    int rows = 0;
    for (int y = 45; y <= 55; ++y) rows += Set(50, y);
    EXPECT_EQ(rows, 2);
}

TEST_F(Canvas, TextLiesInItsCellInItsColour) {
    // The font is captured so the test can check that DrawTextAt restores it. The background mode
    // and text colour, by contrast, are expected to stay as the call set them.
    const platform::Font before = dc_->CurrentFont();
    DrawTextAt(*dc_, 20, 30, 20, kRed, "\xC6\xE8\xE7\xED\xFC");  // CP1251 "Жизнь"
    EXPECT_EQ(dc_->CurrentFont(), before);
    EXPECT_EQ(dc_->GetBkMode(), platform::BkMode::Transparent);
    EXPECT_EQ(dc_->GetTextColor(), kRed);
    int width = 0, height = 0;
    // The same word is measured in a 20-pixel Arial Cyr font, giving the cell the drawn text must
    // fall within. The state checks above happen before this font selection.
    dc_->SelectFont(platform::Font{20, 0, false, 0, "Arial Cyr"});
    dc_->TextExtent("Жизнь", width, height);
    Done();
    EXPECT_NEAR(height, 20, 1);
    int x1, y1, x2, y2;
    ASSERT_TRUE(Bounds(x1, y1, x2, y2));
    EXPECT_GE(x1, 20);
    EXPECT_GE(y1, 30);
    EXPECT_LT(x2, 20 + width);
    EXPECT_LT(y2, 30 + height);
    // More than 60 inked pixels rules out a blank or near-empty result.
    EXPECT_GT(CountSet(), 60);
    // Every inked pixel must be exactly red, so any smoothed edge pixel fails the test.
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (Set(x, y)) {
                ASSERT_EQ(At(x, y), kRed) << x << "," << y;  // no smoothing
            }
        }
    }
}

TEST_F(Canvas, MultiLineTextIsClippedToItsRectangle) {
    // The text has four lines of height 16 split by CR LF, but the rectangle is only 25 pixels
    // high. All ink must stay within x 10..59 and y 10..34.
    const platform::Rect rect{10, 10, 60, 35};
    DrawTextInRect(*dc_, rect, 16, kBlue,
                   "\xC4\xEB\xE8\xED\xED\xFB\xE9 \xF2\xE5\xEA\xF1\xF2\r\n"
                   "second line\r\nthird line\r\nfourth",
                   0);
    Done();
    int x1, y1, x2, y2;
    ASSERT_TRUE(Bounds(x1, y1, x2, y2));
    EXPECT_GE(x1, 10);
    EXPECT_GE(y1, 10);
    EXPECT_LE(x2, 59);
    EXPECT_LE(y2, 34);
    // The second line is there: something below the first line's cell.
    bool secondLine = false;
    // Row 30 lies below a 16-pixel first line that starts at y 10.
    for (int x = 10; x < 60; ++x) secondLine = secondLine || Set(x, 30);
    EXPECT_TRUE(secondLine);
}

TEST_F(Canvas, VerticalTextRunsUpward) {
    // The text is anchored at (50, 100) and runs upward, so its ink is taller than it is wide and
    // reaches no lower than y 100.
    DrawVerticalText(*dc_, 50, 100, 16, kRed, "Vertical");
    Done();
    int x1, y1, x2, y2;
    ASSERT_TRUE(Bounds(x1, y1, x2, y2));
    EXPECT_GT(y2 - y1, x2 - x1);
    EXPECT_LE(y2, 100);
}

TEST_F(Canvas, ClipRegionsEllipseAndRectangle) {
    platform::Region region;
    // Filling the whole image red through the ellipse clip of box (10, 10)-(50, 50) leaves the box
    // corner (11, 11) and the excluded right edge at (50, 30) white.
    region.SetEllipse(10, 10, 50, 50);
    dc_->SelectClipRegion(region);
    dc_->FillSolidRect(0, 0, 160, 120, kRed);
    // The same Region object is reused as a rectangle covering x 100..119 and y 10..19; the
    // excluded edge x 120 is checked below.
    region.SetRect(100, 10, 120, 20);
    dc_->SelectClipRegion(region);
    dc_->FillSolidRect(0, 0, 160, 120, kBlue);
    // An empty Region removes clipping, so the 1-pixel fill at (150, 110) is shown.
    dc_->SelectClipRegion(platform::Region{});
    dc_->FillSolidRect(150, 110, 151, 111, kBlue);
    Done();
    EXPECT_EQ(At(30, 30), kRed);
    EXPECT_FALSE(Set(11, 11));  // outside the ellipse, inside its box
    EXPECT_FALSE(Set(50, 30));
    EXPECT_EQ(At(100, 10), kBlue);
    EXPECT_EQ(At(119, 19), kBlue);
    EXPECT_FALSE(Set(120, 19));
    EXPECT_EQ(At(150, 110), kBlue);  // no clip any more
}

TEST_F(Canvas, AngleArcStartsWithALineFromTheCurrentPosition) {
    // From (10, 60), the call first draws a line to the arc start at 180 degrees, (40, 60). It
    // then sweeps -90 degrees clockwise to the top, (60, 40), and leaves the current position
    // there.
    dc_->MoveTo(10, 60);
    FillAngleArc(*dc_, 60, 60, 20, kRed, kBlue, 180.0f, -90.0f);
    EXPECT_EQ(dc_->CurrentX(), 60);
    EXPECT_EQ(dc_->CurrentY(), 40);
    Done();
    for (int x = 10; x < 40; ++x) EXPECT_EQ(At(x, 60), kRed) << x;
    EXPECT_FALSE(Set(70, 70));  // clockwise through the upper left only
}

TEST_F(Canvas, RoundedFrameJoinsItsSides) {
    // The frame (10, 10)-(70, 50) has corners of 8. The midpoints of all four sides are inked,
    // including the right edge x 70 and the bottom edge y 50, while the corner and the centre stay
    // white.
    DrawRoundedFrame(*dc_, 1, 10, 10, 70, 50, kRed, 8);
    Done();
    EXPECT_EQ(At(40, 10), kRed);
    EXPECT_EQ(At(70, 30), kRed);
    EXPECT_EQ(At(40, 50), kRed);
    EXPECT_EQ(At(10, 30), kRed);
    EXPECT_FALSE(Set(10, 10));  // corners are rounded off
    EXPECT_FALSE(Set(40, 30));
    int x1, y1, x2, y2;
    ASSERT_TRUE(Bounds(x1, y1, x2, y2));
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(y1, 10);
    EXPECT_LE(x2, 70);
    EXPECT_LE(y2, 50);
}

}  // namespace
