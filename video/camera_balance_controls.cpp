/*
 * Adapts a colour-balance element to CameraControls. Brightness, contrast, hue and saturation are
 * double properties of the element, scaled by 100 to give the integer slider values. Every other
 * id has a default, unavailable range and no value. The automatic-brightness flag and the last
 * manual brightness are stored as object data on the element, not in this object.
 */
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
            // Fields in order: available, min, max, step, default, hasAuto; only brightness has an
            // automatic mode. Contrast 0..200 with default 100 means property values 0.0..2.0 with
            // default 1.0.
            return {"brightness", {true, -100, 100, 1, 0, true}};
        case CameraControlId::Contrast:
            return {"contrast", {true, 0, 200, 1, 100, false}};
        case CameraControlId::Hue:
            return {"hue", {true, -100, 100, 1, 0, false}};
        case CameraControlId::Saturation:
            return {"saturation", {true, 0, 200, 1, 100, false}};
        default:
            // A null name marks the control as unavailable to Get and Set.
            return {};
    }
}

// The automatic brightness lives on the element, so every controls object made for the same
// camera sees it: while it is on, the picture keeps the default brightness and manual values are
// refused, as a device under automatic control refuses them; switching it off restores the last
// manual value.
constexpr const char* kAutoKey = "varnel-auto-brightness";
// Both values are stored as pointer-sized integers: 0 or 1 for the automatic mode, and brightness
// in slider units for the manual value.
constexpr const char* kManualKey = "varnel-manual-brightness";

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
        // Property times 100, rounded; a contrast of 1.5 reads as 150.
        return static_cast<int>(std::lround(v * 100.0));
    }

    bool Set(CameraControlId id, int value) override {
        const BalanceProperty p = PropertyOf(id);
        // Out-of-range values are refused, not clamped.
        if (!p.name || value < p.range.min || value > p.range.max) return false;
        if (id == CameraControlId::Brightness) {
            if (AutoOn()) return false;
            // The manual value is recorded before it is applied, so switching the automatic mode
            // off can restore it.
            g_object_set_data(G_OBJECT(balance_.get()), kManualKey, GINT_TO_POINTER(value));
        }
        g_object_set(balance_.get(), p.name, value / 100.0, nullptr);
        return true;
    }

    std::optional<bool> GetAuto(CameraControlId id) override {
        if (id != CameraControlId::Brightness) return std::nullopt;
        return AutoOn();
    }

    bool SetAuto(CameraControlId id, bool on) override {
        if (id != CameraControlId::Brightness) return false;
        g_object_set_data(G_OBJECT(balance_.get()), kAutoKey, GINT_TO_POINTER(on ? 1 : 0));
        // Before any manual Set the data is absent and reads as 0.
        const int manual = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(balance_.get()), kManualKey));
        const BalanceProperty p = PropertyOf(id);
        // On gives the default 0 / 100 = 0.0; off gives the stored manual value, e.g. 40 becomes
        // 0.4.
        g_object_set(balance_.get(), p.name, (on ? p.range.def : manual) / 100.0, nullptr);
        return true;
    }

  private:
    bool AutoOn() const {
        return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(balance_.get()), kAutoKey)) != 0;
    }

    GstRef<GstElement> balance_;
};

}  // namespace

std::unique_ptr<CameraControls> MakeBalanceControls(GstElement* balance) {
    // A null element gives null controls.
    if (!balance) return nullptr;
    return std::make_unique<BalanceControls>(balance);
}

}  // namespace camera
