#pragma once
// A recording of a moving test pattern through the camera's own recording elements, made as
// fast as the encoder goes (no live source): the way a long recording is made to measure seeks
// in it. Plain C++ interface on GStreamer.

#include <string>

#include "platform/status.h"

namespace camera {

// Writes frames of width x height at framesPerSecond into path with the encoder factory (empty:
// uncompressed). A failure with the reason when the recording cannot be made.
platform::Status RecordTestPattern(const std::string& path, const std::string& encoder, int width,
                                   int height, int framesPerSecond, int frames);

}  // namespace camera
