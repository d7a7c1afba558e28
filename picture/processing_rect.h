#pragma once
// The processing rectangle every image operation works on.

#include <cstdint>

#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"

// With the flag set and a current figure that is a rectangle: the figure's box, limited to the
// picture and ordered; otherwise the whole picture (0, 0, width, height). Written to
// CPicture0::nRoiX1, nRoiY1, nRoiX2, nRoiY2 (half-open).
void SetProcessingRect(const CGlobalState& g, CPicture0& pic, std::int32_t useFigure);
