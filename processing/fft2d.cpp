#include "processing/fft2d.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "processing/fft1d.h"
#include "processing/fft_lanes.h"
#include "processing/float_buffer.h"
#include "processing/row_parallel.h"

namespace {

// Scratch of one band: a block of kFftLaneBlock transforms, real and imaginary.
struct LaneBlock {
    std::unique_ptr<float[]> re, im;
    bool Allocate(std::int64_t n) {
        const std::int64_t size = n * kFftLaneBlock;
        re = NewFloats(size);
        im = NewFloats(size);
        return re && im;
    }
};

bool AllocateBlocks(std::vector<LaneBlock>& blocks, std::int32_t count, std::int64_t n) {
    try {
        blocks.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (LaneBlock& b : blocks)
        if (!b.Allocate(n)) return false;
    return true;
}

// Rows r0 .. r0 + count of the plane, transposed into lanes, transformed and put back in order.
void TransformRows(const FftPlan& plan, float* re, float* im, std::int64_t w, std::int64_t r0,
                   std::int32_t count, LaneBlock& b) {
    constexpr std::int64_t L = kFftLaneBlock;
    for (std::int32_t r = 0; r < count; ++r) {
        const float* sr = re + (r0 + r) * w;
        const float* si = im + (r0 + r) * w;
        for (std::int64_t i = 0; i < w; ++i) {
            b.re[i * L + r] = sr[i];
            b.im[i * L + r] = si[i];
        }
    }
    FftLanes(plan, b.re.get(), b.im.get(), L, count);
    for (std::int32_t r = 0; r < count; ++r) {
        float* dr = re + (r0 + r) * w;
        float* di = im + (r0 + r) * w;
        for (std::int64_t k = 0; k < w; ++k) {
            const std::int64_t p = plan.rev[static_cast<std::size_t>(k)] * L + r;
            dr[k] = b.re[p];
            di[k] = b.im[p];
        }
    }
}

// Columns c0 .. c0 + count of a plane of w x h values.
void TransformColumns(const FftPlan& plan, float* re, float* im, std::int64_t w, std::int64_t h,
                      std::int64_t c0, std::int32_t count, LaneBlock& b) {
    constexpr std::int64_t L = kFftLaneBlock;
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(float);
    for (std::int64_t i = 0; i < h; ++i) {
        std::memcpy(&b.re[i * L], re + i * w + c0, bytes);
        std::memcpy(&b.im[i * L], im + i * w + c0, bytes);
    }
    FftLanes(plan, b.re.get(), b.im.get(), L, count);
    for (std::int64_t k = 0; k < h; ++k) {
        const std::int64_t p = plan.rev[static_cast<std::size_t>(k)] * L;
        std::memcpy(re + k * w + c0, &b.re[p], bytes);
        std::memcpy(im + k * w + c0, &b.im[p], bytes);
    }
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
    std::vector<LaneBlock> blocks;
    if (!AllocateBlocks(blocks, std::max(rowBands.count, columnBands.count), longer)) return false;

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
