/*
 * Computes the live levels preview and its histogram together. For an 8-bit source, or a 24-bit
 * one in the RGB view, it copies the display source into the adjusted copy band by band, mapping
 * and counting the work rectangle's bytes as it goes. It then carries the counts through the map
 * and normalises them into the live bins. Other cases fall back to ApplyLevelsToDisplay followed
 * by ComputeAdjustedHistogram.
 */
#include "processing/levels_preview.h"

#include <cstring>
#include <vector>

#include "picture/work_rect.h"
#include "processing/brightness_histogram.h"
#include "processing/display_source.h"
#include "processing/levels.h"
#include "processing/levels_table.h"
#include "processing/pixel_block.h"
#include "processing/row_parallel.h"
#include "processing/scratch_memory.h"

namespace {

// Four partial tables, so that runs of equal values do not wait on one counter.
struct BandCounts {
    // Each band owns one of these, so parallel bands never share a counter. Byte k of a loaded
    // word is counted in table k & 3.
    std::uint64_t h[4][256];
};

// out[i] = map[in[i]] for n bytes, eight at a time through one word, counting every input byte.
void MapAndCount(const unsigned char* in, unsigned char* out, std::int64_t n,
                 const std::uint8_t* map, BandCounts& counts) {
    std::int64_t i = 0;
    // The word loop handles whole groups of eight. The tail loop takes the last n mod 8 bytes and
    // counts them all in table 0, e.g. n = 21 leaves 5.
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, in + i, 8);
        std::uint64_t mapped = 0;
        for (int k = 0; k < 8; ++k) {
            const unsigned v = (w >> (8 * k)) & 0xFF;
            ++counts.h[k & 3][v];
            mapped |= std::uint64_t{map[v]} << (8 * k);
        }
        std::memcpy(out + i, &mapped, 8);
    }
    for (; i < n; ++i) {
        ++counts.h[0][in[i]];
        out[i] = map[in[i]];
    }
}

PixelRect WorkPixels(CPicture0& pic, const LevelsParams& levels) {
    const PictureRect w = GetWorkRect(pic, levels.useRoi != 0);
    return PixelRect{w.x1, w.y1, w.x2, w.y2};
}

}  // namespace

bool PreviewLevels(CPicture0& pic, const LevelsParams& levels, CGist& live) {
    const PixelBlock src = (pic.nBpp == 8 || pic.nBpp == 24) ? DisplaySource(pic) : PixelBlock{};
    // The fused pass needs every byte of the rectangle mapped: an 8-bit source, or a 24-bit one
    // in the RGB view. Anything else takes the two steps.
    if (!src || (src.bytesPerPixel == 3 && pic.nChannel != 0)) {
        if (!ApplyLevelsToDisplay(pic, levels)) return false;
        const PictureRect w = GetWorkRect(pic, levels.useRoi != 0);
        return ComputeAdjustedHistogram(pic, live, w);
    }
    // The bins are grown before any pixel work, so a failure here leaves the adjusted copy
    // untouched.
    if (live.pBins.size() < kGistBins && !live.pBins.Allocate(kGistBins)) return false;
    if (pic.pAdjustedBits.size() < src.Size() &&
        !pic.pAdjustedBits.AllocateForOverwrite(src.Size()))
        return false;
    const PixelBlock adj{pic.pAdjustedBits.data(), src.stride, src.width, src.height,
                         src.bytesPerPixel};
    LevelsTable map;
    BuildLevelsMap(levels, map);
    const PixelRect c = ClipRect(WorkPixels(pic, levels), src);
    const std::int32_t bpp = src.bytesPerPixel;
    // left and right are the byte offsets of the clipped rectangle within a row. Rows outside it,
    // or every row when it is empty, are copied whole.
    const std::int64_t left = std::int64_t{c.x1} * bpp, right = std::int64_t{c.x2} * bpp;

    const RowBands bands = SplitRows(src.height, src.stride);
    std::vector<ScratchArray<BandCounts>> counts;
    try {
        counts.resize(static_cast<std::size_t>(bands.count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (auto& band : counts) {
        band = NewScratch<BandCounts>(1);
        if (!band) return false;
        std::memset(band.get(), 0, sizeof(BandCounts));
    }
    // band indexes the per-band counts, so each parallel band writes only its own tables.
    RunBands(bands, [&](std::int32_t band, std::int32_t first, std::int32_t last) {
        for (std::int32_t y = first; y < last; ++y) {
            const unsigned char* in = src.Row(y);
            unsigned char* out = adj.Row(y);
            if (c.Empty() || y < c.y1 || y >= c.y2) {
                std::memcpy(out, in, static_cast<std::size_t>(src.stride));
                continue;
            }
            std::memcpy(out, in, static_cast<std::size_t>(left));
            MapAndCount(in + left, out + left, right - left, map, *counts[band].get());
            std::memcpy(out + right, in + right, static_cast<std::size_t>(src.stride - right));
        }
    });

    // A source value v became map[v] in the copy.
    std::uint64_t adjusted[256] = {};
    for (const auto& band : counts)
        for (int k = 0; k < 4; ++k)
            for (int v = 0; v < 256; ++v) adjusted[map[v]] += band.get()->h[k][v];
    // samples is the number of bytes MapAndCount saw: width x height x bytes per pixel, e.g. a 10
    // x 4 rectangle at 24 bits gives 120.
    const std::int64_t samples = c.Empty() ? 0 : std::int64_t{c.Width()} * c.Height() * bpp;
    NormaliseCounts(adjusted, samples, live.pBins.data());
    return true;
}
