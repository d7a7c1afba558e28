/*
 * Plain float signal routines: maximum, windowing, a windowed power spectrum through Fft1D,
 * running and box means, shifts and a running median. The filters that may write over their input
 * read it through Source, which swaps in a scratch copy when out equals in, so every output is
 * taken from the original samples. Failing to get that copy is the only reason those filters
 * return false.
 */
#include "processing/signal_1d.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>

#include "processing/fft1d.h"
#include "processing/scratch_memory.h"

namespace {

// The input, or a copy of it when the output is the same array.
struct Source {
    ScratchArray<float> copy;
    const float* x = nullptr;
    // The copy lives as long as the Source, so x stays valid only while the caller keeps its
    // Source.
    bool Take(const float* in, const float* out, std::int32_t n) {
        x = in;
        if (in != out) return true;
        copy = NewScratch<float>(static_cast<std::size_t>(n));
        if (!copy) return false;
        std::copy(in, in + n, copy.get());
        x = copy.get();
        return true;
    }
};

// Orders numbers ascending and not-a-number after them, a strict weak order on every float.
bool Before(float a, float b) {
    // NaN is never before anything and every number is before NaN, so nth_element ranks NaNs last
    // and as equal to each other.
    if (std::isnan(a)) return false;
    return std::isnan(b) || a < b;
}

}  // namespace

void MaxValue(const float* x, std::int32_t n, float* max) {
    float m = 0.0f;
    bool any = false;
    for (std::int32_t i = 0; i < n; ++i) {
        if (std::isnan(x[i])) continue;
        // The first non-NaN value seeds m, so an all-negative array yields its real maximum, not
        // 0.
        if (!any || x[i] > m) m = x[i];
        any = true;
    }
    *max = m;
}

void NormaliseToMax(float* x, std::int32_t n) {
    float m;
    MaxValue(x, n, &m);
    // A maximum of 0 or below, including the 0 from an empty or all-NaN array, leaves the data
    // unchanged.
    if (!(m > 0.0f)) return;
    for (std::int32_t i = 0; i < n; ++i) x[i] /= m;
}

void ApplyWindow(float* x, std::int32_t n, std::int32_t type, float* sum) {
    if (type == 0) {
        *sum = static_cast<float>(n);
        return;
    }
    double s = 0;
    const std::int32_t half = n / 2;
    for (std::int32_t i = 0; i < n; ++i) {
        double w;
        // Example n = 8, half = 4: weights 0, .25, .5, .75, 1, .75, .5, .25, sum 4.
        if (type == 1)
            w = half == 0 ? 1.0 : (i < half ? i : n - i) / static_cast<double>(half);
        else
            w = 0.54 - 0.46 * std::cos(2 * std::numbers::pi * i / n);
        x[i] = static_cast<float>(x[i] * w);
        s += w;
    }
    *sum = static_cast<float>(s);
}

bool PowerSpectrum(const float* x, float* out, std::int32_t m, std::int32_t window) {
    if (m < 0 || m > kMaxFftLog2) return false;
    const std::int32_t n = std::int32_t{1} << m;
    ScratchArray<float> re = NewScratch<float>(static_cast<std::size_t>(n)),
                        im = NewScratch<float>(static_cast<std::size_t>(n));
    if (!re || !im) return false;
    std::copy(x, x + n, re.get());
    std::fill(im.get(), im.get() + n, 0.0f);
    float sum;
    ApplyWindow(re.get(), n, window, &sum);
    Fft1D(re.get(), im.get(), m, kFftForward);
    for (std::int32_t i = 0; i < n; ++i) {
        const float p = re[i] * re[i] + im[i] * im[i];
        out[i] = sum != 0.0f ? p / sum : 0.0f;
    }
    return true;
}

bool RunningMean1DFloat(const float* in, float* out, std::int32_t w, std::int32_t n) {
    if (n < 1) return true;
    Source src;
    if (!src.Take(in, out, n)) return false;
    const float* x = src.x;
    if (w < 2) {
        std::copy(x, x + n, out);
        return true;
    }
    const std::int64_t h = w / 2;
    float s = 0.0f;
    for (std::int64_t j = 0; j < std::min<std::int64_t>(h, n); ++j) s += x[j];
    for (std::int64_t i = 0; i < n; ++i) {
        // The window is i - h + 1 .. i + h. With w = 4 and n = 5, i = 0 averages x0..x2 over 3,
        // and i = 2 adds x4, drops x0 and averages x1..x4 over 4. An odd w covers only 2(w/2)
        // samples.
        if (i + h < n) s += x[i + h];
        if (i - h >= 0) s -= x[i - h];
        const std::int64_t lo = std::max<std::int64_t>(i - h + 1, 0);
        const std::int64_t hi = std::min<std::int64_t>(i + h, n - 1);
        out[i] = s / static_cast<float>(hi - lo + 1);
    }
    return true;
}

bool BoxSmooth1D(const float* in, float* out, std::int32_t w, std::int32_t n) {
    if (n < 1) return true;
    Source src;
    if (!src.Take(in, out, n)) return false;
    const float* x = src.x;
    // w = 4 becomes width 5 with h = 2. The copy below leaves the h samples at each end as input,
    // and n <= 2h computes none.
    const std::int64_t width = w < 1 ? 1 : (w % 2 == 0 ? std::int64_t{w} + 1 : w);
    const std::int64_t h = width / 2;
    std::copy(x, x + n, out);
    for (std::int64_t i = h; i < n - h; ++i) {
        float s = 0.0f;
        for (std::int64_t j = i - h; j <= i + h; ++j) s += x[j];
        out[i] = s / static_cast<float>(width);
    }
    return true;
}

void ShiftSignal(float* x, std::int32_t n, std::int32_t s) {
    if (n < 1) return;
    // Taking the magnitude in 64 bits avoids overflow for the most negative s, and the cap at n
    // makes |s| >= n zero everything.
    const std::int64_t by = std::min<std::int64_t>(s < 0 ? -std::int64_t{s} : s, n);
    if (s >= 0) {
        std::copy(x + by, x + n, x);
        std::fill(x + (n - by), x + n, 0.0f);
    } else {
        // copy_backward is needed because the destination overlaps the source further along.
        std::copy_backward(x, x + (n - by), x + n);
        std::fill(x, x + by, 0.0f);
    }
}

void ShiftSignalWrap(float* x, std::int32_t n, std::int32_t s) {
    if (n < 1) return;
    // Negative shifts do not wrap. s >= 0 rotates by s % n, so n = 5, s = 7 puts x2 first.
    if (s < 0)
        ShiftSignal(x, n, s);
    else
        std::rotate(x, x + s % n, x + n);
}

bool Median1D(const float* in, float* out, std::int32_t n, std::int32_t w) {
    if (n < 1) return true;
    Source src;
    if (!src.Take(in, out, n)) return false;
    const float* x = src.x;
    w = std::min(w, kMaxMedianWindow);
    std::copy(x, x + n, out);
    if (w < 1) return true;
    const std::int32_t h = w / 2;
    float window[kMaxMedianWindow];
    // The window is x(i - h) .. x(i - h + w - 1). For an even w = 4 that is i - 2 .. i + 1, and
    // index 2 gives the upper of the two middle values.
    for (std::int32_t i = h; i < n - h; ++i) {
        std::copy(x + (i - h), x + (i - h) + w, window);
        std::nth_element(window, window + h, window + w, Before);
        out[i] = window[h];
    }
    return true;
}
