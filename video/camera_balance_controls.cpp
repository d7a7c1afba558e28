#include "video/camera_balance_controls.h"

#include <gst/gst.h>

#include <cmath>

#include "video/camera_gst.h"

namespace camera {
namespace {

struct BalanceProperty {
    const char* name = nullptr;  // null: not offered
    ControlRange range;
};

BalanceProperty PropertyOf(CameraControlId id) {
    switch (id) {
        case CameraControlId::Brightness:
            return {"brightness", {true, -100, 100, 1, 0, false}};
        case CameraControlId::Contrast:
            return {"contrast", {true, 0, 200, 1, 100, false}};
        case CameraControlId::Hue:
            return {"hue", {true, -100, 100, 1, 0, false}};
        case CameraControlId::Saturation:
            return {"saturation", {true, 0, 200, 1, 100, false}};
        default:
            return {};
    }
}

class BalanceControls final : public CameraControls {
  public:
    explicit BalanceControls(GstElement* balance)
        : balance_(GST_ELEMENT(gst_object_ref(balance))) {}

    ControlRange Range(CameraControlId id) override { return PropertyOf(id).range; }

    std::optional<int> Get(CameraControlId id) override {
        const BalanceProperty p = PropertyOf(id);
        if (!p.name) return std::nullopt;
        double v = 0;
        g_object_get(balance_.get(), p.name, &v, nullptr);
        return static_cast<int>(std::lround(v * 100.0));
    }

    bool Set(CameraControlId id, int value) override {
        const BalanceProperty p = PropertyOf(id);
        if (!p.name || value < p.range.min || value > p.range.max) return false;
        g_object_set(balance_.get(), p.name, value / 100.0, nullptr);
        return true;
    }

    std::optional<bool> GetAuto(CameraControlId) override { return std::nullopt; }
    bool SetAuto(CameraControlId, bool) override { return false; }

  private:
    GstRef<GstElement> balance_;
};

}  // namespace

std::unique_ptr<CameraControls> MakeBalanceControls(GstElement* balance) {
    if (!balance) return nullptr;
    return std::make_unique<BalanceControls>(balance);
}

}  // namespace camera
