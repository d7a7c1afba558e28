#pragma once
// The system clipboard's picture, as a bitmap.

#include "platform/bitmap.h"

namespace platform {

// Replaces the clipboard's contents by the bitmap. False when there is no clipboard (no GUI
// application) or the bitmap is invalid.
bool PutBitmapOnClipboard(const Bitmap& bitmap);

// The clipboard's picture as a 32-bit bitmap; invalid when the clipboard holds none.
Bitmap BitmapFromClipboard();

}  // namespace platform
