#pragma once
// Drawing a picture on a device context.

#include "picture/picture0.h"
#include "platform/qt/device_context.h"

// Draws the picture with its top-left corner at (nX0, nY0) at its zoom: at zoom 1 and above the
// pixels (or, in a channel view of a 24-bit picture, the channel copy) with each pixel as a
// zoom x zoom block; below zoom 1 the reduced copy 1:1. While bAdjusted is set the adjusted
// buffer takes the place of the pixels or of the copy. A picture without the buffer it needs, or
// with a reduced copy of no width or height, draws nothing.
void DrawPicture(platform::DeviceContext& dc, const CPicture0& pic);

// Whether DrawPicture at the picture's zoom sets every pixel of its width x height rectangle at
// (nX0, nY0): at 1:1, from a bitmap of the picture's own size that the blit accepts.
bool PictureCoversItsRect(const CPicture0& pic);

// Draws the whole picture (its own pixels, no copy, no adjustment) at (nX0, nY0) stretched to
// (int)(width x scale) x (int)(height x scale), products in 32-bit float (printing).
void DrawPictureScaled(platform::DeviceContext& dc, const CPicture0& pic, float scale);
