/*
 * Computes 1-based, strided decimation-in-time transforms with every argument passed by reference.
 * Fft1DStrided bit-reverses the chosen elements, then runs butterflies whose angle starts at pi
 * and halves each stage. Fft2DRef calls it for every column and then every row, sharing one sign
 * variable; after the first call that variable holds ±pi, which still selects the same direction.
 * Fft2DByFlag turns a 0/non-zero flag into that sign.
 */
#include "processing/fft_by_reference.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "processing/fft1d.h"

namespace {

// Length of the sequence first, first + spacing, ... <= total, or 0 when there is none.
std::int64_t SequenceLength(std::int32_t total, std::int32_t first, std::int32_t spacing) {
    // total 10, first 2, spacing 3 selects elements 2, 5 and 8: (10 − 2) / 3 + 1 = 3.
    if (first < 1 || spacing < 1 || first > total) return 0;
    return (std::int64_t{total} - first) / spacing + 1;
}

bool PowerOfTwo(std::int64_t n) {
    // n & (n − 1) clears the lowest set bit, leaving 0 only for powers of two, 1 included.
    return n >= 1 && (n & (n - 1)) == 0;
}

}  // namespace

bool Fft1DStrided(float* re, float* im, const std::int32_t& total, const std::int32_t& first,
                  const std::int32_t& spacing, float& sign) {
    // sign 0 returns success before any argument is checked.
    if (sign == 0.0f) return true;
    const std::int64_t n = SequenceLength(total, first, spacing);
    if (!PowerOfTwo(n)) return false;
    sign = sign > 0 ? std::numbers::pi_v<float> : -std::numbers::pi_v<float>;
    // Moves from 1-based element numbers to 0-based pointers.
    float* r = re + (first - 1);
    float* i = im + (first - 1);
    const std::int64_t s = spacing;
    for (std::int64_t a = 0, b = 0; a < n - 1; ++a) {
        if (a < b) {
            std::swap(r[a * s], r[b * s]);
            std::swap(i[a * s], i[b * s]);
        }
        std::int64_t k = n / 2;
        while (k <= b) {
            b -= k;
            k /= 2;
        }
        b += k;
    }
    // At span 1 the step angle is ±pi; at span 2 it is ±pi/2, and so on.
    double theta = sign;
    for (std::int64_t span = 1; span < n; span *= 2, theta /= 2) {
        const double wr = std::cos(theta), wi = -std::sin(theta);
        double ur = 1.0, ui = 0.0;
        for (std::int64_t m = 0; m < span; ++m) {
            for (std::int64_t a = m; a < n; a += 2 * span) {
                const std::int64_t p = a * s, q = (a + span) * s;
                // The turned value is formed in double; r[q] and i[q] are written before r[p] and
                // i[p] because both need the old r[p] and i[p].
                const double tr = ur * r[q] - ui * i[q];
                const double ti = ur * i[q] + ui * r[q];
                r[q] = static_cast<float>(r[p] - tr);
                i[q] = static_cast<float>(i[p] - ti);
                r[p] = static_cast<float>(r[p] + tr);
                i[p] = static_cast<float>(i[p] + ti);
            }
            const double t = ur * wr - ui * wi;
            ui = ur * wi + ui * wr;
            ur = t;
        }
    }
    return true;
}

bool Fft2DRef(float* re, float* im, const std::int32_t& nx, const std::int32_t& ny, float& sign) {
    // Keeping nx·ny at most 2^30 keeps total, the last element number, within int32.
    if (!PowerOfTwo(nx) || !PowerOfTwo(ny) || nx > (1 << kMaxFftLog2) || ny > (1 << kMaxFftLog2) ||
        std::int64_t{nx} * ny > (std::int64_t{1} << 30))
        return false;
    if (sign == 0.0f) return true;
    const std::int32_t total = nx * ny;
    // Each column is start, start + nx, … up to total: ny elements. Valid sizes make every call
    // succeed, so the results are not checked.
    for (std::int32_t start = 1; start <= nx; ++start) Fft1DStrided(re, im, total, start, nx, sign);
    const std::int32_t one = 1;
    for (std::int32_t row = 0; row < ny; ++row) {
        // Row row holds elements row·nx + 1 through row·nx + nx, taken with spacing 1.
        const std::int32_t first = row * nx + 1, last = row * nx + nx;
        Fft1DStrided(re, im, last, first, one, sign);
    }
    return true;
}

bool Fft2DByFlag(float* re, float* im, std::int32_t nx, std::int32_t ny, std::int32_t inverse) {
    float sign = inverse == 0 ? 1.0f : -1.0f;
    return Fft2DRef(re, im, nx, ny, sign);
}

double PowRef(const double* a, const double* b) {
    return std::pow(*a, *b);
}
