#pragma once
// The view's cursors: numbers in the state block, images from the program's resources.

#include <QCursor>

#include "picture/global_state.h"

// Loads the arrow into hCursorArrow and hCursorArrow2, 109 / 110 / 139 into the move, hand
// and lens cursors, and 113, 112, 107, 130, 183 into the five spare entries.
void LoadCursors(CGlobalState& g);

// The cursor a handle names; the arrow for the arrow and for anything unknown.
QCursor CursorFor(platform::CursorHandle handle);
