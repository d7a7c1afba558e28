#include "picture/visible_rect.h"

#include <algorithm>

#include "picture/zoom_index.h"

void ComputeVisibleRect(CPicture0& pic, std::int32_t viewWidth, std::int32_t viewHeight) {
    const bool reduced = pic.fZoom < 1.0f;
    const platform::BitmapInfo* info = reduced ? pic.pDispInfo.data() : pic.pbi;
    std::int64_t w = info ? info->bmiHeader.biWidth : 0;
    std::int64_t h = info ? info->bmiHeader.biHeight : 0;
    // Drawn size: the reduced copy 1:1, the picture with each pixel zoom x zoom screen pixels.
    const std::int64_t m = reduced ? 1 : Magnification(pic.fZoom);
    const std::int64_t left = std::max<std::int64_t>(0, pic.nX0);
    const std::int64_t top = std::max<std::int64_t>(0, pic.nY0);
    const std::int64_t right = std::min<std::int64_t>(viewWidth, pic.nX0 + w * m);
    const std::int64_t bottom = std::min<std::int64_t>(viewHeight, pic.nY0 + h * m);
    if (w <= 0 || h <= 0 || right <= left || bottom <= top) {
        pic.nVisX1 = pic.nVisY1 = pic.nVisX2 = pic.nVisY2 = 0;
        return;
    }
    // Back to picture pixels: the first column and row partly shown, one past the last.
    const std::int64_t x1 = (left - pic.nX0) / m;
    const std::int64_t x2 = (right - pic.nX0 + m - 1) / m;
    const std::int64_t rowTop = (top - pic.nY0) / m;             // from the top
    const std::int64_t rowEnd = (bottom - pic.nY0 + m - 1) / m;  // from the top, exclusive
    pic.nVisX1 = static_cast<std::int32_t>(x1);
    pic.nVisX2 = static_cast<std::int32_t>(x2);
    pic.nVisY1 = static_cast<std::int32_t>(h - rowEnd);
    pic.nVisY2 = static_cast<std::int32_t>(h - rowTop);
}
