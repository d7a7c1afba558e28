#pragma once
// The part of a picture that the view shows.

#include <cstdint>

#include "picture/picture0.h"

// Sets nVisX1..nVisY2 to the half-open rectangle [nVisX1, nVisX2) x [nVisY1, nVisY2) of the
// picture shown in a view of the given size, rows counted from the bottom. At zoom 1 and above it
// is in picture pixels (a pixel partly shown counts); below zoom 1 in pixels of the reduced copy,
// which is drawn 1:1. A picture entirely outside the view gets (0, 0, 0, 0).
void ComputeVisibleRect(CPicture0& pic, std::int32_t viewWidth, std::int32_t viewHeight);
