#pragma once
// Drawing figures with their measurement labels over their picture and inside a magnifier lens,
// and the contour and live labels of the figure being drawn.

#include <cstdint>

#include "picture/fig.h"
#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"
#include "platform/dib.h"

namespace platform {
class DeviceContext;
}

// DrawFigure for every figure of the picture that is not hidden, in index order.
void DrawFigures(platform::DeviceContext& dc, const CGlobalState& g, CPicture0& pic);

// Refreshes the figure's four calibrated measures from the picture's scale, then draws its
// outline in CFig::clrLine (a selected ellipse also with a dashed frame; a text figure as its
// text) and its labels (FigureLabelsInView) at the picture's zoom and position.
void DrawFigure(platform::DeviceContext& dc, const CGlobalState& g, const CPicture0& pic,
                CFig& fig);

// DrawFigureOffset for every figure of the picture that is not hidden.
void DrawFiguresOffset(platform::DeviceContext& dc, const CGlobalState& g, CPicture0& pic,
                       std::int32_t cx, std::int32_t cy);

// DrawFigure with the lens mapping around (cx, cy) and the lens labels (FigureLabelsInLens).
void DrawFigureOffset(platform::DeviceContext& dc, const CGlobalState& g, const CPicture0& pic,
                      CFig& fig, std::int32_t cx, std::int32_t cy);

// Solid lines between consecutive points of the contour being drawn, picture mapping.
void DrawContour(platform::DeviceContext& dc, const CGlobalState& g, const CPicture0& pic,
                 std::int32_t width, platform::ColorRef colour);

// The same with the lens mapping around (cx, cy) (zoom-area mode).
void DrawContourMagnified(platform::DeviceContext& dc, const CGlobalState& g, const CPicture0& pic,
                          std::int32_t width, platform::ColorRef colour, std::int32_t cx,
                          std::int32_t cy);

// The live labels of the figure being drawn (LiveFigureLabels).
void DrawFigureLabels(platform::DeviceContext& dc, const CGlobalState& g, const CPicture0& pic,
                      std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                      std::int32_t type, float perimeter, float area, float angle);
