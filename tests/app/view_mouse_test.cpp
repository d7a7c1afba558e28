// The view's mouse modes, selection, dragging, magnifiers, manual objects, keys and status texts,
// driven by mouse and key events on the offscreen view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include "app/picture_hit_test.h"
#include "app/view_status.h"
#include "app_harness.h"
#include "picture/draw/magnifier.h"
#include "picture/global_state.h"
#include "platform/commands.h"
#include "platform/qt/device_context.h"
#include "platform/text.h"
#include "platform/text_source.h"
#include "processing/object_list.h"
#include "support/figure_maker.h"

namespace {

using testing_support::BoxFigure;

class FakeTextEdit : public platform::TextSource {
  public:
    std::string Text() const override { return text; }
    void SetText(std::string_view t) override { text = t; }
    void Hide() override { ++hides; }
    std::string text;
    int hides = 0;
};

// Fixture wrapping the running application harness; each test starts with at least one started
// harness, out of draw mode, and reaches the global state and the view through the short helpers
// below.
class ViewMouse : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Started());
        // Selecting and dragging, not drawing figures: the operator leaves draw mode.
        ASSERT_EQ(G().bDrawMode, 1);
        // Draw mode is a toggle: sending the command once turns the initial 1 into 0, so a test
        // that wants to draw sends it again or sets the flag directly.
        Send(platform::kCmdDrawMode);
        ASSERT_EQ(G().bDrawMode, 0);
    }
    CGlobalState& G() { return h.G(); }
    CVarnelView& V() { return h.View(); }
    CPicture0& Pic(int i) { return G().pPictures[i]; }
    // Places the new picture at view offset (x0, y0) and stores the scroll positions as their
    // negation; later checks rely on this, for example a picture moved to x0 = 40 shows a
    // horizontal scroll value of -40.
    void Add(int bpp, int w, int hgt, const char* name, int x0 = 0, int y0 = 0) {
        h.AddPicture(bpp, w, hgt, name);
        // AddPicture appends, so the new picture is the last one, at index nPictures - 1.
        CPicture0& p = Pic(G().nPictures - 1);
        p.nX0 = x0;
        p.nY0 = y0;
        p.nScrollX = -x0;
        p.nScrollY = -y0;
    }
    // The document's AddFig takes its figure from figWork, so the figure is moved there first; the
    // tests rely on it landing on the picture added last.
    void AddFigure(CFig fig) {
        G().figWork = std::move(fig);
        h.Doc().AddFig();
    }
    void Press(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::mousePress(&V(), Qt::LeftButton, m, p);
    }
    void Release(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::mouseRelease(&V(), Qt::LeftButton, m, p);
    }
    void Click(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
        Press(p, m);
        Release(p, m);
    }
    // Moves with the left button held, one view pixel at a time.
    void DragTo(QPoint from, QPoint to) {
        // Each step moves one pixel on every axis that still differs, using the sign trick (a > b)
        // - (a < b) of -1, 0 or 1: a drag from (20, 20) to (50, 45) goes diagonally to (45, 45),
        // then straight along x. No move is sent for `from` itself, and none at all when from
        // equals to.
        QPoint p = from;
        while (p != to) {
            p += QPoint((to.x() > p.x()) - (to.x() < p.x()), (to.y() > p.y()) - (to.y() < p.y()));
            QTest::mouseMove(&V(), p);
        }
    }
    void Key(Qt::Key key) { QTest::keyClick(&V(), key); }
    QString Pane(int i) { return h.Frame().PaneText(i); }
    // The command id is streamed into the failure message, so a refused command names itself.
    void Send(int id) { ASSERT_TRUE(h.Router().Send(id)) << id; }

    AppHarness h;
};

}  // namespace

// Pictures 0 and 1 overlap exactly at x 10..50, y 20..50; picture 2 is the same size but far to
// the right at x0 = 1000.
TEST(PictureHitTest, StrictEdgesTopmostFirstAndOverlayPair) {
    CPicture0 pics[3];
    for (CPicture0& p : pics) {
        p.nWidth = 40;
        p.nHeight = 30;
        p.fZoom = 1.0f;
        p.nX0 = 10;
        p.nY0 = 20;
    }
    pics[2].nX0 = 1000;
    struct Case {
        // hit is the expected return value and index the expected value written to the out
        // parameter.
        int x, y, hit, index;
    };
    // Points on any edge (x 10 or 50, y 20 or 50) miss, and a miss writes 0 to the index even
    // though it starts at -1; (11, 21) lands on both overlapping pictures and reports the higher
    // index 1.
    const Case cases[] = {
        {10, 25, 0, 0}, {11, 21, 1, 1}, {50, 25, 0, 0},   {49, 49, 1, 1},
        {49, 50, 0, 0}, {30, 20, 0, 0}, {1020, 30, 1, 2},
    };
    for (const Case& c : cases) {
        std::int32_t index = -1;
        EXPECT_EQ(HitTestPicture(pics, 3, c.x, c.y, 0, index), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(index, c.index) << c.x << "," << c.y;
    }
    // Right and bottom edges in floating point: 40 x 0.5 = 20.
    pics[1].fZoom = 0.5f;
    std::int32_t index = -1;
    // At half zoom picture 1 ends at view x 10 + 20 = 30: x 29 is still inside it, while x 30 sits
    // on its right edge and falls through to picture 0 below.
    EXPECT_EQ(HitTestPicture(pics, 2, 29, 30, 0, index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(HitTestPicture(pics, 2, 30, 30, 0, index), 1);
    EXPECT_EQ(index, 0);
    // A hidden picture is skipped, so the point that hit picture 1 above now reports picture 0.
    pics[1].bHidden = 1;
    EXPECT_EQ(HitTestPicture(pics, 2, 11, 21, 0, index), 1);
    EXPECT_EQ(index, 0);
    // Overlay: picture 1 before 0, nothing else, and nothing with a single picture.
    pics[1].bHidden = 0;
    EXPECT_EQ(HitTestPicture(pics, 3, 11, 21, 1, index), 1);
    EXPECT_EQ(index, 1);
    // The point lies inside picture 2, but in overlay mode only pictures 0 and 1 take part.
    EXPECT_EQ(HitTestPicture(pics, 3, 1020, 30, 1, index), 0);
    EXPECT_EQ(HitTestPicture(pics, 1, 11, 21, 1, index), 0);
}

// Picture a covers view x 10..50, b covers x 100..140, both at y 10..40.
TEST_F(ViewMouse, APressSelectsThePictureAndCtrlToggles) {
    Add(8, 40, 30, "a", 10, 10);
    Add(8, 40, 30, "b", 100, 10);
    G().nCurPicture = 1;
    Click({20, 20});
    EXPECT_EQ(G().nCurPicture, 0);
    EXPECT_EQ(Pic(0).bSelected, 1);
    // Pane 2 names the picture's index and its name after a plain press.
    EXPECT_EQ(Pane(2), QStringLiteral(" Npic: 0  a"));
    Click({120, 20}, Qt::ControlModifier);
    EXPECT_EQ(G().nCurPicture, 1);
    EXPECT_EQ(Pic(0).bSelected, 1);
    EXPECT_EQ(Pic(1).bSelected, 1);
    // A second Ctrl press on the same picture clears only that picture's selection.
    Click({120, 20}, Qt::ControlModifier);
    EXPECT_EQ(Pic(1).bSelected, 0);
    EXPECT_EQ(Pic(0).bSelected, 1);
    // A press on a picture's left or top edge, or on empty space, keeps the current picture and
    // (without Ctrl) clears every selection.
    Click({100, 20});
    // (100, 20) lies on b's left edge and (120, 10) on its top edge, so both miss like the empty
    // point.
    Click({120, 10});
    Click({600, 600});
    EXPECT_EQ(G().nCurPicture, 1);
    EXPECT_EQ(Pic(0).bSelected, 0);
    EXPECT_EQ(Pic(1).bSelected, 0);
    EXPECT_EQ(V().nBandX1 | V().nBandY1 | V().nBandX2 | V().nBandY2, 0);
    // The press position is recorded even when it hits nothing.
    EXPECT_EQ(V().nPressX, 600);
}

TEST_F(ViewMouse, APressShowsThePicturesZoomChannelAndScrollPositions) {
    Add(24, 40, 30, "a", 10, 10);
    Add(24, 40, 30, "b", 100, 10);
    Pic(0).fZoom = 0.5f;
    Pic(0).nChannel = 2;
    Pic(0).nScrollX = -10;
    Pic(0).nScrollY = -10;
    // (15, 15) is inside picture 0, whose half zoom makes it 20 by 15 view pixels from (10, 10).
    Click({15, 15});
    EXPECT_TRUE(h.Router().IsChecked(platform::kCmdZoom1to2));
    EXPECT_FALSE(h.Router().IsChecked(platform::kCmdZoom1to1));
    EXPECT_TRUE(h.Router().IsChecked(platform::kCmdChannelGreen));
    EXPECT_FALSE(h.Router().IsChecked(platform::kCmdChannelRgb));
    // The scroll bars take the picture's stored scroll values, here -10, rather than values worked
    // out from its offset.
    EXPECT_EQ(V().HorizontalBar()->value(), -10);
    EXPECT_EQ(V().VerticalBar()->value(), -10);
}

TEST_F(ViewMouse, ObjectsAreMarkedByAPressAndToggledWithCtrl) {
    Add(8, 100, 100, "a");
    CPicture0& p = Pic(0);
    ASSERT_TRUE(AppendManualObject(p, 10, 10, 20, 20));
    ASSERT_TRUE(AppendManualObject(p, 50, 50, 60, 60));
    // With S1 = 100 for a 10 by 10 object, S2 = 30 gives the k of 0.3 checked below, so k is S2 /
    // S1.
    p.pObjects[1].S2 = 30;
    p.pObjects[1].Lim = 7;
    // Object 0 lies at view x 10..20, y 79..89 (rows from the bottom).
    Click({15, 85});
    EXPECT_EQ(p.pObjects[0].bMarked, 1);
    EXPECT_EQ(Pane(2), QStringLiteral(" Nrect: 0  x1: 10  y1: 10  Lim: 0  q: 1"));
    EXPECT_EQ(Pane(3), QStringLiteral("w: 10  h: 10  S1: 100  S2: 0 k: 0.0"));
    // Object 1 spans picture y 50..60, which is view y 39..49; (55, 45) is picture (55, 54).
    Click({55, 45}, Qt::ControlModifier);
    EXPECT_EQ(p.pObjects[0].bMarked, 1);
    EXPECT_EQ(p.pObjects[1].bMarked, 1);
    EXPECT_EQ(Pane(3), QStringLiteral("w: 10  h: 10  S1: 100  S2: 30 k: 0.3"));
    Click({55, 45}, Qt::ControlModifier);
    EXPECT_EQ(p.pObjects[1].bMarked, 0);
    // A plain press on an object marks only that object and clears the others.
    Click({55, 45});
    EXPECT_EQ(p.pObjects[0].bMarked, 0);
    EXPECT_EQ(p.pObjects[1].bMarked, 1);
    // An object of no pixels shows k: 0.0, never nan or inf.
    p.pObjects[1].S1 = 0;
    Click({55, 45});
    EXPECT_EQ(Pane(3), QStringLiteral("w: 10  h: 10  S1: 0  S2: 30 k: 0.0"));
}

// The picture starts at (10, 10); a drag of 30 right and 25 down moves it to (40, 35).
TEST_F(ViewMouse, MoveModeDragsTheCurrentPictureAndItsScrollPositions) {
    Add(8, 100, 100, "a", 10, 10);
    Send(platform::kCmdModeMove);
    EXPECT_EQ(G().nMouseMode, 1);
    Press({20, 20});
    DragTo({20, 20}, {50, 45});
    Release({50, 45});
    EXPECT_EQ(Pic(0).nX0, 40);
    EXPECT_EQ(Pic(0).nY0, 35);
    EXPECT_EQ(Pic(0).nScrollX, -40);
    EXPECT_EQ(Pic(0).nScrollY, -35);
    EXPECT_EQ(V().HorizontalBar()->value(), -40);
    EXPECT_EQ(V().VerticalBar()->value(), -35);
    // Without camera streaming the kept position stays untouched.
    EXPECT_EQ(G().nKeepX0, 0);
    // A streamed picture keeps its position for the next frame.
    G().bCameraStream = 1;
    Press({50, 45});
    DragTo({50, 45}, {55, 45});
    Release({55, 45});
    // The 5-pixel drag moved the picture from x0 40 to 45, and that new position is what is kept.
    EXPECT_EQ(G().nKeepX0, 45);
    EXPECT_EQ(G().nKeepY0, 35);
}

TEST_F(ViewMouse, TheRoundLensShowsOnlyWhileTheButtonIsHeld) {
    Add(8, 400, 400, "a");
    // A white picture with a black rim of the lens would show on it.
    std::fill(Pic(0).pBits.begin(), Pic(0).pBits.end(), std::uint8_t{255});
    Send(platform::kCmdModeLens);
    ASSERT_EQ(G().nMouseMode, 3);
    EXPECT_EQ(G().nLensX, kNoLens);
    const QPoint centre(200, 200);
    // The rim is a circle of radius 298 around the lens centre.
    auto rimIsBlack = [&] {
        V().ComposeScene();
        int black = 0;
        for (int x = 200 + 294; x <= 200 + 300; ++x)
            for (int y = 198; y <= 202; ++y) black += V().Scene().pixel(x, y) == qRgb(0, 0, 0);
        return black > 0;
    };
    Press(centre);
    EXPECT_FALSE(rimIsBlack());  // not yet: the lens follows moves with the button down
    DragTo(centre, {201, 200});
    // At 1:1 with the picture at the origin, the lens point after one step right is (201, 200)
    // both in the view and in the picture.
    EXPECT_EQ(G().nLensX, 201);
    EXPECT_EQ(G().nLensPicX, 201);
    EXPECT_EQ(G().nLensPicY, 200);
    DragTo({201, 200}, centre);
    EXPECT_TRUE(rimIsBlack());
    Release(centre);
    // Releasing the button takes the lens away and kNoLens marks that no lens is shown.
    EXPECT_EQ(G().nLensX, kNoLens);
    EXPECT_FALSE(rimIsBlack());
    // Moves without the button show no lens.
    QTest::mouseMove(&V(), {210, 200});
    EXPECT_EQ(G().nLensX, kNoLens);
}

// Picture a fills view 0..400; picture b sits at view x 500..600, away from it.
TEST_F(ViewMouse, TheZoomAreaIsPlacedByAPressAndThenPicksPoints) {
    Add(8, 400, 400, "a");
    Add(8, 100, 100, "b", 500, 0);
    G().nCurPicture = 0;
    G().fLensZoom = 2.0f;
    Send(platform::kCmdModeZoomArea);
    ASSERT_EQ(G().nMouseMode, 4);
    EXPECT_EQ(G().nZoomAreaState, 0);
    ASSERT_TRUE(AppendManualObject(Pic(0), 90, 280, 110, 300));
    Click({100, 100});
    EXPECT_EQ(G().nZoomAreaState, 1);
    EXPECT_EQ(G().nLensX, 100);
    // The area origin is the press point minus the lens zoom times that point: 100 - 2 * 100 =
    // -100 on each axis.
    EXPECT_EQ(G().nZoomAreaX, 100 - 2 * 100);
    EXPECT_EQ(G().nZoomAreaY, 100 - 2 * 100);
    // A press inside picks picture point ((110 + 100) / 2 - 1, 399 - (102 + 100) / 2 + 1).
    Press({110, 102});
    EXPECT_EQ(Pic(0).nRoiX1, 104);
    EXPECT_EQ(Pic(0).nRoiY1, 299);
    EXPECT_EQ(Pane(3), QStringLiteral("x: 104  y: 299  Nrect: 0"));
    Release({110, 102});
    // The status line shows the picked point and its value.
    QTest::mouseMove(&V(), {110, 102});
    EXPECT_EQ(Pane(0), QStringLiteral("x: 104  y: 299  Image: 0"));
    // A press on another picture never changes the current one in this mode.
    Click({550, 50});
    EXPECT_EQ(G().nCurPicture, 0);
    // A right press lifts the area again.
    QTest::mousePress(&V(), Qt::RightButton, Qt::NoModifier, {100, 100});
    EXPECT_EQ(G().nZoomAreaState, 0);
    EXPECT_EQ(G().nLensX, kNoLens);
}

TEST_F(ViewMouse, ModeCommandsSetTheModeCursorAndTheirButtons) {
    // With no pictures, lens and zoom-area modes are disabled.
    EXPECT_FALSE(h.Router().Query(platform::kCmdModeLens).enabled);
    EXPECT_FALSE(h.Router().Query(platform::kCmdModeZoomArea).enabled);
    Add(8, 40, 30, "a");
    EXPECT_TRUE(h.Router().Query(platform::kCmdModeSelect).enabled);
    EXPECT_TRUE(h.Router().Query(platform::kCmdModeMove).enabled);
    EXPECT_FALSE(h.Router().Query(platform::kCmdModeFragment).enabled);
    EXPECT_TRUE(h.Router().Query(platform::kCmdModeLens).enabled);
    EXPECT_TRUE(h.Router().Query(platform::kCmdModeZoomArea).enabled);
    Pic(0).fZoom = 2.0f;
    EXPECT_FALSE(h.Router().Query(platform::kCmdModeLens).enabled);
    Send(platform::kCmdModeLens);
    // The command is still routed, since Send asserts success, but the mode stays at select while
    // the picture is at 2:1.
    EXPECT_EQ(G().nMouseMode, 0);  // refused at 2:1
    Pic(0).fZoom = 1.0f;
    struct Case {
        int id, mode, cursor;
    };
    const Case cases[] = {
        {platform::kCmdModeMove, 1, 109},
        {platform::kCmdModeLens, 3, 139},
        {platform::kCmdModeZoomArea, 4, platform::kCursorArrow},
        {platform::kCmdModeSelect, 0, platform::kCursorArrow},
    };
    for (const Case& c : cases) {
        // Each case starts from a shown lens, a placed zoom area and an unchanged cursor, so the
        // checks below show what each mode command resets.
        G().bCursorChanged = 0;
        G().nLensX = 5;
        G().nZoomAreaState = 1;
        Send(c.id);
        EXPECT_EQ(G().nMouseMode, c.mode);
        EXPECT_EQ(G().hCursorMode.id, c.cursor);
        EXPECT_EQ(G().bCursorChanged, 1);
        EXPECT_TRUE(h.Router().IsChecked(c.id));
        // Only the lens and zoom-area modes (3 and 4) take the lens away; only zoom-area mode
        // lifts a placed area.
        EXPECT_EQ(G().nLensX, c.mode >= 3 ? kNoLens : 5);
        EXPECT_EQ(G().nZoomAreaState, c.mode == 4 ? 0 : 1);
    }
    // The mode's cursor is applied at the next move.
    Send(platform::kCmdModeMove);
    QTest::mouseMove(&V(), {300, 300});
    // The move applies the pending cursor, and the changed flag goes back to 0.
    EXPECT_EQ(G().bCursorChanged, 0);
}

TEST_F(ViewMouse, HoveringShowsTheHandButSelectsNothing) {
    Add(8, 200, 100, "a");
    // In view rows the ellipse covers y 29..79 at x 10..110, the rectangle x 150..190.
    AddFigure(BoxFigure(kFigEllipse, 10, 20, 110, 70));
    AddFigure(BoxFigure(kFigRectangle, 150, 20, 190, 70));
    QTest::mouseMove(&V(), {300, 300});
    // Away from every figure the hover is armed.
    EXPECT_EQ(G().bHoverArmed, 1);
    // Inside the rectangle (view y 29..79), then on a vertex of the ellipse.
    QTest::mouseMove(&V(), {170, 50});
    EXPECT_EQ(G().bHoverArmed, 0);
    EXPECT_EQ(G().bCursorChanged, 1);
    // (12, 79) is picture (12, 20), on the ellipse's bottom edge next to its corner; hovering
    // there still selects no figure.
    QTest::mouseMove(&V(), {12, 79});
    for (const CFig& f : Pic(0).figs) EXPECT_EQ(f.bSelected, 0);
    QTest::mouseMove(&V(), {300, 300});
    EXPECT_EQ(G().bHoverArmed, 1);
    EXPECT_EQ(G().bCursorChanged, 0);
    // In draw mode nothing is hovered.
    G().bDrawMode = 1;
    QTest::mouseMove(&V(), {170, 50});
    EXPECT_EQ(G().bHoverArmed, 1);
}

TEST_F(ViewMouse, ADraggedFigureFollowsTheCursorAtEveryZoom) {
    struct Case {
        int zoomIndex;
        int steps;  // view pixels dragged to the right and down
        int moved;  // picture pixels
    };
    // moved is the view steps divided by the zoom and truncated: at zoom index 5, 10 and 11 steps
    // both give 5 picture pixels, at index 6 ten steps give 2.
    const Case cases[] = {{5, 10, 5}, {5, 11, 5}, {0, 7, 7}, {1, 10, 20}, {6, 10, 2}};
    for (const Case& c : cases) {
        h.Doc().DeleteAllPictures();
        G().bDrawMode = 0;  // emptying the document turns drawing on
        Add(8, 200, 100, "a");
        Send(platform::kCmdZoom1to1 + c.zoomIndex);
        const float z = Pic(0).fZoom;
        AddFigure(BoxFigure(kFigRectangle, 10, 20, 40, 60));
        // Press inside the figure, away from its corners.
        const QPoint start(static_cast<int>(25 * z), static_cast<int>((100 - 40 - 1) * z));
        Press(start);
        // ASSERT ends the whole test at the first zoom where the press misses, so later cases
        // never run on a bad start.
        ASSERT_EQ(G().bFigureHit, 1) << c.zoomIndex;
        DragTo(start, start + QPoint(c.steps, c.steps));
        Release(start + QPoint(c.steps, c.steps));
        const CFig& f = Pic(0).figs[0];
        EXPECT_EQ(f.nX1, 10 + c.moved) << c.zoomIndex;
        // Dragging down the view lowers picture y, since rows count from the bottom.
        EXPECT_EQ(f.nY1, 20 - c.moved) << c.zoomIndex;
        // Release ends the figure drag.
        EXPECT_EQ(G().bFigureHit, 0);
    }
}

TEST_F(ViewMouse, ADraggedVertexFollowsTheCursorAtEveryZoom) {
    for (const int zoomIndex : {0, 5, 1}) {
        h.Doc().DeleteAllPictures();
        G().bDrawMode = 0;
        Add(8, 200, 100, "a");
        Send(platform::kCmdZoom1to1 + zoomIndex);
        const float z = Pic(0).fZoom;
        AddFigure(BoxFigure(kFigRectangle, 10, 20, 40, 60));
        // Corner 2 (40, 60) on the screen; dragged 12 view pixels right and 6 up.
        const QPoint corner(static_cast<int>(40 * z), static_cast<int>((100 - 60 - 1) * z));
        Press(corner);
        ASSERT_EQ(G().bVertexHit, 1);
        ASSERT_EQ(G().nHitVertex, 2);
        // A vertex hit also makes that figure the current one.
        EXPECT_EQ(Pic(0).nCurFig, 0);
        DragTo(corner, corner + QPoint(12, -6));
        Release(corner + QPoint(12, -6));
        const CFig& f = Pic(0).figs[0];
        EXPECT_EQ(f.nX2, 40 + static_cast<int>(12 / z)) << zoomIndex;
        EXPECT_EQ(f.nY2, 60 + static_cast<int>(6 / z)) << zoomIndex;
        EXPECT_EQ(f.nX1, 10);
    }
}

TEST_F(ViewMouse, HiddenFiguresAreNeitherPickedNorDragged) {
    Add(8, 200, 100, "a");
    AddFigure(BoxFigure(kFigRectangle, 10, 20, 40, 60));
    Pic(0).figs[0].bHidden = 1;
    // At 1:1 this is corner 2, (40, 60), of the hidden rectangle: view row 100 - 60 - 1 = 39.
    const QPoint corner(40, 39);
    Press(corner);
    EXPECT_EQ(G().bVertexHit, 0);
    EXPECT_EQ(G().bFigureHit, 0);
    DragTo(corner, corner + QPoint(5, 5));
    Release(corner + QPoint(5, 5));
    EXPECT_EQ(Pic(0).figs[0].nX2, 40);
}

TEST_F(ViewMouse, DrawModeButtonTogglesShowsFiguresClearsTheBandAndHidesTheText) {
    Add(8, 200, 100, "a");
    FakeTextEdit editor;
    editor.text = "typed";
    // The global state points at this local editor; it is set back to nullptr below, before the
    // editor goes away.
    G().hTextEdit = &editor;
    QAction* button = h.Action(platform::kCmdDrawMode);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isChecked());
    // The fixture left draw mode at 0, so the three triggers give 1, 0, 1 and the last Send turns
    // it back to 0.
    for (int expected : {1, 0, 1}) {
        SCOPED_TRACE(expected);
        G().bHideFigures = 1;
        // Each pass restores hidden figures, a band, a contour index and typed text, so every
        // toggle is checked for clearing them again.
        V().nBandX1 = 3, V().nBandY1 = 4, V().nBandX2 = 30, V().nBandY2 = 40;
        G().nContourIndex = 5;
        editor.text = "typed";
        const int hides = editor.hides;
        button->trigger();
        EXPECT_EQ(G().bDrawMode, expected);
        EXPECT_EQ(button->isChecked(), expected == 1);
        EXPECT_EQ(G().bHideFigures, 0);
        EXPECT_EQ(V().nBandX1 | V().nBandY1 | V().nBandX2 | V().nBandY2, 0);
        // Each toggle hides the text window exactly once and empties its text.
        EXPECT_EQ(editor.hides, hides + 1);
        EXPECT_EQ(editor.text, "");
        EXPECT_EQ(G().nContourIndex, 5);  // the contour drawn so far stays
    }
    G().hTextEdit = nullptr;
    Send(platform::kCmdDrawMode);  // no text window: nothing to hide
    EXPECT_EQ(G().bDrawMode, 0);
}

TEST_F(ViewMouse, AFigureCanBeAddedAgainOnceDrawModeIsBackOn) {
    Add(8, 200, 100, "a");
    G().nFigureType = kFigRectangle;
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        // Adding figures is disabled out of draw mode and enabled in it.
        EXPECT_FALSE(h.Router().Query(platform::kCmdAddFigure).enabled);
        Send(platform::kCmdDrawMode);
        ASSERT_TRUE(h.Router().Query(platform::kCmdAddFigure).enabled);
        // The region of interest is the box of the figure added next: x 30k..30k + 20, y 10..30.
        Pic(0).nRoiX1 = 30 * k, Pic(0).nRoiY1 = 10, Pic(0).nRoiX2 = 30 * k + 20, Pic(0).nRoiY2 = 30;
        Send(platform::kCmdAddFigure);
        EXPECT_EQ(Pic(0).nFigs, k);
        EXPECT_EQ(G().bDrawMode, 0);  // adding a figure leaves draw mode
    }
    // Out of draw mode a figure is picked again: a press inside the first one.
    Press({40, 100 - 20 - 1});
    EXPECT_EQ(G().bFigureHit, 1);
    EXPECT_EQ(Pic(0).nCurFig, 0);
}

TEST_F(ViewMouse, ManualObjectsByClickAndByDragStayInsideThePicture) {
    Add(8, 200, 100, "a");
    G().bObjManual = 1;
    G().params.nManualObjWidth = 10;
    G().params.nManualObjHeight = 6;
    // The click's box is centred on the point, 10 wide and 6 high: x 50 ± 5, y 49 ± 3, with S1 =
    // 10 * 6 = 60.
    Click({50, 50});  // picture point (50, 49)
    ASSERT_EQ(Pic(0).nObjects, 1);
    const CObjRect& a = Pic(0).pObjects[0];
    EXPECT_EQ(a.x1, 45);
    EXPECT_EQ(a.y1, 46);
    EXPECT_EQ(a.x2, 55);
    EXPECT_EQ(a.y2, 52);
    EXPECT_EQ(a.S1, 60);
    EXPECT_EQ(a.q, 1);
    Press({20, 20});
    // The drag runs from picture (20, 79) to (60, 59), and the stored box has its corners ordered,
    // y 59..79.
    DragTo({20, 20}, {60, 40});
    Release({60, 40});
    ASSERT_EQ(Pic(0).nObjects, 2);
    const CObjRect& b = Pic(0).pObjects[1];
    EXPECT_EQ(b.x1, 20);
    EXPECT_EQ(b.y1, 59);
    EXPECT_EQ(b.x2, 60);
    EXPECT_EQ(b.y2, 79);
    // Near the corner the box is cut at the picture's edge.
    Click({2, 98});
    const CObjRect& c = Pic(0).pObjects[2];
    EXPECT_EQ(c.x1, 0);
    EXPECT_EQ(c.y1, 0);
    EXPECT_EQ(c.x2, 7);
    EXPECT_EQ(c.y2, 4);
    // A full list takes no more and says so.
    Pic(0).nObjects = kMaxObjects;
    Click({50, 50});
    EXPECT_EQ(Pic(0).nObjects, kMaxObjects);
    // Exactly one message: none of the earlier objects raised one.
    ASSERT_EQ(h.Ui().messages.size(), 1u);
    EXPECT_NE(h.Ui().messages[0].find("50000"), std::string::npos);
}

TEST_F(ViewMouse, DeleteRemovesMarkedObjectsThenTheSelectedFigureThenThePicture) {
    Add(8, 200, 100, "a");
    AddFigure(BoxFigure(kFigRectangle, 150, 20, 190, 70));
    Add(8, 200, 100, "b", 300, 0);
    AddFigure(BoxFigure(kFigRectangle, 10, 20, 40, 60));
    AddFigure(BoxFigure(kFigRectangle, 100, 20, 140, 60));
    CPicture0& b = Pic(1);
    ASSERT_TRUE(AppendManualObject(b, 0, 0, 5, 5));
    ASSERT_TRUE(AppendManualObject(b, 50, 50, 60, 60));
    // Select figure 0 of b and mark its first object (without touching them by the press).
    Click({300 + 25, 50});
    EXPECT_EQ(b.nCurFig, 0);
    EXPECT_EQ(b.figs[0].bSelected, 1);
    b.pObjects[0].bMarked = 1;
    // Marked objects go first, leaving every figure in place.
    Key(Qt::Key_Delete);
    EXPECT_EQ(b.nObjects, 1);
    EXPECT_EQ(b.nFigs, 2);
    // With no object marked, the selected figure goes and the one at x 100 moves to index 0.
    Key(Qt::Key_Delete);
    EXPECT_EQ(b.nObjects, 1);
    ASSERT_EQ(b.nFigs, 1);
    EXPECT_EQ(b.figs[0].nX1, 100);
    Key(Qt::Key_Delete);  // nothing marked or selected: the picture goes, with its figures
    ASSERT_EQ(G().nPictures, 1);
    EXPECT_EQ(platform::FixedView(Pic(0).szName), "a");
    ASSERT_EQ(Pic(0).nFigs, 1);
    EXPECT_EQ(Pic(0).figs[0].nX1, 150);
    // After the picture is removed the remaining picture's figure pointer still addresses its
    // vector's storage.
    EXPECT_EQ(Pic(0).pFigs, Pic(0).figs.data());
}

TEST_F(ViewMouse, F3HidesFiguresAndF4SwitchesLabelsOff) {
    Add(8, 200, 100, "a");
    AddFigure(BoxFigure(kFigRectangle, 10, 20, 40, 60));
    Key(Qt::Key_F3);
    EXPECT_EQ(G().bHideFigures, 1);
    Key(Qt::Key_F3);
    EXPECT_EQ(G().bHideFigures, 0);
    Key(Qt::Key_F4);
    EXPECT_EQ(G().bLabelsOff, 1);
    // F4 sets the no-labels flag on each figure as well as the global one.
    EXPECT_EQ(Pic(0).figs[0].bNoLabels, 1);
    Key(Qt::Key_F4);
    EXPECT_EQ(Pic(0).figs[0].bNoLabels, 0);
    // In transparency mode the arrows move the current picture.
    G().bTransparency = 1;
    Key(Qt::Key_Left);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    // Left moves x0 by -1 and each Down press adds 1 to y0, as view y grows downwards.
    EXPECT_EQ(Pic(0).nX0, -1);
    EXPECT_EQ(Pic(0).nY0, 2);
}

TEST_F(ViewMouse, RightPressCancelsTheFigureBeingDrawn) {
    Add(8, 200, 100, "a");
    G().bDrawMode = 1;
    G().nContourPoints = 3;
    G().nContourIndex = 3;
    G().fContourLength = 12.0f;
    V().nBandX2 = 7;
    G().nLensX = 4;
    // The right press resets every part of a figure being drawn: contour points, index, length,
    // the band and the lens.
    QTest::mousePress(&V(), Qt::RightButton, Qt::NoModifier, {10, 10});
    EXPECT_EQ(G().nContourPoints, 0);
    EXPECT_EQ(G().nContourIndex, 0);
    EXPECT_EQ(G().fContourLength, 0.0f);
    EXPECT_EQ(V().nBandX2, 0);
    EXPECT_EQ(G().nLensX, kNoLens);
}

TEST_F(ViewMouse, CursorStatusTextsForBothDepthsWithAndWithoutUnits) {
    Add(8, 40, 30, "a");
    Add(24, 40, 30, "b", 100, 0);
    // Stride is the bytes per row for the given depth; rows are addressed from the bottom, so view
    // row 10 of a 30-row picture is picture row 19.
    const std::int64_t s8 = Pic(0).Stride(8), s24 = Pic(1).Stride(24);
    Pic(0).pBits[s8 * 19 + 5] = 77;  // view (5, 10) is picture (5, 19)
    // The 24-bit pixel at x 5 starts at byte 5 * 3 = 15, and the three bytes 1, 2, 3 are shown as
    // Blue 1, Green 2, Red 3.
    Pic(1).pBits[s24 * 19 + 15 + 0] = 1;
    Pic(1).pBits[s24 * 19 + 15 + 1] = 2;
    Pic(1).pBits[s24 * 19 + 15 + 2] = 3;
    G().nCurPicture = 0;
    QTest::mouseMove(&V(), {5, 10});
    EXPECT_EQ(Pane(0), QStringLiteral("x: 5  y: 19  Image: 77"));
    G().nCurPicture = 1;
    QTest::mouseMove(&V(), {105, 10});
    EXPECT_EQ(Pane(0), QStringLiteral("x: 5  y: 19  Red: 3 Green: 2  Blue: 1 "));
    G().params.bScaleUnits = 1;
    G().params.fScaleValue = 5.0f;
    // One scale unit is 5 / 2 = 2.5 picture pixels apart: picture (5, 18) shows 12.50 and 45.00,
    // picture (5, 19) shows 47.50.
    G().params.nScalePixels = 2;
    platform::SetFixedUtf8(G().params.szScaleUnit, "мкм");
    QTest::mouseMove(&V(), {105, 11});
    EXPECT_EQ(Pane(0), QStringLiteral("x: 12.50 мкм  y: 45.00 мкм  Red: 0 Green: 0  Blue: 0 "));
    G().nCurPicture = 0;
    QTest::mouseMove(&V(), {5, 10});
    EXPECT_EQ(Pane(0), QStringLiteral("x: 12.50 мкм  y: 47.50 мкм  Image: 77"));
    // A scale of no pixels falls back to pixels instead of infinite coordinates.
    G().params.nScalePixels = 0;
    QTest::mouseMove(&V(), {5, 11});
    QTest::mouseMove(&V(), {5, 10});
    EXPECT_EQ(Pane(0), QStringLiteral("x: 5  y: 19  Image: 77"));
}

TEST(CursorStatus, ZoomAreaFormsAndPicturesWithoutPixels) {
    auto g = std::make_unique<CGlobalState>();
    CPicture0 pic;
    pic.nWidth = 10;
    pic.nHeight = 10;
    pic.fZoom = 1.0f;
    // A picture that has sizes but no pixel buffer gives an empty status text.
    EXPECT_EQ(CursorStatusText(*g, pic, 1, 1), "");
    pic.nBpp = pic.nBitCount = 24;
    pic.pBits.Allocate(static_cast<std::size_t>(pic.Stride(24) * 10));
    g->nMouseMode = 4;
    g->nZoomAreaState = 1;
    g->fLensZoom = 1.0f;
    // Point (0 - 1, 9 + 1) is limited to (0, 9).
    EXPECT_EQ(CursorStatusText(*g, pic, 0, 0), "x: 0  y: 9  Red: 0 Green: 0  Blue: 0 ");
    g->params.bScaleUnits = 1;
    // With 1 unit per 4 pixels, view (5, 5) maps to picture (5 - 1, 9 - 5 + 1) = (4, 5), shown as
    // 1.00 and 1.25.
    g->params.nScalePixels = 4;
    g->params.fScaleValue = 1.0f;
    EXPECT_EQ(CursorStatusText(*g, pic, 5, 5), "x: 1.00  y: 1.25  Red: 0 Green: 0  Blue: 0 ");
}

TEST(ViewOutlines, RectangleAndLineWithTheCurrentPen) {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter is closed by its scope, so all drawing is finished before the pixels are
        // counted.
        QPainter painter(&image);
        platform::DeviceContext dc(painter);
        dc.SelectPen(platform::Pen{platform::PenStyle::Solid, 1, platform::Rgb(255, 0, 0)});
        CVarnelView::DrawRectWithCurrentPen(dc, 5, 5, 20, 15);
        CVarnelView::DrawLineWithCurrentPen(dc, 25, 30, 35, 30);
    }
    int red = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) red += image.pixel(x, y) == qRgb(255, 0, 0);
    // The rectangle covers x 5..20 and y 5..15 inclusive, so its outline has 2 * (16 + 11) - 4 =
    // 50 pixels, and the line from x 25 to 35 adds 10.
    EXPECT_EQ(red, 2 * 15 + 2 * 10 + 10);
    EXPECT_EQ(image.pixel(20, 15), qRgb(255, 0, 0));
    // (20, 15) is the far corner and (5, 10) lies on the left edge; both are drawn.
    EXPECT_EQ(image.pixel(5, 10), qRgb(255, 0, 0));
    EXPECT_NE(image.pixel(35, 30), qRgb(255, 0, 0));  // a line leaves out its last pixel
}
