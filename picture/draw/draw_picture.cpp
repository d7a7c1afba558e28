#include "picture/draw/draw_picture.h"

#include <cstdint>

#include "picture/zoom_index.h"

namespace {

constexpr float kMaxSide = 1 << 20;  // no printed side comes near it; keeps the sizes in range

// The bitmap DrawPicture draws: header (null when missing) and pixels.
struct Shown {
    const platform::BitmapInfo* info;
    const platform::ByteBuffer& bits;
};

Shown ShownBitmap(const CPicture0& pic) {
    // A channel view exists only for 24-bit pictures; it and every reduced picture draw the copy.
    const bool fromCopy = pic.fZoom < 1.0f || (pic.nChannel != 0 && pic.nBitCount != 8);
    return {fromCopy ? pic.pDispInfo.data() : pic.pbi,
            pic.bAdjusted ? pic.pAdjustedBits : (fromCopy ? pic.pDispBits : pic.pBits)};
}

}  // namespace

void DrawPicture(platform::DeviceContext& dc, const CPicture0& pic) {
    const bool reduced = pic.fZoom < 1.0f;
    const Shown shown = ShownBitmap(pic);
    if (!shown.info) return;
    dc.DrawDib(pic.nX0, pic.nY0, reduced ? 1 : Magnification(pic.fZoom), *shown.info,
               shown.bits.data(), shown.bits.size());
}

bool PictureCoversItsRect(const CPicture0& pic) {
    const Shown shown = ShownBitmap(pic);
    if (pic.fZoom != 1.0f || Magnification(pic.fZoom) != 1 || !shown.info) return false;
    const platform::BitmapInfoHeader& h = shown.info->bmiHeader;
    return h.biWidth == pic.nWidth && h.biHeight == pic.nHeight &&
           platform::DeviceContext::CanDrawDib(*shown.info, shown.bits.data(), shown.bits.size());
}

void DrawPictureScaled(platform::DeviceContext& dc, const CPicture0& pic, float scale) {
    const float w = static_cast<float>(pic.nWidth) * scale;
    const float h = static_cast<float>(pic.nHeight) * scale;
    if (!pic.pbi || !(w >= 0.0f && w < kMaxSide) || !(h >= 0.0f && h < kMaxSide)) return;
    const auto width = static_cast<std::int32_t>(w);
    const auto height = static_cast<std::int32_t>(h);
    dc.StretchDib(pic.nX0, pic.nY0, width, height, *pic.pbi, pic.pBits.data(), pic.pBits.size());
}
