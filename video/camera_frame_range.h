#pragma once
// What a recording knows of its camera frames' colour range before they come (plain C++):
// readers take a JPEG picture as full range (0-255) and other YUV as limited range (16-235), so
// a recording maps the frames' levels where the two differ (video/camera_record_branch).

#include <string>

namespace camera {

struct FrameRange {
    bool fullYuv = false;     // YUV in full range (a JPEG camera's decoded frames)
    std::string colorimetry;  // as GStreamer writes it ("1:4:0:0"); empty when unknown
};

// The colours jpegdec decodes a JPEG camera's frames into: BT.601 in full range.
constexpr const char* kJpegColorimetry = "1:4:0:0";

}  // namespace camera
