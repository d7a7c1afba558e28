#pragma once
// The alignment routines' overlays in the view: the match marker and the search rectangle
// (CGlobalState::alignMarker, CGlobalState::alignWork), red 2-pixel lines. Both draw only while
// the marker's flag is set.

#include "picture/state/global_state_fwd.h"

namespace platform {
class DeviceContext;
}

// A cross through the marker point: x - 5 .. x + 5 across and y - 5 .. y + 5 down.
void DrawAlignMarker(platform::DeviceContext& dc, const CGlobalState& g);

// Rectangle A over the current picture: picture column x at view column x0 + x, picture row y at
// view row y0 + height - y - 1 (the picture's view position and height). Nothing without
// pictures.
void DrawSearchRect(platform::DeviceContext& dc, const CGlobalState& g);
