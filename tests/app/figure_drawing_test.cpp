// Drawing new figures with the mouse on the offscreen view: the press, drag and release steps of
// each figure type at several scales and positions, the contour rules, the text box, the live
// image with its labels (by pixels) and the add-figure command that makes the figure.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <cmath>
#include <string>
#include <vector>

#include "app/figure_text_edit.h"
#include "app_harness.h"
#include "picture/fig_angles.h"
#include "picture/global_state.h"
#include "platform/commands.h"
#include "platform/text.h"

namespace {

constexpr int kW = 200, kH = 150;
const QRgb kLine = qRgb(255, 0, 0);
const QRgb kText = qRgb(0, 0, 255);

struct Pt {
    int x, y;
};

class FigureDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Started());
        h.AddPicture(24, kW, kH, "drawing");
        G().nMouseMode = 0;
        G().bDrawMode = 1;
        Pic().clrFigure = platform::Rgb(255, 0, 0);
        Pic().clrFigureText = platform::Rgb(0, 0, 255);
    }
    CGlobalState& G() { return h.G(); }
    CVarnelView& V() { return h.View(); }
    CPicture0& Pic() { return G().pPictures[0]; }

    // zoomIndex as the zoom commands number them (0 1:1, 5 2:1, 2 1:4); the picture's top-left
    // corner at (x0, y0) in the view, as scrolling leaves it.
    void Place(int zoomIndex, int x0, int y0) {
        V().OnZoom(zoomIndex);
        Pic().nX0 = x0;
        Pic().nY0 = y0;
        Pic().nScrollX = -x0;
        Pic().nScrollY = -y0;
    }
    // The view point of a picture pixel (rows from the bottom).
    QPoint At(Pt p) {
        const int z = static_cast<int>(Pic().fZoom);
        return QPoint(p.x * z + Pic().nX0, (kH - 1 - p.y) * z + Pic().nY0);
    }
    void Tool(int type) { G().nFigureType = type; }
    void Press(QPoint p) { QTest::mousePress(&V(), Qt::LeftButton, Qt::NoModifier, p); }
    void Release(QPoint p) { QTest::mouseRelease(&V(), Qt::LeftButton, Qt::NoModifier, p); }
    // Moves one view pixel at a time, with the button held or not.
    void MoveTo(QPoint from, QPoint to, bool button) {
        QPoint p = from;
        while (p != to) {
            p += QPoint((to.x() > p.x()) - (to.x() < p.x()), (to.y() > p.y()) - (to.y() < p.y()));
            QMouseEvent e(QEvent::MouseMove, p, V().mapToGlobal(p), Qt::NoButton,
                          button ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&V(), &e);
        }
    }
    // Press, drag and release between two picture pixels.
    void Drag(Pt a, Pt b) {
        Press(At(a));
        MoveTo(At(a), At(b), true);
        Release(At(b));
    }
    void Click(Pt p) {
        MoveTo(lastHover_, At(p), false);
        Press(At(p));
        Release(At(p));
        lastHover_ = At(p);
    }
    // "Добавить фигуру": true when a figure was added.
    bool AddFigure() {
        const std::size_t before = Pic().figs.size();
        h.Router().Send(platform::kCmdAddFigure);
        return Pic().figs.size() == before + 1;
    }
    const CFig& Last() { return Pic().figs.back(); }
    int Count(const QImage& img, QRgb c, QRect r) {
        int n = 0;
        r = r.intersected(img.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += img.pixel(x, y) == c;
        return n;
    }
    const QImage& Scene() {
        V().ComposeScene();
        return V().Scene();
    }

    AppHarness h;
    QPoint lastHover_{0, 0};
};

struct Placement {
    const char* name;
    int zoomIndex, x0, y0;
};
const Placement kPlacements[] = {
    {"1:1", 0, 0, 0},
    {"2:1", 5, 0, 0},
    {"1:1 scrolled", 0, 35, 25},
    {"2:1 scrolled", 5, 15, -10},
};

}  // namespace

// Every box type dragged at every placement gives its box in picture pixels and its measures.
TEST_F(FigureDrawing, BoxFiguresAtEveryScaleAndPosition) {
    const struct {
        int type;
        Pt a, b;
        int x1, y1, x2, y2, points;
        float perimeter;
    } cases[] = {
        {kFigRectangle, {10, 20}, {40, 60}, 10, 20, 40, 60, 5, 140.0f},
        {kFigRectangle, {40, 60}, {10, 20}, 10, 20, 40, 60, 5, 140.0f},  // corners ordered
        {kFigRectangle, {0, 0}, {30, 40}, 0, 0, 30, 40, 5, 140.0f},      // from column 0
        {kFigEllipse, {10, 10}, {110, 60}, 10, 10, 110, 60, 5, 242.21f},
        {kFigLine, {0, 0}, {30, 40}, 0, 0, 30, 40, 2, 50.0f},
        {kFigLine, {60, 30}, {20, 10}, 60, 30, 20, 10, 2, 44.72f},  // right to left kept
        {kFigSegment, {5, 50}, {105, 52}, 5, 47, 105, 57, 5, 100.0f},
    };
    for (const Placement& pl : kPlacements) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(pl.name) + " type " + std::to_string(c.type));
            Place(pl.zoomIndex, pl.x0, pl.y0);
            Tool(c.type);
            G().bDrawMode = 1;
            Drag(c.a, c.b);
            ASSERT_TRUE(AddFigure());
            const CFig& f = Last();
            EXPECT_EQ(f.nType, c.type);
            EXPECT_EQ(f.nX1, c.x1);
            EXPECT_EQ(f.nY1, c.y1);
            EXPECT_EQ(f.nX2, c.x2);
            EXPECT_EQ(f.nY2, c.y2);
            EXPECT_EQ(f.nPoints, c.points);
            EXPECT_NEAR(f.fPerimeter, c.perimeter, 0.01f);
            // The line drawn right to left points west-south-west, not east-north-east.
            if (c.type == kFigLine && c.a.x > c.b.x) {
                EXPECT_NEAR(FigureDirection(f), -153.43f, 0.01f);
            }
        }
    }
}

// The length of a line is known at its release, without a paint between.
TEST_F(FigureDrawing, LineLengthWithoutAnyPaint) {
    for (const Placement& pl : kPlacements) {
        SCOPED_TRACE(pl.name);
        Place(pl.zoomIndex, pl.x0, pl.y0);
        Tool(kFigLine);
        Press(At({60, 30}));
        MoveTo(At({60, 30}), At({20, 0}), true);
        EXPECT_FLOAT_EQ(G().fLineLength, 50.0f);  // while dragging
        MoveTo(At({20, 0}), At({30, 6}), true);
        Release(At({30, 6}));
        EXPECT_NEAR(G().fLineLength, std::sqrt(900.0f + 576.0f), 1e-4);
    }
}

// A polyline goes on from within 6 picture pixels of its last vertex and starts anew beyond;
// its length is kept by the mouse handlers.
TEST_F(FigureDrawing, PolylineContinuesNearAndRestartsFar) {
    for (const Placement& pl : kPlacements) {
        SCOPED_TRACE(pl.name);
        Place(pl.zoomIndex, pl.x0, pl.y0);
        Tool(kFigPolyline);
        G().bDrawMode = 1;
        Drag({10, 10}, {40, 50});  // 50
        EXPECT_EQ(G().nContourPoints, 2);
        Drag({44, 54}, {74, 14});  // distance 5 from the vertex: goes on from (40, 50)
        ASSERT_EQ(G().nContourPoints, 3);
        EXPECT_EQ(G().nContourX[2], 74);
        EXPECT_NEAR(G().fContourLength, 50.0f + std::hypot(34.0f, 36.0f), 1e-3);
        ASSERT_TRUE(AddFigure());
        EXPECT_EQ(Last().nPoints, 3);
        EXPECT_NEAR(Last().fPerimeter, G().fContourLength, 1e-3);

        G().bDrawMode = 1;
        Drag({10, 10}, {40, 50});
        Drag({47, 50}, {90, 50});  // 7 away: a new contour from the press
        EXPECT_EQ(G().nContourPoints, 2);
        EXPECT_EQ(G().nContourX[0], 47);
        EXPECT_FLOAT_EQ(G().fContourLength, 43.0f);
        G().nContourIndex = 0;  // as the add-figure command leaves it
        G().nContourPoints = 0;
    }
}

// A curve takes one point per move with the button down; a closed curve repeats its first.
TEST_F(FigureDrawing, CurveAddsOnePointPerMove) {
    for (const Placement& pl : kPlacements) {
        for (int type : {kFigCurve, kFigClosedCurve}) {
            SCOPED_TRACE(std::string(pl.name) + " type " + std::to_string(type));
            Place(pl.zoomIndex, pl.x0, pl.y0);
            Tool(type);
            G().bDrawMode = 1;
            const QPoint a = At({20, 20});
            Press(a);
            MoveTo(a, a + QPoint(12, 0), true);
            MoveTo(a + QPoint(12, 0), a + QPoint(12, 9), true);
            Release(a + QPoint(12, 9));
            EXPECT_EQ(G().nContourPoints, 1 + 12 + 9);
            ASSERT_TRUE(AddFigure());
            EXPECT_EQ(Last().nPoints, type == kFigCurve ? 22 : 23);
        }
    }
}

// The angle takes three clicks and starts again with the fourth.
TEST_F(FigureDrawing, AngleRestartsAfterThreePoints) {
    for (const Placement& pl : kPlacements) {
        SCOPED_TRACE(pl.name);
        Place(pl.zoomIndex, pl.x0, pl.y0);
        Tool(kFigAngle);
        G().bDrawMode = 1;
        Click({60, 20});
        Click({20, 20});
        EXPECT_FLOAT_EQ(G().fContourLength, 40.0f);
        MoveTo(lastHover_, At({20, 50}), false);  // the band follows without the button
        EXPECT_FLOAT_EQ(G().fPolyLength, 30.0f);
        lastHover_ = At({20, 50});
        Click({20, 50});
        EXPECT_EQ(G().nContourPoints, 3);
        EXPECT_FLOAT_EQ(G().fContourLength, 70.0f);
        Click({100, 100});  // the fourth click: a new angle
        EXPECT_EQ(G().nContourIndex, 1);
        EXPECT_EQ(G().nContourX[0], 100);
        EXPECT_FLOAT_EQ(G().fContourLength, 0.0f);
        Click({60, 100});
        Click({60, 140});
        ASSERT_TRUE(AddFigure());
        EXPECT_NEAR(FigureAngle(Last()), 90.0f, 1e-3);
    }
}

// Too few points make no figure; Escape and a right press drop what is being drawn.
TEST_F(FigureDrawing, CancelAndTooFewPointsAddNothing) {
    Place(0, 0, 0);
    const struct {
        int type;
        int clicks;
    } few[] = {{kFigPolygon, 1}, {kFigAngle, 2}};
    for (const auto& c : few) {
        Tool(c.type);
        G().bDrawMode = 1;
        if (c.type == kFigPolygon) {
            Drag({10, 10}, {40, 40});  // two points: no polygon
        } else {
            Click({10, 10});
            Click({40, 10});
        }
        EXPECT_FALSE(AddFigure()) << c.type;
    }
    for (bool escape : {true, false}) {
        Tool(kFigPolyline);
        G().bDrawMode = 1;
        Drag({10, 10}, {40, 40});
        Press(At({41, 41}));
        MoveTo(At({41, 41}), At({60, 60}), true);
        if (escape) {
            QTest::keyClick(&V(), Qt::Key_Escape);
        } else {
            QTest::mousePress(&V(), Qt::RightButton, Qt::NoModifier, At({60, 60}));
        }
        EXPECT_EQ(G().nContourPoints, 0);
        EXPECT_FALSE(V().Band().exists);
        EXPECT_EQ(Count(Scene(), kLine, QRect(0, 0, 300, 300)), 0);
        Release(At({60, 60}));
        EXPECT_FALSE(AddFigure());
    }
}

// The text box opens over the dragged box at the picture's zoom and position, and the typed
// text reaches the figure in CP1251, cut to the record's 200 characters.
TEST_F(FigureDrawing, TextBoxOverTheBoxAtZoomTwo) {
    for (const Placement& pl : kPlacements) {
        SCOPED_TRACE(pl.name);
        Place(pl.zoomIndex, pl.x0, pl.y0);
        Tool(kFigText);
        G().bDrawMode = 1;
        Drag({20, 100}, {80, 60});
        FigureTextEdit* edit = V().TextEdit();
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isVisible());
        const QPoint topLeft = At({20, 100});
        const QPoint bottomRight = At({80, 60});
        EXPECT_EQ(edit->geometry(), QRect(topLeft, QSize(bottomRight.x() - topLeft.x(),
                                                         bottomRight.y() - topLeft.y())));
        // Typed key by key, as a Cyrillic keyboard layout sends it.
        for (const QChar ch : QStringLiteral("Длина: 5 мкм")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(edit, &press);
        }
        ASSERT_TRUE(AddFigure());
        EXPECT_EQ(platform::FixedView(Last().szText), platform::Utf8ToCp1251("Длина: 5 мкм"));
        EXPECT_FALSE(edit->isVisible());
    }
    Place(0, 0, 0);
    G().bDrawMode = 1;
    Drag({20, 100}, {80, 60});
    V().TextEdit()->setPlainText(QString(300, QChar(0x0416)));  // "Ж" x 300
    ASSERT_TRUE(AddFigure());
    EXPECT_EQ(platform::FixedView(Last().szText), std::string(200, '\xC6'));
}

// While dragging, the outline and its labels show at 1:1 and 2:1, the labels not at 1:4; a
// rectangle started in column 0 of the view has them too.
TEST_F(FigureDrawing, LiveOutlineAndLabelsByPixels) {
    const struct {
        int zoomIndex, x0;
        bool labels;
    } scales[] = {{0, 0, true}, {5, 0, true}, {2, 0, false}, {0, 40, true}};
    for (const auto& s : scales) {
        for (int type : {kFigRectangle, kFigEllipse, kFigLine, kFigPolyline, kFigSegment}) {
            SCOPED_TRACE("zoom " + std::to_string(s.zoomIndex) + " type " + std::to_string(type));
            Place(s.zoomIndex, s.x0, 0);
            Tool(type);
            G().bDrawMode = 1;
            G().nContourIndex = 0;
            const QPoint a(s.x0, 100), b(s.x0 + 120, 180);  // view points, a in column x0
            Press(a);
            MoveTo(a, b, true);
            const QImage& img = Scene();
            EXPECT_GT(Count(img, kLine, QRect(a, b).adjusted(-2, -2, 2, 2)), 40);
            const int text = Count(img, kText, QRect(0, 0, 500, 400));
            if (s.labels) {
                EXPECT_GT(text, 30);
            } else {
                EXPECT_EQ(text, 0);
            }
            QTest::mousePress(&V(), Qt::RightButton, Qt::NoModifier, b);
            Release(b);
        }
    }
}
