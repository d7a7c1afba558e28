#pragma once
// Burning circles into a 24-bit picture. No command uses these. Circles are placed in picture
// coordinates (rows from the bottom), so what is burnt lands where its coordinates say.
// A disc of radius r about (x, y) covers the pixels whose centre lies within r of (x, y); its
// outline is the part farther than r - 1. A radius of 0 or below draws nothing.

#include <cstdint>

#include "picture/picture0.h"
#include "platform/dib.h"

// Draws, on a black picture-sized canvas, a disc of the radius in colour 1 and over it one of
// half the radius (integer half) in colour 2, both about (x, y), and copies into the picture
// every canvas pixel whose colour equals colour 1 or colour 2.
void BurnCircles(CPicture0& pic, std::int32_t x, std::int32_t y, std::int32_t radius,
                 platform::ColorRef colour1, platform::ColorRef colour2);

// Draws, on a black picture-sized canvas, a disc of radius width / 2 about the picture's centre
// (outline colour 3, fill colour 1), then a disc of radius 20 about every object's centre
// (outline 3, fill 2), then one of radius 6 in colour 3 about every object's centre; copies
// into the picture every canvas pixel whose three colour bytes are all non-zero. False when
// the canvas cannot be had (the picture is unchanged then).
bool BurnObjectMarks(CPicture0& pic, platform::ColorRef colour1, platform::ColorRef colour2,
                     platform::ColorRef colour3);
