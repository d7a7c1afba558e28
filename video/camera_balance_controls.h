#pragma once
// The synthetic camera's picture controls: brightness, contrast, hue and saturation on its
// colour-balance element (slider units of 1/100), brightness with an automatic mode (off at
// start); the others are unavailable.

#include <memory>

#include "video/camera_controls.h"

typedef struct _GstElement GstElement;

namespace camera {

// Keeps its own reference to the element.
std::unique_ptr<CameraControls> MakeBalanceControls(GstElement* balance);

}  // namespace camera
