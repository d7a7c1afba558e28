#pragma once
// Slider previews: a result shown without changing the picture. The source is the picture's
// own pixels at zoom 1 or more (8 bits, or 24 bits in the RGB view), else its display copy
// (zoomed out, or a 24-bit picture in a channel view). The whole source is copied into the
// adjusted copy (CPicture0::pAdjustedBits, grown when it is smaller than the source) and the
// preview's area of that copy is overwritten with the result. The area is the processing
// rectangle, scaled by the zoom below 1, limited to the source. Nothing happens when the source
// pixels or header are missing or not 8 or 24 bits. A preview recomputes everything from the
// source, so moving a slider back gives the earlier preview exactly.
// Each returns false only when the adjusted copy cannot be had.

#include "picture/picture0.h"
#include "picture/state/levels_state.h"

// The source as it is, copied into the adjusted copy: what the adjusted view shows before the
// first preview.
bool PreviewUnchanged(CPicture0& pic);
// T1 < v <= T2 becomes 255, else 0; T1, T2: the low bytes of the two threshold sliders.
bool PreviewThresholdBand(const LevelsState& g, CPicture0& pic);
// The differentiation with the differentiation slider as threshold: 255 where g <= T, else 0;
// the area's last column and row keep the source levels.
bool PreviewDifferentiation(const LevelsState& g, CPicture0& pic);
// Running means of the averaging slider's width over the rows, then the columns, of the area;
// nothing below width 2.
bool PreviewAveraging(const LevelsState& g, CPicture0& pic);
// The same over the rows only, on the whole source.
bool PreviewRowAveraging(const LevelsState& g, CPicture0& pic);
// 8-bit sources only: rows, then columns, on the whole source.
bool PreviewAveragingWhole8(const LevelsState& g, CPicture0& pic);
