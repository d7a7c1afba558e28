#pragma once
// Moving a whole figure or one of its vertices. Displacements come with the screen's
// orientation (y downward), so the picture's y falls by dy.

#include <cstdint>

#include "picture/fig.h"

// Box and every point move by (dx, -dy).
void MoveFigure(CFig& fig, std::int32_t dx, std::int32_t dy);

// Moves one vertex by (dx, -dy) (a segment only sideways) and recomputes the figure. On a closed
// figure its first and last points move together. A vertex outside the figure moves nothing.
void MoveFigureVertex(CFig& fig, std::int32_t vertex, std::int32_t dx, std::int32_t dy);
