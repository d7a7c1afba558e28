#include "processing/shift_subtract.h"

#include <algorithm>
#include <cmath>

#include "platform/simd_dispatch.h"
#include "processing/neighbour_rows.h"
#include "processing/pixel_block.h"

namespace {

VARNEL_VECTOR_INLINE void ShiftRowImpl(const unsigned char* row, const unsigned char* other,
                                       unsigned char* out, std::int64_t begin, std::int64_t end,
                                       float k) {
    for (std::int64_t i = begin; i < end; ++i) out[i] = ShiftLevel(row[i], other[i], k);
}

// For a factor k whose double 2k is an integer of at most 100 in size (the panel's 1.5 among
// them), (a - b) k + 128 is a half-integer computed exactly in floats, and twice it,
// (a - b) 2k + 256, is an integer below 2^15: the level is that halved and limited, in 16-bit
// lanes (tested against the float steps for every pair of levels).
VARNEL_VECTOR_INLINE void HalfStepRowImpl(const unsigned char* row, const unsigned char* other,
                                          unsigned char* out, std::int64_t begin, std::int64_t end,
                                          std::int16_t twiceK) {
    for (std::int64_t i = begin; i < end; ++i) {
        const auto twice = static_cast<std::int16_t>((row[i] - other[i]) * twiceK + 256);
        const std::int16_t level = static_cast<std::int16_t>(twice >> 1);
        out[i] = static_cast<unsigned char>(level < 0 ? 0 : (level > 255 ? 255 : level));
    }
}

void HalfStepRowBase(const unsigned char* row, const unsigned char* other, unsigned char* out,
                     std::int64_t begin, std::int64_t end, std::int16_t twiceK) {
    HalfStepRowImpl(row, other, out, begin, end, twiceK);
}
VARNEL_AVX2 void HalfStepRowAvx2(const unsigned char* row, const unsigned char* other,
                                 unsigned char* out, std::int64_t begin, std::int64_t end,
                                 std::int16_t twiceK) {
    HalfStepRowImpl(row, other, out, begin, end, twiceK);
}

void ShiftRowBase(const unsigned char* row, const unsigned char* other, unsigned char* out,
                  std::int64_t begin, std::int64_t end, float k) {
    ShiftRowImpl(row, other, out, begin, end, k);
}
VARNEL_AVX2 void ShiftRowAvx2(const unsigned char* row, const unsigned char* other,
                              unsigned char* out, std::int64_t begin, std::int64_t end, float k) {
    ShiftRowImpl(row, other, out, begin, end, k);
}

bool Shift(CPicture0& pic, std::int32_t bits, std::int32_t dx, std::int32_t dy, float k) {
    if (pic.nBitCount != bits) return true;
    const PixelBlock px = PicturePixels(pic);
    if (!px || px.bytesPerPixel * 8 != bits) return true;
    const std::int64_t ax = dx < 0 ? -std::int64_t{dx} : dx;
    const std::int64_t ay = dy < 0 ? -std::int64_t{dy} : dy;
    if (ax >= px.width || ay >= px.height) return true;
    const PixelRect r = WorkRect(pic, px, true);
    const auto x1 = static_cast<std::int32_t>(std::max<std::int64_t>(r.x1, ax));
    const auto x2 = static_cast<std::int32_t>(std::min<std::int64_t>(r.x2, px.width - ax));
    const auto y1 = static_cast<std::int32_t>(std::max<std::int64_t>(r.y1, ay));
    const auto y2 = static_cast<std::int32_t>(std::min<std::int64_t>(r.y2, px.height - ay));
    if (r.Empty() || x1 >= x2 || y1 >= y2) return true;
    const std::int32_t bpp = px.bytesPerPixel;
    const std::int64_t begin = std::int64_t{x1} * bpp, end = std::int64_t{x2} * bpp;
    const std::int64_t offset = std::int64_t{dx} * bpp;
    const std::int32_t below = dy < 0 ? -dy : 0, above = dy > 0 ? dy : 0;
    const float twiceK = 2.0f * k;
    if (std::fabs(twiceK) <= 100.0f && std::trunc(twiceK) == twiceK) {
        auto* row = WideVectors() ? HalfStepRowAvx2 : HalfStepRowBase;
        const auto k2 = static_cast<std::int16_t>(twiceK);
        return RunNeighbourRows(
            px, y1, y2, below, above, begin, end,
            [&](std::int32_t, const unsigned char* const* rows, unsigned char* out) {
                row(rows[below], rows[below + dy] + offset, out, begin, end, k2);
            });
    }
    auto* row = WideVectors() ? ShiftRowAvx2 : ShiftRowBase;
    return RunNeighbourRows(
        px, y1, y2, below, above, begin, end,
        [&](std::int32_t, const unsigned char* const* rows, unsigned char* out) {
            row(rows[below], rows[below + dy] + offset, out, begin, end, k);
        });
}

}  // namespace

bool ShiftSubtract(CPicture0& pic, std::int32_t dx, std::int32_t dy, float k) {
    if (pic.nBpp == 8) return ShiftSubtract8(pic, dx, dy, k);
    if (pic.nBpp == 24) return ShiftSubtract24(pic, dx, dy, k);
    return true;
}

bool ShiftSubtract8(CPicture0& pic, std::int32_t dx, std::int32_t dy, float k) {
    return Shift(pic, 8, dx, dy, k);
}

bool ShiftSubtract24(CPicture0& pic, std::int32_t dx, std::int32_t dy, float k) {
    return Shift(pic, 24, dx, dy, k);
}
