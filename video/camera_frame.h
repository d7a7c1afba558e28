#pragma once
// A camera frame in the picture's layout: bottom-up 24-bit rows padded to four bytes, the
// bitmap header that describes them, and the copy into the work picture named "Camera".

#include <cstdint>
#include <vector>

#include "picture/picture0.h"
#include "platform/dib.h"
#include "video/camera_graph.h"

namespace camera {

// The frame's rows bottom row first, each padded to a multiple of four bytes. Empty when the
// frame is empty, inconsistent or beyond the picture caps.
std::vector<std::uint8_t> FrameDibRows(const CameraFrame& frame);

// The 40-byte bitmap header of those rows (24 bits, uncompressed, positive height).
platform::BitmapInfoHeader FrameBitmapHeader(const CameraFrame& frame);
// The same header for bottom-up 24-bit rows of any width and height.
platform::BitmapInfoHeader Rgb24BitmapHeader(int width, int height);

// The header as it stands in a file, field by field, little-endian.
std::vector<std::uint8_t> BitmapHeaderBytes(const platform::BitmapInfoHeader& h);

// Fills the work picture with the frame: cleared record, width, height, 24 bits, name "Camera",
// the rows. False, with the work picture untouched, when the frame cannot be taken.
bool FrameToWorkPicture(const CameraFrame& frame, CPicture0& work);

}  // namespace camera
