#pragma once
// Normalised 256-bin brightness histograms: each bin is the fraction of the counted samples that
// had its value. Samples per pixel: the byte of an 8-bit picture; for a 24-bit picture all three
// bytes in the RGB view (so three samples a pixel), the viewed byte in a channel view (red is
// byte 2, green 1, blue 0) and the grey value (grey_rows.h) in the grey view.
// Samples are counted as integers and each bin is count / samples in 32-bit float, so a bin
// keeps counting past 2^24 samples on large pictures. An empty rectangle gives bins of 0.

#include <cstdint>

#include "picture/gist.h"
#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"
#include "picture/work_rect.h"
#include "processing/pixel_block.h"

// Which samples of a pixel are counted.
struct SampleRule {
    enum Kind { kNone, kByte, kAllBytes, kGrey } kind = kNone;
    int offset = 0;  // kByte: the byte within the pixel
    // Samples a pixel contributes to the divisor.
    int PerPixel() const { return kind == kAllBytes ? 3 : 1; }
};

// Counts the samples of the rectangle (limited to the block) by value. False when scratch
// memory cannot be had (the counts are then zero).
bool CountSamples(const PixelBlock& px, const PixelRect& r, const SampleRule& rule,
                  std::uint64_t (&counts)[256]);

// bins[v] = counts[v] / samples in float; all 0 when there are no samples.
void NormaliseCounts(const std::uint64_t (&counts)[256], std::int64_t samples, float* bins);

// The histogram of the picture's pixels in the processing rectangle (useRect) or the whole
// picture, written into the 256 bins of CGlobalState::gistWork (allocated when it has none).
// False when the bins or scratch memory cannot be had or the picture has no pixels (the bins
// are then 0 where they exist).
bool ComputeHistogram(CGlobalState& g, CPicture0& pic, bool useRect);

// The histogram of the adjusted copy (CPicture0::pAdjustedBits, in the layout of the display
// source, display_source.h) over the rectangle, columns x1 <= x < x2 and rows y1 <= y < y2,
// into the record's bins, which are cleared first: every byte of an 8-bit copy, all three bytes
// of a 24-bit one. Divided by the samples counted. False when there is no copy to count.
bool ComputeAdjustedHistogram(CPicture0& pic, CGist& gist, const PictureRect& r);

// Like ComputeHistogram into slot k (0..7) of CGlobalState::histSlots, which gets a fresh array
// of 256 bins and the length 256; the grey view counts nothing. False for a slot outside the
// table or without memory.
bool ComputeHistogramToSlot(CGlobalState& g, CPicture0& pic, int slot, bool useRect);
