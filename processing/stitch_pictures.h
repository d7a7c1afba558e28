#pragma once
// Two pictures joined into one covering their union, as they lie in the view.

#include "picture/picture0.h"

// The horizontal offset between the pictures is the difference of their view columns divided
// by a's zoom, plus 0.5, truncated; the width is the left picture's width, or the offset plus
// the right picture's width when that reaches further. The same rule with the view rows and
// heights gives the vertical offset and the height. The result becomes a 24-bit picture of that
// size (fresh header, the smaller view column and row, a's zoom) whose bytes are all 10, with
// the left picture at column 0 and the other at the offset, the higher one on the screen at the
// top rows and the other the offset below it. Where they overlap b is drawn over a, unless a
// lies wholly inside b: then a is drawn over b, so that both pictures show. An 8-bit picture is
// copied through its colour table (grey without one). False, with the result unchanged, when a
// picture has no pixels, the zoom is not positive, the size passes the caps or the memory cannot be
// had.
bool StitchPictures(CPicture0& result, CPicture0& a, CPicture0& b);
