/*
 * Computes the 5 x 5 derivatives and second derivative of gradient5x5.h from kernel sums that
 * every path shares. SumsA and SumsB give the raw weighted sums for a run of columns. The plane
 * routines call them one pixel at a time into 32-bit planes. Derivatives instead fills two 16-bit
 * arrays row by row, through a vector-dispatched row routine working in chunks of 512 columns on
 * the worker bands. LaplacianRow builds one second-derivative row from those arrays. Allocate must
 * come before Compute, and rows y - 2 .. y + 2 must be computed before LaplacianRow reads row y.
 */
#include "processing/gradient5x5.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/simd_dispatch.h"
#include "processing/plane_extract.h"
#include "processing/row_parallel.h"

namespace {

// The raw sums of A and B (before the division) at columns x0 <= x < x1 of the row whose five
// rows y - 2 .. y + 2 are p[0] .. p[4]. Integer sums are exact in any order; the order here
// shares the differences and sums the symmetric kernels have. A sum never exceeds 21 times the
// largest input (21 x 255 for levels, 21 x 214 for derivatives), so it fits 16 bits, and the
// loops work in 16-bit lanes.
template <typename T>
VARNEL_VECTOR_INLINE void SumsA(const T* const* p, std::int32_t x0, std::int32_t x1,
                                std::int16_t* sumA) {
    const T* r0 = p[0];
    const T* r1 = p[1];
    const T* r2 = p[2];
    const T* r3 = p[3];
    const T* r4 = p[4];
    for (std::int32_t x = x0; x < x1; ++x) {
        // Each row of A is antisymmetric, so it reduces to differences: A's row 1 (1 4 0 -4 -1) is
        // d2 + 4 d1, and row 2 (3 6 0 -6 -3) is 3 d2 + 6 d1.
        auto d1 = [x](const T* r) { return std::int32_t{r[x - 1]} - std::int32_t{r[x + 1]}; };
        auto d2 = [x](const T* r) { return std::int32_t{r[x - 2]} - std::int32_t{r[x + 2]}; };
        sumA[x - x0] = static_cast<std::int16_t>(d1(r0) + d1(r4) + 4 * (d1(r1) + d1(r3)) +
                                                 6 * d1(r2) + d2(r1) + d2(r3) + 3 * d2(r2));
    }
}

template <typename T>
VARNEL_VECTOR_INLINE void SumsB(const T* const* p, std::int32_t x0, std::int32_t x1,
                                std::int16_t* sumB) {
    // p[2] is not loaded because B's middle row is all zero; s1 gives the outer rows (1 3 1) and
    // s2 the inner rows (1 4 6 4 1), and the rows y + 1 and y + 2 are subtracted.
    const T* r0 = p[0];
    const T* r1 = p[1];
    const T* r3 = p[3];
    const T* r4 = p[4];
    for (std::int32_t x = x0; x < x1; ++x) {
        auto s1 = [x](const T* r) {
            return std::int32_t{r[x - 1]} + 3 * std::int32_t{r[x]} + std::int32_t{r[x + 1]};
        };
        auto s2 = [x](const T* r) {
            return std::int32_t{r[x - 2]} + 4 * std::int32_t{r[x - 1]} + 6 * std::int32_t{r[x]} +
                   4 * std::int32_t{r[x + 1]} + std::int32_t{r[x + 2]};
        };
        sumB[x - x0] = static_cast<std::int16_t>(s1(r0) - s1(r4) + s2(r1) - s2(r3));
    }
}

template <typename T>
VARNEL_VECTOR_INLINE void KernelSums(const T* const* p, std::int32_t x0, std::int32_t x1,
                                     std::int16_t* sumA, std::int16_t* sumB) {
    SumsA(p, x0, x1, sumA);
    SumsB(p, x0, x1, sumB);
}

VARNEL_VECTOR_INLINE void DerivativeRowImpl(const unsigned char* const* p, std::int32_t w,
                                            std::int16_t* gx, std::int16_t* gy) {
    // The chunk size bounds the stack buffers a and b; for w = 1000 the loop covers columns 2 ..
    // 513, then 514 .. 997.
    constexpr std::int32_t kChunk = 512;
    std::int16_t a[kChunk], b[kChunk];
    for (std::int32_t x0 = 2; x0 < w - 2; x0 += kChunk) {
        const std::int32_t x1 = std::min(x0 + kChunk, w - 2);
        KernelSums(p, x0, x1, a, b);
        for (std::int32_t i = 0; i < x1 - x0; ++i) {
            // Integer division truncates toward zero, so a sum of -30 gives -1 and a sum of 30
            // gives 1.
            gx[x0 + i] = static_cast<std::int16_t>(a[i] / 25);
            gy[x0 + i] = static_cast<std::int16_t>(b[i] / 25);
        }
    }
}

VARNEL_VECTOR_INLINE void LaplacianRowImpl(const std::int16_t* const* gx,
                                           const std::int16_t* const* gy, std::int32_t w,
                                           std::int32_t* lap) {
    constexpr std::int32_t kChunk = 512;
    std::int16_t a[kChunk], b[kChunk];
    for (std::int32_t x0 = 2; x0 < w - 2; x0 += kChunk) {
        const std::int32_t x1 = std::min(x0 + kChunk, w - 2);
        SumsA(gx, x0, x1, a);
        SumsB(gy, x0, x1, b);
        // Each term is divided by 25 before the addition, so a = 24 and b = 24 give 0, not 1.
        for (std::int32_t i = 0; i < x1 - x0; ++i) lap[x0 + i] = a[i] / 25 + b[i] / 25;
    }
}

}  // namespace

void Gradient5x5(const unsigned char* plane, std::int32_t w, std::int32_t h, std::int32_t* gx,
                 std::int32_t* gy) {
    const std::int64_t s = PlaneStride(w);
    std::fill(gx, gx + s * h, 0);
    std::fill(gy, gy + s * h, 0);
    // A plane narrower than 5 keeps the all-zero fill; height needs no check, because the y loop
    // does not run when h < 5.
    if (w < 5) return;
    // The sums fit the 16-bit buffers here too: 21 x 255 for levels, and 21 x 214 when
    // Laplacian5x5 feeds gradients.
    std::int16_t a[1], b[1];
    for (std::int32_t y = 2; y < h - 2; ++y) {
        const unsigned char* p[5];
        for (int j = 0; j < 5; ++j) p[j] = plane + (y + j - 2) * s;
        for (std::int32_t x = 2; x < w - 2; ++x) {
            KernelSums(p, x, x + 1, a, b);
            gx[y * s + x] = a[0] / 25;
            gy[y * s + x] = b[0] / 25;
        }
    }
}

void Laplacian5x5(const std::int32_t* gx, const std::int32_t* gy, std::int32_t w, std::int32_t h,
                  std::int32_t* lap) {
    const std::int64_t s = PlaneStride(w);
    std::fill(lap, lap + s * h, 0);
    if (w < 5) return;
    std::int16_t a[1], b[1];
    for (std::int32_t y = 2; y < h - 2; ++y) {
        const std::int32_t* px[5];
        const std::int32_t* py[5];
        for (int j = 0; j < 5; ++j) {
            px[j] = gx + (y + j - 2) * s;
            py[j] = gy + (y + j - 2) * s;
        }
        for (std::int32_t x = 2; x < w - 2; ++x) {
            SumsA(px, x, x + 1, a);
            SumsB(py, x, x + 1, b);
            lap[y * s + x] = a[0] / 25 + b[0] / 25;
        }
    }
}

bool Derivatives::Allocate(std::int32_t w, std::int32_t h) {
    w_ = w;
    h_ = h;
    // A zero or negative dimension counts as 1, so the requested block is never empty.
    const std::size_t n =
        static_cast<std::size_t>(w > 0 ? w : 1) * static_cast<std::size_t>(h > 0 ? h : 1);
    if (!block_.Borrow(2 * n * sizeof(std::int16_t))) return false;
    gx_ = reinterpret_cast<std::int16_t*>(block_.data());
    // gy follows gx in the same block; both have row length w with no PlaneStride fill, and Gx and
    // Gy index them that way.
    gy_ = gx_ + n;
    return true;
}

void Derivatives::Compute(const unsigned char* plane, std::int64_t stride) {
    Compute(plane, stride, SplitRows(h_, std::int64_t{w_} * 8), nullptr);
}

void Derivatives::Compute(const unsigned char* plane, std::int64_t stride, const RowBands& bands,
                          const std::function<void(std::int32_t, std::int32_t)>& rowDone) {
    auto* row = VectorCopy<DerivativeRowImpl>();
    // Below 5 x 5 no pixel has its full window, so every row is zeroed.
    const bool area = w_ >= 5 && h_ >= 5;
    RunBands(bands, [&](std::int32_t band, std::int32_t first, std::int32_t last) {
        for (std::int32_t y = first; y < last; ++y) {
            std::int16_t* gx = gx_ + std::int64_t{y} * w_;
            std::int16_t* gy = gy_ + std::int64_t{y} * w_;
            if (!area || y < 2 || y >= h_ - 2) {
                std::fill(gx, gx + w_, std::int16_t{0});
                std::fill(gy, gy + w_, std::int16_t{0});
            } else {
                const unsigned char* p[5];
                for (int j = 0; j < 5; ++j) p[j] = plane + (y + j - 2) * stride;
                row(p, w_, gx, gy);
                // The row routine writes only columns 2 .. w - 3, and the borrowed block may hold
                // old values, so the four border entries are cleared here.
                for (std::int32_t x : {0, 1, w_ - 2, w_ - 1}) gx[x] = gy[x] = 0;
            }
            // Runs for every row, border rows included, once both arrays hold row y.
            if (rowDone) rowDone(band, y);
        }
    });
}

void LaplacianRow(const Derivatives& d, std::int32_t y, std::int32_t* lap) {
    const std::int32_t w = d.Width();
    std::fill(lap, lap + w, 0);
    // The five derivative rows y - 2 .. y + 2 must already be computed.
    if (w < 5 || y < 2 || y >= d.Height() - 2) return;
    const std::int16_t* gx[5];
    const std::int16_t* gy[5];
    for (int j = 0; j < 5; ++j) {
        gx[j] = d.Gx(y + j - 2);
        gy[j] = d.Gy(y + j - 2);
    }
    VectorCall<LaplacianRowImpl>(gx, gy, w, lap);
}
