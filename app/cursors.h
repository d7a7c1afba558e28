#pragma once
// The view's cursors: numbers in the state block, images from the program's resources.

#include "picture/state/cursor_state.h"
#include "platform/qt/cursor_images.h"

// Loads the arrow into hCursorArrow and hCursorArrow2, 109 / 110 / 139 into the move, hand
// and lens cursors, and 113, 112, 107, 130, 183 into the five spare entries.
void LoadCursors(CursorState& g);

using platform::CursorFor;
