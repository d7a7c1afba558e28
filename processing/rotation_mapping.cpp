#include "processing/rotation_mapping.h"

#include <cmath>

#include "processing/simd_dispatch.h"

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

// The turned offsets of a run of destinations in one row (the square roots and divisions).
void TurnedRunBase(const RotationMapping& m, double dx0, double dy, std::int32_t n, double* fx,
                   double* fy) {
    for (std::int32_t i = 0; i < n; ++i) Turned(m, dx0 + i, dy, fx[i], fy[i]);
}

#if VARNEL_X86_SIMD
VARNEL_AVX2 void TurnedRunAvx2(const RotationMapping& m, double dx0, double dy, std::int32_t n,
                               double* fx, double* fy) {
    const __m256d vc = _mm256_set1_pd(m.c), vs = _mm256_set1_pd(m.s);
    const __m256d vdy = _mm256_set1_pd(dy);
    const __m256d dy2 = _mm256_mul_pd(vdy, vdy);
    __m256d dx = _mm256_add_pd(_mm256_set1_pd(dx0), _mm256_set_pd(3.0, 2.0, 1.0, 0.0));
    const __m256d four = _mm256_set1_pd(4.0);
    std::int32_t i = 0;
    for (; i + 4 <= n; i += 4, dx = _mm256_add_pd(dx, four)) {
        const __m256d r = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), dy2));
        const __m256d u = _mm256_div_pd(dx, r), v = _mm256_div_pd(vdy, r);
        const __m256d s = _mm256_sub_pd(_mm256_mul_pd(vc, v), _mm256_mul_pd(vs, u));
        const __m256d c = _mm256_add_pd(_mm256_mul_pd(u, vc), _mm256_mul_pd(v, vs));
        _mm256_storeu_pd(fx + i, _mm256_mul_pd(r, c));
        _mm256_storeu_pd(fy + i, _mm256_mul_pd(r, s));
    }
    for (; i < n; ++i) Turned(m, dx0 + i, dy, fx[i], fy[i]);
}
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
    constexpr std::int32_t kChunk = 512;
    double fx[kChunk], fy[kChunk];
    for (std::int32_t i0 = 0; i0 < n; i0 += kChunk) {
        const std::int32_t k = n - i0 < kChunk ? n - i0 : kChunk;
        const double first = static_cast<double>(dx0 + i0);
#if VARNEL_X86_SIMD
        if (WideVectors())
            TurnedRunAvx2(m, first, static_cast<double>(dy), k, fx, fy);
        else
#endif
            TurnedRunBase(m, first, static_cast<double>(dy), k, fx, fy);
        for (std::int32_t i = 0; i < k; ++i) {
            std::int32_t& outX = sx[i0 + i];
            std::int32_t& outY = sy[i0 + i];
            outX = -1;
            outY = 0;
            // The centre gives 0 / 0, so NaN, and fails Usable like any other lost offset.
            if (!Usable(fx[i]) || !Usable(fy[i])) continue;
            const std::int64_t x = cx + static_cast<std::int64_t>(fx[i]);
            const std::int64_t y = cy + static_cast<std::int64_t>(fy[i]);
            if (x < 0 || x >= w || y < 0 || y >= h) continue;
            outX = static_cast<std::int32_t>(x);
            outY = static_cast<std::int32_t>(y);
        }
    }
}
