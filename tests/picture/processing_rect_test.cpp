/*
 * These tests check that SetProcessingRect sets a picture's processing rectangle to the box of its
 * current figure, or else to the whole picture. Each RectCase gives the flag, the figure type and
 * box, the current figure index and the expected corners. The cases fall back to (0, 0)-(width,
 * height) when the flag is clear, the figure is not a rectangle, or the index names no figure.
 */
#include "picture/processing_rect.h"

#include <gtest/gtest.h>

#include <memory>

#include "picture/global_state.h"
#include "support/figure_maker.h"

namespace {

using testing_support::BareBoxFigure;

struct RectCase {
    int flag;
    int type;
    int x1, y1, x2, y2;
    int curFig;
    int rx1, ry1, rx2, ry2;
};

TEST(SetProcessingRect, FigureOrWholePicture) {
    auto g = std::make_unique<CGlobalState>();
    // In the fourth case 150 is limited to 100, 90 to 80 and -5 to 0, and each pair is then
    // ordered low to high, giving (0, 30)-(100, 80).
    const RectCase cases[] = {
        {1, kFigRectangle, 10, 20, 40, 60, 0, 10, 20, 40, 60},
        {0, kFigRectangle, 10, 20, 40, 60, 0, 0, 0, 100, 80},    // flag clear
        {1, kFigEllipse, 10, 20, 40, 60, 0, 0, 0, 100, 80},      // not a rectangle
        {1, kFigRectangle, 150, 90, -5, 30, 0, 0, 30, 100, 80},  // limited and ordered
        {1, kFigRectangle, 10, 20, 40, 60, 3, 0, 0, 100, 80},    // no such current figure
        {1, kFigRectangle, 10, 20, 40, 60, -1, 0, 0, 100, 80},
    };
    for (const RectCase& c : cases) {
        CPicture0 pic;
        pic.nWidth = 100;
        pic.nHeight = 80;
        pic.figs.push_back(BareBoxFigure(c.type, c.x1, c.y1, c.x2, c.y2));
        pic.nCurFig = c.curFig;
        SetProcessingRect(*g, pic, c.flag);
        EXPECT_EQ(pic.nRoiX1, c.rx1);
        EXPECT_EQ(pic.nRoiY1, c.ry1);
        EXPECT_EQ(pic.nRoiX2, c.rx2);
        EXPECT_EQ(pic.nRoiY2, c.ry2);
    }
    CPicture0 empty;
    empty.nWidth = 7;
    empty.nHeight = 9;
    // With no figures at all the rectangle covers the whole 7 × 9 picture.
    SetProcessingRect(*g, empty, 1);  // no figures
    EXPECT_EQ(empty.nRoiX2, 7);
    EXPECT_EQ(empty.nRoiY2, 9);
}

}  // namespace
