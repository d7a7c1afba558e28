/*
 * Sobel gradient for 8- and 24-bit pixels. Sobel takes the pixel block and the inner band of the
 * work rectangle. RunNeighbourRows then supplies three source rows per output row, which
 * SobelRowImpl reads as lo, mid and hi through the AVX2 or baseline copy picked by VectorCopy.
 * SobelLevel computes the rule's level by a double square root.
 */
#include "processing/sobel_filter.h"

#include <algorithm>
#include <cmath>

#include "platform/simd_dispatch.h"
#include "processing/capped_root.h"
#include "processing/neighbour_rows.h"
#include "processing/pixel_block.h"

namespace {

VARNEL_VECTOR_INLINE void SobelRowImpl(const unsigned char* const* rows, unsigned char* out,
                                       std::int64_t begin, std::int64_t end, std::int64_t step) {
    const unsigned char* lo = rows[0];
    const unsigned char* mid = rows[1];
    const unsigned char* hi = rows[2];
    for (std::int64_t i = begin; i < end; ++i) {
        // Each gradient is at most 4 x 255 = 1020 in size, so gy^2 + gx^2 <= 2,080,800 fits in 32
        // bits.
        const std::int32_t gy =
            hi[i - step] + 2 * hi[i] + hi[i + step] - (lo[i - step] + 2 * lo[i] + lo[i + step]);
        const std::int32_t gx = lo[i - step] + 2 * mid[i - step] + hi[i - step] -
                                (lo[i + step] + 2 * mid[i + step] + hi[i + step]);
        out[i] = static_cast<unsigned char>(CappedRoot(gy * gy + gx * gx));
    }
}

bool Sobel(CPicture0& pic, std::int32_t bits) {
    const PixelBlock px = PicturePixels(pic);
    // No pixels, or a bit count other than bits, leaves the picture untouched and counts as
    // success.
    if (!px || px.bytesPerPixel * 8 != bits) return true;
    const InnerBand band = InnerBandOf(WorkRect(pic, px, true), px);
    if (!band) return true;
    const std::int32_t bpp = px.bytesPerPixel;
    const std::int64_t begin = band.begin, end = band.end;
    auto* row = VectorCopy<SobelRowImpl>();
    return RunNeighbourRows(
        px, band.y1, band.y2, 1, 1, begin, end,
        [&](std::int32_t, const unsigned char* const* rows, unsigned char* out) {
            // i counts bytes and step is bytesPerPixel, so in 24 bits each byte meets the same
            // byte of the neighbouring pixels.
            row(rows, out, begin, end, bpp);
        },
        2);
}

}  // namespace

std::int32_t SobelLevel(std::int32_t sumOfSquares) {
    const double g = std::sqrt(static_cast<double>(sumOfSquares));
    return g > 255.0 ? 255 : static_cast<std::int32_t>(g);
}

bool SobelFilter8(CPicture0& pic) {
    return Sobel(pic, 8);
}

bool SobelFilter24(CPicture0& pic) {
    return Sobel(pic, 24);
}
