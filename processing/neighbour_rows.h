#pragma once
// Runs a neighbourhood operation in place without copying the whole pixel block. Output row y
// is computed from the rows y - below .. y + above as they were before the operation; the rows
// are split into bands on the worker threads. Within a band every finished output row waits in
// a small ring until no later row of the band reads its old values; the rows a band reads from
// its neighbouring bands are copied before any band starts. So every result comes from the
// values before the operation, as with a snapshot, whatever the number of threads.

#include <cstdint>
#include <functional>

#include "processing/pixel_block.h"

// rows[k] is the old row y - below + k (the whole row, from byte 0); out is a whole-row scratch
// row. The kernel writes every byte of out[begin, end) (a byte it leaves alone it copies from
// rows[below]), and those bytes then replace the bytes of row y.
using NeighbourRowKernel =
    std::function<void(std::int32_t y, const unsigned char* const* rows, unsigned char* out)>;

// Computes the rows yFirst <= y < yLast, which with their neighbours must lie inside the block
// (0 <= yFirst - below, yLast + above <= height). False when the scratch memory cannot be had;
// nothing is changed then. costPerByte weighs the split into bands (1 for a few operations per
// byte; more for heavier kernels, so that smaller pictures are split too).
bool RunNeighbourRows(const PixelBlock& px, std::int32_t yFirst, std::int32_t yLast,
                      std::int32_t below, std::int32_t above, std::int64_t begin, std::int64_t end,
                      const NeighbourRowKernel& kernel, std::int64_t costPerByte = 1);

// The work rectangle less a one-pixel border of the picture, as byte offsets within a row: the
// part a 3 x 3 (or smaller) operation may write. Empty (false) when nothing is left.
struct InnerBand {
    std::int32_t y1 = 0, y2 = 0;
    std::int64_t begin = 0, end = 0;  // bytes [begin, end) of each row
    explicit operator bool() const { return y1 < y2 && begin < end; }
};
InnerBand InnerBandOf(const PixelRect& r, const PixelBlock& px);
