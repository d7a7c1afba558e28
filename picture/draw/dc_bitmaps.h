#pragma once
// Bitmaps of device-context rectangles (the view's off-screen picture) and bitmaps drawn back.

#include <cstdint>
#include <vector>

#include "platform/bitmap.h"
#include "platform/qt/device_context.h"

// A 32-bit copy of the inclusive rectangle (x1, y1)-(x2, y2); invalid when it cannot be made.
platform::Bitmap BitmapFromDC(platform::DeviceContext& dc, std::int32_t x1, std::int32_t y1,
                              std::int32_t x2, std::int32_t y2);

// The same with the width x2 - x1 + 1 rounded down to a multiple of 4.
platform::Bitmap BitmapFromDCAligned(platform::DeviceContext& dc, std::int32_t x1, std::int32_t y1,
                                     std::int32_t x2, std::int32_t y2);

// A BMP image of the rectangle: the 54 header bytes of FillBmpHeaders, then bottom-up 24-bit rows
// of the aligned width. False (out emptied) when the rectangle is narrower than 4 pixels or the
// surface cannot be read.
bool DCToBmpBuffer(platform::DeviceContext& dc, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                   std::int32_t y2, std::vector<std::uint8_t>& out);

// Draws a bitmap at (x, y) with its own size.
void DrawBitmapAt(platform::DeviceContext& dc, const platform::Bitmap& bitmap, std::int32_t x,
                  std::int32_t y);
