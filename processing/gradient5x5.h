#pragma once
// The 5 x 5 derivative kernels of the contour and the gradient. Row j weights the image row
// y + j - 2 and column i the column x + i - 2 (row 0 is two rows below the pixel as drawn):
//   A (across columns)   B (across rows)
//   0  1  0 -1  0        0  1  3  1  0
//   1  4  0 -4 -1        1  4  6  4  1
//   3  6  0 -6 -3        0  0  0  0  0
//   1  4  0 -4 -1       -1 -4 -6 -4 -1
//   0  1  0 -1  0        0 -1 -3 -1  0
// On a plane of W x H levels (rows filled to PlaneStride(W), bottom row first), for
// 2 <= y < H - 2 and 2 <= x < W - 2: gx = (sum of A x p) / 25 and gy = (sum of B x p) / 25, integer
// sums, divisions truncating toward zero; gx is positive where the left side is brighter, gy
// where the lower side is. The second derivative is lap = (sum of A x gx) / 25 +
// (sum of B x gy) / 25 over the same area, gx and gy being 0 outside theirs.

#include <cstdint>
#include <functional>

#include "platform/work_memory.h"
#include "processing/row_parallel.h"

inline constexpr std::int32_t kDerivativeA[5][5] = {
    {0, 1, 0, -1, 0}, {1, 4, 0, -4, -1}, {3, 6, 0, -6, -3}, {1, 4, 0, -4, -1}, {0, 1, 0, -1, 0}};
inline constexpr std::int32_t kDerivativeB[5][5] = {
    {0, 1, 3, 1, 0}, {1, 4, 6, 4, 1}, {0, 0, 0, 0, 0}, {-1, -4, -6, -4, -1}, {0, -1, -3, -1, 0}};

// The plane routines: gx, gy and lap are arrays of PlaneStride(W) x H elements in the plane's
// layout, written whole (0 outside the area).
void Gradient5x5(const unsigned char* plane, std::int32_t w, std::int32_t h, std::int32_t* gx,
                 std::int32_t* gy);
void Laplacian5x5(const std::int32_t* gx, const std::int32_t* gy, std::int32_t w, std::int32_t h,
                  std::int32_t* lap);

// The derivatives of a whole plane as 16-bit arrays of w x h (no fill), 0 outside the area,
// computed on the worker threads. |gx| and |gy| never exceed 214 (21 x 255 / 25).
class Derivatives {
  public:
    // False when the memory cannot be had.
    bool Allocate(std::int32_t w, std::int32_t h);
    // Fills both arrays from a plane of the allocated size with the given row stride.
    void Compute(const unsigned char* plane, std::int64_t stride);
    // The same over the given split of the rows; rowDone(band, y) runs on the band's thread as
    // soon as row y is written, while the row is still in the cache.
    void Compute(const unsigned char* plane, std::int64_t stride, const RowBands& bands,
                 const std::function<void(std::int32_t, std::int32_t)>& rowDone);
    const std::int16_t* Gx(std::int32_t y) const { return gx_ + std::int64_t{y} * w_; }
    const std::int16_t* Gy(std::int32_t y) const { return gy_ + std::int64_t{y} * w_; }
    std::int32_t Width() const { return w_; }
    std::int32_t Height() const { return h_; }

  private:
    platform::WorkBlock block_;  // both arrays; kept between calls, so its pages stay in memory
    std::int16_t* gx_ = nullptr;
    std::int16_t* gy_ = nullptr;
    std::int32_t w_ = 0, h_ = 0;
};

// One row of the second derivative (2 <= y < H - 2) from the 16-bit derivatives: lap[x] for
// 2 <= x < W - 2, 0 for the other x < W.
void LaplacianRow(const Derivatives& d, std::int32_t y, std::int32_t* lap);
