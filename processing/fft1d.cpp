#include "processing/fft1d.h"

#include <cmath>
#include <new>
#include <numbers>
#include <utility>

#include "processing/fft_butterfly.h"
#include "processing/fft_lanes.h"

namespace {

// The twiddle step of a stage whose butterflies span le2 samples.
void StageStep(std::int64_t le2, std::int32_t dir, double& wr, double& wi) {
    const double angle = std::numbers::pi / static_cast<double>(le2);
    wr = std::cos(angle);
    wi = dir == kFftForward ? -std::sin(angle) : std::sin(angle);
}

void BitReverse(float* re, float* im, std::int64_t n) {
    for (std::int64_t i = 0, j = 0; i < n - 1; ++i) {
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        std::int64_t k = n / 2;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
}

VARNEL_VECTOR_INLINE void StageLanes(float* re, float* im, std::int64_t n, std::int64_t le2,
                                     const double* twr, const double* twi, std::int64_t stride,
                                     std::int32_t lanes) {
    for (std::int64_t g = 0; g < n; g += 2 * le2) {
        for (std::int64_t j = 0; j < le2; ++j) {
            const double ur = twr[j], ui = twi[j];
            float* __restrict ar = re + (g + j) * stride;
            float* __restrict ai = im + (g + j) * stride;
            float* __restrict br = ar + le2 * stride;
            float* __restrict bi = ai + le2 * stride;
            for (std::int32_t l = 0; l < lanes; ++l)
                FftButterfly(ar[l], ai[l], br[l], bi[l], ur, ui);
        }
    }
}

}  // namespace

std::int32_t PowerOfTwoLog2(std::int64_t n) {
    for (std::int32_t m = 1; m <= kMaxFftLog2; ++m)
        if ((std::int64_t{1} << m) == n) return m;
    return -1;
}

bool Fft1D(float* re, float* im, std::int32_t m, std::int32_t dir) {
    if (m < 0 || m > kMaxFftLog2) return false;
    const std::int64_t n = std::int64_t{1} << m;
    for (std::int32_t stage = 1; stage <= m; ++stage) {
        const std::int64_t le = std::int64_t{1} << (m + 1 - stage), le2 = le / 2;
        double wr, wi;
        StageStep(le2, dir, wr, wi);
        double ur = 1.0, ui = 0.0;
        for (std::int64_t j = 0; j < le2; ++j) {
            for (std::int64_t k = j; k < n; k += le)
                FftButterfly(re[k], im[k], re[k + le2], im[k + le2], ur, ui);
            FftTwiddleStep(ur, ui, wr, wi);
        }
    }
    BitReverse(re, im, n);
    return true;
}

bool MakeFftPlan(std::int32_t m, std::int32_t dir, FftPlan& plan) {
    if (m < 0 || m > kMaxFftLog2) return false;
    const std::int64_t n = std::int64_t{1} << m;
    try {
        plan.twr.assign(static_cast<std::size_t>(n), 0.0);
        plan.twi.assign(static_cast<std::size_t>(n), 0.0);
        plan.rev.assign(static_cast<std::size_t>(n), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    plan.m = m;
    plan.n = static_cast<std::int32_t>(n);
    for (std::int32_t s = 0; s < m; ++s) {
        const std::int64_t le2 = n >> (s + 1), offset = n - (n >> s);
        double wr, wi;
        StageStep(le2, dir, wr, wi);
        double ur = 1.0, ui = 0.0;
        for (std::int64_t j = 0; j < le2; ++j) {
            plan.twr[static_cast<std::size_t>(offset + j)] = ur;
            plan.twi[static_cast<std::size_t>(offset + j)] = ui;
            FftTwiddleStep(ur, ui, wr, wi);
        }
    }
    for (std::int64_t k = 0; k < n; ++k) {
        std::int64_t r = 0;
        for (std::int32_t b = 0; b < m; ++b) r |= ((k >> b) & 1) << (m - 1 - b);
        plan.rev[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(r);
    }
    return true;
}

void FftLanes(const FftPlan& plan, float* re, float* im, std::int64_t stride, std::int32_t lanes) {
    const std::int64_t n = plan.n;
    for (std::int32_t s = 0; s < plan.m; ++s) {
        const std::int64_t le2 = n >> (s + 1), offset = n - (n >> s);
        VectorCall<StageLanes>(re, im, n, le2, plan.twr.data() + offset, plan.twi.data() + offset,
                               stride, lanes);
    }
}
