/*
 * Builds picture headers and colour tables. BuildHeader allocates a one-element BitmapInfo, fills
 * it from the picture size and the chosen depth, takes a colour table for 8-bit headers and hands
 * the block to AdoptHeader, which repoints pbi and pbih. The public builders differ only in depth
 * and in whether a palette source is given. AllocAdjustedBuffer sizes its buffer with the same
 * stride-times-height arithmetic.
 */
#include "picture/dib_header.h"

#include "picture/state/picture_list_state.h"

namespace {

bool BuildHeader(PictureListState* g, CPicture0& pic, int bits) {
    // The origin is reset before the allocation, so even a failed build moves the picture to (0,
    // 0).
    pic.nX0 = 0;
    pic.nY0 = 0;
    const std::int64_t imageSize = pic.Stride(bits) * pic.nHeight;
    platform::OwnedArray<platform::BitmapInfo> block;
    if (!block.Allocate(1)) return false;
    platform::BitmapInfoHeader& h = block[0].bmiHeader;
    h = platform::BitmapInfoHeader{};
    h.biSize = platform::kBitmapInfoHeaderSize;
    h.biWidth = pic.nWidth;
    h.biHeight = pic.nHeight;
    h.biPlanes = 1;
    h.biBitCount = static_cast<std::uint16_t>(bits);
    h.biSizeImage = static_cast<std::uint32_t>(imageSize);
    // With no state block (BuildDibHeader24) no table is filled; the 24-bit header needs none.
    if (bits == 8 && g) {
        FillPalette(*g, block[0].bmiColors);
        g->bCustomPalette = 0;  // the table now belongs to this picture alone
    }
    // The depth changes only after the allocation has succeeded.
    pic.nBitCount = bits;
    AdoptHeader(pic, std::move(block));
    return true;
}

}  // namespace

void FillGreyPalette(platform::RgbQuad (&palette)[256]) {
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        palette[i] = platform::RgbQuad{v, v, v, 0};
    }
}

void FillBlackWhitePalette(platform::RgbQuad (&palette)[2]) {
    palette[0] = platform::RgbQuad{0, 0, 0, 0};
    palette[1] = platform::RgbQuad{255, 255, 255, 0};
}

void FillPalette(const PictureListState& g, platform::RgbQuad (&palette)[256]) {
    if (g.bCustomPalette) {
        for (int i = 0; i < 256; ++i) palette[i] = g.paletteCustom[i];
    } else {
        FillGreyPalette(palette);
    }
}

bool BuildDibHeader(PictureListState& g, CPicture0& pic) {
    // Any nBpp other than 8, such as 1 or 32, builds a 24-bit header.
    return BuildHeader(&g, pic, pic.nBpp == 8 ? 8 : 24);
}

bool BuildWorkDibHeader(PictureListState& g) {
    return BuildDibHeader(g, g.picWork);
}

bool BuildDibHeader24(CPicture0& pic) {
    return BuildHeader(nullptr, pic, 24);
}

void AdoptHeader(CPicture0& pic, platform::OwnedArray<platform::BitmapInfo> header) {
    pic.pHeaderBlock = std::move(header);
    pic.pbi = pic.pHeaderBlock.data();
    // An empty block leaves both pointers null.
    pic.pbih = pic.pbi ? &pic.pbi->bmiHeader : nullptr;
}

bool AllocAdjustedBuffer(CPicture0& pic) {
    const std::int64_t size = pic.Stride(pic.nBpp) * pic.nHeight;
    // A picture with no width or height loses its adjusted buffer and reports false.
    if (size <= 0) {
        pic.pAdjustedBits.Reset();
        return false;
    }
    // Left unset: its pages cost nothing until a preview first writes them.
    return pic.pAdjustedBits.AllocateForOverwrite(static_cast<std::size_t>(size));
}
