/*
 * Row-major float planes: quadrant swap, maximum, scaling and conversion to bytes. Count turns a
 * non-positive width or height into zero values, so every loop is then empty. Rounded clamps to
 * 0..255, sends NaN to 0 and rounds halves up. FloatToGrey8 finds its own maximum through
 * MaxValue2D, while ScaleToMax2D is handed one.
 */
#include "processing/spectrum_planes.h"

#include <cmath>
#include <utility>

namespace {

std::int64_t Count(std::int32_t w, std::int32_t h) {
    return w > 0 && h > 0 ? std::int64_t{w} * h : 0;
}

unsigned char Rounded(float v) {
    // Example: 254.4 gives 254 and 254.6 gives 255 after adding 0.5 and truncating.
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<unsigned char>(v + 0.5f);
}

}  // namespace

void SwapQuadrants(float* a, std::int32_t w, std::int32_t h) {
    // Odd sizes keep their last column and row: w = 5 gives hw = 2, so column 4 never moves.
    const std::int64_t hw = w / 2, hh = h / 2;
    for (std::int64_t y = 0; y < hh; ++y) {
        for (std::int64_t x = 0; x < hw; ++x) {
            std::swap(a[y * w + x], a[(y + hh) * w + x + hw]);
            std::swap(a[y * w + x + hw], a[(y + hh) * w + x]);
        }
    }
}

void MaxValue2D(const float* a, std::int32_t w, std::int32_t h, float* max) {
    float m = 0.0f;
    bool any = false;
    for (std::int64_t i = 0; i < Count(w, h); ++i) {
        if (std::isnan(a[i])) continue;
        if (!any || a[i] > m) m = a[i];
        any = true;
    }
    *max = m;
}

void ScaleToMax2D(float* a, float scale, std::int32_t w, std::int32_t h, float max) {
    // A zero, infinite or NaN maximum zeroes the whole plane rather than dividing by it.
    const bool usable = max != 0.0f && std::isfinite(max);
    for (std::int64_t i = 0; i < Count(w, h); ++i) a[i] = usable ? a[i] / max * scale : 0.0f;
}

void FloatToGrey8(const float* a, unsigned char* out, std::int32_t w, std::int32_t h,
                  std::int64_t stride) {
    if (stride == 0) stride = w;
    float max;
    MaxValue2D(a, w, h, &max);
    const bool usable = max > 0.0f && std::isfinite(max);
    for (std::int64_t y = 0; y < Count(1, h); ++y)
        for (std::int64_t x = 0; x < Count(w, 1); ++x)
            out[y * stride + x] = usable ? Rounded(a[y * w + x] / max * 255.0f) : 0;
}

void FloatToRgb24(const float* a, unsigned char* out, std::int32_t w, std::int32_t h,
                  std::int64_t stride) {
    // a holds three floats per pixel, packed in rows of 3w; only the output uses stride.
    const std::int64_t row = 3 * Count(w, 1);
    if (stride == 0) stride = row;
    for (std::int64_t y = 0; y < Count(1, h); ++y)
        for (std::int64_t x = 0; x < row; ++x) out[y * stride + x] = Rounded(a[y * row + x]);
}

void LogScale2D(float* a, float c, std::int32_t w, std::int32_t h) {
    for (std::int64_t i = 0; i < Count(w, h); ++i)
        a[i] = a[i] > -1.0f ? std::log(a[i] + 1.0f) * c : 0.0f;
}

void PowScale2D(float* a, float c, double p, std::int32_t w, std::int32_t h) {
    for (std::int64_t i = 0; i < Count(w, h); ++i) {
        // pow runs in double; a negative value with p = 0.5 gives NaN, which becomes 0.
        const float v = static_cast<float>(std::pow(static_cast<double>(a[i]), p) * c);
        a[i] = std::isfinite(v) ? v : 0.0f;
    }
}
