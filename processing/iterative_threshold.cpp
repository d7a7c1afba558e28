#include "processing/iterative_threshold.h"

#include <algorithm>

namespace {

// Sum of i h(i) over [from, to) within the 256 bins, each product and addition formed in
// extended precision and the running sum rounded to a float after each addition.
float MomentSum(const float* h, std::int32_t from, std::int32_t to) {
    float s = 0.0f;
    for (std::int32_t i = std::max(from, 0); i < std::min(to, 256); ++i)
        s = static_cast<float>(static_cast<long double>(s) +
                               static_cast<long double>(i) * static_cast<long double>(h[i]));
    return s;
}

}  // namespace

std::int32_t IterativeThresholdStep(const float* h, std::int32_t t, std::int32_t* out) {
    const float s1 = MomentSum(h, 0, t);
    float s2 = MomentSum(h, t, 255);  // bin 255 never enters
    s2 = static_cast<float>(static_cast<long double>(t) + s2);
    const long double mid = (static_cast<long double>(s1) + s2) / 2;
    *out = static_cast<std::int32_t>(mid);
    return *out;
}

void IterativeThreshold(const float* h, std::int32_t t0, std::int32_t iterations, std::int32_t* t) {
    std::int32_t v = t0;
    for (std::int32_t k = 0; k < iterations; ++k) IterativeThresholdStep(h, v, &v);
    *t = v;
}
