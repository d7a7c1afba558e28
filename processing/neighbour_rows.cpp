/*
 * Runs a row-neighbourhood kernel in place over bands of rows that are processed in parallel, so
 * that every output is computed from the values before the operation. RunNeighbourRows first
 * settles the number of bands. It then sizes a single scratch block that holds, for each band, its
 * row-pointer array, its ring of pending rows and copies of the neighbouring rows it reads (its
 * halo). Only after the halos are filled do the bands start. InnerBandOf turns a work rectangle
 * into the rows and byte range that a 3 x 3 run may write.
 */
#include "processing/neighbour_rows.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "processing/row_parallel.h"
#include "processing/scratch_memory.h"

namespace {

// One band's rows [first, last) and its pointers into the shared scratch block, all set before any
// band runs.
struct Band {
    std::int32_t first = 0, last = 0;
    std::int32_t haloLow = 0, haloHigh = 0;  // rows [haloLow, first) and [last, haloHigh)
    unsigned char* halo = nullptr;           // those rows, in that order
    unsigned char* ring = nullptr;           // pending output rows
    const unsigned char** rows = nullptr;    // the kernel's row pointers
};

}  // namespace

bool RunNeighbourRows(const PixelBlock& px, std::int32_t yFirst, std::int32_t yLast,
                      std::int32_t below, std::int32_t above, std::int64_t begin, std::int64_t end,
                      const NeighbourRowKernel& kernel, std::int64_t costPerByte) {
    if (!px || yFirst >= yLast || begin >= end) return true;
    const std::int32_t rows = yLast - yFirst;
    const std::int64_t span = end - begin;
    RowBands bands = SplitRows(rows, span * std::max<std::int64_t>(costPerByte, 1));
    // A band much lower than its halo copies more than it computes.
    const std::int64_t reach = std::int64_t{below} + above;
    // Halving continues until each band is at least four times the kernel's reach high. For
    // example, 100 rows with below = above = 1 (reach 2) and 16 bands gives 6 rows a band, under
    // 8, so 8 bands of about 12 rows are run.
    while (bands.count > 1 && std::int64_t{rows} / bands.count < 4 * reach)
        bands = RowBands{rows, bands.count / 2};
    // Upward, an output row waits for `below` later rows; downward, for `above`.
    const bool upward = below <= above;
    // A row can be written back once every later row that reads it is done, so the ring holds that
    // wait plus the current row; walking in the direction of the smaller wait keeps the ring
    // smallest. For example, below 1 and above 3 run upward with 2 slots.
    const std::int32_t slots = (upward ? below : above) + 1;
    const std::int32_t window = below + above + 1;

    std::vector<Band> plan;
    std::int64_t haloRows = 0;
    for (std::int32_t b = 0; b < bands.count; ++b) {
        Band band;
        band.first = yFirst + bands.First(b);
        band.last = yFirst + bands.Last(b);
        // Halos are clipped to [yFirst, yLast): rows outside that range are never written, so they
        // are read from the block itself.
        band.haloLow = std::max(band.first - below, yFirst);
        band.haloHigh = std::min(band.last + above, yLast);
        haloRows += (band.first - band.haloLow) + (band.haloHigh - band.last);
        plan.push_back(band);
    }
    const std::int64_t bytes =
        (haloRows + std::int64_t{slots} * bands.count) * px.stride +
        static_cast<std::int64_t>(sizeof(const unsigned char*)) * window * bands.count;
    ScratchArray<unsigned char> scratch =
        NewScratch<unsigned char>(static_cast<std::size_t>(bytes));
    if (!scratch) return false;
    unsigned char* next = scratch.get();
    // The pointer arrays come first, each a whole number of pointers long, so each starts a
    // multiple of the pointer size from the block's start.
    for (Band& band : plan) {
        band.rows = reinterpret_cast<const unsigned char**>(next);
        next += sizeof(const unsigned char*) * window;
    }
    for (Band& band : plan) {
        band.ring = next;
        next += std::int64_t{slots} * px.stride;
        band.halo = next;
        // These rows are copied before any band starts, because the neighbouring band may
        // overwrite them while this band still needs their old values.
        for (std::int32_t y = band.haloLow; y < band.first; ++y, next += px.stride)
            std::memcpy(next, px.Row(y), static_cast<std::size_t>(px.stride));
        for (std::int32_t y = band.last; y < band.haloHigh; ++y, next += px.stride)
            std::memcpy(next, px.Row(y), static_cast<std::size_t>(px.stride));
    }

    RunBands(bands, [&](std::int32_t b, std::int32_t, std::int32_t) {
        const Band& band = plan[static_cast<std::size_t>(b)];
        const std::int32_t lowCount = band.first - band.haloLow;
        auto oldRow = [&](std::int32_t y) -> const unsigned char* {
            if (y >= band.haloLow && y < band.first)
                return band.halo + (y - band.haloLow) * px.stride;
            if (y >= band.last && y < band.haloHigh)
                return band.halo + (lowCount + y - band.last) * px.stride;
            return px.Row(y);  // this band's own rows, still old, or rows nobody writes
        };
        // Row y's result waits in slot y % slots; the rows held at once are consecutive, so with
        // slots = wait + 1 no two of them share a slot.
        auto slot = [&](std::int32_t y) { return band.ring + (y % slots) * px.stride; };
        auto writeBack = [&](std::int32_t y) {
            // Only bytes [begin, end) are replaced; the rest of the row keeps its old bytes.
            std::memcpy(px.Row(y) + begin, slot(y) + begin, static_cast<std::size_t>(span));
        };
        auto compute = [&](std::int32_t y) {
            for (std::int32_t k = 0; k < window; ++k) band.rows[k] = oldRow(y - below + k);
            kernel(y, band.rows, slot(y));
        };
        if (upward) {
            for (std::int32_t y = band.first; y < band.last; ++y) {
                compute(y);
                // After y is computed, no later row of an upward walk reads row y - below (those
                // rows read from y + 1 - below on), so its result can replace the old row.
                if (y - below >= band.first) writeBack(y - below);
            }
            // These are the band's last rows, whose wait ran past its end; the max keeps a band
            // lower than below within its own rows.
            for (std::int32_t y = std::max(band.first, band.last - below); y < band.last; ++y)
                writeBack(y);
        } else {
            for (std::int32_t y = band.last - 1; y >= band.first; --y) {
                compute(y);
                // This is the mirror of the upward case: once y is computed, no lower row reads y
                // + above.
                if (y + above < band.last) writeBack(y + above);
            }
            for (std::int32_t y = std::min(band.last, band.first + above) - 1; y >= band.first; --y)
                writeBack(y);
        }
    });
    return true;
}

InnerBand InnerBandOf(const PixelRect& r, const PixelBlock& px) {
    InnerBand band;
    // Clipping to rows and columns 1 .. size - 2 keeps every 3 x 3 neighbour inside the picture.
    // For example, width 10 and a rectangle 0 .. 10 give x1 = 1 and x2 = 9, so the bytes begin at
    // 1 x bytesPerPixel.
    const std::int32_t x1 = std::max(r.x1, 1), x2 = std::min(r.x2, px.width - 1);
    const std::int32_t y1 = std::max(r.y1, 1), y2 = std::min(r.y2, px.height - 1);
    // An empty rectangle, or nothing left after clipping, returns the default band, whose bool is
    // false.
    if (r.Empty() || x1 >= x2 || y1 >= y2) return band;
    band.y1 = y1;
    band.y2 = y2;
    band.begin = static_cast<std::int64_t>(x1) * px.bytesPerPixel;
    band.end = static_cast<std::int64_t>(x2) * px.bytesPerPixel;
    return band;
}
