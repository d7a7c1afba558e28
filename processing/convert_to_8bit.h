#pragma once
// The 24-to-8-bit conversion: a 24-bit picture becomes an 8-bit grey picture of the channel it
// is viewed in.

#include <cstdint>

#include "picture/picture0.h"
#include "processing/pixel_block.h"

// One 8-bit value per pixel of a 24-bit block into an 8-bit block of the same size: the grey
// value in channel view 4, the green byte in view 2, the blue byte in view 3, the red byte
// otherwise (the RGB view gives its red component). The row padding of the 8-bit block becomes 0.
void ConvertPixelsTo8(const PixelBlock& src24, const PixelBlock& dst8, std::int32_t channel);

// Only when CPicture0::nBitCount is 24 and the pixels are all there: the undo history is cleared;
// the picture gets an 8-bit header with the grey ramp (the old header's fields, with 8 bits, the
// new image size and no colour count) and new pixels by ConvertPixelsTo8; the display copy is
// dropped and rebuilt; view 0. Size, position, scale, figures and objects stay.
// Anything else is left alone. False when a 24-bit picture could not be converted (missing
// pixels or memory), with nothing changed.
bool ConvertTo8Bit(CPicture0& pic);
