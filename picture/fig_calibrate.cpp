/*
 * Converts figures' pixel measures into calibrated units with one factor per picture. The factor
 * comes from the picture, else from the settings, else is 1.
 */
#include "picture/fig_calibrate.h"

namespace {

float Ratio(float value, std::int32_t pixels) {
    // The division is done in double, so for example 10.0 over 37 pixels loses precision only in
    // the final rounding to float.
    return static_cast<float>(static_cast<double>(value) / pixels);
}

}  // namespace

float UnitsPerPixel(const SettingsState& g, const CPicture0& pic) {
    if (pic.nScalePixels >= 1) return Ratio(pic.fScaleValue, pic.nScalePixels);
    if (g.params.nScalePixels >= 1) return Ratio(g.params.fScaleValue, g.params.nScalePixels);
    return 1.0f;
}

void CalibrateFigure(const SettingsState& g, const CPicture0& pic, CFig& fig) {
    const float s = UnitsPerPixel(g, pic);
    fig.fPerimeterCal = fig.fPerimeter * s;
    // Area scales by the square of the factor: at 0.5 units per pixel, an area of 400 becomes 100.
    fig.fAreaCal = fig.fArea * s * s;
    fig.fWidthCal = static_cast<float>(fig.nWidth) * s;
    fig.fHeightCal = static_cast<float>(fig.nHeight) * s;
}

void CalibrateFigures(const SettingsState& g, CPicture0& pic) {
    for (CFig& fig : pic.figs) CalibrateFigure(g, pic, fig);
}
