/*
 * Checks FigureTableText, which turns one figure's measures into the text of its table row, in
 * pixels or in calibrated units with the unit appended. The figure type decides the fields: closed
 * shapes give P and S, rectangles add w and h, open lines give only P, a segment gives its bare
 * length, text gives nothing, and a three-point angle adds Fi. The cases also show smaller values
 * printed with more decimals: 140 gives 140.00 but 2 gives 2.0000.
 */
#include "picture/fig_table_text.h"

#include <gtest/gtest.h>

#include "platform/text.h"

namespace {

// Calibrated measures are set as if 100 pixels made one unit, lengths times 0.01 and areas times
// 0.0001, so perimeter 140 and area 1200 read 1.40 and 0.120 calibrated.
CFig Fig(int type, float p, float s, int w = 0, int h = 0) {
    CFig f;
    f.nType = type;
    f.fPerimeter = p;
    f.fArea = s;
    f.nWidth = w;
    f.nHeight = h;
    f.fPerimeterCal = p * 0.01f;
    f.fAreaCal = s * 0.0001f;
    f.fWidthCal = static_cast<float>(w) * 0.01f;
    f.fHeightCal = static_cast<float>(h) * 0.01f;
    return f;
}

}  // namespace

// The texts as the table shows them, blank pairs and trailing blanks included.
TEST(FigureTableText, EachTypeCalibratedAndInPixels) {
    // The unit goes in, and the row text comes out, in the table's single-byte encoding, while the
    // expected texts are UTF-8, hence the conversions both ways.
    const std::string mm = platform::Utf8ToCp1251("мм");
    const struct {
        CFig fig;
        bool calibrated;
        const char* text;  // UTF-8
    } cases[] = {
        {Fig(kFigRectangle, 140, 1200, 30, 40), false, "P: 140.00 пикс  S: 1200.00  w: 30  h: 40"},
        {Fig(kFigRectangle, 2, 0.25f, 1, 0), false, "P: 2.0000 пикс  S: 0.25000  w: 1  h: 0"},
        {Fig(kFigRectangle, 140, 1200, 30, 40), true, "P: 1.40 мм S: 0.120  w: 0.30  h: 0.40"},
        {Fig(kFigRectangle, 50, 150, 10, 15), true, "P: 0.5000 мм S: 0.01500  w: 0.100  h: 0.150"},
        {Fig(kFigEllipse, 242.21f, 3926.99f), false, "P: 242.21 пикс  S: 3926.99"},
        {Fig(kFigPolygon, 400, 20000), true, "P: 4.00 мм  S: 2.000"},
        {Fig(kFigClosedCurve, 40, 100), true, "P: 0.4000 мм  S: 0.01000"},
        {Fig(kFigLine, 50, 0), false, "P: 50.00 пикс"},
        {Fig(kFigCurve, 0.5f, 0), false, "P: 0.5000 пикс"},
        {Fig(kFigPolyline, 250, 0), true, "P: 2.50 мм"},
        {Fig(kFigSegment, 100, 1000), false, "100.00 "},
        {Fig(kFigSegment, 1, 0), false, "1.0000"},
        {Fig(kFigSegment, 200, 1000), true, "2.00 мм "},
        {Fig(kFigSegment, 100, 0), true, "1.0000 мм "},
        {Fig(kFigText, 140, 1200), true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::Cp1251ToUtf8(FigureTableText(c.fig, c.calibrated, mm)), c.text);
}

// A three-point angle shows its length and, as its label does, its angle.
TEST(FigureTableText, AngleAddsItsAngle) {
    CFig f = Fig(kFigAngle, 20, 0);
    f.nPoints = 3;
    f.pPoints.Allocate(3);
    f.pPoints[0] = {10, 0};
    f.pPoints[1] = {0, 0};
    f.pPoints[2] = {0, 10};
    EXPECT_EQ(platform::Cp1251ToUtf8(FigureTableText(f, false, "")), "P: 20.00 пикс  Fi: 90.0");
}
