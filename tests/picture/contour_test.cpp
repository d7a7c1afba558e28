#include "picture/contour.h"

#include <gtest/gtest.h>

#include <memory>

#include "picture/fig_angles.h"
#include "picture/fig_create.h"
#include "picture/global_state.h"

namespace {

class Contour : public ::testing::Test {
  protected:
    void SetUp() override {
        g_ = std::make_unique<CGlobalState>();
        pic_.fZoom = 1.0f;
        pic_.nWidth = 20000;
        pic_.nHeight = 20000;
    }
    // The view's click: store, then advance the index.
    bool Click(int sx, int sy) {
        const bool stored = AddContourPoint(*g_, pic_, sx, sy);
        ++g_->nContourIndex;
        return stored;
    }
    std::unique_ptr<CGlobalState> g_;
    CPicture0 pic_;
};

TEST_F(Contour, StoresMappedPointsAndCountsIndexPlusOne) {
    EXPECT_TRUE(AddContourPoint(*g_, pic_, 10, 0));
    EXPECT_EQ(g_->nContourIndex, 0);  // the caller advances it
    EXPECT_EQ(g_->nContourPoints, 1);
    EXPECT_EQ(g_->nContourX[0], 10);
    EXPECT_EQ(g_->nContourY[0], 19999);  // the top row
    ++g_->nContourIndex;
    Click(3, 19999);
    EXPECT_EQ(g_->nContourPoints, 2);
    EXPECT_EQ(g_->nContourX[1], 3);
    EXPECT_EQ(g_->nContourY[1], 0);
}

TEST_F(Contour, IndexIsCappedAt9990AndLaterPointsAreDropped) {
    for (int i = 0; i < 9991; ++i) ASSERT_TRUE(Click(i % 5000, 0)) << i;
    EXPECT_EQ(g_->nContourPoints, 9991);
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(Click(7, 7));
    EXPECT_EQ(g_->nContourPoints, 9991);
    EXPECT_EQ(g_->nContourIndex, 9991);  // capped at 9990, then advanced by the caller
    EXPECT_EQ(g_->nContourX[9990], 9990 % 5000);
    EXPECT_EQ(g_->nContourX[9991], 0);  // nothing lands past the counted points

    // An index the caller ran far past the arrays is brought back, never written through.
    g_->nContourIndex = 123456;
    EXPECT_FALSE(AddContourPoint(*g_, pic_, 1, 1));
    EXPECT_EQ(g_->nContourIndex, kContourIndexCap);
    g_->nContourIndex = -4;
    EXPECT_TRUE(AddContourPoint(*g_, pic_, 1, 1));
    EXPECT_EQ(g_->nContourIndex, 0);
    EXPECT_EQ(g_->nContourPoints, 1);

    // The figure keeps its first 9,991 points.
    g_->nContourIndex = 9991;
    g_->nContourPoints = 9991;
    g_->nFigureType = kFigCurve;
    ASSERT_TRUE(CreateFigure(*g_, pic_));
    EXPECT_EQ(g_->figWork.nPoints, 9991);
}

TEST_F(Contour, RestartsWhenTheNextPointIsFar) {
    Click(100, 100);
    EXPECT_EQ(RestartContourIfFar(*g_, pic_, 106, 100, 6), 0);  // 6 is not beyond 6
    EXPECT_EQ(RestartContourIfFar(*g_, pic_, 104, 104, 6), 0);  // 5.66 truncates to 5
    EXPECT_EQ(g_->nContourPoints, 1);
    g_->fContourLength = 12.5f;
    EXPECT_EQ(RestartContourIfFar(*g_, pic_, 107, 100, 6), 1);
    EXPECT_EQ(g_->nContourPoints, 0);
    EXPECT_EQ(g_->nContourIndex, 0);
    EXPECT_EQ(g_->fContourLength, 0.0f);
    // With no point there is nothing to be far from (and nothing before the arrays is read).
    EXPECT_EQ(RestartContourIfFar(*g_, pic_, 5000, 5000, 6), 0);
}

TEST_F(Contour, ZoomAreaModeMapsThroughTheArea) {
    g_->nMouseMode = 4;
    g_->nZoomAreaState = 1;
    g_->fLensZoom = 2.0f;
    g_->nZoomAreaX = 300;
    g_->nZoomAreaY = 200;
    pic_.nWidth = 100;
    pic_.nHeight = 80;
    int x = -1, y = -1;
    ScreenToImagePoint(*g_, pic_, 300, 200, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 79);
    ScreenToImagePoint(*g_, pic_, 301, 201, x, y);  // the same pixel at factor 2
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 79);
    ScreenToImagePoint(*g_, pic_, 310, 220, x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 69);
    ScreenToImagePoint(*g_, pic_, 0, 0, x, y);  // left of and above the area: limited
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 79);
    g_->nZoomAreaState = 0;  // not placed: the ordinary mapping
    pic_.fZoom = 1.0f;
    ScreenToImagePoint(*g_, pic_, 310, 20, x, y);
    EXPECT_EQ(x, 99);
    EXPECT_EQ(y, 59);
}

TEST_F(Contour, StoreCloseAndSnap) {
    const int pts[][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {1, 2}};
    for (const auto& p : pts) {
        ASSERT_TRUE(StoreContourPoint(*g_, p[0], p[1]));
        ++g_->nContourIndex;
    }
    EXPECT_EQ(g_->nContourPoints, 5);
    EXPECT_EQ(SnapContourEnd(*g_, 2), 0);  // 2.24 truncates to 2: not closer than 2
    EXPECT_EQ(SnapContourEnd(*g_, 3), 1);
    EXPECT_EQ(g_->nContourX[4], 0);
    EXPECT_EQ(g_->nContourY[4], 0);
    EXPECT_EQ(g_->nContourIndex, 0);

    g_->nContourIndex = 5;
    EXPECT_EQ(CloseContour(*g_), 1);
    EXPECT_EQ(g_->nContourPoints, 6);
    EXPECT_EQ(g_->nContourX[5], 0);
    g_->nContourPoints = 4;
    EXPECT_EQ(CloseContour(*g_), 0);

    g_->nContourIndex = kMaxContourPoints;
    EXPECT_FALSE(StoreContourPoint(*g_, 1, 1));
    g_->nContourPoints = 6;
    EXPECT_EQ(CloseContour(*g_), 0);
}

TEST_F(Contour, AnglesOfTheContour) {
    StoreContourPoint(*g_, 10, 0);
    g_->nContourIndex = 1;
    StoreContourPoint(*g_, 0, 0);
    g_->nContourIndex = 2;
    StoreContourPoint(*g_, 0, 10);
    EXPECT_NEAR(ContourAngle(*g_), 90.0f, 1e-4);
    EXPECT_NEAR(ContourAngleToPoint(*g_, -10, 0), 180.0f, 1e-4);
    EXPECT_NEAR(ContourAngleToPoint(*g_, 10, 10), 45.0f, 1e-4);
}

}  // namespace
