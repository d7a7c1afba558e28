#pragma once
// The levels adjustment: every changed byte p becomes table[p + brightness, limited to 0..255]
// (levels_table.h). On the display it is a preview in the adjusted copy; on the image it changes
// the pixels (the caller pushes an undo snapshot first).

#include "picture/levels_params.h"
#include "picture/picture0.h"

// For an 8-bit or 24-bit picture: copies the whole display source (display_source.h) into
// CPicture0::pAdjustedBits (grown when it is shorter) and maps the copy inside the work
// rectangle (GetWorkRect with levels.useRoi): every byte of an 8-bit source, all three bytes of a
// 24-bit source in the RGB view. Nothing without a source. False only when the adjusted copy
// cannot be had.
bool ApplyLevelsToDisplay(CPicture0& pic, const LevelsParams& levels);

// Maps the picture's own pixels in the processing rectangle (levels.useRoi) or everywhere:
// every byte at 8 bits; at 24 bits all three bytes in the RGB view, the viewed channel's byte in
// a channel view, nothing in the grey view.
void ApplyLevelsToImage(CPicture0& pic, const LevelsParams& levels);
