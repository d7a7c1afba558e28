#pragma once
// Conversions between bitmaps (blue, green, red byte order) and QImage, channel by channel, so
// no byte order is taken on trust.

#include <QImage>

#include "platform/bitmap.h"

namespace platform {

// An RGB32 image of a 24- or 32-bit bitmap; a null image for an invalid bitmap.
QImage ImageFromBitmap(const Bitmap& bitmap);

// A 32-bit bitmap (fourth byte 0) of any image; an invalid bitmap for a null image or when the
// memory cannot be had.
Bitmap BitmapFromImage(const QImage& image);

}  // namespace platform
