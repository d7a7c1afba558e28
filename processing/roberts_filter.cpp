/*
 * Applies the Roberts cross gradient to the inner band of the processing rectangle, one byte at a
 * time. RunNeighbourRows hands each row over with its neighbour row, and each byte is paired with
 * the byte one pixel (bpp bytes) to its right, so the three channels of a 24-bit pixel never mix.
 * A picture whose bit count differs, or whose band is empty, is left as it is and reports success.
 */
#include "processing/roberts_filter.h"

#include <algorithm>
#include <cmath>

#include "platform/simd_dispatch.h"
#include "processing/capped_root.h"
#include "processing/neighbour_rows.h"
#include "processing/pixel_block.h"

namespace {

VARNEL_VECTOR_INLINE void RobertsRowImpl(const unsigned char* row, const unsigned char* above,
                                         unsigned char* out, std::int64_t begin, std::int64_t end,
                                         std::int64_t step) {
    for (std::int64_t i = begin; i < end; ++i) {
        const std::int32_t a = row[i], b = row[i + step], c = above[i], d = above[i + step];
        // The largest sum is 2 x 255 x 255 = 130050, well inside int32; for a = 10, d = 13, b =
        // 20, c = 16 it is 9 + 16 = 25, giving level 5.
        const std::int32_t s = (d - a) * (d - a) + (b - c) * (b - c);
        out[i] = static_cast<unsigned char>(CappedRoot(s));
    }
}

bool Roberts(CPicture0& pic, std::int32_t bits) {
    const PixelBlock px = PicturePixels(pic);
    if (!px || px.bytesPerPixel * 8 != bits) return true;
    const InnerBand band = InnerBandOf(WorkRect(pic, px, true), px);
    if (!band) return true;
    const std::int32_t bpp = px.bytesPerPixel;
    const std::int64_t begin = band.begin, end = band.end;
    auto* row = VectorCopy<RobertsRowImpl>();
    return RunNeighbourRows(
        px, band.y1, band.y2, 0, 1, begin, end,
        [&](std::int32_t, const unsigned char* const* rows, unsigned char* out) {
            row(rows[0], rows[1], out, begin, end, bpp);
        },
        2);
}

}  // namespace

std::int32_t RobertsLevel(std::int32_t sumOfSquares) {
    const auto s = static_cast<float>(sumOfSquares);
    const auto g = static_cast<float>(std::sqrt(static_cast<double>(s)));
    return g > 255.0f ? 255 : static_cast<std::int32_t>(g);
}

bool RobertsFilter8(CPicture0& pic) {
    return Roberts(pic, 8);
}

bool RobertsFilter24(CPicture0& pic) {
    return Roberts(pic, 24);
}
