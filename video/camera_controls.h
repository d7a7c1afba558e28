#pragma once
// The camera's picture controls behind the ten sliders of the camera settings: brightness,
// contrast and the rest, each with its range, step, default and, where the device has one, an
// automatic mode. A V4L2 device and the synthetic camera each provide them.

#include <array>
#include <optional>

namespace camera {

enum class CameraControlId {
    Backlight,
    Brightness,
    Contrast,
    Gain,
    Gamma,
    Hue,
    Saturation,
    Sharpness,
    WhiteBalance,
    ColorEnable,
};
constexpr int kCameraControlCount = 10;

struct ControlRange {
    bool available = false;  // the device has the control and it can be written
    int min = 0;
    int max = 100;
    int step = 1;
    int def = 0;
    bool hasAuto = false;  // an automatic mode that overrides manual values
};

class CameraControls {
  public:
    virtual ~CameraControls() = default;
    virtual ControlRange Range(CameraControlId id) = 0;
    virtual std::optional<int> Get(CameraControlId id) = 0;
    virtual bool Set(CameraControlId id, int value) = 0;
    virtual std::optional<bool> GetAuto(CameraControlId id) = 0;
    virtual bool SetAuto(CameraControlId id, bool on) = 0;
};

// The value limited to the range and moved to the nearest step from its minimum.
int SnapToStep(const ControlRange& r, int value);

}  // namespace camera
