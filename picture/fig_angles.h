#pragma once
// The angles behind the "Fi:" labels: of a figure's first three points, of the contour being
// drawn, and the direction of a line.

#include <cstdint>

#include "picture/fig.h"
#include "picture/state/figures_state.h"

// AngleAtVertex on the figure's points 0, 1, 2 (vertex at point 1); 0 with fewer points.
float FigureAngle(const CFig& fig);

// DirectionAngle from the figure's point 0 to point 1; 0 with fewer points.
float FigureDirection(const CFig& fig);

// AngleAtVertex on contour points 0, 1, 2.
float ContourAngle(const FiguresState& g);

// AngleAtVertex on contour points 0, 1 and (x, y): the angle of a three-point figure while its
// third point still moves.
float ContourAngleToPoint(const FiguresState& g, std::int32_t x, std::int32_t y);
