#include "processing/iterative_threshold.h"

#include <algorithm>

namespace {

// Sum of i h(i) for i in [from, to), the running sum rounded to a float after each addition.
float WeightedSum(const float h[256], std::int32_t from, std::int32_t to) {
    from = std::clamp(from, 0, 256);
    to = std::clamp(to, 0, 256);
    float s = 0.0f;
    for (std::int32_t i = from; i < to; ++i)
        s = static_cast<float>(static_cast<long double>(s) +
                               static_cast<long double>(i) * static_cast<long double>(h[i]));
    return s;
}

}  // namespace

std::int32_t IterativeThresholdStep(const float h[256], std::int32_t t, std::int32_t* out) {
    // Bin 255 stays out of the lower sum too, whatever t is.
    const float s1 = WeightedSum(h, 0, std::min(t, 255));
    float s2 = WeightedSum(h, t, 255);
    s2 = static_cast<float>(static_cast<long double>(t) + static_cast<long double>(s2));
    const long double mid = (static_cast<long double>(s1) + static_cast<long double>(s2)) / 2;
    // Not-a-number bins, or sums beyond the int32 range, leave the threshold where it is.
    std::int32_t next = t;
    if (mid > -2147483648.0L && mid < 2147483648.0L) next = static_cast<std::int32_t>(mid);
    if (out) *out = next;
    return next;
}

void IterativeThreshold(const float h[256], std::int32_t t0, std::int32_t iterations,
                        std::int32_t* t) {
    std::int32_t v = t0;
    for (std::int32_t i = 0; i < iterations; ++i) {
        const std::int32_t next = IterativeThresholdStep(h, v, nullptr);
        if (next == v) break;  // a step depends on t alone: t stays from here on
        v = next;
    }
    if (t) *t = v;
}
