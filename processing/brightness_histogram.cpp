/*
 * Counts the values of a picture's samples inside a rectangle and turns the counts into float
 * fractions. CountSamples splits the clipped rows into bands. Each band counts into its own four
 * 32-bit partial tables in scratch memory and flushes them into its own 64-bit totals before a
 * counter can overflow. The band totals are added up after RunBands returns. RuleForPicture picks
 * which bytes of a pixel count. HistogramOf links pixels, rectangle, rule, counting and
 * normalising for the entry points, which first make sure the bins exist.
 */
#include "processing/brightness_histogram.h"

#include <array>
#include <cstring>
#include <vector>

#include "picture/global_state.h"
#include "processing/display_source.h"
#include "processing/grey_rows.h"
#include "processing/row_parallel.h"
#include "processing/scratch_memory.h"

namespace {

using Counts = std::array<std::uint64_t, 256>;

// Four partial tables, so that runs of equal values do not wait on one counter.
struct PartialCounts {
    // Table k gets the sample at position k of each group of four in Add, and the leftover samples
    // go to table 0, so the four tables together hold the true count of each value.
    std::uint32_t h[4][256];
    std::int64_t pending;  // samples since the last flush

    void Clear() {
        std::memset(h, 0, sizeof h);
        pending = 0;
    }
    // The four tables are added in 64 bits, then cleared along with pending.
    void FlushInto(Counts& total) {
        for (int v = 0; v < 256; ++v)
            total[v] += std::uint64_t{h[0][v]} + h[1][v] + h[2][v] + h[3][v];
        Clear();
    }
    // n samples p[0], p[step], p[2 step], ...
    void Add(const unsigned char* p, std::int64_t n, std::int64_t step) {
        // With n = 10, two groups of four fill tables 0 to 3, and the last two samples go into
        // table 0.
        std::int64_t i = 0;
        for (; i + 4 <= n; i += 4) {
            ++h[0][p[0]];
            ++h[1][p[step]];
            ++h[2][p[2 * step]];
            ++h[3][p[3 * step]];
            p += 4 * step;
        }
        for (; i < n; ++i, p += step) ++h[0][*p];
        // The flush check uses pending, which covers all four tables. Keeping the total below 2^31
        // keeps every single 32-bit counter below it as well.
        pending += n;
    }
};

// Flushed before any 32-bit counter could overflow.
constexpr std::int64_t kFlushAt = std::int64_t{1} << 31;

SampleRule RuleForPicture(const CPicture0& pic, const PixelBlock& px, bool grey) {
    // An 8-bit picture has one byte, and that byte is the sample.
    if (px.bytesPerPixel == 1) return {SampleRule::kByte, 0};
    const int m = pic.nChannel;
    // Channel view m gives byte 3 - m: 1 gives 2 (red), 2 gives 1 and 3 gives 0.
    if (m >= 1 && m <= 3) return {SampleRule::kByte, 3 - m};
    // The grey view counts grey values only when grey is asked for; otherwise it counts nothing.
    if (m == 4) return grey ? SampleRule{SampleRule::kGrey, 0} : SampleRule{SampleRule::kNone, 0};
    return {SampleRule::kAllBytes, 0};
}

bool EnsureBins(platform::OwnedArray<float>& bins) {
    // Allocates only when the array holds fewer than kGistBins entries.
    return bins.size() >= kGistBins || bins.Allocate(kGistBins);
}

// Counts and normalises into `bins`; the bins are 0 when the counting fails.
bool HistogramOf(CPicture0& pic, bool useRect, bool grey, float* bins) {
    // The counts start at zero, so a failure still normalises into bins of 0.
    std::uint64_t counts[256] = {};
    const PixelBlock px = PicturePixels(pic);
    if (!px) {
        NormaliseCounts(counts, 0, bins);
        return false;
    }
    const PixelRect r = WorkRect(pic, px, useRect);
    const SampleRule rule = RuleForPicture(pic, px, grey);
    const bool counted = CountSamples(px, r, rule, counts);
    NormaliseCounts(counts, std::int64_t{r.Width()} * r.Height() * rule.PerPixel(), bins);
    return counted;
}

}  // namespace

bool CountSamples(const PixelBlock& px, const PixelRect& r, const SampleRule& rule,
                  std::uint64_t (&counts)[256]) {
    std::memset(counts, 0, sizeof counts);
    const PixelRect c = ClipRect(r, px);
    // With kNone nothing is counted, and the call still returns true with zero counts.
    if (!px || c.Empty() || rule.kind == SampleRule::kNone) return true;
    const std::int32_t bpp = px.bytesPerPixel;
    const RowBands bands = SplitRows(c.Height(), std::int64_t{c.Width()} * bpp);
    std::vector<Counts> totals;
    std::vector<ScratchArray<PartialCounts>> partial;
    std::vector<ScratchArray<unsigned char>> greyRows;
    // A failed allocation of the per-band vectors returns false, and the counts stay zeroed.
    try {
        totals.assign(static_cast<std::size_t>(bands.count), Counts{});
        partial.resize(static_cast<std::size_t>(bands.count));
        greyRows.resize(static_cast<std::size_t>(bands.count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::int32_t b = 0; b < bands.count; ++b) {
        partial[b] = NewScratch<PartialCounts>(1);
        if (!partial[b]) return false;
        // Only the grey rule needs a row buffer, one grey byte per pixel.
        if (rule.kind == SampleRule::kGrey) {
            greyRows[b] = NewScratch<unsigned char>(static_cast<std::size_t>(c.Width()));
            if (!greyRows[b]) return false;
        }
    }
    const std::int64_t rowSamples = std::int64_t{c.Width()} * rule.PerPixel();
    RunBands(bands, [&](std::int32_t band, std::int32_t first, std::int32_t last) {
        // Each band touches only its own partial tables and totals entry, so the bands share no
        // counter.
        PartialCounts& part = *partial[band].get();
        part.Clear();
        for (std::int32_t y = c.y1 + first; y < c.y1 + last; ++y) {
            // Flushes before a row could push pending to 2^31. For example, with pending at 2^31 -
            // 100 and 300 samples to a row, it flushes first.
            if (part.pending + rowSamples >= kFlushAt) part.FlushInto(totals[band]);
            const unsigned char* p = px.Row(y) + std::int64_t{c.x1} * bpp;
            switch (rule.kind) {
                case SampleRule::kByte:
                    part.Add(p + rule.offset, c.Width(), bpp);
                    break;
                case SampleRule::kAllBytes:
                    part.Add(p, rowSamples, 1);
                    break;
                case SampleRule::kGrey:
                    GreyRow(p, greyRows[band].get(), c.Width());
                    part.Add(greyRows[band].get(), c.Width(), 1);
                    break;
                case SampleRule::kNone:
                    break;
            }
        }
        // The last flush moves whatever is still pending into the band's totals.
        part.FlushInto(totals[band]);
    });
    for (const Counts& t : totals)
        for (int v = 0; v < 256; ++v) counts[v] += t[v];
    return true;
}

void NormaliseCounts(const std::uint64_t (&counts)[256], std::int64_t samples, float* bins) {
    // Without samples every bin is 0, and no division by zero happens.
    if (samples <= 0) {
        for (int v = 0; v < 256; ++v) bins[v] = 0.0f;
        return;
    }
    const auto n = static_cast<float>(samples);
    for (int v = 0; v < 256; ++v) bins[v] = static_cast<float>(counts[v]) / n;
}

bool ComputeHistogram(CGlobalState& g, CPicture0& pic, bool useRect) {
    if (!EnsureBins(g.gistWork.pBins)) return false;
    return HistogramOf(pic, useRect, true, g.gistWork.pBins.data());
}

bool ComputeAdjustedHistogram(CPicture0& pic, CGist& gist, const PictureRect& r) {
    if (!EnsureBins(gist.pBins)) return false;
    float* bins = gist.pBins.data();
    std::uint64_t counts[256] = {};
    const PixelBlock adj = AdjustedPixels(pic);
    if (!adj) {
        NormaliseCounts(counts, 0, bins);
        return false;
    }
    // The rectangle is clipped to the adjusted copy, and its clipped area sets the divisor.
    const PixelRect c = ClipRect(PixelRect{r.x1, r.y1, r.x2, r.y2}, adj);
    const SampleRule rule = adj.bytesPerPixel == 1 ? SampleRule{SampleRule::kByte, 0}
                                                   : SampleRule{SampleRule::kAllBytes, 0};
    const bool counted = CountSamples(adj, c, rule, counts);
    NormaliseCounts(counts, std::int64_t{c.Width()} * c.Height() * rule.PerPixel(), bins);
    return counted;
}

bool ComputeHistogramToSlot(CGlobalState& g, CPicture0& pic, int slot, bool useRect) {
    if (slot < 0 || slot >= kHistSlots) return false;
    // The length is cleared before allocating, so a failed allocation leaves the slot marked as
    // empty.
    g.histSlotLength[slot] = 0;
    if (!g.histSlots[slot].Allocate(kGistBins)) return false;
    g.histSlotLength[slot] = kGistBins;
    // grey is false here, so the grey view counts nothing.
    return HistogramOf(pic, useRect, false, g.histSlots[slot].data());
}
