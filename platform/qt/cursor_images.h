#pragma once
// Cursor images: a cursor number of the state block as a Qt cursor, from the program's
// resources.

#include <QCursor>

#include "platform/cursor.h"

namespace platform {

// The cursor a handle names; the arrow for the arrow and for anything unknown.
QCursor CursorFor(CursorHandle handle);

}  // namespace platform
