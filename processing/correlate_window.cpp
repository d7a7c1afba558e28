/*
 * Normalised correlation of one image window with a same-sized template. Inside rejects windows
 * that leave the image or have no area. SubtractMean then writes the window minus its truncated
 * mean into packed scratch. CorrelateWindow sums the products and squares exactly in 64 bits
 * before one floating division.
 */
#include "processing/correlate_window.h"

#include <cmath>
#include <memory>
#include <new>

#include "processing/plane_extract.h"
#include "processing/scratch_memory.h"

namespace {

bool Inside(std::int32_t h, std::int32_t w, std::int32_t th, std::int32_t tw, std::int32_t x0,
            std::int32_t y0) {
    // The 64-bit sums keep x0 + tw from overflowing near the int32 limit.
    return th > 0 && tw > 0 && x0 >= 0 && y0 >= 0 && std::int64_t{x0} + tw <= w &&
           std::int64_t{y0} + th <= h;
}

}  // namespace

void SubtractMean(const unsigned char* image, std::int32_t h, std::int32_t w, std::int32_t th,
                  std::int32_t tw, std::int32_t x0, std::int32_t y0, std::int32_t* out) {
    if (!Inside(h, w, th, tw, x0, y0)) return;
    const std::int64_t s = PlaneStride(w);
    std::int64_t sum = 0;
    for (std::int32_t j = 0; j < th; ++j)
        for (std::int32_t i = 0; i < tw; ++i) sum += image[(y0 + j) * s + x0 + i];
    // Integer division truncates: levels 1 and 2 give mean 1, so the window becomes 0 and 1.
    const auto mean = static_cast<std::int32_t>(sum / (std::int64_t{th} * tw));
    for (std::int32_t j = 0; j < th; ++j)
        for (std::int32_t i = 0; i < tw; ++i)
            out[std::int64_t{j} * tw + i] = image[(y0 + j) * s + x0 + i] - mean;
}

double CorrelateWindow(const unsigned char* image, std::int32_t h, std::int32_t w,
                       const unsigned char* templ, std::int32_t th, std::int32_t tw,
                       std::int32_t x0, std::int32_t y0) {
    if (!Inside(h, w, th, tw, x0, y0)) return 0.0;
    const std::size_t n = static_cast<std::size_t>(th) * static_cast<std::size_t>(tw);
    ScratchArray<std::int32_t> a = NewScratch<std::int32_t>(static_cast<std::size_t>(n));
    // When the scratch cannot be had, the result is 0, the same as for a window outside the image.
    if (!a) return 0.0;
    SubtractMean(image, h, w, th, tw, x0, y0, a.get());
    const std::int64_t s = PlaneStride(w);
    std::int64_t at = 0, aa = 0, tt = 0;
    for (std::int32_t j = 0; j < th; ++j)
        for (std::int32_t i = 0; i < tw; ++i) {
            const std::int64_t av = a[std::int64_t{j} * tw + i];
            // The template is read with the image's row stride s, not with tw.
            const std::int64_t tv = templ[j * s + i];
            at += av * tv;
            aa += av * av;
            tt += tv * tv;
        }
    // A flat window or an all-zero template gives a zero denominator, so 0 is returned.
    if (aa == 0 || tt == 0) return 0.0;
    return static_cast<double>(at) / std::sqrt(static_cast<double>(aa) * static_cast<double>(tt));
}
