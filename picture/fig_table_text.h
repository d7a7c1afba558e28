#pragma once
// The measurement text of a figure in the figures table: perimeter or length, area, width and
// height by type, in the calibrated unit or in pixels, the precision set by the value compared
// with 1.0; a three-point angle adds its angle as its label does ("Fi: %.1f").

#include <string>
#include <string_view>

#include "picture/fig.h"

// CP1251 text. `unit` (CP1251) is the current scale's unit, used only when `calibrated`; the
// figure's calibrated fields must be fresh (CalibrateFigures).
std::string FigureTableText(const CFig& fig, bool calibrated, std::string_view unit);
