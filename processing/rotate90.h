#pragma once
// Turning the whole picture by 90 degrees. Direction 1 turns clockwise: pixel (x, y) goes to
// column y, row (old width - 1 - x). Direction 0 turns counter-clockwise: to column
// (old height - 1 - y), row x. Width and height change places in the record and its header.
// The processing rectangle turns with the picture; the adjusted copy is turned too (or, when it
// holds a reduced preview, replaced by the turned pixels), and the display copy of the old
// geometry does not survive, so nothing keeps the old sizes.

#include <cstdint>

#include "picture/picture0.h"

// False when the memory for the turned picture cannot be had (the picture stays as it was).
bool RotatePicture90(CPicture0& pic, std::int32_t direction);
