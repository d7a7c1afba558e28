/*
 * Checks how figures are built from the current tool type. Box figures take their corners from the
 * picture's processing rectangle, and contour figures take theirs from the global contour arrays.
 * Each build lands in g.figWork with its outline points, box, perimeter and area. The fixture
 * returns figWork by reference, so the next Drag or Click overwrites a figure an earlier reference
 * still names. Later tests move single vertices through UpdateFigureGeometry. The last test goes
 * through CVarnelDoc::OnAddFigure, which stores the built figure in the current picture.
 */
#include "picture/fig_create.h"

#include <gtest/gtest.h>

#include <memory>

#include "picture/fig_angles.h"
#include "picture/global_state.h"
#include "picture/varneldoc.h"
#include "platform/text.h"

namespace {

// A 640 x 480 picture with distinct line and text colours, so a test can see that a built figure
// copies both.
class FigureBuild : public ::testing::Test {
  protected:
    void SetUp() override {
        g_ = std::make_unique<CGlobalState>();
        pic_.nWidth = 640;
        pic_.nHeight = 480;
        pic_.clrFigure = platform::Rgb(255, 0, 0);
        pic_.clrFigureText = platform::Rgb(0, 0, 255);
    }

    // The box comes from the picture's nRoi corners, not from arguments to CreateFigure.
    const CFig& Drag(int type, int x1, int y1, int x2, int y2) {
        g_->nFigureType = type;
        pic_.nRoiX1 = x1;
        pic_.nRoiY1 = y1;
        pic_.nRoiX2 = x2;
        pic_.nRoiY2 = y2;
        EXPECT_TRUE(CreateFigure(*g_, pic_));
        return g_->figWork;
    }

    // Copies the points in order into nContourX and nContourY and sets nContourPoints to their
    // count. Callers keep the list within the arrays' size.
    const CFig& Click(int type, std::initializer_list<FigPoint> points) {
        g_->nFigureType = type;
        int i = 0;
        for (const FigPoint& p : points) {
            g_->nContourX[i] = p.x;
            g_->nContourY[i] = p.y;
            ++i;
        }
        g_->nContourPoints = i;
        EXPECT_TRUE(CreateFigure(*g_, pic_));
        return g_->figWork;
    }

    // An ASSERT failure returns only from this helper, so a wrong count skips the point checks
    // while the calling test goes on.
    static void ExpectPoints(const CFig& fig, std::initializer_list<FigPoint> points) {
        ASSERT_EQ(fig.nPoints, static_cast<int>(points.size()));
        int i = 0;
        for (const FigPoint& p : points) {
            EXPECT_EQ(fig.pPoints[i].x, p.x) << "point " << i;
            EXPECT_EQ(fig.pPoints[i].y, p.y) << "point " << i;
            ++i;
        }
    }

    std::unique_ptr<CGlobalState> g_;
    CPicture0 pic_;
};

TEST_F(FigureBuild, RectangleBoxOutlineAndMeasures) {
    // The global bLabelsOff is copied into the figure's bNoLabels.
    g_->bLabelsOff = 1;
    const CFig& fig = Drag(kFigRectangle, 10, 20, 40, 60);
    EXPECT_EQ(fig.nType, kFigRectangle);
    EXPECT_EQ(fig.nX1, 10);
    EXPECT_EQ(fig.nY1, 20);
    EXPECT_EQ(fig.nX2, 40);
    EXPECT_EQ(fig.nY2, 60);
    EXPECT_EQ(fig.nWidth, 30);
    EXPECT_EQ(fig.nHeight, 40);
    EXPECT_EQ(fig.fPerimeter, 140.0f);
    EXPECT_EQ(fig.fArea, 1200.0f);
    EXPECT_EQ(fig.bNoLabels, 1);
    EXPECT_EQ(fig.clrLine, pic_.clrFigure);
    EXPECT_EQ(fig.clrText, pic_.clrFigureText);
    // Five points: the four corners plus the first one repeated to close the outline.
    EXPECT_EQ(fig.pPoints.size(), 5u);
    ExpectPoints(fig, {{10, 20}, {40, 20}, {40, 60}, {10, 60}, {10, 20}});

    // Corners dragged from bottom-right to top-left give the same positive size and measures.
    const CFig& reversed = Drag(kFigRectangle, 40, 60, 10, 20);
    EXPECT_EQ(reversed.nWidth, 30);
    EXPECT_EQ(reversed.nHeight, 40);
    EXPECT_EQ(reversed.fPerimeter, 140.0f);
    EXPECT_EQ(reversed.fArea, 1200.0f);
}

TEST_F(FigureBuild, EllipseUsesExactHalfAxes) {
    // A 100 x 50 box gives half axes 50 and 25: area pi x 50 x 25 ≈ 3926.99, with a perimeter of
    // about 242.21.
    const CFig& fig = Drag(kFigEllipse, 0, 0, 100, 50);
    EXPECT_NEAR(fig.fPerimeter, 242.21f, 0.005);
    EXPECT_NEAR(fig.fArea, 3926.99f, 0.005);
    // An odd box keeps its half pixel: a = 50.5, b = 25.5.
    const CFig& odd = Drag(kFigEllipse, 0, 0, 101, 51);
    EXPECT_NEAR(odd.fArea, 3.141592653589793 * 50.5 * 25.5, 0.01);
    // A 3 x 3 ellipse measures pi x 1.5 x 1.5, not pi.
    const CFig& small = Drag(kFigEllipse, 5, 5, 8, 8);
    EXPECT_NEAR(small.fArea, 7.0686, 1e-3);
    // Equal half axes of 1.5 give the circle's perimeter, 2 x pi x 1.5 = 3 pi.
    EXPECT_NEAR(small.fPerimeter, 3.141592653589793 * 3.0, 1e-4);
}

TEST_F(FigureBuild, LineHasTwoPointsAndItsLength) {
    const CFig& fig = Drag(kFigLine, 0, 0, 30, 40);
    ExpectPoints(fig, {{0, 0}, {30, 40}});
    // The 30-40 right triangle gives a length of 50.
    EXPECT_EQ(fig.fPerimeter, 50.0f);
    // atan(40 / 30) ≈ 53.13 degrees.
    EXPECT_NEAR(FigureDirection(fig), 53.1301f, 1e-3);
}

TEST_F(FigureBuild, SegmentIsHorizontalAtTheReleasePoint) {
    // The segment sits at the release y of 52, and its box reaches 5 either side (47 to 57), which
    // is the height of 10. The width and length are the horizontal span, 105 - 5 = 100.
    const CFig& fig = Drag(kFigSegment, 5, 50, 105, 52);
    EXPECT_EQ(fig.nX1, 5);
    EXPECT_EQ(fig.nY1, 47);
    EXPECT_EQ(fig.nX2, 105);
    EXPECT_EQ(fig.nY2, 57);
    EXPECT_EQ(fig.nPoints, 5);
    EXPECT_EQ(fig.nWidth, 100);
    EXPECT_EQ(fig.nHeight, 10);
    EXPECT_EQ(fig.fPerimeter, 100.0f);
}

TEST_F(FigureBuild, TextTakesTheFigureText) {
    platform::CopyFixed(g_->szFigureText, "\xCF\xF0\xE8\xEC\xE5\xF0");  // CP1251 "Пример"
    // The text is copied byte for byte from szFigureText into szText, and the figure still gets a
    // five-point box outline.
    const CFig& fig = Drag(kFigText, 1, 2, 30, 20);
    EXPECT_STREQ(fig.szText, "\xCF\xF0\xE8\xEC\xE5\xF0");
    EXPECT_EQ(fig.nPoints, 5);
}

TEST_F(FigureBuild, PolygonClosesAndHasAnOrderedBox) {
    // The contour is kept in click order and closed by repeating its first point. The box takes
    // the minimum and maximum over all the points.
    const CFig& fig = Click(kFigPolygon, {{30, 40}, {0, 0}, {30, 0}});
    ExpectPoints(fig, {{30, 40}, {0, 0}, {30, 0}, {30, 40}});
    EXPECT_EQ(fig.pPoints.size(), 5u);  // room for two more than the contour
    EXPECT_EQ(fig.fPerimeter, 120.0f);  // 50 + 30 + 40: the closing edge counts
    EXPECT_EQ(fig.nX1, 0);
    EXPECT_EQ(fig.nY1, 0);
    EXPECT_EQ(fig.nX2, 30);
    EXPECT_EQ(fig.nY2, 40);
    EXPECT_EQ(fig.fArea, 1200.0f);  // the box's, until the add-figure command fills it
}

TEST_F(FigureBuild, OpenContourFiguresHaveNoArea) {
    // These types stay open: three points and no closing edge. The perimeter is therefore 10 + 10
    // = 20 and the area is 0, while the angle at point 1 is 90 degrees.
    for (int type : {kFigPolyline, kFigCurve, kFigAngle}) {
        const CFig& fig = Click(type, {{10, 0}, {0, 0}, {0, 10}});
        EXPECT_EQ(fig.nPoints, 3);
        EXPECT_EQ(fig.fArea, 0.0f);
        EXPECT_EQ(fig.fPerimeter, 20.0f);
        EXPECT_NEAR(FigureAngle(fig), 90.0f, 1e-4);
    }
    // A zero-length first arm gives an angle of 0.
    const CFig& flat = Click(kFigAngle, {{10, 0}, {10, 0}, {0, 10}});
    EXPECT_EQ(FigureAngle(flat), 0.0f);
}

TEST_F(FigureBuild, UnknownToolBuildsNothing) {
    // A type value that no builder handles makes CreateFigure return false.
    g_->nFigureType = 12;
    EXPECT_FALSE(CreateFigure(*g_, pic_));
}

TEST_F(FigureBuild, CurrentFigureBuilderUsesTheMirror) {
    // CreateCurrentFigure builds from pPictures[nCurPicture], so it fails when there are no
    // pictures.
    EXPECT_FALSE(CreateCurrentFigure(*g_));  // no pictures
    pic_.nRoiX1 = 1;
    pic_.nRoiY1 = 1;
    pic_.nRoiX2 = 4;
    pic_.nRoiY2 = 5;
    g_->pPictures = &pic_;
    g_->nPictures = 1;
    g_->nCurPicture = 0;
    g_->nFigureType = kFigRectangle;
    // The box 1,1 to 4,5 is 3 x 4, which gives an area of 12.
    EXPECT_TRUE(CreateCurrentFigure(*g_));
    EXPECT_EQ(g_->figWork.fArea, 12.0f);
    // An index equal to nPictures is out of range and is refused.
    g_->nCurPicture = 1;
    EXPECT_FALSE(CreateCurrentFigure(*g_));
}

TEST_F(FigureBuild, ContourTooShortForItsTypeBuildsNothing) {
    // A current picture must exist, or every case would fail for that reason alone.
    g_->pPictures = &pic_;
    g_->nPictures = 1;
    g_->nCurPicture = 0;
    // Polylines and curves need 2 points. Polygons and angles need 3, and a closed curve with 2 is
    // refused. The rectangle ignores the contour count.
    const struct {
        int type, points;
        bool built;
    } cases[] = {
        {kFigPolyline, 1, false},    {kFigPolyline, 2, true}, {kFigCurve, 1, false},
        {kFigCurve, 2, true},        {kFigPolygon, 2, false}, {kFigPolygon, 3, true},
        {kFigClosedCurve, 2, false}, {kFigAngle, 2, false},   {kFigAngle, 3, true},
        {kFigRectangle, 0, true},  // a box figure takes the processing rectangle
    };
    for (const auto& c : cases) {
        g_->nFigureType = c.type;
        g_->nContourPoints = c.points;
        EXPECT_EQ(CreateCurrentFigure(*g_), c.built) << c.type << " " << c.points;
    }
}

// A vertex index, its new position and the box expected once the outline is redrawn.
struct VertexCase {
    int vertex;
    FigPoint moved;
    int x1, y1, x2, y2;
};

TEST_F(FigureBuild, MovingARectangleVertexRedrawsTheOutline) {
    // Corner 0 sets x1 and y1, corner 1 sets x2 and y1, corner 2 sets x2 and y2, corner 3 sets x1
    // and y2. For example, corner 1 at (50, 15) gives the box 10,15 to 50,60.
    const VertexCase cases[] =
        {
            {0, {0, 10}, 0, 10, 40, 60},   {1, {50, 15}, 10, 15, 50, 60},
            {2, {45, 70}, 10, 20, 45, 70}, {3, {5, 65}, 5, 20, 40, 65},
            {4, {99, 99}, 10, 20, 40, 60},  // the closing point moves nothing
        };
    for (const VertexCase& c : cases) {
        Drag(kFigRectangle, 10, 20, 40, 60);
        CFig& fig = g_->figWork;
        // The point is written directly, and UpdateFigureGeometry then rebuilds the box, outline
        // and measures around it.
        fig.pPoints[c.vertex] = c.moved;
        UpdateFigureGeometry(fig, c.vertex);
        EXPECT_EQ(fig.nX1, c.x1) << c.vertex;
        EXPECT_EQ(fig.nY1, c.y1) << c.vertex;
        EXPECT_EQ(fig.nX2, c.x2) << c.vertex;
        EXPECT_EQ(fig.nY2, c.y2) << c.vertex;
        ExpectPoints(fig, {{c.x1, c.y1}, {c.x2, c.y1}, {c.x2, c.y2}, {c.x1, c.y2}, {c.x1, c.y1}});
        EXPECT_EQ(fig.fArea, static_cast<float>((c.x2 - c.x1) * (c.y2 - c.y1)));
        EXPECT_EQ(fig.fPerimeter, static_cast<float>(2 * ((c.x2 - c.x1) + (c.y2 - c.y1))));
    }
}

TEST_F(FigureBuild, MovingASegmentEndKeepsItsLengthTheWidth) {
    Drag(kFigSegment, 5, 50, 105, 52);
    CFig& fig = g_->figWork;
    fig.pPoints[2] = {125, 57};
    // nX2 follows point 2, so the length becomes 125 - 5 = 120.
    UpdateFigureGeometry(fig, 2);
    EXPECT_EQ(fig.nX2, 125);
    EXPECT_EQ(fig.fPerimeter, 120.0f);
    EXPECT_EQ(fig.pPoints[1].x, 105);  // a segment's points stay as they are
}

TEST_F(FigureBuild, MovingALineEndRecomputesItsBox) {
    Drag(kFigLine, 0, 0, 30, 40);
    CFig& fig = g_->figWork;
    fig.pPoints[0] = {60, 80};
    // The first end moves past the second, so the box is reordered to 30,40 to 60,80. The length
    // stays 50, and a line has no area.
    UpdateFigureGeometry(fig, 0);
    EXPECT_EQ(fig.nX1, 30);
    EXPECT_EQ(fig.nY1, 40);
    EXPECT_EQ(fig.nX2, 60);
    EXPECT_EQ(fig.nY2, 80);
    EXPECT_EQ(fig.fPerimeter, 50.0f);
    EXPECT_EQ(fig.fArea, 0.0f);
}

}  // namespace

namespace {

// OnAddFigure builds from the current picture's processing rectangle and appends the figure as the
// current one. It also clears nContourIndex and bDrawMode.
TEST(AddFigureCommand, BuildsThroughTheInstalledBuilder) {
    auto g = std::make_unique<CGlobalState>();
    CVarnelDoc doc(*g);
    ASSERT_TRUE(doc.AddNewPicture(24, 100, 80));
    // The reference is taken once the picture exists and is current.
    CPicture0& pic = g->pPictures[g->nCurPicture];
    pic.nRoiX1 = 10;
    pic.nRoiY1 = 20;
    pic.nRoiX2 = 40;
    pic.nRoiY2 = 60;
    g->nFigureType = kFigRectangle;
    g->bDrawMode = 1;
    g->nContourIndex = 7;
    doc.OnAddFigure();
    ASSERT_EQ(pic.nFigs, 1);
    EXPECT_EQ(pic.nCurFig, 0);
    // 1200 is the area of the 30 x 40 box, as in the direct build.
    EXPECT_EQ(pic.pFigs[0].fArea, 1200.0f);
    EXPECT_EQ(pic.pFigs[0].nPoints, 5);
    EXPECT_EQ(g->nContourIndex, 0);
    EXPECT_EQ(g->bDrawMode, 0);
}

}  // namespace
