#pragma once
// The elements that write a camera's frames into an AVI file: videoconvert -> [range step] ->
// [encoder] -> avimux -> filesink. An intra-only compression flags every frame a key frame; an
// inter compression is asked for a key frame at least once a second of the stream, so that a
// seek in a long recording decodes from at most a second before its frame.
//
// Colour range: readers take a JPEG picture as full range (0-255) and every other picture the
// file holds in YUV as limited range (16-235). GStreamer's own JPEG encoder writes the values it
// is given, and videoconvert changes the range of YUV only together with its matrix, so when
// the camera's range and the one the file will be read in differ, the frames' levels are mapped
// from one range onto the other (videobalance's tables, rounded) and their caps say so
// (capssetter).

#include <gst/gst.h>

#include <string>
#include <vector>

#include "platform/status.h"
#include "video/camera_frame_range.h"

namespace camera {

// Whether the readers of the encoder's output take its YUV as full range while the encoder
// writes whatever range it receives (JPEG outside FFmpeg's encoders, which mark their range).
bool EncoderNeedsFullRange(const std::string& encoder);

// The range of a stream of fixed caps; caps without a colorimetry are the standard's, limited.
FrameRange FrameRangeOf(const GstCaps* caps);

// Makes the elements (floating references, in their order, not yet in a bin or linked) writing
// to location. encoder: an element factory, or empty for uncompressed frames; source: the
// frames' range. A failure with the reason when one cannot be made; nothing is kept then. The
// file writer writes every buffer through at once, so what reached it is on disk whatever
// happens to the rest of the branch.
platform::Status MakeRecordBranch(const std::string& encoder, int framesPerSecond,
                                  const FrameRange& source, const std::string& location,
                                  std::vector<GstElement*>& elements);

// The range step alone: videoconvert -> YUV -> the levels mapped into full range (toFull) or
// limited range -> caps that say so. Frames from `from`: into full range any picture of limited
// range or RGB, into limited range a full-range YUV picture. Floating references appended to
// elements; false when one cannot be made (status says which; none of the step's elements is
// kept).
bool AppendRangeStep(const FrameRange& from, bool toFull, std::vector<GstElement*>& elements,
                     platform::Status& status);

}  // namespace camera
