#pragma once
// One step of the live levels preview: the display copy mapped again and the histogram of the
// adjusted copy over the same rectangle, in one pass over the pixels.

#include "picture/gist.h"
#include "picture/levels_params.h"
#include "picture/picture0.h"

// ApplyLevelsToDisplay, then into `live` what ComputeAdjustedHistogram counts over the work
// rectangle (GetWorkRect with levels.useRoi). Where the whole rectangle is mapped, the
// histogram is the source bytes' counts carried through the levels map, counted while they
// are copied, so the adjusted copy is not read a second time. False when the adjusted copy or
// the bins cannot be had.
bool PreviewLevels(CPicture0& pic, const LevelsParams& levels, CGist& live);
