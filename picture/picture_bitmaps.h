#pragma once
// Pictures to and from bitmaps (the clipboard's copy and paste) and the 54-byte BMP headers of a
// screen rectangle.

#include <cstdint>
#include <span>

#include "picture/picture0.h"
#include "platform/bitmap.h"

constexpr std::size_t kBmpHeadersSize = 54;  // the file header and the 40-byte info header

// BMP file and info headers for a 24-bit picture of the inclusive rectangle (x1, y1)-(x2, y2),
// its width rounded down to a multiple of 4: "BM", size 0, offset 54; info header 40 bytes with
// width, height, 1 plane, 24 bits, all else 0. Returns the width and height written.
void FillBmpHeaders(std::span<std::uint8_t, kBmpHeadersSize> buffer, std::int32_t x1,
                    std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t& width,
                    std::int32_t& height);

// Replaces the picture by a 24-bit copy of a 24- or 32-bit bitmap (rows turned bottom-up, zoom
// 1.0, 24-bit header). False, with the picture untouched, for another depth, a bitmap whose rows
// do not fit its block, a size over the picture caps, or no memory.
bool PictureFromBitmap(const platform::Bitmap& bitmap, CPicture0& pic);
// The same for 32-bit bitmaps only.
bool PictureFromBitmap32(const platform::Bitmap& bitmap, CPicture0& pic);

// A 32-bit bitmap of the picture's processing rectangle: an 8-bit value goes into the first three
// bytes of its pixel, a 24-bit pixel's bytes are copied; the fourth byte is 0. Invalid when the
// picture has no pixels or the rectangle is empty or reaches outside it.
platform::Bitmap BitmapFromPicture(const CPicture0& pic);

// A 24-bit bitmap of the whole picture, or of its processing rectangle.
platform::Bitmap BitmapFromPicture24(const CPicture0& pic, bool wholePicture);
