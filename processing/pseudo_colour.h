#pragma once
// Pseudo-colouring: an 8-bit picture painted into a 24-bit picture of the same size, each level
// in the colour of the interval that holds its bar unit (palette_band.h).

#include "picture/picture0.h"
#include "picture/state/scale_state.h"

// Acts only when the source's CPicture0::nBpp is 8 and the destination's 24, both have the same
// width and height and all their pixel rows, and the palette's count lies in 1..256; otherwise
// nothing changes. Every pixel of the source's processing rectangle (limited to the picture)
// with level v gives the destination pixel at the same place the colour of the interval holding
// unit 2v, stored blue, green, red. A level that lies in no interval takes the colour of the
// pixel coloured just before it in this call (rows from the bottom, each left to right); until
// one pixel has found an interval such levels come out black. Destination pixels outside the
// rectangle keep their values; the destination's own rectangle is not consulted.
void ApplyPseudoColour(const ScaleState& g, const CPicture0& source, CPicture0& destination);
