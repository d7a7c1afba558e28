/*
 * Serves the CameraControls interface for a V4L2 device node through its control ioctls. Each
 * CameraControlId maps to a value control and, where one exists, an automatic-mode control. Range
 * reports limits only for existing, writable integer or boolean controls. Get and Set read and
 * write values. Colour on/off is translated to the colour-effects menu. The controls object owns
 * the opened descriptor and closes it when destroyed.
 */
#include "video/camera_v4l2_controls.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace camera {
namespace {

// Automatic is 0 for a control without an automatic mode, which GetAuto and SetAuto treat as
// unsupported.
struct ControlIds {
    unsigned value;
    unsigned automatic;  // 0: none
};

ControlIds IdsOf(CameraControlId id) {
    switch (id) {
        case CameraControlId::Backlight:
            return {V4L2_CID_BACKLIGHT_COMPENSATION, 0};
        case CameraControlId::Brightness:
            return {V4L2_CID_BRIGHTNESS, V4L2_CID_AUTOBRIGHTNESS};
        case CameraControlId::Contrast:
            return {V4L2_CID_CONTRAST, 0};
        case CameraControlId::Gain:
            return {V4L2_CID_GAIN, V4L2_CID_AUTOGAIN};
        case CameraControlId::Gamma:
            return {V4L2_CID_GAMMA, 0};
        case CameraControlId::Hue:
            return {V4L2_CID_HUE, V4L2_CID_HUE_AUTO};
        case CameraControlId::Saturation:
            return {V4L2_CID_SATURATION, 0};
        case CameraControlId::Sharpness:
            return {V4L2_CID_SHARPNESS, 0};
        case CameraControlId::WhiteBalance:
            return {V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_AUTO_WHITE_BALANCE};
        case CameraControlId::ColorEnable:
            return {V4L2_CID_COLORFX, 0};
    }
    // Reached only for a value not listed in the switch.
    return {0, 0};
}

// Retries when a signal interrupts the call (EINTR), so an interruption is not reported as a
// failure; any other error returns -1 with errno set.
int Ioctl(int fd, unsigned long request, void* arg) {
    int r;
    do {
        r = ioctl(fd, request, arg);
    } while (r == -1 && errno == EINTR);
    return r;
}

class V4l2Controls final : public CameraControls {
  public:
    explicit V4l2Controls(int fd) : fd_(fd) {}
    ~V4l2Controls() override { close(fd_); }

    ControlRange Range(CameraControlId id) override {
        ControlRange r;
        // Colour is a two-state switch, 0 black and white and 1 colour, defaulting to colour. It
        // is available only when the colour-effects menu offers both entries.
        if (id == CameraControlId::ColorEnable) {
            r.available = HasColourEffects();
            r.min = 0;
            r.max = 1;
            r.def = 1;
            return r;
        }
        v4l2_queryctrl q{};
        if (!Query(IdsOf(id).value, q)) return r;
        // A menu or other control type still fills in its limits but stays unavailable.
        r.available = q.type == V4L2_CTRL_TYPE_INTEGER || q.type == V4L2_CTRL_TYPE_BOOLEAN;
        r.min = q.minimum;
        r.max = q.maximum;
        // A step of 0 from the driver becomes 1.
        r.step = q.step > 0 ? q.step : 1;
        r.def = q.default_value;
        v4l2_queryctrl a{};
        // The automatic control counts only when the device has it and it is writable.
        r.hasAuto = IdsOf(id).automatic != 0 && Query(IdsOf(id).automatic, a);
        return r;
    }

    std::optional<int> Get(CameraControlId id) override {
        if (id == CameraControlId::ColorEnable) {
            const std::optional<int> fx = GetRaw(V4L2_CID_COLORFX);
            if (!fx) return std::nullopt;
            // Any effect other than black and white reads as colour on.
            return *fx == V4L2_COLORFX_BW ? 0 : 1;
        }
        return GetRaw(IdsOf(id).value);
    }

    bool Set(CameraControlId id, int value) override {
        // Any nonzero value selects no effect (colour); 0 selects black and white.
        if (id == CameraControlId::ColorEnable)
            return SetRaw(V4L2_CID_COLORFX, value != 0 ? V4L2_COLORFX_NONE : V4L2_COLORFX_BW);
        return SetRaw(IdsOf(id).value, value);
    }

    std::optional<bool> GetAuto(CameraControlId id) override {
        const unsigned a = IdsOf(id).automatic;
        if (a == 0) return std::nullopt;
        const std::optional<int> v = GetRaw(a);
        if (!v) return std::nullopt;
        return *v != 0;
    }

    bool SetAuto(CameraControlId id, bool on) override {
        const unsigned a = IdsOf(id).automatic;
        return a != 0 && SetRaw(a, on ? 1 : 0);
    }

  private:
    // A control the device has and lets us write.
    bool Query(unsigned cid, v4l2_queryctrl& q) {
        q.id = cid;
        if (Ioctl(fd_, VIDIOC_QUERYCTRL, &q) != 0) return false;
        // Disabled or read-only controls count as absent, so Range leaves them unavailable.
        return (q.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY)) == 0;
    }

    bool HasColourEffects() {
        v4l2_queryctrl q{};
        if (!Query(V4L2_CID_COLORFX, q) || q.type != V4L2_CTRL_TYPE_MENU) return false;
        bool none = false, bw = false;
        // Each entry must lie within the menu's range and be answered by VIDIOC_QUERYMENU; a
        // skipped entry leaves its flag false.
        for (int i : {V4L2_COLORFX_NONE, V4L2_COLORFX_BW}) {
            if (i < q.minimum || i > q.maximum) continue;
            v4l2_querymenu m{};
            m.id = V4L2_CID_COLORFX;
            m.index = static_cast<unsigned>(i);
            if (Ioctl(fd_, VIDIOC_QUERYMENU, &m) != 0) continue;
            (i == V4L2_COLORFX_NONE ? none : bw) = true;
        }
        return none && bw;
    }

    std::optional<int> GetRaw(unsigned cid) {
        v4l2_control c{};
        c.id = cid;
        if (Ioctl(fd_, VIDIOC_G_CTRL, &c) != 0) return std::nullopt;
        return c.value;
    }

    bool SetRaw(unsigned cid, int value) {
        v4l2_control c{};
        c.id = cid;
        c.value = value;
        return Ioctl(fd_, VIDIOC_S_CTRL, &c) == 0;
    }

    int fd_;
};

}  // namespace

std::unique_ptr<CameraControls> OpenV4l2Controls(const std::string& path) {
    if (path.empty()) return nullptr;
    // Opened read-write because Set writes controls through VIDIOC_S_CTRL.
    const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_unique<V4l2Controls>(fd);
}

}  // namespace camera
