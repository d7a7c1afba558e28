#include "video/camera_controls.h"

#include <algorithm>
#include <cstdint>

namespace camera {

int SnapToStep(const ControlRange& r, int value) {
    const int lo = std::min(r.min, r.max), hi = std::max(r.min, r.max);
    const std::int64_t v = std::clamp(value, lo, hi);
    if (r.step <= 1) return static_cast<int>(v);
    const std::int64_t k = (v - lo + r.step / 2) / r.step;
    std::int64_t snapped = lo + k * r.step;
    // The top of a range that is not a whole number of steps stays reachable.
    if (snapped > hi) snapped -= r.step;
    return static_cast<int>(snapped);
}

}  // namespace camera
