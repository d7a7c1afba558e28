/*
 * Thresholds that rewrite pixels in place. KeepRange reduces a threshold or band to one inclusive
 * level range and applies it through ApplyPointOp to the chosen bytes. The colour and ratio
 * routines handle 24-bit pixels whole, and the row-background routine compares each level with a
 * smoothed copy.
 */
#include "processing/thresholds.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "processing/pixel_block.h"
#include "processing/point_kernel.h"
#include "processing/running_mean.h"
#include "processing/scratch_memory.h"

namespace {

// Levels in [lo, hi] become 255, all others 0; an empty range makes everything 0.
void KeepRange(const PixelBlock& px, const PixelRect& r, const BytePlanes& planes, std::int64_t lo,
               std::int64_t hi) {
    // Bounds are clamped to the byte range, so out-of-range thresholds simply widen or empty the
    // range.
    lo = std::max<std::int64_t>(lo, 0);
    hi = std::min<std::int64_t>(hi, 255);
    if (lo > hi) {
        ApplyPointOp(px, r, planes, [](unsigned char) -> unsigned char { return 0; });
        return;
    }
    // One unsigned compare tests both bounds.
    const auto base = static_cast<unsigned char>(lo);
    // For example, lo = 101 and hi = 255 give span 154. v = 50 wraps to 205 > 154 and becomes 0; v
    // = 200 gives 99 ≤ 154 and becomes 255.
    const auto span = static_cast<unsigned char>(hi - lo);
    ApplyPointOp(px, r, planes, [base, span](unsigned char v) -> unsigned char {
        return static_cast<unsigned char>(v - base) <= span ? 255 : 0;
    });
}

}  // namespace

void ThresholdPicture(CPicture0& pic, std::int32_t threshold, std::int32_t useRect) {
    const PixelBlock px = PicturePixels(pic);
    if (!px) return;
    // threshold + 1 turns "v > threshold" into an inclusive low bound. A threshold of 255 gives
    // 256 > 255, so everything becomes 0; a negative one clamps to 0, so everything becomes 255.
    KeepRange(px, WorkRect(pic, px, useRect != 0),
              ChangedBytes(pic, px, ChannelRule::kViewedChannel),
              static_cast<std::int64_t>(threshold) + 1, 255);
}

void ThresholdBand(CPicture0& pic, std::int32_t low, std::int32_t high, std::int32_t useRect) {
    const PixelBlock px = PicturePixels(pic);
    if (!px) return;
    // Both ends are moved inward to make the band exclusive; high ≤ low + 1 leaves an empty range
    // and everything becomes 0.
    KeepRange(px, WorkRect(pic, px, useRect != 0),
              ChangedBytes(pic, px, ChannelRule::kViewedChannel),
              static_cast<std::int64_t>(low) + 1, static_cast<std::int64_t>(high) - 1);
}

void MarkAboveThreshold(CPicture0& pic, std::int32_t threshold, std::int32_t useRect) {
    const PixelBlock px = PicturePixels(pic);
    // No level exceeds 255, so such thresholds change nothing.
    if (!px || px.bytesPerPixel != 1 || threshold >= 255) return;
    // Clamped at −1, which marks every level; for example, −10 becomes −1 and every pixel becomes
    // 240.
    const int t = std::max(threshold, -1);
    ApplyPointOp(px, WorkRect(pic, px, useRect != 0), BytePlanes{1, {0, 0, 0}},
                 [t](unsigned char v) -> unsigned char { return v > t ? 240 : v; });
}

void ThresholdColourBox(CPicture0& pic, std::int32_t rLow, std::int32_t rHigh, std::int32_t gLow,
                        std::int32_t gHigh, std::int32_t bLow, std::int32_t bHigh,
                        std::int32_t useRect) {
    const PixelBlock px = PicturePixels(pic);
    if (!px || px.bytesPerPixel != 3) return;
    const PixelRect r = WorkRect(pic, px, useRect != 0);
    for (std::int32_t y = r.y1; y < r.y2; ++y) {
        unsigned char* p = px.Row(y) + 3 * static_cast<std::int64_t>(r.x1);
        for (std::int32_t x = r.x1; x < r.x2; ++x, p += 3) {
            // Bytes are in blue, green, red order.
            const int b = p[0], g = p[1], red = p[2];
            const bool inside =
                rLow < red && red < rHigh && gLow < g && g < gHigh && bLow < b && b < bHigh;
            // All three bytes are set, so the result is pure black or white.
            std::memset(p, inside ? 0 : 255, 3);
        }
    }
}

void ThresholdRedGreenRatio(CPicture0& pic, float ratio, std::int32_t useRect) {
    const PixelBlock px = PicturePixels(pic);
    if (!px || px.bytesPerPixel != 3) return;
    const PixelRect r = WorkRect(pic, px, useRect != 0);
    for (std::int32_t y = r.y1; y < r.y2; ++y) {
        unsigned char* p = px.Row(y) + 3 * static_cast<std::int64_t>(r.x1);
        for (std::int32_t x = r.x1; x < r.x2; ++x, p += 3) {
            const int g = p[1];
            // A zero green gives infinity or not-a-number here; the green test rejects it.
            const float q = static_cast<float>(p[2]) / static_cast<float>(g);
            // Requiring green above 30 rules out the zero-green division as well as small greens.
            std::memset(p, (q > ratio && g > 30) ? 0 : 255, 3);
        }
    }
}

bool ThresholdRowBackground(CPicture0& pic, std::int32_t threshold) {
    const PixelBlock px = PicturePixels(pic);
    if (!px || px.bytesPerPixel != 1) return true;
    ScratchArray<unsigned char> background =
        NewScratch<unsigned char>(static_cast<std::size_t>(px.Size()));
    // Allocation failure returns false before anything changes.
    if (!background) return false;
    std::memcpy(background.get(), px.bits, px.Size());
    const PixelBlock bg{background.get(), px.stride, px.width, px.height, 1};
    // A smoothing failure also returns false with the picture unchanged.
    if (!RunningMeanRows(bg, WholeRect(bg), 32)) return false;
    for (std::int32_t y = 0; y < px.height; ++y) {
        unsigned char* p = px.Row(y);
        const unsigned char* b = bg.Row(y);
        for (std::int32_t x = 0; x < px.width; ++x) {
            // There is no offset here: in a dark background the level must not exceed the
            // background, and in a bright one (201 or more) it must not exceed the fixed
            // threshold.
            const bool dark = b[x] < 201 ? p[x] <= b[x] : p[x] <= threshold;
            p[x] = dark ? 0 : 255;
        }
    }
    return true;
}
