#pragma once
// The picture controls of a V4L2 camera (its device node), through VIDIOC_QUERYCTRL, G_CTRL and
// S_CTRL. Colour on/off maps to the colour-effects control (none or black and white) when the
// device offers both, else it is unavailable.

#include <memory>
#include <string>

#include "video/camera_controls.h"

namespace camera {

// Null when the node cannot be opened.
std::unique_ptr<CameraControls> OpenV4l2Controls(const std::string& path);

}  // namespace camera
