// Measurement labels of figures: texts, places and heights as the drawing hands them to the text
// primitive.
#include "picture/fig_labels.h"

#include <gtest/gtest.h>

#include <memory>

#include "picture/fig_calibrate.h"
#include "picture/global_state.h"
#include "platform/text.h"
#include "support/figure_maker.h"

namespace {

using testing_support::BoxFigure;
using testing_support::ContourFigure;

struct Line {
    int x, y;
    std::string text;  // UTF-8
    bool operator==(const Line&) const = default;
};

std::vector<Line> Lines(const LabelSet& set) {
    std::vector<Line> out;
    for (const LabelLine& l : set.lines) out.push_back({l.x, l.y, platform::Cp1251ToUtf8(l.text)});
    return out;
}

void PrintTo(const Line& l, std::ostream* os) {
    *os << "(" << l.x << ", " << l.y << ", " << l.text << ")";
}

class FigureLabels : public ::testing::Test {
  protected:
    void SetUp() override {
        pic.nWidth = 200;
        pic.nHeight = 100;
        pic.fZoom = 1.0f;
        pic.nX0 = 5;
        pic.nY0 = 7;
        platform::SetFixedUtf8(g->params.szScaleUnit, "мкм");
        g->params.fScaleValue = 100.0f;
        g->params.nScalePixels = 100;
    }
    // Calibrates with the picture's scale, as the drawing does, then labels.
    std::vector<Line> View(CFig& fig) {
        CalibrateFigure(*g, pic, fig);
        return Lines(FigureLabelsInView(*g, pic, fig));
    }

    std::unique_ptr<CGlobalState> g = std::make_unique<CGlobalState>();
    CPicture0 pic;
};

}  // namespace

TEST_F(FigureLabels, UncalibratedRectangleIsLabelledInPixelsBelowItsTopLeftCorner) {
    CFig fig = BoxFigure(kFigRectangle, 10, 20, 40, 60);
    fig.clrText = platform::Rgb(1, 2, 3);
    CalibrateFigure(*g, pic, fig);
    const LabelSet set = FigureLabelsInView(*g, pic, fig);
    EXPECT_EQ(set.height, 16);
    EXPECT_EQ(set.colour, platform::Rgb(1, 2, 3));
    // Box on the screen: x 15..45, y 46..86; the labels start 10 right of and below 15, 46.
    const std::vector<Line> want = {{25, 56, "P: 140.0 пикс"},
                                    {25, 76, "S: 1200.0 пикс_2"},
                                    {25, 96, "w: 30 пикс"},
                                    {25, 116, "h: 40 пикс"}};
    EXPECT_EQ(Lines(set), want);
    // The corners stored the other way round give the same labels.
    CFig back = BoxFigure(kFigRectangle, 40, 60, 10, 20);
    EXPECT_EQ(View(back), want);
}

TEST_F(FigureLabels, SmallerScalesUseTheSmallFontAndBelowOneHalfNoLabels) {
    CFig fig = BoxFigure(kFigRectangle, 10, 20, 40, 60);
    pic.fZoom = 0.5f;
    CalibrateFigure(*g, pic, fig);
    const LabelSet half = FigureLabelsInView(*g, pic, fig);
    EXPECT_EQ(half.height, 14);
    // Box x 10..25, y 26..46: anchor (20, 36), lines 18, 36 and 54 further down.
    const std::vector<Line> want = {{20, 36, "P: 140.0 пикс"},
                                    {20, 54, "S: 1200.0 пикс_2"},
                                    {20, 72, "w: 30 пикс"},
                                    {20, 90, "h: 40 пикс"}};
    EXPECT_EQ(Lines(half), want);
    pic.fZoom = 0.25f;
    EXPECT_TRUE(FigureLabelsInView(*g, pic, fig).lines.empty());
    pic.fZoom = 1.0f;
    fig.bNoLabels = 1;
    EXPECT_TRUE(FigureLabelsInView(*g, pic, fig).lines.empty());
}

TEST_F(FigureLabels, CalibratedPrecisionChangesAboveOne) {
    pic.bCalibrated = 1;
    pic.nScalePixels = 1;
    pic.fScaleValue = 1.0f;
    platform::SetFixedUtf8(pic.szUnit, "мм");
    struct Case {
        float cal;
        const char* perimeter;
        const char* area;
        const char* width;
    };
    const Case cases[] = {
        {1.0f, "P: 1.000 мм", "S: 1.0000 мм_2", "w: 1.000 мм"},
        {1.01f, "P: 1.01 мм", "S: 1.01 мм_2", "w: 1.01 мм"},
        {0.125f, "P: 0.125 мм", "S: 0.1250 мм_2", "w: 0.125 мм"},
        {250.5f, "P: 250.50 мм", "S: 250.50 мм_2", "w: 250.50 мм"},
    };
    CFig fig = BoxFigure(kFigRectangle, 10, 20, 40, 60);
    for (const Case& c : cases) {
        fig.fPerimeterCal = fig.fAreaCal = fig.fWidthCal = fig.fHeightCal = c.cal;
        const std::vector<Line> got = Lines(FigureLabelsInView(*g, pic, fig));
        ASSERT_EQ(got.size(), 4u);
        EXPECT_EQ(got[0].text, c.perimeter);
        EXPECT_EQ(got[1].text, c.area);
        EXPECT_EQ(got[2].text, c.width);
    }
}

TEST_F(FigureLabels, EachTypeHasItsLinesAndAnchor) {
    // Line (0,0)-(30,40) on the screen: x 5..35, y 106..66; the label right of its middle.
    CFig line = BoxFigure(kFigLine, 0, 0, 30, 40);
    EXPECT_EQ(View(line), (std::vector<Line>{{30, 86, "P: 50.0 пикс"}, {30, 112, "Fi: 53.1"}}));
    // Ellipse: top-left corner plus 10, area below, no width or height.
    CFig ellipse = BoxFigure(kFigEllipse, 10, 20, 110, 70);
    const std::vector<Line> e = View(ellipse);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].x, 25);
    EXPECT_EQ(e[0].y, 46);
    EXPECT_EQ(e[1].y, 66);
    EXPECT_EQ(e[1].text.substr(0, 3), "S: ");
    // A segment shows only its length, centred on its box.
    CFig segment = BoxFigure(kFigSegment, 5, 50, 105, 52);
    EXPECT_EQ(View(segment), (std::vector<Line>{{60, 54, "100.0 пикс"}}));
    // A polygon: perimeter and area at the centre; a closed curve likewise.
    CFig polygon = ContourFigure(kFigPolygon, {{0, 0}, {40, 0}, {40, 30}});
    const std::vector<Line> p = View(polygon);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0], (Line{25, 91, "P: 120.0 пикс"}));
    EXPECT_EQ(p[1].y, 91 + 20);
    CFig curve = ContourFigure(kFigClosedCurve, {{0, 0}, {40, 0}, {40, 30}});
    EXPECT_EQ(View(curve).size(), 2u);
    // A three-point angle and a polyline of three points show the angle at point 1.
    CFig angle = ContourFigure(kFigAngle, {{10, 0}, {0, 0}, {0, 10}});
    const std::vector<Line> a = View(angle);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1], (Line{a[0].x, a[0].y + 26, "Fi: 90.0"}));
    CFig two = ContourFigure(kFigPolyline, {{10, 0}, {0, 0}});
    EXPECT_EQ(View(two).size(), 1u);
    // An open curve: its length only. A text figure: no labels.
    CFig open = ContourFigure(kFigCurve, {{10, 0}, {0, 0}, {0, 10}});
    EXPECT_EQ(View(open).size(), 1u);
    CFig text = BoxFigure(kFigText, 10, 20, 40, 60, "abc");
    EXPECT_TRUE(View(text).empty());
}

TEST_F(FigureLabels, UnitsComeFromThePictureWhenItHasItsOwn) {
    struct Case {
        int calibrated;
        int scalePixels;
        const char* ownUnit;
        const char* unit;
    };
    const Case cases[] = {
        {0, 10, "мм", "пикс"},  // not calibrated: pixels
        {1, 10, "мм", "мм"},    // its own scale and unit
        {1, 10, "", "мкм"},     // its own scale without a unit name: the current unit
        {1, 0, "мм", "мкм"},    // no scale of its own: measured and named by the current scale
    };
    for (const Case& c : cases) {
        pic.bCalibrated = c.calibrated;
        pic.nScalePixels = c.scalePixels;
        pic.fScaleValue = 5.0f;
        platform::SetFixedUtf8(pic.szUnit, c.ownUnit);
        const LabelUnits u = FigureUnits(*g, pic);
        EXPECT_EQ(platform::Cp1251ToUtf8(u.unit), c.unit);
        EXPECT_EQ(platform::Cp1251ToUtf8(u.areaUnit), std::string(c.unit) + "_2");
    }
}

TEST_F(FigureLabels, NoScaleAnywhereStillGivesFiniteLabels) {
    g->params.nScalePixels = 0;
    g->params.fScaleValue = 0.0f;
    pic.bCalibrated = 1;
    pic.nScalePixels = 0;
    pic.fScaleValue = 3.0f;
    CFig fig = BoxFigure(kFigRectangle, 10, 20, 40, 60);
    for (const Line& l : View(fig)) {
        EXPECT_EQ(l.text.find("inf"), std::string::npos) << l.text;
        EXPECT_EQ(l.text.find("nan"), std::string::npos) << l.text;
    }
    EXPECT_EQ(fig.fPerimeterCal, 140.0f);
}

TEST_F(FigureLabels, LensLabelsHaveTheirOwnAnchorAndForms) {
    g->fLensZoom = 2.0f;
    g->nLensPicX = 10;
    g->nLensPicY = 50;
    pic.fZoom = 0.25f;  // the lens labels do not depend on the picture's scale
    pic.bCalibrated = 1;
    pic.nScalePixels = 10;
    pic.fScaleValue = 1.0f;
    platform::SetFixedUtf8(pic.szUnit, "мм");
    CFig rect = BoxFigure(kFigRectangle, 10, 20, 40, 60);
    CalibrateFigure(*g, pic, rect);
    // Lens x = (x - 10) x 2 + 300 + 2; y = ((100 - 50 - 1) - y) x 2 + 200 + 2.
    const LabelSet set = FigureLabelsInLens(*g, pic, rect, 300, 200);
    EXPECT_EQ(set.height, 16);
    // Box x 302..362, y 260..180: the anchor is 10 right of its left side, half way down.
    const std::vector<Line> want = {{312, 220, "P: 14.00 мм"},
                                    {312, 240, "S: 12.00 мм_2"},
                                    {312, 260, "w: 3.0 мм"},
                                    {312, 280, "h: 4.0 мм"}};
    EXPECT_EQ(Lines(set), want);
    // No area for a closed curve, no angle for a three-point angle in the lens.
    CFig curve = ContourFigure(kFigClosedCurve, {{0, 0}, {40, 0}, {40, 30}});
    CalibrateFigure(*g, pic, curve);
    EXPECT_EQ(FigureLabelsInLens(*g, pic, curve, 300, 200).lines.size(), 1u);
    CFig angle = ContourFigure(kFigAngle, {{10, 0}, {0, 0}, {0, 10}});
    CalibrateFigure(*g, pic, angle);
    EXPECT_EQ(FigureLabelsInLens(*g, pic, angle, 300, 200).lines.size(), 1u);
    CFig polyline = ContourFigure(kFigPolyline, {{10, 0}, {0, 0}, {0, 10}});
    CalibrateFigure(*g, pic, polyline);
    EXPECT_EQ(FigureLabelsInLens(*g, pic, polyline, 300, 200).lines.size(), 2u);
}

TEST_F(FigureLabels, LiveLabelsOfTheFigureBeingDrawn) {
    // A rectangle being dragged: no angle whatever the contour holds.
    g->nContourPoints = 2;
    const std::vector<Line> rect =
        Lines(LiveFigureLabels(*g, pic, 10, 20, 40, 60, kFigRectangle, 140.0f, 0.5f, 33.0f));
    const std::vector<Line> want = {{25, 56, "P: 140.00 пикс"},
                                    {25, 76, "S: 0.50000 пикс_2"},
                                    {25, 96, "w: 30.00 пикс"},
                                    {25, 116, "h: 40.00 пикс"}};
    EXPECT_EQ(rect, want);
    // The angle line of polylines, angles and lines follows the contour's state.
    struct Case {
        int type, points, started;
        bool angle;
    };
    const Case cases[] = {
        {kFigPolyline, 2, 0, true}, {kFigPolyline, 2, 1, false}, {kFigPolygon, 3, 1, true},
        {kFigPolygon, 3, 0, false}, {kFigAngle, 2, 0, true},     {kFigAngle, 3, 1, true},
        {kFigAngle, 1, 0, false},   {kFigLine, 0, 0, true},      {kFigEllipse, 3, 1, false},
    };
    for (const Case& c : cases) {
        g->nContourPoints = c.points;
        g->bPolyStarted = c.started;
        const std::vector<Line> got =
            Lines(LiveFigureLabels(*g, pic, 0, 0, 30, 40, c.type, 50.0f, 0.0f, 45.0f));
        const bool hasAngle = !got.empty() && got.back().text == "Fi: 45.0";
        EXPECT_EQ(hasAngle, c.angle) << c.type << " " << c.points << " " << c.started;
    }
    // A segment's length form; the calibrated unit; switched off; too small a scale.
    pic.bCalibrated = 1;
    pic.nScalePixels = 10;
    pic.fScaleValue = 5.0f;
    EXPECT_EQ(Lines(LiveFigureLabels(*g, pic, 0, 0, 30, 40, kFigSegment, 0.5f, 0, 0))[0].text,
              "0.500 мкм");
    EXPECT_EQ(Lines(LiveFigureLabels(*g, pic, 0, 0, 30, 40, kFigRectangle, 70.0f, 3, 0))[2].text,
              "w: 15.00 мкм");
    g->bLabelsOff = 1;
    EXPECT_TRUE(LiveFigureLabels(*g, pic, 0, 0, 30, 40, kFigLine, 5, 0, 0).lines.empty());
    g->bLabelsOff = 0;
    pic.fZoom = 0.25f;
    EXPECT_TRUE(LiveFigureLabels(*g, pic, 0, 0, 30, 40, kFigLine, 5, 0, 0).lines.empty());
}
