#pragma once
// The elements that write a camera's frames into an AVI file: queue -> videoconvert ->
// [encoder] -> avimux -> filesink. An intra-only compression flags every frame a key frame; an
// inter compression is asked for a key frame at least once a second of the stream, so that a
// seek in a long recording decodes from at most a second before its frame.

#include <gst/gst.h>

#include <string>
#include <vector>

#include "platform/status.h"

namespace camera {

// Makes the elements (floating references, in their order, not yet in a bin or linked) writing
// to location. encoder: an element factory, or empty for uncompressed frames. A failure with the
// reason when one cannot be made; nothing is kept then.
platform::Status MakeRecordBranch(const std::string& encoder, int framesPerSecond,
                                  const std::string& location, std::vector<GstElement*>& elements);

}  // namespace camera
