#pragma once
// A threshold against the local background, 8 bits: the background is a copy of the whole
// picture whose rows are smoothed by running means of width 126; in the processing rectangle (or
// the whole picture when useRect is 0) a level v becomes 0 when v <= background + offset (where
// the background is below 201) or v <= 0 (where it is 201 or more), else 255.
// False only when the background copy cannot be had (nothing changes).

#include <cstdint>

#include "picture/picture0.h"

bool ThresholdLocalBackground(CPicture0& pic, std::int32_t offset, std::int32_t useRect);
