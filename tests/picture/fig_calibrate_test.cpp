/*
 * Checks that calibration turns a figure's pixel measures into scale units. Lengths are multiplied
 * by value over pixels and areas by the square of that ratio. The scale is the picture's own, else
 * the settings' current one, else the pixel measures are kept.
 */
#include "picture/fig_calibrate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "picture/state/settings_state.h"

namespace {

// A 30 x 40 rectangle: perimeter 2 x (30 + 40) = 140 and area 30 x 40 = 1200, so each scale below
// gives easy results.
CFig Measured() {
    CFig f;
    f.nWidth = 30;
    f.nHeight = 40;
    f.fPerimeter = 140.0f;
    f.fArea = 1200.0f;
    return f;
}

TEST(CalibrateFigure, ScalesByThePictureScale) {
    auto g = std::make_unique<SettingsState>();
    CPicture0 pic;
    pic.nScalePixels = 200;
    pic.fScaleValue = 50.0f;  // 0.25 units per pixel
    CFig f = Measured();
    CalibrateFigure(*g, pic, f);
    // 140 x 0.25 = 35, and the area uses the square of the ratio: 1200 x 0.0625 = 75.
    EXPECT_EQ(f.fPerimeterCal, 35.0f);
    EXPECT_EQ(f.fAreaCal, 75.0f);
    EXPECT_EQ(f.fWidthCal, 7.5f);
    EXPECT_EQ(f.fHeightCal, 10.0f);
}

TEST(CalibrateFigure, PictureWithoutScaleTakesTheCurrentScale) {
    auto g = std::make_unique<SettingsState>();
    g->params.nScalePixels = 100;
    g->params.fScaleValue = 200.0f;
    CPicture0 pic;  // new and pasted pictures: nScalePixels 0
    CFig f = Measured();
    CalibrateFigure(*g, pic, f);
    // The settings give 200 / 100 = 2 units per pixel, so 140 x 2 = 280 and 1200 x 4 = 4800.
    EXPECT_EQ(f.fPerimeterCal, 280.0f);
    EXPECT_EQ(f.fAreaCal, 4800.0f);
    EXPECT_FALSE(std::isinf(f.fWidthCal));
    g->params.nScalePixels = 0;  // no scale anywhere: pixels
    // The same figure is calibrated again, and the earlier values are overwritten rather than
    // scaled twice.
    CalibrateFigure(*g, pic, f);
    EXPECT_EQ(f.fPerimeterCal, 140.0f);
    EXPECT_EQ(f.fWidthCal, 30.0f);
}

TEST(CalibrateFigures, EveryFigureInOrder) {
    auto g = std::make_unique<SettingsState>();
    CPicture0 pic;
    pic.nScalePixels = 10;
    pic.fScaleValue = 1.0f;
    pic.figs.push_back(Measured());
    pic.figs.push_back(Measured());
    pic.figs[1].fPerimeter = 10.0f;
    CalibrateFigures(*g, pic);
    // 1 / 10 = 0.1 per pixel is inexact in float, hence EXPECT_FLOAT_EQ: 140 x 0.1 = 14 and 10 x
    // 0.1 = 1.
    EXPECT_FLOAT_EQ(pic.figs[0].fPerimeterCal, 14.0f);
    EXPECT_FLOAT_EQ(pic.figs[1].fPerimeterCal, 1.0f);
}

}  // namespace
