#include "processing/sobel_filter.h"

#include <algorithm>
#include <cmath>

#include "processing/capped_root.h"
#include "processing/neighbour_rows.h"
#include "processing/pixel_block.h"
#include "processing/simd_dispatch.h"

namespace {

VARNEL_VECTOR_INLINE void SobelRowImpl(const unsigned char* const* rows, unsigned char* out,
                                       std::int64_t begin, std::int64_t end, std::int64_t step) {
    const unsigned char* lo = rows[0];
    const unsigned char* mid = rows[1];
    const unsigned char* hi = rows[2];
    for (std::int64_t i = begin; i < end; ++i) {
        const std::int32_t gy =
            hi[i - step] + 2 * hi[i] + hi[i + step] - (lo[i - step] + 2 * lo[i] + lo[i + step]);
        const std::int32_t gx = lo[i - step] + 2 * mid[i - step] + hi[i - step] -
                                (lo[i + step] + 2 * mid[i + step] + hi[i + step]);
        out[i] = static_cast<unsigned char>(CappedRoot(gy * gy + gx * gx));
    }
}

void SobelRowBase(const unsigned char* const* rows, unsigned char* out, std::int64_t begin,
                  std::int64_t end, std::int64_t step) {
    SobelRowImpl(rows, out, begin, end, step);
}
VARNEL_AVX2 void SobelRowAvx2(const unsigned char* const* rows, unsigned char* out,
                              std::int64_t begin, std::int64_t end, std::int64_t step) {
    SobelRowImpl(rows, out, begin, end, step);
}

bool Sobel(CPicture0& pic, std::int32_t bits) {
    const PixelBlock px = PicturePixels(pic);
    if (!px || px.bytesPerPixel * 8 != bits) return true;
    const PixelRect r = WorkRect(pic, px, true);
    const std::int32_t x1 = std::max(r.x1, 1), x2 = std::min(r.x2, px.width - 1);
    const std::int32_t y1 = std::max(r.y1, 1), y2 = std::min(r.y2, px.height - 1);
    if (r.Empty() || x1 >= x2 || y1 >= y2) return true;
    const std::int32_t bpp = px.bytesPerPixel;
    const std::int64_t begin = static_cast<std::int64_t>(x1) * bpp;
    const std::int64_t end = static_cast<std::int64_t>(x2) * bpp;
    auto* row = WideVectors() ? SobelRowAvx2 : SobelRowBase;
    return RunNeighbourRows(
        px, y1, y2, 1, 1, begin, end,
        [&](std::int32_t, const unsigned char* const* rows, unsigned char* out) {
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
