// Finding figures and vertices under a picture point, and moving figures and vertices.
#include "picture/fig_hit.h"

#include <gtest/gtest.h>

#include "picture/fig_edit.h"
#include "support/figure_maker.h"

namespace {

using testing_support::BoxFigure;
using testing_support::ContourFigure;

// Each source figure is moved into the picture and left moved-from. pFigs and nFigs mirror the
// figs vector, as the hit functions read them.
CPicture0 PictureWith(std::initializer_list<CFig*> figs) {
    CPicture0 pic;
    pic.nWidth = pic.nHeight = 1000;
    for (CFig* f : figs) pic.figs.push_back(std::move(*f));
    pic.nFigs = static_cast<std::int32_t>(pic.figs.size());
    pic.pFigs = pic.figs.data();
    return pic;
}

}  // namespace

TEST(FigureHitTest, LinesAreHitAlongsideWithinTheTolerance) {
    struct Case {
        int length, x, y;
        int hit;
    };
    // For a length of 400, a distance of 9 to the side hits and 10 misses. For a length of 100, 7
    // hits and 8 misses, on either side. A point past the end misses.
    const Case cases[] = {
        {400, 200, 9, 1}, {400, 200, 10, 0}, {400, 401, 0, 0},
        {100, 50, 7, 1},  {100, 50, 8, 0},   {100, 50, -7, 1},
    };
    for (const Case& c : cases) {
        CFig line = BoxFigure(kFigLine, 0, 0, c.length, 0);
        CPicture0 pic = PictureWith({&line});
        EXPECT_EQ(HitTestFigure(pic, 0, c.x, c.y), c.hit) << c.length << " " << c.x << "," << c.y;
        EXPECT_EQ(pic.figs[0].bSelected, 0);  // a line's hit selects nothing
    }
}

TEST(FigureHitTest, BoxesAreHitStrictlyInsideWhicheverCornerComesFirst) {
    CFig a = BoxFigure(kFigRectangle, 10, 20, 40, 60);
    // The ellipse is stored with its corners reversed yet covers the same box, so the loop tests
    // both figures at the same points.
    CFig b = BoxFigure(kFigEllipse, 40, 60, 10, 20);
    CFig flat = BoxFigure(kFigRectangle, 100, 100, 100, 200);
    CPicture0 pic = PictureWith({&a, &b, &flat});
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(HitTestFigure(pic, i, 25, 40), 1);
        EXPECT_EQ(pic.figs[i].bSelected, 1);
        EXPECT_EQ(HitTestFigure(pic, i, 10, 40), 0);  // on the border
        EXPECT_EQ(HitTestFigure(pic, i, 25, 60), 0);
    }
    EXPECT_EQ(HitTestFigure(pic, 2, 100, 150), 0);  // no width: never hit
    EXPECT_EQ(HitTestFigure(pic, 3, 25, 40), 0);    // no such figure
    // A polyline is hit anywhere inside its box.
    CFig poly = ContourFigure(kFigPolyline, {{0, 0}, {50, 0}, {50, 50}});
    CPicture0 p2 = PictureWith({&poly});
    // (10, 40) is far from the polyline's edges but inside its 0..50 box.
    EXPECT_EQ(HitTestFigure(p2, 0, 10, 40), 1);
}

TEST(FigureHitTest, TheFirstFigureWinsAndHiddenOnesAreNeverFound) {
    CFig a = BoxFigure(kFigRectangle, 0, 0, 100, 100);
    CFig b = BoxFigure(kFigRectangle, 50, 50, 150, 150);
    CPicture0 pic = PictureWith({&a, &b});
    // The figures are searched in order and the first hit wins, so (75, 75), which lies inside
    // both, gives figure 0.
    std::int32_t index = -1;
    ASSERT_EQ(FindFigureAt(pic, 75, 75, index), 1);
    EXPECT_EQ(index, 0);
    // Clears the selection made by the first search before the next one.
    DeselectFigures(pic);
    pic.figs[0].bHidden = 1;
    ASSERT_EQ(FindFigureAt(pic, 75, 75, index), 1);
    EXPECT_EQ(index, 1);
    // A hidden figure cannot be reshaped either: its vertices are not found.
    std::int32_t figure = -1, vertex = -1;
    EXPECT_EQ(FindFigureVertexAt(pic, 1, 1, 10, figure, vertex), 0);
    EXPECT_EQ(pic.figs[0].bSelected, 0);
    // Figure 1 starts at 50,50, so with figure 0 hidden nothing lies at (10, 10).
    EXPECT_EQ(ProbeFigureAt(pic, 10, 10), -1);
}

TEST(FigureHitTest, VerticesAreFoundBelowTheToleranceAndSelectTheirFigure) {
    CFig a = BoxFigure(kFigRectangle, 0, 0, 100, 100);
    CFig b = BoxFigure(kFigRectangle, 200, 200, 300, 300);
    CPicture0 pic = PictureWith({&a, &b});
    std::int32_t figure = -1, vertex = -1;
    // With a tolerance of 10, the corner at 200,200 is found 9 pixels away and its figure is
    // selected; 10 pixels away it is not.
    ASSERT_EQ(FindFigureVertexAt(pic, 209, 200, 10, figure, vertex), 1);
    EXPECT_EQ(figure, 1);
    EXPECT_EQ(vertex, 0);  // point 0 before the repeated last point
    EXPECT_EQ(pic.figs[1].bSelected, 1);
    EXPECT_EQ(FindFigureVertexAt(pic, 210, 200, 10, figure, vertex), 0);
    // Only figure 1 is searched, and (297, 296) is 3 and 4 pixels off its corner 2 at 300,300.
    ASSERT_EQ(FindVertexOfFigure(pic, 1, 297, 296, 10, vertex), 1);
    EXPECT_EQ(vertex, 2);
    DeselectFigures(pic);
    EXPECT_EQ(pic.figs[1].bSelected, 0);
}

TEST(FigureHitTest, ProbesFindTheSameWithoutSelecting) {
    CFig a = BoxFigure(kFigEllipse, 0, 0, 100, 100);
    CFig b = BoxFigure(kFigRectangle, 200, 200, 300, 300);
    CPicture0 pic = PictureWith({&a, &b});
    std::int32_t vertex = -1;
    // (300, 203) is 3 pixels from corner 1 of the rectangle at 300,200.
    EXPECT_EQ(ProbeFigureVertexAt(pic, 300, 203, 10, vertex), 1);
    EXPECT_EQ(vertex, 1);
    // (50, 50) is inside ellipse 0, and (150, 150) lies between the two figures.
    EXPECT_EQ(ProbeFigureAt(pic, 50, 50), 0);
    EXPECT_EQ(ProbeFigureAt(pic, 150, 150), -1);
    EXPECT_EQ(pic.figs[0].bSelected, 0);
    EXPECT_EQ(pic.figs[1].bSelected, 0);
}

TEST(FigureEdit, MovingAFigureTurnsTheScreenStepIntoPicturePixels) {
    CFig fig = BoxFigure(kFigRectangle, 10, 20, 40, 60);
    MoveFigure(fig, 5, 3);  // 3 down on the screen is 3 down in the picture
    EXPECT_EQ(fig.nX1, 15);
    EXPECT_EQ(fig.nX2, 45);
    // dy is subtracted from the picture y: 20 - 3 = 17 and 60 - 3 = 57, while dx is added to x: 10
    // + 5 = 15.
    EXPECT_EQ(fig.nY1, 17);
    EXPECT_EQ(fig.nY2, 57);
    EXPECT_EQ(fig.pPoints[2].x, 45);
    EXPECT_EQ(fig.pPoints[2].y, 57);
    // Only the position changes, so the perimeter stays 140.
    EXPECT_EQ(fig.fPerimeter, 140.0f);
}

TEST(FigureEdit, MovingAVertexReshapesTheFigure) {
    // Vertex 4 of a rectangle is its corner 1: points 0 and 4 move together.
    CFig rect = BoxFigure(kFigRectangle, 10, 20, 40, 60);
    // x goes from 10 to 0 with dx -10, and y from 20 to 25 with dy -5 subtracted. The width
    // becomes 40 - 0 = 40 and the height 60 - 25 = 35.
    MoveFigureVertex(rect, 4, -10, -5);
    EXPECT_EQ(rect.nX1, 0);
    EXPECT_EQ(rect.nY1, 25);
    EXPECT_EQ(rect.pPoints[0].x, 0);
    EXPECT_EQ(rect.pPoints[4].x, 0);
    EXPECT_EQ(rect.pPoints[4].y, 25);
    EXPECT_EQ(rect.pPoints[3].x, 0);  // the adjacent sides follow
    EXPECT_EQ(rect.pPoints[1].y, 25);
    EXPECT_EQ(rect.nWidth, 40);
    EXPECT_EQ(rect.nHeight, 35);
    // A segment moves only sideways.
    CFig seg = BoxFigure(kFigSegment, 5, 50, 105, 52);
    // Only dx applies: x goes 105 + 10 = 115, y stays at 47, and the length becomes 115 - 5 = 110.
    MoveFigureVertex(seg, 1, 10, 10);
    EXPECT_EQ(seg.pPoints[1].x, 115);
    EXPECT_EQ(seg.pPoints[1].y, 47);
    EXPECT_EQ(seg.fPerimeter, 110.0f);
    // A polygon's closing point moves with its first.
    CFig poly = ContourFigure(kFigPolygon, {{0, 0}, {40, 0}, {40, 30}});
    // Moving the closing point 3 by dx -2 carries point 0 with it.
    MoveFigureVertex(poly, 3, -2, 0);
    EXPECT_EQ(poly.pPoints[0].x, -2);
    EXPECT_EQ(poly.pPoints[3].x, -2);
    // A vertex the figure does not have moves nothing.
    CFig line = BoxFigure(kFigLine, 0, 0, 30, 40);
    // A line has only points 0 and 1, so indexes 2 and -1 change nothing.
    MoveFigureVertex(line, 2, 5, 5);
    MoveFigureVertex(line, -1, 5, 5);
    EXPECT_EQ(line.pPoints[1].x, 30);
    EXPECT_EQ(line.fPerimeter, 50.0f);
}
