#pragma once
// The elements that write a camera's frames into an AVI file: videoconvert -> [range step] ->
// [encoder] -> avimux -> filesink. An intra-only compression flags every frame a key frame; an
// inter compression is asked for a key frame at least once a second of the stream, so that a
// seek in a long recording decodes from at most a second before its frame.
//
// Colour range: readers take a JPEG picture as full range (0-255) and every other picture the
// file holds in YUV as limited range (16-235). GStreamer's own JPEG encoder writes the values it
// is given, and videoconvert changes the range of YUV only together with its matrix, so when
// the camera's range and the one the file will be read in differ, the frames go through 16-bit
// RGB, which converts the range in both directions.

#include <gst/gst.h>

#include <string>
#include <vector>

#include "platform/status.h"

namespace camera {

// Whether the readers of the encoder's output take its YUV as full range while the encoder
// writes whatever range it receives (JPEG outside FFmpeg's encoders, which mark their range).
bool EncoderNeedsFullRange(const std::string& encoder);

// Whether a stream of these caps holds YUV in full range (JPEG decoded, or a camera that says
// so); caps without a colorimetry are the standard's limited range.
bool CapsAreFullRangeYuv(const GstCaps* caps);

// Makes the elements (floating references, in their order, not yet in a bin or linked) writing
// to location. encoder: an element factory, or empty for uncompressed frames; fullRangeSource:
// the frames come in full-range YUV. A failure with the reason when one cannot be made; nothing
// is kept then. The file writer writes every buffer through at once, so what reached it is on
// disk whatever happens to the rest of the branch.
platform::Status MakeRecordBranch(const std::string& encoder, int framesPerSecond,
                                  bool fullRangeSource, const std::string& location,
                                  std::vector<GstElement*>& elements);

// The range step alone: videoconvert -> 16-bit RGB -> videoconvert -> [yuvFormat in full range,
// when yuvFormat is given]. Floating references appended to elements; false when one cannot be
// made (status says which; the elements made so far are released).
bool AppendRangeStep(const char* fullRangeYuvFormat, std::vector<GstElement*>& elements,
                     platform::Status& status);

}  // namespace camera
