#pragma once
// Picture buffer housekeeping.

#include <cstdint>

#include "picture/global_state.h"
#include "picture/picture0.h"

// Frees the header, pixels, display copies, adjusted and reduced buffers and the object list.
// Undo snapshots and figures are freed by their own routines.
void FreePicture(CPicture0& pic);

// A blank (zero, black) picture "new" in the work record. The caller empties the work record
// first. False when the size is not positive or the memory cannot be had.
bool NewWorkPicture(CGlobalState& g, std::int32_t bits, std::int32_t width, std::int32_t height);
