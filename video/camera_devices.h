#pragma once
// The video capture devices: real cameras as the device monitor lists them ("Video/Source"),
// and, when VARNEL_TEST_CAMERA=1, a synthetic camera beside them (a live test pattern offering
// raw and JPEG formats), so the camera window works without hardware.

#include <memory>
#include <string>
#include <vector>

#include "platform/status.h"
#include "video/camera_format.h"

typedef struct _GstElement GstElement;

namespace camera {

struct CameraDevice {
    std::string id;    // stable: the device node, or "test" for the synthetic camera
    std::string name;  // the friendly name the list shows
    std::string path;  // the V4L2 device node when known (its controls)
    bool synthetic = false;
    std::vector<CameraFormat> formats;
    std::shared_ptr<void> device;  // the monitor's device object (real cameras)
};

constexpr const char* kTestCameraEnv = "VARNEL_TEST_CAMERA";
constexpr const char* kTestCameraId = "test";
// Name of the synthetic camera's colour-balance element inside its source.
constexpr const char* kTestCameraBalance = "balance";

bool TestCameraEnabled();

// The devices in the monitor's order, then the synthetic camera when enabled.
std::vector<CameraDevice> ListCameraDevices();

// The synthetic camera's entry.
CameraDevice TestCameraDevice();

// A new source element of the device delivering the format (the synthetic camera needs it to
// build its pattern; a real camera gets it from the capture graph's filter). Null, with the
// reason in status, when it cannot be made. The caller owns the floating reference.
GstElement* CreateCameraSource(const CameraDevice& d, const CameraFormat& format,
                               platform::Status& status);

}  // namespace camera
