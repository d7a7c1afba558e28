#pragma once
// The pixels the view draws a picture from, and the adjusted copy that stands in for them while
// the levels preview is on (CPicture0::bAdjusted).

#include "picture/picture0.h"
#include "processing/pixel_block.h"

// The picture's own pixels (by CPicture0::pbi) at zoom 1 or more when it is 8-bit or a 24-bit
// picture in the RGB view; else its display copy (by CPicture0::pDispInfo): the reduced copy
// below zoom 1, the 8-bit channel copy in a channel view. Empty when that buffer or its header
// is missing, not 8 or 24 bits, or shorter than its header says.
PixelBlock DisplaySource(CPicture0& pic);

// CPicture0::pAdjustedBits in the layout of the display source; empty when there is no source
// or the copy is shorter than the source.
PixelBlock AdjustedPixels(CPicture0& pic);
