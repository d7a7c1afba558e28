#pragma once
// Display copies of a picture: the reduced copy drawn below zoom 1, and the 8-bit copy of one
// channel (or of the grey value) of a 24-bit picture. Plain arithmetic on pixel buffers. A copy
// is always rebuilt whole, on zoom, channel or pixel changes, never on paint.

#include <cstdint>

#include "picture/picture0.h"

// Size of the reduced copy at a zoom below 1, products in 32-bit float and truncated: the width
// is then rounded down to a multiple of 4, so every 8-bit or 24-bit row is whole 4-byte words.
std::int32_t ReducedWidth(std::int32_t width, float zoom);
std::int32_t ReducedHeight(std::int32_t height, float zoom);

// Rebuilds the display copy after a zoom, channel or pixel change: the channel copy for a 24-bit
// picture in a channel view, else the reduced copy.
void UpdateDisplayCopy(CPicture0& pic);

// Below zoom 1: pDispInfo/pDispBits become the picture sampled at (int)(row / zoom),
// (int)(column / zoom), stored in nDispWidth x nDispHeight. An 8-bit copy carries the grey ramp,
// not the picture's own colour table. Nothing at zoom 1 and above. False when the copy could not
// be built (no pixels, no memory); the picture then has no display copy.
bool BuildReducedCopy(CPicture0& pic);

// For a 24-bit picture in channel view 1 (red), 2 (green), 3 (blue) or 4 (grey): an 8-bit copy
// with the grey ramp holding that byte, or the grey value 0.11 B + 0.59 G + 0.3 R summed in that
// order in 32-bit float. Reduced as above below zoom 1, full size otherwise. False when it could
// not be built.
bool BuildChannelCopy(CPicture0& pic);

// At zoom exactly 1.0 (the overlay modes): the display copy becomes a copy of the picture's
// pixels, with the picture's header fields (a 24-bit one) or the grey ramp (an 8-bit one, so the
// copy shows grey levels whatever the picture's own colour table). False, with no display copy,
// when it could not be built; true and nothing done at another zoom.
bool BuildFullDisplayCopy(CPicture0& pic);
bool BuildFullDisplayCopyTwin(CPicture0& pic);
// The same full-size copy at any zoom (the enlarged overlays draw it magnified).
bool BuildFullSizeCopy(CPicture0& pic);
// Whether the display copy is such a full-size copy of the picture's size and depth.
bool HasFullSizeCopy(const CPicture0& pic);

// Grey value of the 24-bit pixel (x, y) of a bottom-up buffer: 0.3 R + 0.59 G + 0.11 B summed in
// that order in 32-bit float, limited to 255, truncated.
void RgbToGrey(const std::uint8_t* pixels, std::int32_t stride, std::int32_t x, std::int32_t y,
               std::uint8_t* out);
