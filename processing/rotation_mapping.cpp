#include "processing/rotation_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/simd_dispatch.h"

#if VARNEL_X86_SIMD
#include <immintrin.h>
#endif

namespace {

constexpr double kPi = 3.141592653589793;
// Offsets beyond this are outside every picture; below it they convert to integers safely.
constexpr double kOffsetLimit = 1073741824.0;  // 2^30

// r c and r s for one destination offset, exactly as the vector version computes them.
void Turned(const RotationMapping& m, double dx, double dy, double& fx, double& fy) {
    const double r = std::sqrt(dx * dx + dy * dy);
    const double u = dx / r, v = dy / r;
    const double s = m.c * v - m.s * u;
    const double c = u * m.c + v * m.s;
    fx = r * c;
    fy = r * s;
}

bool Usable(double f) {
    return std::fabs(f) < kOffsetLimit;
}  // false for NaN

// Most offsets are found without the square root and the divisions. The plain turn
// X = dx C + dy S (and Y = dy C - dx S) differs from the computed r c (r s) by less than 2e-9 for
// offsets up to 2^20: r cancels out of r (dx / r C + dy / r S), leaving a few roundings of
// quantities no larger than |dx| + |dy|. So wherever X lies farther than kSure from every
// integer, trunc(X) is trunc(r c). The other destinations (turns by right angles meet many)
// take the full computation. Either way the result is that of r c and r s exactly.
constexpr double kSure = 1e-6;
constexpr double kFastLimit = 1048576.0;  // 2^20

// The frame of a run: sources are pixels (cx + tx, cy + ty) inside 0 <= x < w, 0 <= y < h.
struct Frame {
    std::int64_t cx, cy, w, h;
};

// The source of a sure destination, or -1 when it lies outside the frame.
inline void Place(const Frame& f, double tx, double ty, std::int32_t& sx, std::int32_t& sy) {
    const std::int64_t x = f.cx + static_cast<std::int64_t>(tx);
    const std::int64_t y = f.cy + static_cast<std::int64_t>(ty);
    const bool inside = x >= 0 && x < f.w && y >= 0 && y < f.h;
    sx = inside ? static_cast<std::int32_t>(x) : -1;
    sy = inside ? static_cast<std::int32_t>(y) : 0;
}

// Whether the truncation of the plain turn v may differ from that of the full computation: v
// lies within kSure of an integer. (Near 0 both sides truncate to 0, but so few destinations
// lie there that testing for it costs more than computing them in full.)
inline bool Unsure(double v) {
    return !(std::fabs(v - std::nearbyint(v)) > kSure);
}

// For the run: the sources of the sure destinations, and bit i % 4 of groups[i / 4] set where
// the full computation must decide.
void SureRunBase(const RotationMapping& m, double dx0, double dy, std::int32_t n, const Frame& f,
                 std::int32_t* sx, std::int32_t* sy, unsigned char* groups) {
    for (std::int32_t i = 0; i < n; ++i) {
        const double dx = dx0 + i;
        const double x = dx * m.c + dy * m.s, y = dy * m.c - dx * m.s;
        if (i % 4 == 0) groups[i / 4] = 0;
        if (Unsure(x) || Unsure(y))
            groups[i / 4] = static_cast<unsigned char>(groups[i / 4] | (1 << (i % 4)));
        else
            Place(f, std::trunc(x), std::trunc(y), sx[i], sy[i]);
    }
}

#if VARNEL_X86_SIMD
VARNEL_AVX2_REGION_BEGIN
inline __m256d UnsureLanes(__m256d v) {
    const __m256d nearest = _mm256_round_pd(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d distance = _mm256_andnot_pd(_mm256_set1_pd(-0.0), _mm256_sub_pd(v, nearest));
    return _mm256_cmp_pd(distance, _mm256_set1_pd(kSure), _CMP_NGT_UQ);
}

// Requires every offset and the frame below 2^30, so that int32 lanes hold them. Eight
// destinations a step: two groups of four in doubles, their sources together in int32 lanes.
void SureRunAvx2(const RotationMapping& m, double dx0, double dy, std::int32_t n, const Frame& f,
                 std::int32_t* sx, std::int32_t* sy, unsigned char* groups) {
    const __m256d vc = _mm256_set1_pd(m.c), vs = _mm256_set1_pd(m.s);
    const __m256d vdy = _mm256_set1_pd(dy);
    const __m256d dyc = _mm256_mul_pd(vdy, vc), dys = _mm256_mul_pd(vdy, vs);
    const __m256d four = _mm256_set1_pd(4.0), eight = _mm256_set1_pd(8.0);
    const __m256i cx = _mm256_set1_epi32(static_cast<std::int32_t>(f.cx));
    const __m256i cy = _mm256_set1_epi32(static_cast<std::int32_t>(f.cy));
    const __m256i lastX = _mm256_set1_epi32(static_cast<std::int32_t>(f.w - 1));
    const __m256i lastY = _mm256_set1_epi32(static_cast<std::int32_t>(f.h - 1));
    const __m256i none = _mm256_set1_epi32(-1);
    __m256d dx = _mm256_add_pd(_mm256_set1_pd(dx0), _mm256_set_pd(3.0, 2.0, 1.0, 0.0));
    std::int32_t i = 0;
    for (; i + 8 <= n; i += 8, dx = _mm256_add_pd(dx, eight)) {
        const __m256d dx2 = _mm256_add_pd(dx, four);
        // The same products and sums, in the same order, as the scalar version.
        const __m256d x0 = _mm256_add_pd(_mm256_mul_pd(dx, vc), dys);
        const __m256d y0 = _mm256_sub_pd(dyc, _mm256_mul_pd(dx, vs));
        const __m256d x1 = _mm256_add_pd(_mm256_mul_pd(dx2, vc), dys);
        const __m256d y1 = _mm256_sub_pd(dyc, _mm256_mul_pd(dx2, vs));
        groups[i / 4] = static_cast<unsigned char>(
            _mm256_movemask_pd(_mm256_or_pd(UnsureLanes(x0), UnsureLanes(y0))));
        groups[i / 4 + 1] = static_cast<unsigned char>(
            _mm256_movemask_pd(_mm256_or_pd(UnsureLanes(x1), UnsureLanes(y1))));
        const __m256i tx = _mm256_set_m128i(_mm256_cvttpd_epi32(x1), _mm256_cvttpd_epi32(x0));
        const __m256i ty = _mm256_set_m128i(_mm256_cvttpd_epi32(y1), _mm256_cvttpd_epi32(y0));
        const __m256i px = _mm256_add_epi32(cx, tx), py = _mm256_add_epi32(cy, ty);
        // Inside when px <= w - 1 and py <= h - 1 as unsigned numbers (negatives are huge).
        const __m256i inside =
            _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_max_epu32(px, lastX), lastX),
                             _mm256_cmpeq_epi32(_mm256_max_epu32(py, lastY), lastY));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sx + i),
                            _mm256_blendv_epi8(none, px, inside));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sy + i), _mm256_and_si256(inside, py));
    }
    if (i < n) SureRunBase(m, dx0 + i, dy, n - i, f, sx + i, sy + i, groups + i / 4);
}
VARNEL_AVX2_REGION_END
#endif

}  // namespace

RotationMapping RotationFor(double degrees) {
    RotationMapping m;
    m.identity = std::fmod(degrees, 360.0) == 0.0;
    const double a = (degrees - 0.00000017896) * kPi / 180.0;
    m.c = std::cos(a);
    m.s = std::sin(a);
    return m;
}

bool RotatedOffset(const RotationMapping& m, std::int64_t dx, std::int64_t dy, std::int64_t& sdx,
                   std::int64_t& sdy) {
    if (m.identity) {
        sdx = dx;
        sdy = dy;
        return true;
    }
    if (dx == 0 && dy == 0) return false;
    double fx, fy;
    Turned(m, static_cast<double>(dx), static_cast<double>(dy), fx, fy);
    if (!Usable(fx) || !Usable(fy)) return false;
    sdx = static_cast<std::int64_t>(fx);
    sdy = static_cast<std::int64_t>(fy);
    return true;
}

void MapRotatedRun(const RotationMapping& m, std::int64_t dx0, std::int64_t dy, std::int32_t n,
                   std::int64_t cx, std::int64_t cy, std::int64_t w, std::int64_t h,
                   std::int32_t* sx, std::int32_t* sy) {
    if (m.identity) {
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int64_t x = cx + dx0 + i, y = cy + dy;
            const bool inside = x >= 0 && x < w && y >= 0 && y < h;
            sx[i] = inside ? static_cast<std::int32_t>(x) : -1;
            sy[i] = static_cast<std::int32_t>(inside ? y : 0);
        }
        return;
    }
    const Frame frame{cx, cy, w, h};
    constexpr double kFrameLimit = 1073741824.0;  // 2^30
    const bool fast = std::fabs(static_cast<double>(dy)) <= kFastLimit &&
                      std::fabs(static_cast<double>(dx0)) <= kFastLimit &&
                      std::fabs(static_cast<double>(dx0 + n)) <= kFastLimit &&
                      std::fabs(static_cast<double>(cx)) < kFrameLimit &&
                      std::fabs(static_cast<double>(cy)) < kFrameLimit && w < kFrameLimit &&
                      h < kFrameLimit;
    constexpr std::int32_t kChunk = 512;
    unsigned char groups[kChunk / 4];
    for (std::int32_t i0 = 0; i0 < n; i0 += kChunk) {
        const std::int32_t k = n - i0 < kChunk ? n - i0 : kChunk;
        const double first = static_cast<double>(dx0 + i0);
        if (!fast) std::fill(groups, groups + (k + 3) / 4, 0x0F);
#if VARNEL_X86_SIMD
        else if (WideVectors())
            SureRunAvx2(m, first, static_cast<double>(dy), k, frame, sx + i0, sy + i0, groups);
#endif
        else
            SureRunBase(m, first, static_cast<double>(dy), k, frame, sx + i0, sy + i0, groups);
        for (std::int32_t g = 0; g < (k + 3) / 4; ++g) {
            if (groups[g] == 0) continue;  // the rare case
            for (std::int32_t i = 4 * g; i < 4 * g + 4 && i < k; ++i) {
                if (!((groups[g] >> (i % 4)) & 1)) continue;
                double fx, fy;
                Turned(m, static_cast<double>(dx0 + i0 + i), static_cast<double>(dy), fx, fy);
                if (Usable(fx) && Usable(fy)) {
                    Place(frame, std::trunc(fx), std::trunc(fy), sx[i0 + i], sy[i0 + i]);
                } else {
                    sx[i0 + i] = -1;
                    sy[i0 + i] = 0;
                }
            }
        }
    }
    // The centre has no source.
    if (dy == 0 && dx0 <= 0 && dx0 + n > 0) {
        sx[-dx0] = -1;
        sy[-dx0] = 0;
    }
}
