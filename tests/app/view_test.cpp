// The view: the composed scene (checked by pixels and by the order of its drawing steps), zoom,
// scroll bars and the commands that arrange the pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>

#include "app/scene_painter.h"
#include "app/scroll_request.h"
#include "app_harness.h"
#include "picture/global_state.h"
#include "platform/commands.h"
#include "platform/qt/device_context.h"
#include "platform/text.h"

namespace {

// Turns a picture's fixed-size name field into a std::string through platform::FixedView, so each
// recorded step can carry the name of the picture it drew.
std::string NameOf(const CPicture0& p) {
    return std::string(platform::FixedView(p.szName));
}

// Every drawing step records itself with the picture it drew.
class RecordingPainter : public ScenePainter {
  public:
    // Keeps a reference to the fixture's step list, so that list must outlive the painter; the
    // fixture declares steps before painter, which builds it first and destroys it last.
    explicit RecordingPainter(std::vector<std::string>& steps) : steps_(steps) {}
    void Picture(platform::DeviceContext&, CPicture0& p) override {
        steps_.push_back("picture " + NameOf(p));
    }
    void Objects(platform::DeviceContext&, CPicture0& p) override {
        steps_.push_back("objects " + NameOf(p));
    }
    void Figures(platform::DeviceContext&, CGlobalState&, CPicture0& p) override {
        steps_.push_back("figures " + NameOf(p));
    }
    // Names are joined with no separator and the percent is truncated to an int, so a 50.0f blend
    // of "a" and "b" records "blend ab 50".
    void BlendedPair(platform::DeviceContext&, CPicture0& a, CPicture0& b, float pc) override {
        steps_.push_back("blend " + NameOf(a) + NameOf(b) + " " +
                         std::to_string(static_cast<int>(pc)));
    }
    void DifferencePair(platform::DeviceContext&, CPicture0& a, CPicture0& b) override {
        steps_.push_back("difference " + NameOf(a) + NameOf(b));
    }
    // Only the round lens records its centre, so a test can check that nLensX and nLensY reach the
    // painter, e.g. "round a 30,40"; the square lens records just the picture.
    void RoundMagnifier(platform::DeviceContext&, CGlobalState&, CPicture0& p, int x,
                        int y) override {
        steps_.push_back("round " + NameOf(p) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void SquareMagnifier(platform::DeviceContext&, CGlobalState&, CPicture0& p, int, int) override {
        steps_.push_back("square " + NameOf(p));
    }
    void FigureInProgress(platform::DeviceContext&, CGlobalState&, CPicture0& p, const RubberBand&,
                          int, int) override {
        steps_.push_back("contour " + NameOf(p));
    }
    // DisplayCopy, LevelsToDisplay and VisibleRect are also recorded when commands such as the
    // zoom run, not only during ComposeScene, which is why zoom tests read steps straight after
    // Send.
    void DisplayCopy(CPicture0& p) override { steps_.push_back("copy " + NameOf(p)); }
    void LevelsToDisplay(CPicture0& p, const LevelsParams&) override {
        steps_.push_back("levels " + NameOf(p));
    }
    void VisibleRect(CPicture0& p, int, int) override { steps_.push_back("visible " + NameOf(p)); }

  private:
    std::vector<std::string>& steps_;
};

// Members are built in declaration order: steps, then painter, then the harness h. The harness is
// destroyed first, while the painter it was given in SetUp still exists.
class ViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The object panel shows objects from the start; the cases here switch them on.
        h.G().bShowObjects = 0;
        // The harness's own painting also lands in steps from here on, which is why AddPictures
        // and Paint clear the list before the steps a test checks.
        h.View().SetPainter(painter);
    }

    void AddPictures(std::initializer_list<const char*> names) {
        for (const char* n : names) h.AddPicture(8, 40, 30, n);
        // Adding a picture can record steps, so they are dropped to let each test start from an
        // empty list.
        steps.clear();
    }
    CPicture0& Pic(int i) { return h.G().pPictures[i]; }
    std::string Name(int i) { return std::string(platform::FixedView(Pic(i).szName)); }
    // Clears first so the returned copy holds only the steps of this one ComposeScene call.
    std::vector<std::string> Paint() {
        steps.clear();
        h.View().ComposeScene();
        return steps;
    }
    // ASSERT_TRUE inside a void helper ends only the helper, not the test; the streamed id names
    // the command that the router did not accept.
    void Send(int id) { ASSERT_TRUE(h.Router().Send(id)) << id; }
    // Reads only the router's enabled state, without running the command's handler.
    bool Enabled(int id) { return h.Router().Query(id).enabled; }

    std::vector<std::string> steps;
    RecordingPainter painter{steps};
    AppHarness h;
};

using Steps = std::vector<std::string>;

// QRect's right() and bottom() are inclusive, so the loops visit every pixel of the area; the full
// 1600 x 1200 scene gives 1,920,000 checks.
int CountColour(const QImage& img, QRect area, QRgb colour) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += img.pixel(x, y) == colour;
    return n;
}

}  // namespace

// With no pictures the scene buffer stays at its fixed 1600 x 1200 size and is all grey, and the
// view's client size is stored in nViewWidth and nViewHeight.
TEST_F(ViewTest, EmptySceneIsTheGreyBackgroundAndTheTitleIsM) {
    const QPixmap shot = h.View().grab();
    const QImage& scene = h.View().Scene();
    ASSERT_EQ(scene.size(), QSize(1600, 1200));
    const QRgb grey = qRgb(196, 196, 196);
    EXPECT_EQ(CountColour(scene, scene.rect(), grey), 1600 * 1200);
    const QImage screen = shot.toImage();
    const QRect client = h.View().ClientRect();
    EXPECT_EQ(screen.pixel(0, 0), grey);
    EXPECT_EQ(screen.pixel(client.width() - 1, client.height() - 1), grey);
    EXPECT_EQ(h.Frame().windowTitle(), QStringLiteral("M - Варнел"));
    EXPECT_EQ(h.G().nViewWidth, client.width());
    EXPECT_EQ(h.G().nViewHeight, client.height());
}

// The count decides, not the array: pPictures still holds picture "a", yet nothing is drawn.
TEST_F(ViewTest, NoPictureIsToldByTheCount) {
    AddPictures({"a"});
    h.G().nPictures = 0;  // a stale address with a zero count draws nothing
    EXPECT_EQ(Paint(), Steps{});
}

// Red text needs both bShowScale and a nonzero nScalePixels. The 300 x 22 area at (10, 10) must
// hold more than 50 red pixels, while rows 0 to 8 and rows 40 to 1199 must hold none.
TEST_F(ViewTest, CalibrationTextIsRedAtTheTopLeftWhenShown) {
    AddPictures({"a"});
    h.G().params.fScaleValue = 5.0f;
    h.G().params.nScalePixels = 2;
    const QRgb red = qRgb(255, 0, 0);
    const QRect area(10, 10, 300, 22);
    Paint();
    EXPECT_EQ(CountColour(h.View().Scene(), area, red), 0);
    h.G().bShowScale = 1;
    Paint();
    EXPECT_GT(CountColour(h.View().Scene(), area, red), 50);
    EXPECT_EQ(CountColour(h.View().Scene(), QRect(0, 0, 1600, 9), red), 0);
    EXPECT_EQ(CountColour(h.View().Scene(), QRect(0, 40, 1600, 1160), red), 0);
    // With zero pixels no text is drawn, even though bShowScale is still set.
    h.G().params.nScalePixels = 0;
    Paint();
    EXPECT_EQ(CountColour(h.View().Scene(), area, red), 0);
}

TEST_F(ViewTest, CalibrationTextRoundsTiesAsTheCLibrary) {
    // 1/8 = 0.125 exactly: C's "%.2f" gives 0.12 (the tie goes to the even digit).
    AddPictures({"a"});
    h.G().bShowScale = 1;
    const QRect area(0, 0, 400, 40);
    auto textFor = [&](float value, int pixels) {
        h.G().params.fScaleValue = value;
        h.G().params.nScalePixels = pixels;
        Paint();
        return h.View().Scene().copy(area);
    };
    // 1/8 and 3/25 both print as 0.12, so their renderings must be identical, while 13/100 prints
    // 0.13 and must differ somewhere in the 400 x 40 area.
    const QImage tie = textFor(1.0f, 8);
    EXPECT_EQ(tie, textFor(3.0f, 25));    // 0.12
    EXPECT_NE(tie, textFor(13.0f, 100));  // 0.13
}

TEST_F(ViewTest, PicturesAreDrawnInIndexOrderWithObjectsFiguresAndTheContour) {
    AddPictures({"a", "b", "c"});
    h.G().nCurPicture = 1;
    // Each picture draws itself and then its figures in index order, and the contour of the
    // current picture (index 1, "b") comes last of all.
    EXPECT_EQ(Paint(), (Steps{"picture a", "figures a", "picture b", "figures b", "picture c",
                              "figures c", "contour b"}));
    // A hidden picture is not drawn; its objects and figures still are.
    Pic(1).bHidden = 1;
    h.G().bShowObjects = 1;
    h.G().bObjCrosses = 1;
    EXPECT_EQ(Paint(), (Steps{"picture a", "objects a", "figures a", "objects b", "figures b",
                              "picture c", "objects c", "figures c", "contour b"}));
    // The global crosses flag is copied into each picture whose objects are drawn; the hidden
    // picture's flag is not checked.
    EXPECT_EQ(Pic(0).bObjCrosses, 1);
    EXPECT_EQ(Pic(2).bObjCrosses, 1);
    h.G().bHideFigures = 1;
    h.G().bShowObjects = 0;
    Pic(1).bHidden = 0;
    // bHideFigures drops every figures step, but the contour of the current picture is still
    // drawn.
    EXPECT_EQ(Paint(), (Steps{"picture a", "picture b", "picture c", "contour b"}));
}

// Mouse mode 3 draws the round lens and mode 4 the square one, over the current picture, after all
// pictures and before the contour. Hiding the current picture drops its lens too, but not the
// contour.
TEST_F(ViewTest, LensesFollowTheMouseModeAndTheCurrentPicture) {
    AddPictures({"a", "b"});
    h.G().bHideFigures = 1;
    h.G().nCurPicture = 0;
    h.G().nLensX = 30;
    h.G().nLensY = 40;
    h.G().nMouseMode = 3;
    EXPECT_EQ(Paint(), (Steps{"picture a", "picture b", "round a 30,40", "contour a"}));
    h.G().nMouseMode = 4;
    EXPECT_EQ(Paint(), (Steps{"picture a", "picture b", "square a", "contour a"}));
    Pic(0).bHidden = 1;
    EXPECT_EQ(Paint(), (Steps{"picture b", "contour a"}));
}

// Only the first two pictures take part. A blend needs transparency exactly 1, subtraction 0 and
// at least two pictures, while a difference needs exactly two. Either mode then suppresses the
// pictures, lens, contour and scale text.
TEST_F(ViewTest, OverlayModesDrawOnlyTheirPair) {
    struct Case {
        std::vector<const char*> pictures;
        int transparency, subtraction;
        Steps expected;
    };
    const Case cases[] = {
        {{"a", "b"}, 1, 0, {"blend ab 50"}},
        {{"a", "b", "c"}, 1, 0, {"blend ab 50"}},
        {{"a"}, 1, 0, {}},
        {{"a", "b"}, 0, 1, {"difference ab"}},
        {{"a", "b", "c"}, 0, 1, {}},
        {{"a", "b"}, 1, 1, {}},
        {{"a", "b"}, 2, 0, {}},
    };
    for (const Case& c : cases) {
        // The trace key is count*100 + transparency*10 + subtraction, e.g. 211 for two pictures
        // with both flags; every case gets a distinct key.
        SCOPED_TRACE(c.pictures.size() * 100 + c.transparency * 10 + c.subtraction);
        // Each case starts from an empty document; Paint clears the steps itself.
        h.Doc().DeleteAllPictures();
        for (const char* n : c.pictures) h.AddPicture(8, 40, 30, n);
        h.G().bTransparency = c.transparency;
        h.G().bSubtraction = c.subtraction;
        h.G().fBlendPercent = 50.0f;
        h.G().bShowScale = 1;
        h.G().nMouseMode = 3;
        EXPECT_EQ(Paint(), c.expected);
        // No scale text over an overlay.
        EXPECT_EQ(CountColour(h.View().Scene(), QRect(10, 10, 300, 22), qRgb(255, 0, 0)), 0);
    }
}

// A paint clears only picture 0's just-loaded flag, and it does so both in the normal scene and in
// an overlay mode.
TEST_F(ViewTest, FirstPaintAfterALoadClearsTheJustLoadedFlag) {
    AddPictures({"a", "b"});
    Pic(0).bJustLoaded = 1;
    Pic(1).bJustLoaded = 1;
    Paint();
    EXPECT_EQ(Pic(0).bJustLoaded, 0);
    EXPECT_EQ(Pic(1).bJustLoaded, 1);  // only picture 0's flag
    h.G().bTransparency = 1;           // also in an overlay mode
    Pic(0).bJustLoaded = 1;
    Paint();
    EXPECT_EQ(Pic(0).bJustLoaded, 0);
}

// Zoom commands are consecutive ids from kCmdZoom1to1, so 1to4 is index 2. Without pictures only
// the index changes, except that 1to1 also zeroes nKeepX0 and nKeepY0, and nothing is painted.
TEST_F(ViewTest, ZoomWithoutPicturesKeepsOnlyTheIndex) {
    h.G().nKeepX0 = 5;
    h.G().nKeepY0 = 6;
    Send(platform::kCmdZoom1to4);
    EXPECT_EQ(h.G().nZoomIndex, 2);
    EXPECT_EQ(h.G().nKeepX0, 5);
    Send(platform::kCmdZoom1to1);
    EXPECT_EQ(h.G().nZoomIndex, 0);
    EXPECT_EQ(h.G().nKeepX0, 0);
    EXPECT_EQ(h.G().nKeepY0, 0);
    EXPECT_EQ(steps, Steps{});
}

TEST_F(ViewTest, ZoomChangesOnlyTheCurrentPicture) {
    AddPictures({"a", "b"});
    h.G().nCurPicture = 1;
    const float zooms[] = {1.0f, 0.5f, 0.25f, 0.1f, 0.05f, 2.0f, 4.0f};
    // Index k runs kCmdZoom1to1 + k and sets the current picture's fZoom to zooms[k]; the other
    // picture keeps 1.0 and each zoom records a copy and then the visible rectangle.
    for (int index = 0; index < 7; ++index) {
        SCOPED_TRACE(index);
        steps.clear();
        Send(platform::kCmdZoom1to1 + index);
        EXPECT_EQ(h.G().nZoomIndex, index);
        EXPECT_EQ(Pic(1).fZoom, zooms[index]);
        EXPECT_EQ(Pic(0).fZoom, 1.0f);
        EXPECT_EQ(steps, (Steps{"copy b", "visible b"}));
    }
    Pic(1).bAdjusted = 1;
    steps.clear();
    // An adjusted picture gets its levels reapplied between the copy and the visible-rectangle
    // step.
    Send(platform::kCmdZoom1to2);
    EXPECT_EQ(steps, (Steps{"copy b", "levels b", "visible b"}));
}

// Lens mode 3 disables only the enlarging zooms (2to1, 4to1), while subtraction disables all
// seven. Send still succeeds because the router takes the id, and the handler leaves fZoom and
// nZoomIndex unchanged.
TEST_F(ViewTest, ZoomIsRefusedInOverlayModesAndEnlargingInLensModes) {
    AddPictures({"a"});
    for (int id = platform::kCmdZoom1to1; id <= platform::kCmdZoom4to1; ++id)
        EXPECT_TRUE(Enabled(id));
    h.G().nMouseMode = 3;
    EXPECT_TRUE(Enabled(platform::kCmdZoom1to20));
    EXPECT_FALSE(Enabled(platform::kCmdZoom2to1));
    EXPECT_FALSE(Enabled(platform::kCmdZoom4to1));
    Send(platform::kCmdZoom2to1);  // the handler checks again
    EXPECT_EQ(Pic(0).fZoom, 1.0f);
    h.G().nMouseMode = 0;
    h.G().bSubtraction = 1;
    for (int id = platform::kCmdZoom1to1; id <= platform::kCmdZoom4to1; ++id)
        EXPECT_FALSE(Enabled(id));
    Send(platform::kCmdZoom1to2);
    EXPECT_EQ(Pic(0).fZoom, 1.0f);
    EXPECT_EQ(h.G().nZoomIndex, 0);
}

TEST_F(ViewTest, MagnifierFactors) {
    const float factors[] = {1.0f, 2.0f, 4.0f};
    // Running from 4x down to 1x shows that the 1x command sets the factor itself rather than
    // leaving an earlier value in place.
    for (int k = 2; k >= 0; --k) {
        Send(platform::kCmdLens1 + k);
        EXPECT_FLOAT_EQ(h.G().fLensZoom, factors[k]);
    }
}

TEST_F(ViewTest, ScrollRequestsMoveTheCurrentPictureWithinTheRange) {
    AddPictures({"a", "b"});
    h.G().nCurPicture = 1;
    struct Case {
        bool vertical;
        int code, thumb, expected;
    };
    // The cases run in order on shared state. Line steps move 1 and page steps 10, e.g. 0 → 1 → 11
    // → 10 → 0. Positions are clamped to ±1200 vertically and ±1600 horizontally, so a thumb at
    // 5000 gives 1200, and kScrollEnd leaves 1200 where it was.
    const Case cases[] = {
        {true, kScrollLineDown, 0, 1},         {true, kScrollPageDown, 0, 11},
        {true, kScrollLineUp, 0, 10},          {true, kScrollPageUp, 0, 0},
        {true, kScrollTop, 0, -1200},          {true, kScrollLineUp, 0, -1200},
        {true, kScrollBottom, 0, 1200},        {true, kScrollPageDown, 0, 1200},
        {true, kScrollThumbTrack, -300, -300}, {true, kScrollThumbPosition, 5000, 1200},
        {true, kScrollEnd, 0, 1200},           {false, kScrollLineDown, 0, 1},
        {false, kScrollTop, 0, -1600},         {false, kScrollBottom, 0, 1600},
        {false, kScrollThumbTrack, 77, 77},    {false, kScrollPageUp, 0, 67},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vertical) + " " + std::to_string(c.code));
        if (c.vertical) {
            EXPECT_EQ(h.View().OnVScroll(c.code, c.thumb), c.expected);
            EXPECT_EQ(Pic(1).nScrollY, c.expected);
            // The picture's origin is always the negated scroll position, and picture 0 never
            // moves.
            EXPECT_EQ(Pic(1).nY0, -c.expected);
            EXPECT_EQ(h.View().VerticalBar()->value(), c.expected);
        } else {
            EXPECT_EQ(h.View().OnHScroll(c.code, c.thumb), c.expected);
            EXPECT_EQ(Pic(1).nScrollX, c.expected);
            EXPECT_EQ(Pic(1).nX0, -c.expected);
            EXPECT_EQ(h.View().HorizontalBar()->value(), c.expected);
        }
        EXPECT_EQ(Pic(0).nX0, 0);
        EXPECT_EQ(Pic(0).nY0, 0);
    }
    // The bar's own actions run the same rule.
    h.View().VerticalBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(Pic(1).nScrollY, 1199);
    EXPECT_EQ(h.View().VerticalBar()->value(), 1199);
}

// With no picture, or with a picture whose pixel buffer is reset, scrolling gives nullopt and
// leaves the bars and nScrollX at 0.
TEST_F(ViewTest, ScrollWithoutAPictureOrPixelsLeavesTheBarsAlone) {
    EXPECT_EQ(h.View().OnVScroll(kScrollLineDown, 0), std::nullopt);
    h.View().VerticalBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(h.View().VerticalBar()->value(), 0);
    AddPictures({"a"});
    Pic(0).pBits.Reset();
    h.View().HorizontalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(h.View().HorizontalBar()->value(), 0);
    EXPECT_EQ(Pic(0).nScrollX, 0);
}

TEST_F(ViewTest, ReorderCommandsSwapWithTheTargetAndMakeItCurrent) {
    AddPictures({"a", "b", "c", "d"});
    EXPECT_TRUE(Enabled(platform::kCmdPictureToPosition0));
    h.G().nCurPicture = 2;
    // The current picture swaps places with the target and becomes current: current index 2 to
    // position 0 turns abcd into cbad.
    Send(platform::kCmdPictureToPosition0);
    EXPECT_EQ(Name(0) + Name(1) + Name(2) + Name(3), "cbad");
    EXPECT_EQ(h.G().nCurPicture, 0);
    Send(platform::kCmdPictureToPosition0);  // already there
    EXPECT_EQ(Name(0) + Name(1) + Name(2) + Name(3), "cbad");
    // Bring to front swaps the current picture with the last one: c at index 0 swaps with d,
    // giving dbac with current index 3.
    Send(platform::kCmdBringToFront);
    EXPECT_EQ(Name(0) + Name(1) + Name(2) + Name(3), "dbac");
    EXPECT_EQ(h.G().nCurPicture, 3);
    Send(platform::kCmdPictureToPosition1);
    EXPECT_EQ(Name(0) + Name(1) + Name(2) + Name(3), "dcab");
    EXPECT_EQ(h.G().nCurPicture, 1);
    Send(platform::kCmdPictureToPosition1);
    EXPECT_EQ(Name(0) + Name(1) + Name(2) + Name(3), "dcab");
    // Not in an overlay mode.
    h.G().bTransparency = 1;
    EXPECT_FALSE(Enabled(platform::kCmdBringToFront));
    Send(platform::kCmdBringToFront);
    EXPECT_EQ(h.G().nCurPicture, 1);
}

// With one picture, position 1 is disabled and its handler leaves the order and the current index
// alone.
TEST_F(ViewTest, ReorderWithOnePictureDoesNothing) {
    AddPictures({"a"});
    EXPECT_FALSE(Enabled(platform::kCmdPictureToPosition1));
    Send(platform::kCmdPictureToPosition1);
    EXPECT_EQ(h.G().nCurPicture, 0);
    EXPECT_EQ(Name(0), "a");
}

TEST_F(ViewTest, CascadePlacesEachPictureAndKeepsItsScrollPositions) {
    AddPictures({"a"});
    EXPECT_FALSE(Enabled(platform::kCmdCascade));
    AddPictures({"b", "c"});
    EXPECT_TRUE(Enabled(platform::kCmdCascade));
    h.G().nCurPicture = 2;
    // Picture i is placed at (60i, 60i) and its kept scroll becomes -60i. The vertical bar shows
    // the current picture's -120, and a line down then gives scroll -119, so nY0 becomes 119.
    Send(platform::kCmdCascade);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Pic(i).nX0, 60 * i);
        EXPECT_EQ(Pic(i).nY0, 60 * i);
        EXPECT_EQ(Pic(i).nScrollX, -60 * i);
        EXPECT_EQ(Pic(i).nScrollY, -60 * i);
    }
    EXPECT_EQ(h.View().VerticalBar()->value(), -120);
    // The next line step moves the picture by one pixel from where it is.
    h.View().OnVScroll(kScrollLineDown, 0);
    EXPECT_EQ(Pic(2).nY0, 119);
    EXPECT_EQ(Pic(2).nX0, 120);
}

TEST_F(ViewTest, SameScaleGivesTheCurrentZoomToTheOthers) {
    AddPictures({"a", "b", "c"});
    h.G().nCurPicture = 1;
    Pic(1).fZoom = 0.25f;
    // The current picture's zoom is copied to the others, and only those others are redisplayed
    // ("copy a", "copy c").
    Send(platform::kCmdSameZoom);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Pic(i).fZoom, 0.25f);
    EXPECT_EQ(steps, (Steps{"copy a", "copy c"}));
}

TEST_F(ViewTest, ZeroOffsetsPutsThePictureAtTheOriginAndItStaysThere) {
    EXPECT_FALSE(Enabled(platform::kCmdResetOrigin));
    AddPictures({"a"});
    EXPECT_TRUE(Enabled(platform::kCmdResetOrigin));
    // A thumb at 300 puts the origin at -300. Resetting zeroes both the origin and the kept
    // scroll, so the next line step starts again from 0 and gives nY0 = -1.
    h.View().OnVScroll(kScrollThumbPosition, 300);
    h.View().OnHScroll(kScrollThumbPosition, -200);
    EXPECT_EQ(Pic(0).nY0, -300);
    Send(platform::kCmdResetOrigin);
    EXPECT_EQ(Pic(0).nX0, 0);
    EXPECT_EQ(Pic(0).nY0, 0);
    EXPECT_EQ(h.View().VerticalBar()->value(), 0);
    EXPECT_EQ(h.View().HorizontalBar()->value(), 0);
    Send(platform::kCmdSyncScrollBars);
    EXPECT_EQ(h.View().VerticalBar()->value(), 0);
    h.View().OnVScroll(kScrollLineDown, 0);
    EXPECT_EQ(Pic(0).nY0, -1);
}

TEST_F(ViewTest, SyncScrollShowsTheKeptPositionsOfTheCurrentPicture) {
    AddPictures({"a", "b"});
    Pic(0).nScrollX = 12;
    Pic(0).nScrollY = -34;
    h.G().nCurPicture = 0;
    // Sync only shows the current picture's kept nScrollX and nScrollY on the bars; it does not
    // recompute them.
    Send(platform::kCmdSyncScrollBars);
    EXPECT_EQ(h.View().HorizontalBar()->value(), 12);
    EXPECT_EQ(h.View().VerticalBar()->value(), -34);
}
