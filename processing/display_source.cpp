/*
 * Chooses the buffer the view draws from: the picture's own bits at zoom 1 or more when it is
 * 8-bit or nChannel is 0, else the display copy. AdjustedPixels lays the adjusted copy out with
 * that source's depth and size.
 */
#include "processing/display_source.h"

namespace {

PixelBlock BlockWithHeader(unsigned char* bits, std::size_t size,
                           const platform::BitmapInfoHeader& h) {
    return BlockOver(bits, size, h.biBitCount, h.biWidth, h.biHeight);
}

}  // namespace

PixelBlock DisplaySource(CPicture0& pic) {
    if (pic.fZoom >= 1.0f && (pic.nBpp == 8 || pic.nChannel == 0)) {
        if (!pic.pbi) return {};
        return BlockWithHeader(pic.pBits.data(), pic.pBits.size(), pic.pbi->bmiHeader);
    }
    if (pic.pDispInfo.empty()) return {};
    return BlockWithHeader(pic.pDispBits.data(), pic.pDispBits.size(), pic.pDispInfo[0].bmiHeader);
}

PixelBlock AdjustedPixels(CPicture0& pic) {
    const PixelBlock src = DisplaySource(pic);
    if (!src) return {};
    // The adjusted copy borrows the chosen source's depth, width and height.
    return BlockOver(pic.pAdjustedBits, src.bytesPerPixel * 8, src.width, src.height);
}
