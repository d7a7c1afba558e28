#include "processing/fft2d.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/simd_dispatch.h"
#include "platform/work_memory.h"
#include "processing/fft1d.h"
#include "processing/fft_lanes.h"
#include "processing/row_parallel.h"

#if VARNEL_X86_SIMD
#include <immintrin.h>
#endif

namespace {

// Scratch of one band: a block of kFftLaneBlock transforms, real and imaginary.
struct LaneBlock {
    float* re = nullptr;
    float* im = nullptr;
};

// Every band's scratch in one block borrowed from the work pool, so that the next transform of
// the size finds its pages in memory (up to 4 MB, a page fault per page when fresh).
bool AllocateBlocks(platform::WorkBlock& memory, std::vector<LaneBlock>& blocks, std::int32_t count,
                    std::int64_t n) {
    const auto floats = static_cast<std::size_t>(n * kFftLaneBlock);
    try {
        blocks.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!memory.Borrow(static_cast<std::size_t>(count) * 2 * floats * sizeof(float))) return false;
    auto* base = reinterpret_cast<float*>(memory.data());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        blocks[i].re = base + 2 * i * floats;
        blocks[i].im = blocks[i].re + floats;
    }
    return true;
}

constexpr std::int64_t L = kFftLaneBlock;

// Moving rows into lanes and back is a transposition of tiles of N x N floats: 8 x 8 with AVX2,
// 4 x 4 otherwise. The values move untouched, so the results do not depend on the path.
#if VARNEL_X86_SIMD
struct Tile4 {
    static constexpr std::int64_t N = 4;
    __m128 v[4];
    void Load(std::int32_t t, const float* p) { v[t] = _mm_loadu_ps(p); }
    void Store(std::int32_t t, float* p) const { _mm_storeu_ps(p, v[t]); }
    void Transpose() { _MM_TRANSPOSE4_PS(v[0], v[1], v[2], v[3]); }
};

VARNEL_AVX2_REGION_BEGIN
struct Tile8 {
    static constexpr std::int64_t N = 8;
    __m256 v[8];
    void Load(std::int32_t t, const float* p) { v[t] = _mm256_loadu_ps(p); }
    void Store(std::int32_t t, float* p) const { _mm256_storeu_ps(p, v[t]); }
    void Transpose() {
        __m256 a[8], b[8];
        for (int i = 0; i < 8; i += 2) {
            a[i] = _mm256_unpacklo_ps(v[i], v[i + 1]);
            a[i + 1] = _mm256_unpackhi_ps(v[i], v[i + 1]);
        }
        for (int i = 0; i < 8; i += 4) {
            b[i] = _mm256_shuffle_ps(a[i], a[i + 2], _MM_SHUFFLE(1, 0, 1, 0));
            b[i + 1] = _mm256_shuffle_ps(a[i], a[i + 2], _MM_SHUFFLE(3, 2, 3, 2));
            b[i + 2] = _mm256_shuffle_ps(a[i + 1], a[i + 3], _MM_SHUFFLE(1, 0, 1, 0));
            b[i + 3] = _mm256_shuffle_ps(a[i + 1], a[i + 3], _MM_SHUFFLE(3, 2, 3, 2));
        }
        for (int i = 0; i < 4; ++i) {
            v[i] = _mm256_permute2f128_ps(b[i], b[i + 4], 0x20);
            v[i + 4] = _mm256_permute2f128_ps(b[i], b[i + 4], 0x31);
        }
    }
};
VARNEL_AVX2_REGION_END
#endif

// Rows [0, rows) of `plane` (w values each) into lanes [0, rows) of `lanes`; returns the rows
// done (whole tiles only).
template <typename Tile>
VARNEL_VECTOR_INLINE std::int32_t TilesIntoLanes(const float* plane, std::int64_t w,
                                                 std::int32_t rows, float* lanes) {
    constexpr std::int64_t N = Tile::N;
    if (w % N != 0) return 0;
    std::int32_t r = 0;
    for (; r + N <= rows; r += N) {
        for (std::int64_t i = 0; i < w; i += N) {
            Tile tile;
            for (std::int32_t t = 0; t < N; ++t) tile.Load(t, plane + (r + t) * w + i);
            tile.Transpose();
            for (std::int32_t t = 0; t < N; ++t) tile.Store(t, lanes + (i + t) * L + r);
        }
    }
    return r;
}

// The inverse, with the samples taken in the order rev: row value k from lane position rev[k].
template <typename Tile>
VARNEL_VECTOR_INLINE std::int32_t TilesFromLanes(const float* lanes, const std::int32_t* rev,
                                                 std::int64_t w, std::int32_t rows, float* plane) {
    constexpr std::int64_t N = Tile::N;
    if (w % N != 0) return 0;
    std::int32_t r = 0;
    for (; r + N <= rows; r += N) {
        for (std::int64_t k = 0; k < w; k += N) {
            Tile tile;
            for (std::int32_t t = 0; t < N; ++t) tile.Load(t, lanes + rev[k + t] * L + r);
            tile.Transpose();
            for (std::int32_t t = 0; t < N; ++t) tile.Store(t, plane + (r + t) * w + k);
        }
    }
    return r;
}

#if VARNEL_X86_SIMD
VARNEL_AVX2_REGION_BEGIN
std::int32_t IntoLanesAvx2(const float* plane, std::int64_t w, std::int32_t rows, float* lanes) {
    return TilesIntoLanes<Tile8>(plane, w, rows, lanes);
}
std::int32_t FromLanesAvx2(const float* lanes, const std::int32_t* rev, std::int64_t w,
                           std::int32_t rows, float* plane) {
    return TilesFromLanes<Tile8>(lanes, rev, w, rows, plane);
}
VARNEL_AVX2_REGION_END
#endif

void IntoLanes(const float* plane, std::int64_t w, std::int32_t rows, float* lanes) {
    std::int32_t done = 0;
#if VARNEL_X86_SIMD
    done = WideVectors() ? IntoLanesAvx2(plane, w, rows, lanes)
                         : TilesIntoLanes<Tile4>(plane, w, rows, lanes);
#endif
    for (std::int32_t r = done; r < rows; ++r)
        for (std::int64_t i = 0; i < w; ++i) lanes[i * L + r] = plane[r * w + i];
}

void FromLanes(const float* lanes, const std::int32_t* rev, std::int64_t w, std::int32_t rows,
               float* plane) {
    std::int32_t done = 0;
#if VARNEL_X86_SIMD
    done = WideVectors() ? FromLanesAvx2(lanes, rev, w, rows, plane)
                         : TilesFromLanes<Tile4>(lanes, rev, w, rows, plane);
#endif
    for (std::int32_t r = done; r < rows; ++r)
        for (std::int64_t k = 0; k < w; ++k) plane[r * w + k] = lanes[rev[k] * L + r];
}

// Rows r0 .. r0 + count of the plane, transposed into lanes, transformed and put back in order.
void TransformRows(const FftPlan& plan, float* re, float* im, std::int64_t w, std::int64_t r0,
                   std::int32_t count, LaneBlock& b) {
    IntoLanes(re + r0 * w, w, count, b.re);
    IntoLanes(im + r0 * w, w, count, b.im);
    FftLanes(plan, b.re, b.im, L, count);
    FromLanes(b.re, plan.rev.data(), w, count, re + r0 * w);
    FromLanes(b.im, plan.rev.data(), w, count, im + r0 * w);
}

// Columns c0 .. c0 + count of a plane of w x h values. A whole block copies a fixed number of
// bytes, which the compiler turns into a few vector moves instead of a call per row.
template <std::int64_t kFixed>
void ColumnsThroughLanes(const FftPlan& plan, float* re, float* im, std::int64_t w, std::int64_t h,
                         std::int64_t c0, std::int32_t count, LaneBlock& b) {
    const std::size_t bytes = static_cast<std::size_t>(kFixed > 0 ? kFixed : count) * sizeof(float);
    for (std::int64_t i = 0; i < h; ++i) {
        std::memcpy(&b.re[i * L], re + i * w + c0, bytes);
        std::memcpy(&b.im[i * L], im + i * w + c0, bytes);
    }
    FftLanes(plan, b.re, b.im, L, count);
    for (std::int64_t k = 0; k < h; ++k) {
        const std::int64_t p = plan.rev[static_cast<std::size_t>(k)] * L;
        std::memcpy(re + k * w + c0, &b.re[p], bytes);
        std::memcpy(im + k * w + c0, &b.im[p], bytes);
    }
}

void TransformColumns(const FftPlan& plan, float* re, float* im, std::int64_t w, std::int64_t h,
                      std::int64_t c0, std::int32_t count, LaneBlock& b) {
    if (count == L)
        ColumnsThroughLanes<L>(plan, re, im, w, h, c0, count, b);
    else
        ColumnsThroughLanes<0>(plan, re, im, w, h, c0, count, b);
}

}  // namespace

bool Fft2D(float* re, float* im, std::int32_t w, std::int32_t h, std::int32_t inverse) {
    const std::int32_t mw = PowerOfTwoLog2(w), mh = PowerOfTwoLog2(h);
    if (mw < 0 || mh < 0 || !re || !im) return false;
    const std::int32_t dir = inverse == 0 ? kFftForward : kFftInverse;
    FftPlan rows, columns;
    if (!MakeFftPlan(mw, dir, rows) || !MakeFftPlan(mh, dir, columns)) return false;

    // Both passes share one set of blocks, sized for the longer side.
    const std::int64_t longer = std::max(w, h);
    const std::int32_t rowGroups = (h + kFftLaneBlock - 1) / kFftLaneBlock;
    const std::int32_t columnGroups = (w + kFftLaneBlock - 1) / kFftLaneBlock;
    const std::int64_t groupBytes = longer * kFftLaneBlock * 8;
    const RowBands rowBands = SplitRows(rowGroups, groupBytes);
    const RowBands columnBands = SplitRows(columnGroups, groupBytes);
    platform::WorkBlock memory;
    std::vector<LaneBlock> blocks;
    if (!AllocateBlocks(memory, blocks, std::max(rowBands.count, columnBands.count), longer))
        return false;

    RunBands(rowBands, [&](std::int32_t band, std::int32_t first, std::int32_t last) {
        for (std::int32_t g = first; g < last; ++g) {
            const std::int32_t r0 = g * kFftLaneBlock;
            TransformRows(rows, re, im, w, r0, std::min(kFftLaneBlock, h - r0),
                          blocks[static_cast<std::size_t>(band)]);
        }
    });
    RunBands(columnBands, [&](std::int32_t band, std::int32_t first, std::int32_t last) {
        for (std::int32_t g = first; g < last; ++g) {
            const std::int32_t c0 = g * kFftLaneBlock;
            TransformColumns(columns, re, im, w, h, c0, std::min(kFftLaneBlock, w - c0),
                             blocks[static_cast<std::size_t>(band)]);
        }
    });
    return true;
}
