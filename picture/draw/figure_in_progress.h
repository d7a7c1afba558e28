#pragma once
// The live image of the figure being drawn, the last layer of every paint in draw mode: the
// rubber band or the contour in the picture's figure colour, with the measurement labels the
// mouse handlers' lengths give.

#include <cstdint>

#include "picture/picture0.h"
#include "picture/rubber_band.h"
#include "picture/state/global_state_fwd.h"

namespace platform {
class DeviceContext;
}

// Draws nothing outside draw mode. (cx, cy) is the zoom area's lens centre (mouse mode 4), where
// the contour is drawn magnified. Reads the lengths the mouse handlers stored
// (CGlobalState::fLineLength, fPolyLength, fContourLength) and changes no state.
void DrawFigureInProgress(platform::DeviceContext& dc, const CGlobalState& g, const CPicture0& pic,
                          const RubberBand& band, std::int32_t cx, std::int32_t cy);
