/*
 * Computes radix-2 decimation-in-frequency transforms in two forms: Fft1D on one contiguous
 * sequence, deriving twiddles as it goes and reordering at the end, and a plan path where
 * MakeFftPlan is called before FftLanes runs the same butterflies on many transforms interleaved
 * by a stride. The plan's twiddles come from the same StageStep and FftTwiddleStep recurrence as
 * Fft1D, so lane results match Fft1D bit for bit. FftLanes leaves outputs in bit-reversed order;
 * callers read them through plan.rev. With wide vectors, FftLanes fuses stages in pairs through
 * TwoStagesAvx2 and finishes any odd last stage with StageLanes.
 */
#include "processing/fft1d.h"

#include <cmath>
#include <new>
#include <numbers>
#include <utility>

#include "processing/fft_butterfly.h"
#include "processing/fft_lanes.h"

#if VARNEL_X86_SIMD
#include <immintrin.h>
#endif

namespace {

// The twiddle step of a stage whose butterflies span le2 samples.
void StageStep(std::int64_t le2, std::int32_t dir, double& wr, double& wi) {
    // The stage of span le2 steps its twiddle by an angle of pi / le2: le2 = 4 gives twiddles at
    // angles 0, pi/4, pi/2 and 3pi/4.
    const double angle = std::numbers::pi / static_cast<double>(le2);
    wr = std::cos(angle);
    wi = dir == kFftForward ? -std::sin(angle) : std::sin(angle);
}

// j holds the bit reversal of i, advanced by a carry from the top bit down. Swapping only when i <
// j touches each pair once: for n = 8, (1, 4) and (3, 6) swap. For n = 1 the loop does not run.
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
    // Groups of 2·le2 samples; positions g + j and g + j + le2 share twiddle j, and twr already
    // points at this stage's slice.
    for (std::int64_t g = 0; g < n; g += 2 * le2) {
        for (std::int64_t j = 0; j < le2; ++j) {
            const double ur = twr[j], ui = twi[j];
            float* __restrict ar = re + (g + j) * stride;
            float* __restrict ai = im + (g + j) * stride;
            float* __restrict br = ar + le2 * stride;
            float* __restrict bi = ai + le2 * stride;
            // The lanes of one sample are contiguous, and __restrict lets this loop run as vector
            // code.
            for (std::int32_t l = 0; l < lanes; ++l)
                FftButterfly(ar[l], ai[l], br[l], bi[l], ur, ui);
        }
    }
}

#if VARNEL_X86_SIMD
VARNEL_AVX2_REGION_BEGIN
// FftButterfly on 8 lanes: the sums and differences in floats, the turn in doubles, four lanes
// at a time, rounded back to floats (the same operations as the scalar butterfly).
struct Twiddle8 {
    __m256d r, i;
    Twiddle8(double ur, double ui) : r(_mm256_set1_pd(ur)), i(_mm256_set1_pd(ui)) {}
};

// Widens four floats to doubles, applies the complex turn and rounds back to float, matching the
// br and bi steps of FftButterfly.
inline void Turn4(__m128 dr, __m128 di, const Twiddle8& u, __m128& br, __m128& bi) {
    const __m256d r = _mm256_cvtps_pd(dr), i = _mm256_cvtps_pd(di);
    br = _mm256_cvtpd_ps(_mm256_sub_pd(_mm256_mul_pd(r, u.r), _mm256_mul_pd(i, u.i)));
    bi = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(r, u.i), _mm256_mul_pd(i, u.r)));
}

inline void Butterfly8(__m256& ar, __m256& ai, __m256& br, __m256& bi, const Twiddle8& u) {
    const __m256 dr = _mm256_sub_ps(ar, br), di = _mm256_sub_ps(ai, bi);
    ar = _mm256_add_ps(ar, br);
    ai = _mm256_add_ps(ai, bi);
    __m128 lr, li, hr, hi;
    Turn4(_mm256_castps256_ps128(dr), _mm256_castps256_ps128(di), u, lr, li);
    Turn4(_mm256_extractf128_ps(dr, 1), _mm256_extractf128_ps(di, 1), u, hr, hi);
    // _mm256_set_m128 takes the high half first, so lr returns to lanes 0–3 and hr to lanes 4–7.
    br = _mm256_set_m128(hr, lr);
    bi = _mm256_set_m128(hi, li);
}

// Two stages in one pass: the stage of span le2 and the next of span le2 / 2 on the four samples
// whose butterflies meet, so each sample is loaded once for both. Every butterfly is the one of
// its stage with the same inputs, so the results equal two passes of StageLanes.
void TwoStagesAvx2(float* re, float* im, std::int64_t n, std::int64_t le2, const double* twr,
                   const double* twi, const double* nextr, const double* nexti, std::int64_t stride,
                   std::int32_t lanes) {
    // With le2 = 4, q = 2: the group holds g + j, g + j + 2, g + j + 4 and g + j + 6. The first
    // stage pairs 0 with 2 (twiddle j) and 1 with 3 (twiddle j + q). The next stage, of span q,
    // pairs 0 with 1 and 2 with 3, both with its twiddle j.
    const std::int64_t q = le2 / 2;
    for (std::int64_t g = 0; g < n; g += 2 * le2) {
        // le2 is at least 2 here because FftLanes fuses only while s + 1 < m, so q ≥ 1.
        for (std::int64_t j = 0; j < q; ++j) {
            const Twiddle8 u0(twr[j], twi[j]), u1(twr[j + q], twi[j + q]), v(nextr[j], nexti[j]);
            const std::int64_t at[4] = {(g + j) * stride, (g + j + q) * stride,
                                        (g + j + le2) * stride, (g + j + le2 + q) * stride};
            float* pr[4] = {re + at[0], re + at[1], re + at[2], re + at[3]};
            float* pi[4] = {im + at[0], im + at[1], im + at[2], im + at[3]};
            std::int32_t l = 0;
            for (; l + 8 <= lanes; l += 8) {
                __m256 r[4], i[4];
                for (int t = 0; t < 4; ++t) {
                    r[t] = _mm256_loadu_ps(pr[t] + l);
                    i[t] = _mm256_loadu_ps(pi[t] + l);
                }
                // Both first-stage butterflies must finish before the next stage's butterflies
                // read their outputs.
                Butterfly8(r[0], i[0], r[2], i[2], u0);
                Butterfly8(r[1], i[1], r[3], i[3], u1);
                Butterfly8(r[0], i[0], r[1], i[1], v);
                Butterfly8(r[2], i[2], r[3], i[3], v);
                for (int t = 0; t < 4; ++t) {
                    _mm256_storeu_ps(pr[t] + l, r[t]);
                    _mm256_storeu_ps(pi[t] + l, i[t]);
                }
            }
            // Lanes left over after the blocks of 8 get the same four butterflies in scalar form.
            for (; l < lanes; ++l) {
                FftButterfly(pr[0][l], pi[0][l], pr[2][l], pi[2][l], twr[j], twi[j]);
                FftButterfly(pr[1][l], pi[1][l], pr[3][l], pi[3][l], twr[j + q], twi[j + q]);
                FftButterfly(pr[0][l], pi[0][l], pr[1][l], pi[1][l], nextr[j], nexti[j]);
                FftButterfly(pr[2][l], pi[2][l], pr[3][l], pi[3][l], nextr[j], nexti[j]);
            }
        }
    }
}
VARNEL_AVX2_REGION_END
#endif

}  // namespace

// Only exact powers from 2 upward are found: 1024 gives 10, while 1 and 1000 give −1.
std::int32_t PowerOfTwoLog2(std::int64_t n) {
    for (std::int32_t m = 1; m <= kMaxFftLog2; ++m)
        if ((std::int64_t{1} << m) == n) return m;
    return -1;
}

bool Fft1D(float* re, float* im, std::int32_t m, std::int32_t dir) {
    if (m < 0 || m > kMaxFftLog2) return false;
    const std::int64_t n = std::int64_t{1} << m;
    for (std::int32_t stage = 1; stage <= m; ++stage) {
        // m = 3 gives le = 8, 4, 2 and le2 = 4, 2, 1; the first stage spans the whole sequence.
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
    // Decimation in frequency leaves the output bit-reversed. For m = 0 no stage runs and
    // BitReverse does nothing.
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
        // Stages are packed one after another; n = 8 places stage 0 at 0–3, stage 1 at 4–5 and
        // stage 2 at 6, leaving slot 7 unused.
        const std::int64_t le2 = n >> (s + 1), offset = n - (n >> s);
        double wr, wi;
        // Stage s here is Fft1D's stage s + 1 with the same le2 and recurrence, so every twiddle
        // has the same value.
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
        // Reverses the low m bits: with m = 3, k = 1 (001) gives 4 and k = 6 (110) gives 3.
        for (std::int32_t b = 0; b < m; ++b) r |= ((k >> b) & 1) << (m - 1 - b);
        plan.rev[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(r);
    }
    return true;
}

void FftLanes(const FftPlan& plan, float* re, float* im, std::int64_t stride, std::int32_t lanes) {
    const std::int64_t n = plan.n;
    const double* twr = plan.twr.data();
    const double* twi = plan.twi.data();
    std::int32_t s = 0;
#if VARNEL_X86_SIMD
    if (WideVectors()) {
        // m = 5 fuses stages (0, 1) and (2, 3); stage 4 is left for the loop below.
        for (; s + 1 < plan.m; s += 2) {
            const std::int64_t le2 = n >> (s + 1), offset = n - (n >> s);
            // The offset of stage s + 1, whose twiddles the fused pass needs as well.
            const std::int64_t next = n - (n >> (s + 1));
            TwoStagesAvx2(re, im, n, le2, twr + offset, twi + offset, twr + next, twi + next,
                          stride, lanes);
        }
    }
#endif
    // Runs the stages not yet done: all of them without wide vectors, otherwise at most the last
    // one.
    for (; s < plan.m; ++s) {
        const std::int64_t le2 = n >> (s + 1), offset = n - (n >> s);
        VectorCall<StageLanes>(re, im, n, le2, twr + offset, twi + offset, stride, lanes);
    }
}
