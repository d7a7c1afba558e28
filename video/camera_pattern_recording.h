#pragma once
// A recording of a moving test pattern through the camera's own recording elements, made as
// fast as the encoder goes (no live source): the way a long recording is made to measure seeks
// in it, and the trial that tells whether a compressor can record a format at all. Plain C++
// interface on GStreamer.

#include <string>

#include "platform/status.h"
#include "video/camera_frame_range.h"

namespace camera {

struct PatternRecording {
    std::string path;     // the file written
    std::string encoder;  // element factory; empty: uncompressed
    int width = 0;
    int height = 0;
    int rateNum = 30;  // frames per second as a fraction
    int rateDen = 1;
    int frames = 0;
    FrameRange source;  // the elements are built for frames of this range (the pattern's own
                        // are limited)
    int timeoutMs = 0;  // > 0: a recording not done by then counts as failed
};

// Writes the recording. A failure with the reason when it cannot be made.
platform::Status RecordTestPattern(const PatternRecording& r);

}  // namespace camera
