#pragma once
// The measurement labels of figures: which lines of text are drawn, where and how high. The
// drawing routines (fig_draw.h) hand these lines to DrawTextAt unchanged.

#include <cstdint>
#include <string>
#include <vector>

#include "picture/fig.h"
#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"
#include "platform/dib.h"

// One line of text (CP1251) with the top-left corner of its cell in view pixels.
struct LabelLine {
    std::int32_t x = 0, y = 0;
    std::string text;
};

struct LabelSet {
    std::int32_t height = 16;  // font cell height
    platform::ColorRef colour = 0;
    std::vector<LabelLine> lines;  // empty: no labels
};

// The units the labels carry (CP1251). A calibrated picture shows its own unit when it has a
// scale and a unit of its own, else the current scale's unit; an uncalibrated one "пикс". The
// area unit is the unit followed by "_2".
struct LabelUnits {
    std::string unit;
    std::string areaUnit;
};
LabelUnits FigureUnits(const CGlobalState& g, const CPicture0& pic);

// The labels of a figure over its picture, from the figure's measures as they stand (the
// calibrated ones must be fresh). None for text figures, with CFig::bNoLabels set, or below a
// picture scale of 0.5; 14 pixels high below 1.0, else 16.
LabelSet FigureLabelsInView(const CGlobalState& g, const CPicture0& pic, const CFig& fig);

// The labels of a figure inside a magnifier lens centred at (cx, cy): 16 pixels high at any
// picture scale; none for text figures or with CFig::bNoLabels set.
LabelSet FigureLabelsInLens(const CGlobalState& g, const CPicture0& pic, const CFig& fig,
                            std::int32_t cx, std::int32_t cy);

// The live labels of the figure being drawn with the box (x1, y1)-(x2, y2) in picture pixels
// and the measures the view computed (perimeter or length, area, angle in degrees). None when
// CGlobalState::bLabelsOff is set or below a picture scale of 0.5.
LabelSet LiveFigureLabels(const CGlobalState& g, const CPicture0& pic, std::int32_t x1,
                          std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t type,
                          float perimeter, float area, float angle);
