#pragma once
// Calibrated measures of figures: units per pixel from the picture's scale.

#include "picture/fig.h"
#include "picture/picture0.h"
#include "picture/state/settings_state.h"

// Units per pixel of a picture: CPicture0::fScaleValue / CPicture0::nScalePixels (in double,
// kept as a float). A picture without a scale of its own (nScalePixels below 1: new and pasted
// pictures) takes the current scale of the state block, and 1.0 when that has none either.
float UnitsPerPixel(const SettingsState& g, const CPicture0& pic);

// Fills the four calibrated measures of the figure from the picture's scale.
void CalibrateFigure(const SettingsState& g, const CPicture0& pic, CFig& fig);

// CalibrateFigure for every figure of the picture, in index order.
void CalibrateFigures(const SettingsState& g, CPicture0& pic);
