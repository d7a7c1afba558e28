#include "processing/rotation_run.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/simd_dispatch.h"

#if VARNEL_X86_SIMD
#include <immintrin.h>
#endif

std::int32_t RotationSource(const RotationFrame& f, std::int64_t gx, std::int64_t gy,
                            std::int32_t own) {
    std::int64_t sdx = 0, sdy = 0;
    if (!RotatedOffset(f.m, gx - f.centreX, gy - f.centreY, sdx, sdy)) return own;
    const int grid = f.doubled ? 2 : 1;
    const std::int64_t sx = f.centreX + sdx, sy = f.centreY + sdy;
    if (sx < 0 || sx >= grid * std::int64_t{f.width} || sy < 0 ||
        sy >= grid * std::int64_t{f.height})
        return own;
    return f.doubled ? f.Offset(sx >> 1, sy >> 1) : f.Offset(sx, sy);
}

// The wide loops find sources in fixed point with 14 fraction bits, in 32-bit lanes.
//
// Pixel (x, y) has one grid position (x, y) in the plain rotation and four, (2x + a, 2y + b) with
// a, b in {0, 1}, in the smooth one; its offsets from the centre are dx, dy (+ a, + b). The plain
// turn of position (0, 0), X = dx C + dy S, rounded to a multiple of 2^-14 by adding 1.5 x 2^38
// in double precision, leaves F = round(2^14 X) in the low 32 bits of the sum; the other three
// positions add round(2^14 (a C + b S)). Each F is within 1.001 of 2^14 times the exact r c of
// the mapping (0.5 for each rounding; the plain turn and r c differ by less than 2e-9), so where
// F mod 2^14 lies in [2, 2^14 - 2] no integer lies between F / 2^14 and r c, and
//   trunc(r c) = floor(F / 2^14) + [F < 0]
//   plain:  source pixel = centreX + trunc(r c) = (F + [F < 0] 2^14 + 2^14 centreX) >> 14
//   smooth: source pixel = (centreX + trunc(r c)) >> 1 = (the same sum) >> 15.
// The same for Y = dy C - dx S with b C - a S. The other positions (about 1 in 2,700, and every
// one whose turn lands on whole pixels) take RotationSource.
namespace {

constexpr double kUnit = 16384.0;                // 2^14
constexpr double kRounder = 412316860416.0;      // 1.5 x 2^38: its last bit is 2^-14
constexpr std::int64_t kLaneLimit = 2147483647;  // int32 lanes

// The lane order of the pixels of a group of eight (see LowWords).
constexpr int kLanePixel[8] = {0, 1, 4, 5, 2, 3, 6, 7};

}  // namespace

bool RotationRunsWide(const RotationFrame& f) {
#if VARNEL_X86_SIMD
    if (!WideVectors() || f.m.identity || !std::isfinite(f.m.c) || !std::isfinite(f.m.s))
        return false;
    if (f.width < 1 || f.height < 1 || f.width > 32767 || f.height > 32767) return false;
    const std::int64_t gridW = (f.doubled ? 2 : 1) * std::int64_t{f.width};
    const std::int64_t gridH = (f.doubled ? 2 : 1) * std::int64_t{f.height};
    if (f.centreX < 0 || f.centreY < 0 || f.centreX > gridW || f.centreY > gridH) return false;
    // |X|, |Y| <= |dx| + |dy|; the lanes hold F, its sign's correction and the centre.
    const std::int64_t maxDx = std::max(f.centreX, gridW - f.centreX) + 1;
    const std::int64_t maxDy = std::max(f.centreY, gridH - f.centreY) + 1;
    const std::int64_t maxF = (maxDx + maxDy + 2) * 16384 + 16384;
    return maxF + std::max(f.centreX, f.centreY) * 16384 < kLaneLimit;
#else
    (void)f;
    return false;
#endif
}

#if VARNEL_X86_SIMD
VARNEL_AVX2_REGION_BEGIN

namespace {

// Per position and axis: the rounded step from position (0, 0) plus the centre, and the step's
// negation (for the sign of F).
struct AxisStep {
    __m256i withCentre, negated;
};

inline AxisStep MakeStep(double step, std::int64_t centre) {
    const auto fixed = static_cast<std::int32_t>(std::nearbyint(step * kUnit));
    return {_mm256_set1_epi32(fixed + static_cast<std::int32_t>(centre * 16384)),
            _mm256_set1_epi32(-fixed)};
}

// The low 32 bits of the eight doubles a0..a3, b0..b3, in the lane order of kLanePixel.
inline __m256i LowWords(__m256d a, __m256d b) {
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castpd_ps(a), _mm256_castpd_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
}

// F of the position plus the centre; sets the lanes of `unsure` whose F lies within 1 of a whole
// grid step (those need the full mapping).
inline __m256i Stepped(__m256i f00, const AxisStep& step, __m256i& unsure) {
    const __m256i g = _mm256_add_epi32(f00, step.withCentre);
    const __m256i fraction =
        _mm256_and_si256(_mm256_add_epi32(g, _mm256_set1_epi32(1)), _mm256_set1_epi32(16383));
    unsure = _mm256_or_si256(unsure, _mm256_cmpgt_epi32(_mm256_set1_epi32(3), fraction));
    return g;
}

// The source pixel coordinate of one axis.
template <int shift>
inline __m256i SourcePixel(__m256i f00, const AxisStep& step, __m256i& unsure) {
    const __m256i g = Stepped(f00, step, unsure);
    const __m256i negative = _mm256_cmpgt_epi32(step.negated, f00);
    return _mm256_srai_epi32(
        _mm256_add_epi32(g, _mm256_and_si256(negative, _mm256_set1_epi32(16384))), shift);
}

// The same where f00 already carries the sign's correction, known for the whole group.
template <int shift>
inline __m256i SurePixel(__m256i f00, const AxisStep& step, __m256i& unsure) {
    return _mm256_srai_epi32(Stepped(f00, step, unsure), shift);
}

struct Lanes {
    __m256i lastX, lastY, stride, base;
};

// Byte offsets of the sources of one position of the eight pixels. `sure`: every source lies
// inside the frame and F's sign is known for the group, its correction already in fx, fy.
template <int bpp, int shift, bool sure>
inline __m256i Offsets(__m256i fx, __m256i fy, const AxisStep& sx, const AxisStep& sy,
                       const Lanes& l, __m256i own, __m256i& unsure) {
    const __m256i px = sure ? SurePixel<shift>(fx, sx, unsure) : SourcePixel<shift>(fx, sx, unsure);
    const __m256i py = sure ? SurePixel<shift>(fy, sy, unsure) : SourcePixel<shift>(fy, sy, unsure);
    __m256i column = px;
    if constexpr (bpp == 3) column = _mm256_add_epi32(px, _mm256_add_epi32(px, px));
    const __m256i offset =
        _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(py, l.stride), column), l.base);
    if constexpr (sure) {
        return offset;
    } else {
        // Inside when px <= width - 1 and py <= height - 1 as unsigned numbers.
        const __m256i inside =
            _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_max_epu32(px, l.lastX), l.lastX),
                             _mm256_cmpeq_epi32(_mm256_max_epu32(py, l.lastY), l.lastY));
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
inline std::int32_t FixedOf(double v) {
    const __m128i low = _mm_castpd_si128(_mm_set_sd(v + kRounder));
    return _mm_cvtsi128_si32(low);
}

// Eight 24-bit pixels, one a lane in order, each in the low three bytes, to out (24 bytes).
inline void StoreEight24(__m256i pixels, unsigned char* out) {
    const __m256i packed = _mm256_shuffle_epi8(
        pixels, _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4,
                                 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
    const __m128i first = _mm256_castsi256_si128(packed);
    const __m128i second = _mm256_extracti128_si256(packed, 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);  // 12 bytes and 4 more
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 12), second);
    const std::int32_t last = _mm_extract_epi32(second, 2);
    std::memcpy(out + 20, &last, 4);
}

// The four bytes at each of the eight offsets of o (in lane order), the pixels in order.
inline __m256i Words(const unsigned char* bits, const std::uint32_t* o) {
    const auto word = [bits](std::uint32_t at) {
        std::int32_t v;
        std::memcpy(&v, bits + at, 4);
        return v;
    };
    return _mm256_setr_epi32(word(o[0]), word(o[1]), word(o[4]), word(o[5]), word(o[2]), word(o[3]),
                             word(o[6]), word(o[7]));
}

// positions: 1 (plain) or 4 (smooth, on the doubled grid).
template <int bpp, int positions>
std::int32_t RunAvx2(const RotationFrame& f, std::int32_t x, std::int32_t y, std::int32_t n,
                     unsigned char* out) {
    constexpr bool smooth = positions == 4;
    constexpr int grid = smooth ? 2 : 1;
    constexpr int shift = smooth ? 15 : 14;
    const double c = f.m.c, s = f.m.s;
    AxisStep stepX[positions], stepY[positions];
    for (int k = 0; k < positions; ++k) {
        const int a = k & 1, b = k >> 1;
        stepX[k] = MakeStep(a * c + b * s, f.centreX);
        stepY[k] = MakeStep(b * c - a * s, f.centreY);
    }
    const Lanes lanes{_mm256_set1_epi32(f.width - 1), _mm256_set1_epi32(f.height - 1),
                      _mm256_set1_epi32(f.stride), _mm256_set1_epi32(f.Offset(0, 0))};
    const double dy = static_cast<double>(grid * std::int64_t{y} - f.centreY);
    const double dx0 = static_cast<double>(grid * std::int64_t{x} - f.centreX);

    // The sure spans. Position (0, 0) at X of [-centreX + 3, grid width - centreX - 4] keeps the
    // sources of all positions inside (they differ from it by at most 1.5); |X| >= 2 keeps their
    // signs.
    const double dyS = dy * s, dyC = dy * c;
    const auto fx = [&](std::int32_t i) {
        return static_cast<double>(FixedOf((dx0 + grid * static_cast<double>(i)) * c + dyS));
    };
    const auto fy = [&](std::int32_t i) {
        return static_cast<double>(FixedOf(dyC - (dx0 + grid * static_cast<double>(i)) * s));
    };
    const double x0 = dx0 * c + dyS, y0 = dyC - dx0 * s;
    const double lowX = static_cast<double>(3 - f.centreX);
    const double highX = static_cast<double>(grid * std::int64_t{f.width} - f.centreX - 4);
    const double lowY = static_cast<double>(3 - f.centreY);
    const double highY = static_cast<double>(grid * std::int64_t{f.height} - f.centreY - 4);
    SureSpan xs[2] = {AxisSpan(x0, grid * c, lowX, std::min(highX, -2.0), n, fx),
                      AxisSpan(x0, grid * c, std::max(lowX, 2.0), highX, n, fx)};
    SureSpan ys[2] = {AxisSpan(y0, -grid * s, lowY, std::min(highY, -2.0), n, fy),
                      AxisSpan(y0, -grid * s, std::max(lowY, 2.0), highY, n, fy)};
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
    const __m256d half = _mm256_set1_pd(4.0 * grid), whole = _mm256_set1_pd(8.0 * grid);
    __m256d dxA =
        _mm256_add_pd(_mm256_set1_pd(dx0), _mm256_set_pd(3.0 * grid, 2.0 * grid, 1.0 * grid, 0.0));
    const std::int32_t ownRow = f.Offset(x, y);
    __m256i own = _mm256_add_epi32(
        _mm256_set1_epi32(ownRow),
        _mm256_setr_epi32(0, bpp, 4 * bpp, 5 * bpp, 2 * bpp, 3 * bpp, 6 * bpp, 7 * bpp));
    const __m256i ownStep = _mm256_set1_epi32(8 * bpp);
    const unsigned char* const bits = f.bits;
    const std::int32_t groups = n / 8;
    for (std::int32_t g = 0; g < groups; ++g) {
        const __m256d dxB = _mm256_add_pd(dxA, half);
        const __m256d xA = _mm256_add_pd(_mm256_mul_pd(dxA, vc), vdyS);
        const __m256d xB = _mm256_add_pd(_mm256_mul_pd(dxB, vc), vdyS);
        const __m256d yA = _mm256_sub_pd(vdyC, _mm256_mul_pd(dxA, vs));
        const __m256d yB = _mm256_sub_pd(vdyC, _mm256_mul_pd(dxB, vs));
        __m256i fx00 = LowWords(_mm256_add_pd(xA, rounder), _mm256_add_pd(xB, rounder));
        __m256i fy00 = LowWords(_mm256_add_pd(yA, rounder), _mm256_add_pd(yB, rounder));
        const SureSpan* sure = nullptr;
        for (int k = 0; k < spanCount; ++k)
            if (spans[k].first <= 8 * g && 8 * g + 8 <= spans[k].last) sure = &spans[k];
        __m256i offsets[positions], unsure[positions];
        __m256i anyUnsure = _mm256_setzero_si256();
        if (sure) {
            fx00 = _mm256_add_epi32(fx00, _mm256_set1_epi32(sure->correctX));
            fy00 = _mm256_add_epi32(fy00, _mm256_set1_epi32(sure->correctY));
        }
        for (int k = 0; k < positions; ++k) {
            unsure[k] = _mm256_setzero_si256();
            offsets[k] = sure ? Offsets<bpp, shift, true>(fx00, fy00, stepX[k], stepY[k], lanes,
                                                          own, unsure[k])
                              : Offsets<bpp, shift, false>(fx00, fy00, stepX[k], stepY[k], lanes,
                                                           own, unsure[k]);
            anyUnsure = _mm256_or_si256(anyUnsure, unsure[k]);
        }
        alignas(32) std::uint32_t at[positions][8];
        for (int k = 0; k < positions; ++k)
            _mm256_store_si256(reinterpret_cast<__m256i*>(at[k]), offsets[k]);
        if (!_mm256_testz_si256(anyUnsure, anyUnsure)) {
            for (int k = 0; k < positions; ++k) {
                for (int mask = _mm256_movemask_ps(_mm256_castsi256_ps(unsure[k])); mask != 0;
                     mask &= mask - 1) {
                    const int lane = __builtin_ctz(static_cast<unsigned>(mask));
                    const std::int64_t px = std::int64_t{x} + 8 * g + kLanePixel[lane];
                    at[k][lane] = static_cast<std::uint32_t>(
                        RotationSource(f, grid * px + (k & 1), grid * std::int64_t{y} + (k >> 1),
                                       ownRow + static_cast<std::int32_t>(px - x) * bpp));
                }
            }
        }
        // Scalar loads: faster than the gather instructions on the processors that have them.
        if constexpr (bpp == 1 && !smooth) {
            for (int p = 0; p < 8; ++p) out[p] = bits[at[0][kLanePixel[p]]];
        } else if constexpr (bpp == 1) {
            for (int p = 0; p < 8; ++p) {
                const int lane = kLanePixel[p];
                out[p] = static_cast<unsigned char>((bits[at[0][lane]] + bits[at[1][lane]] +
                                                     bits[at[2][lane]] + bits[at[3][lane]]) >>
                                                    2);
            }
        } else if constexpr (!smooth) {
            StoreEight24(Words(bits, at[0]), out);
        } else {
            // Bytes 0 and 2 are summed in one lane, byte 1 in another (byte 3 is not ours).
            const __m256i outerMask = _mm256_set1_epi32(0x00FF00FF);
            const __m256i byteMask = _mm256_set1_epi32(0xFF);
            __m256i outer = _mm256_setzero_si256(), middle = _mm256_setzero_si256();
            for (int k = 0; k < 4; ++k) {
                const __m256i v = Words(bits, at[k]);
                outer = _mm256_add_epi32(outer, _mm256_and_si256(v, outerMask));
                middle =
                    _mm256_add_epi32(middle, _mm256_and_si256(_mm256_srli_epi32(v, 8), byteMask));
            }
            StoreEight24(_mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(outer, 2), outerMask),
                                         _mm256_slli_epi32(_mm256_srli_epi32(middle, 2), 8)),
                         out);
        }
        out += 8 * bpp;
        own = _mm256_add_epi32(own, ownStep);
        dxA = _mm256_add_pd(dxA, whole);
    }
    return groups * 8;
}

}  // namespace
VARNEL_AVX2_REGION_END

std::int32_t RotationRunWide(const RotationFrame& f, std::int32_t x, std::int32_t y, std::int32_t n,
                             unsigned char* out) {
    if (f.doubled)
        return f.bytesPerPixel == 1 ? RunAvx2<1, 4>(f, x, y, n, out)
                                    : RunAvx2<3, 4>(f, x, y, n, out);
    return f.bytesPerPixel == 1 ? RunAvx2<1, 1>(f, x, y, n, out) : RunAvx2<3, 1>(f, x, y, n, out);
}

#else

std::int32_t RotationRunWide(const RotationFrame&, std::int32_t, std::int32_t, std::int32_t,
                             unsigned char*) {
    return 0;
}

#endif
