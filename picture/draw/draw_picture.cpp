#include "picture/draw/draw_picture.h"

#include <cstdint>

#include "picture/zoom_index.h"

namespace {
constexpr float kMaxSide = 1 << 20;  // no printed side comes near it; keeps the sizes in range
}

void DrawPicture(platform::DeviceContext& dc, const CPicture0& pic) {
    const bool reduced = pic.fZoom < 1.0f;
    // A channel view exists only for 24-bit pictures; it and every reduced picture draw the copy.
    const bool fromCopy = reduced || (pic.nChannel != 0 && pic.nBitCount != 8);
    const platform::BitmapInfo* info = fromCopy ? pic.pDispInfo.data() : pic.pbi;
    const platform::ByteBuffer& bits =
        pic.bAdjusted ? pic.pAdjustedBits : (fromCopy ? pic.pDispBits : pic.pBits);
    if (!info) return;
    dc.DrawDib(pic.nX0, pic.nY0, reduced ? 1 : Magnification(pic.fZoom), *info, bits.data(),
               bits.size());
}

void DrawPictureScaled(platform::DeviceContext& dc, const CPicture0& pic, float scale) {
    const float w = static_cast<float>(pic.nWidth) * scale;
    const float h = static_cast<float>(pic.nHeight) * scale;
    if (!pic.pbi || !(w >= 0.0f && w < kMaxSide) || !(h >= 0.0f && h < kMaxSide)) return;
    const auto width = static_cast<std::int32_t>(w);
    const auto height = static_cast<std::int32_t>(h);
    dc.StretchDib(pic.nX0, pic.nY0, width, height, *pic.pbi, pic.pBits.data(), pic.pBits.size());
}
