#include "processing/rotate_smooth_run.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "processing/simd_dispatch.h"

#if VARNEL_X86_SIMD
#include <immintrin.h>
#endif

std::int32_t SmoothSource(const SmoothFrame& f, std::int64_t x2, std::int64_t y2,
                          std::int32_t own) {
    std::int64_t sdx = 0, sdy = 0;
    if (!RotatedOffset(f.m, x2 - f.centreX, y2 - f.centreY, sdx, sdy)) return own;
    const std::int64_t sx = f.centreX + sdx, sy = f.centreY + sdy;
    if (sx < 0 || sx >= 2 * std::int64_t{f.width} || sy < 0 || sy >= 2 * std::int64_t{f.height})
        return own;
    return static_cast<std::int32_t>((sy >> 1) * f.stride + (sx >> 1) * f.bytesPerPixel);
}

// The wide loop finds sources in fixed point with 14 fraction bits, in 32-bit lanes.
//
// For pixel (x, y) of the copy the four positions are (2x + a, 2y + b), a, b in {0, 1}, at the
// offsets dx = 2x + a - centreX, dy = 2y + b - centreY from the centre. The plain turn of
// position (0, 0), X = dx C + dy S, rounded to a multiple of 2^-14 by adding 1.5 x 2^38 in
// double precision, leaves F = round(2^14 X) in the low 32 bits of the sum; the other three
// positions add round(2^14 (a C + b S)). Each F is within 1.001 of 2^14 times the exact r c of
// the mapping (0.5 for each rounding; the plain turn and r c differ by less than 2e-9), so where
// F mod 2^14 lies in [2, 2^14 - 2] no integer lies between F / 2^14 and r c, and
//   trunc(r c) = floor(F / 2^14) + [F < 0]
//   source pixel = (centreX + trunc(r c)) >> 1 = centreX / 2 + ((F + [F < 0] 2^14) >> 15).
// The same for Y = dy C - dx S with b C - a S. The other positions (about 1 in 2,700, and every
// one whose turn lands on whole pixels) take SmoothSource.
namespace {

constexpr double kUnit = 16384.0;                // 2^14
constexpr double kRounder = 412316860416.0;      // 1.5 x 2^38: its last bit is 2^-14
constexpr std::int64_t kLaneLimit = 2147483647;  // int32 lanes

// The lane order of the pixels of a group of eight (see LowWords).
constexpr int kLanePixel[8] = {0, 1, 4, 5, 2, 3, 6, 7};

}  // namespace

bool SmoothRunsWide(const SmoothFrame& f) {
#if VARNEL_X86_SIMD
    if (!WideVectors() || f.m.identity || !std::isfinite(f.m.c) || !std::isfinite(f.m.s))
        return false;
    if (f.width < 1 || f.height < 1 || f.width > 32767 || f.height > 32767) return false;
    if (f.centreX < 0 || f.centreY < 0 || f.centreX > 2 * std::int64_t{f.width} ||
        f.centreY > 2 * std::int64_t{f.height})
        return false;
    // |X|, |Y| <= |dx| + |dy|; the lanes hold F plus the centre.
    const std::int64_t maxDx = std::max(f.centreX, 2 * std::int64_t{f.width} - f.centreX) + 1;
    const std::int64_t maxDy = std::max(f.centreY, 2 * std::int64_t{f.height} - f.centreY) + 1;
    const std::int64_t maxF = (maxDx + maxDy + 2) * 16384 + 16384;
    return maxF + std::max(f.centreX, f.centreY) / 2 * 32768 < kLaneLimit;
#else
    (void)f;
    return false;
#endif
}

#if VARNEL_X86_SIMD

namespace {

// Per position (a, b) and axis: the rounded step from position (0, 0) plus the centre (for the
// sums), and its negation (for the sign of F).
struct AxisStep {
    __m256i withCentre, negated;
};

struct Steps {
    AxisStep x[4], y[4];
};

VARNEL_AVX2 inline AxisStep MakeStep(double step, std::int64_t centre) {
    const auto fixed = static_cast<std::int32_t>(std::nearbyint(step * kUnit));
    return {_mm256_set1_epi32(fixed + static_cast<std::int32_t>(centre / 2 * 32768)),
            _mm256_set1_epi32(-fixed)};
}

// The low 32 bits of the eight doubles a0..a3, b0..b3, in the lane order of kLanePixel.
VARNEL_AVX2 inline __m256i LowWords(__m256d a, __m256d b) {
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castpd_ps(a), _mm256_castpd_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
}

// F of the position plus the centre; sets the lanes of `unsure` whose F lies within 1 of a whole
// pixel (those need the full mapping).
VARNEL_AVX2 inline __m256i Stepped(__m256i f00, const AxisStep& step, __m256i& unsure) {
    const __m256i g = _mm256_add_epi32(f00, step.withCentre);
    const __m256i fraction =
        _mm256_and_si256(_mm256_add_epi32(g, _mm256_set1_epi32(1)), _mm256_set1_epi32(16383));
    unsure = _mm256_or_si256(unsure, _mm256_cmpgt_epi32(_mm256_set1_epi32(3), fraction));
    return g;
}

// The source pixel coordinate of one axis.
VARNEL_AVX2 inline __m256i SourcePixel(__m256i f00, const AxisStep& step, __m256i& unsure) {
    const __m256i g = Stepped(f00, step, unsure);
    const __m256i negative = _mm256_cmpgt_epi32(step.negated, f00);
    return _mm256_srai_epi32(
        _mm256_add_epi32(g, _mm256_and_si256(negative, _mm256_set1_epi32(16384))), 15);
}

// The same where f00 already carries the sign's correction, known for the whole group.
VARNEL_AVX2 inline __m256i SurePixel(__m256i f00, const AxisStep& step, __m256i& unsure) {
    return _mm256_srai_epi32(Stepped(f00, step, unsure), 15);
}

struct Lanes {
    __m256i lastX, lastY, stride;
};

// Byte offsets of the sources of one position (a, b) of the eight pixels. `sure`: every source
// lies inside the copy and F's sign is known for the group, its correction already in fx, fy.
template <int bpp, bool sure>
VARNEL_AVX2 inline __m256i Offsets(__m256i fx, __m256i fy, const AxisStep& sx, const AxisStep& sy,
                                   const Lanes& l, __m256i own, __m256i& unsure) {
    if constexpr (sure) {
        const __m256i px = SurePixel(fx, sx, unsure);
        const __m256i py = SurePixel(fy, sy, unsure);
        __m256i column = px;
        if constexpr (bpp == 3) column = _mm256_add_epi32(px, _mm256_add_epi32(px, px));
        return _mm256_add_epi32(_mm256_mullo_epi32(py, l.stride), column);
    } else {
        const __m256i px = SourcePixel(fx, sx, unsure);
        const __m256i py = SourcePixel(fy, sy, unsure);
        // Inside when px <= width - 1 and py <= height - 1 as unsigned numbers.
        const __m256i inside =
            _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_max_epu32(px, l.lastX), l.lastX),
                             _mm256_cmpeq_epi32(_mm256_max_epu32(py, l.lastY), l.lastY));
        __m256i column = px;
        if constexpr (bpp == 3) column = _mm256_add_epi32(px, _mm256_add_epi32(px, px));
        const __m256i offset = _mm256_add_epi32(_mm256_mullo_epi32(py, l.stride), column);
        return _mm256_blendv_epi8(own, offset, inside);
    }
}

// Pixels [first, last) of the run whose eight-pixel groups may take the sure path: F of position
// (0, 0) of every pixel lies within [low, high] on both axes, x and y, with the given signs.
struct SureSpan {
    std::int32_t first = 0, last = 0;
    std::int32_t correctX = 0, correctY = 0;  // 2^14 where F < 0
};

// The pixels i of [0, n) whose F(i) may lie within [low, high] (in units of 2^14), where the
// plain turn of position (0, 0) is v0 + step i: the solution of the linear bound, one pixel
// narrower on each side, then checked with F itself at both ends. F is monotonic in i (every
// operation that makes it is), so the ends bound the rest.
template <typename FixedAt>
SureSpan AxisSpan(double v0, double step, double low, double high, std::int32_t n,
                  const FixedAt& fixedAt) {
    SureSpan span;
    if (!(low <= high) || n <= 0) return span;
    double from = 0, to = n;
    if (step == 0) {
        if (!(v0 > low + 1 && v0 < high - 1)) return span;
    } else {
        double a = (low - v0) / step, b = (high - v0) / step;
        if (a > b) std::swap(a, b);
        from = std::max(0.0, std::ceil(a) + 1);
        to = std::min(static_cast<double>(n), std::floor(b));  // exclusive: one narrower
    }
    if (!(from < to)) return span;
    span.first = static_cast<std::int32_t>(from);
    span.last = static_cast<std::int32_t>(to);
    const auto inRange = [&](std::int32_t i) {
        const double f = fixedAt(i);
        return f >= low * 16384 && f <= high * 16384;
    };
    if (!inRange(span.first) || !inRange(span.last - 1)) span.last = span.first;
    return span;
}

SureSpan Overlap(const SureSpan& x, const SureSpan& y) {
    SureSpan s;
    s.first = std::max(x.first, y.first);
    s.last = std::max(s.first, std::min(x.last, y.last));
    s.correctX = x.correctX;
    s.correctY = y.correctY;
    return s;
}

// F of position (0, 0), computed as the wide loop does, from the low 32 bits of v + 1.5 x 2^38.
VARNEL_AVX2 inline std::int32_t FixedOf(double v) {
    const __m128i low = _mm_castpd_si128(_mm_set_sd(v + kRounder));
    return _mm_cvtsi128_si32(low);
}

template <int bpp>
VARNEL_AVX2 std::int32_t SmoothRunAvx2(const SmoothFrame& f, std::int32_t x, std::int32_t y,
                                       std::int32_t n, unsigned char* out) {
    const double c = f.m.c, s = f.m.s;
    Steps steps;
    for (int k = 0; k < 4; ++k) {
        const int a = k & 1, b = k >> 1;
        steps.x[k] = MakeStep(a * c + b * s, f.centreX);
        steps.y[k] = MakeStep(b * c - a * s, f.centreY);
    }
    const Lanes lanes{_mm256_set1_epi32(f.width - 1), _mm256_set1_epi32(f.height - 1),
                      _mm256_set1_epi32(f.stride)};
    const double dy = static_cast<double>(2 * std::int64_t{y} - f.centreY);
    const double dx0 = static_cast<double>(2 * std::int64_t{x} - f.centreX);

    // The sure spans. Position (0, 0) at X of [-centreX + 3, 2 width - centreX - 4] keeps the
    // sources of all four positions inside (they differ from it by at most 1.5); |X| >= 2 keeps
    // their signs.
    const double dyS = dy * s, dyC = dy * c;
    const auto fx = [&](std::int32_t i) {
        return static_cast<double>(FixedOf((dx0 + 2.0 * i) * c + dyS));
    };
    const auto fy = [&](std::int32_t i) {
        return static_cast<double>(FixedOf(dyC - (dx0 + 2.0 * i) * s));
    };
    const double x0 = dx0 * c + dyS, y0 = dyC - dx0 * s;
    const double lowX = static_cast<double>(3 - f.centreX);
    const double highX = static_cast<double>(2 * std::int64_t{f.width} - f.centreX - 4);
    const double lowY = static_cast<double>(3 - f.centreY);
    const double highY = static_cast<double>(2 * std::int64_t{f.height} - f.centreY - 4);
    SureSpan xs[2] = {AxisSpan(x0, 2 * c, lowX, std::min(highX, -2.0), n, fx),
                      AxisSpan(x0, 2 * c, std::max(lowX, 2.0), highX, n, fx)};
    SureSpan ys[2] = {AxisSpan(y0, -2 * s, lowY, std::min(highY, -2.0), n, fy),
                      AxisSpan(y0, -2 * s, std::max(lowY, 2.0), highY, n, fy)};
    xs[0].correctX = 16384;
    ys[0].correctY = 16384;
    SureSpan spans[4];
    int spanCount = 0;
    for (const SureSpan& a : xs)
        for (const SureSpan& b : ys) {
            const SureSpan o = Overlap(a, b);
            if (o.first < o.last) spans[spanCount++] = o;
        }

    const __m256d vc = _mm256_set1_pd(c), vs = _mm256_set1_pd(s);
    const __m256d vdyS = _mm256_set1_pd(dyS), vdyC = _mm256_set1_pd(dyC);
    const __m256d rounder = _mm256_set1_pd(kRounder);
    const __m256d sixteen = _mm256_set1_pd(16.0);
    __m256d dxA = _mm256_add_pd(_mm256_set1_pd(dx0), _mm256_set_pd(6.0, 4.0, 2.0, 0.0));
    const std::int32_t ownRow = y * f.stride + x * bpp;
    __m256i own = _mm256_add_epi32(
        _mm256_set1_epi32(ownRow),
        _mm256_setr_epi32(0, bpp, 4 * bpp, 5 * bpp, 2 * bpp, 3 * bpp, 6 * bpp, 7 * bpp));
    const __m256i ownStep = _mm256_set1_epi32(8 * bpp);
    const unsigned char* const bits = f.bits;
    const std::int32_t groups = n / 8;
    for (std::int32_t g = 0; g < groups; ++g) {
        const __m256d dxB = _mm256_add_pd(dxA, _mm256_set1_pd(8.0));
        const __m256d xA = _mm256_add_pd(_mm256_mul_pd(dxA, vc), vdyS);
        const __m256d xB = _mm256_add_pd(_mm256_mul_pd(dxB, vc), vdyS);
        const __m256d yA = _mm256_sub_pd(vdyC, _mm256_mul_pd(dxA, vs));
        const __m256d yB = _mm256_sub_pd(vdyC, _mm256_mul_pd(dxB, vs));
        __m256i fx00 = LowWords(_mm256_add_pd(xA, rounder), _mm256_add_pd(xB, rounder));
        __m256i fy00 = LowWords(_mm256_add_pd(yA, rounder), _mm256_add_pd(yB, rounder));
        const SureSpan* sure = nullptr;
        for (int k = 0; k < spanCount; ++k)
            if (spans[k].first <= 8 * g && 8 * g + 8 <= spans[k].last) sure = &spans[k];
        __m256i offsets[4], unsure[4];
        __m256i anyUnsure = _mm256_setzero_si256();
        if (sure) {
            fx00 = _mm256_add_epi32(fx00, _mm256_set1_epi32(sure->correctX));
            fy00 = _mm256_add_epi32(fy00, _mm256_set1_epi32(sure->correctY));
        }
        for (int k = 0; k < 4; ++k) {
            unsure[k] = _mm256_setzero_si256();
            offsets[k] =
                sure ? Offsets<bpp, true>(fx00, fy00, steps.x[k], steps.y[k], lanes, own, unsure[k])
                     : Offsets<bpp, false>(fx00, fy00, steps.x[k], steps.y[k], lanes, own,
                                           unsure[k]);
            anyUnsure = _mm256_or_si256(anyUnsure, unsure[k]);
        }
        if (!_mm256_testz_si256(anyUnsure, anyUnsure)) {
            alignas(32) std::int32_t fixed[8];
            for (int k = 0; k < 4; ++k) {
                int mask = _mm256_movemask_ps(_mm256_castsi256_ps(unsure[k]));
                if (mask == 0) continue;
                _mm256_store_si256(reinterpret_cast<__m256i*>(fixed), offsets[k]);
                for (; mask != 0; mask &= mask - 1) {
                    const int lane = __builtin_ctz(static_cast<unsigned>(mask));
                    const std::int64_t px = std::int64_t{x} + 8 * g + kLanePixel[lane];
                    fixed[lane] = SmoothSource(f, 2 * px + (k & 1), 2 * std::int64_t{y} + (k >> 1),
                                               ownRow + static_cast<std::int32_t>(px - x) * bpp);
                }
                offsets[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(fixed));
            }
        }
        // Scalar loads: faster than the gather instructions on the processors that have them.
        alignas(32) std::uint32_t at[4][8];
        for (int k = 0; k < 4; ++k)
            _mm256_store_si256(reinterpret_cast<__m256i*>(at[k]), offsets[k]);
        if constexpr (bpp == 1) {
            for (int p = 0; p < 8; ++p) {
                const int lane = kLanePixel[p];
                out[p] = static_cast<unsigned char>((bits[at[0][lane]] + bits[at[1][lane]] +
                                                     bits[at[2][lane]] + bits[at[3][lane]]) >>
                                                    2);
            }
        } else {
            // The four bytes at each source, pixels in order; bytes 0 and 2 are summed in one
            // lane, byte 1 in another (byte 3 belongs to the next pixel).
            const auto word = [bits](std::uint32_t at) {
                std::int32_t v;
                std::memcpy(&v, bits + at, 4);
                return v;
            };
            const __m256i outerMask = _mm256_set1_epi32(0x00FF00FF);
            const __m256i byteMask = _mm256_set1_epi32(0xFF);
            __m256i outer = _mm256_setzero_si256(), middle = _mm256_setzero_si256();
            for (int k = 0; k < 4; ++k) {
                const std::uint32_t* o = at[k];
                const __m256i v = _mm256_setr_epi32(word(o[0]), word(o[1]), word(o[4]), word(o[5]),
                                                    word(o[2]), word(o[3]), word(o[6]), word(o[7]));
                outer = _mm256_add_epi32(outer, _mm256_and_si256(v, outerMask));
                middle =
                    _mm256_add_epi32(middle, _mm256_and_si256(_mm256_srli_epi32(v, 8), byteMask));
            }
            const __m256i mean =
                _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(outer, 2), outerMask),
                                _mm256_slli_epi32(_mm256_srli_epi32(middle, 2), 8));
            const __m256i packed = _mm256_shuffle_epi8(
                mean, _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1,
                                       2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
            const __m128i first = _mm256_castsi256_si128(packed);
            const __m128i second = _mm256_extracti128_si256(packed, 1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);  // 12 bytes and 4 more
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 12), second);
            const std::int32_t last = _mm_extract_epi32(second, 2);
            std::memcpy(out + 20, &last, 4);
        }
        out += 8 * bpp;
        own = _mm256_add_epi32(own, ownStep);
        dxA = _mm256_add_pd(dxA, sixteen);
    }
    return groups * 8;
}

}  // namespace

std::int32_t SmoothRunWide(const SmoothFrame& f, std::int32_t x, std::int32_t y, std::int32_t n,
                           unsigned char* out) {
    return f.bytesPerPixel == 1 ? SmoothRunAvx2<1>(f, x, y, n, out)
                                : SmoothRunAvx2<3>(f, x, y, n, out);
}

#else

std::int32_t SmoothRunWide(const SmoothFrame&, std::int32_t, std::int32_t, std::int32_t,
                           unsigned char*) {
    return 0;
}

#endif
