/*
 * Builds small pictures for the tests and reads them back. MakePicture is the base: it sets depth,
 * size and zoom, allocates padded rows, builds the header and puts the processing rectangle on the
 * whole picture. The other makers start from it and write pixels through Fill. Fill, PixelBytes
 * and the copy all address bytes through At, with y counted from the bottom row. PixelBytes visits
 * only the bytes inside the width, so row padding never appears in what the tests compare.
 */
#include "support/picture_maker.h"

#include <cstring>
#include <memory>

#include "picture/dib_header.h"
#include "picture/state/picture_list_state.h"

namespace testing_support {

CPicture0 MakePicture(int bits, int width, int height) {
    CPicture0 pic;
    pic.nBpp = bits;
    pic.nWidth = width;
    pic.nHeight = height;
    pic.fZoom = 1.0f;
    // Stride gives the bytes of one row including its padding, so the buffer holds height whole
    // padded rows.
    pic.pBits.Allocate(static_cast<std::size_t>(pic.Stride(bits) * height));
    if (bits == 8) {
        // A fresh state block has no custom table: the header takes the grey ramp.
        static const auto state = std::make_unique<PictureListState>();
        BuildDibHeader(*state, pic);
    } else {
        BuildDibHeader24(pic);
    }
    // The rectangle runs to width and height themselves, not to width - 1 and height - 1.
    SetRect(pic, 0, 0, width, height);
    return pic;
}

CPicture0 MakePicture(int bits, int width, int height, const PixelFn& fn) {
    CPicture0 pic = MakePicture(bits, width, height);
    Fill(pic, [&](int x, int y, int k) { return fn(x, y, k); });
    return pic;
}

unsigned char& At(CPicture0& pic, int x, int y, int c) {
    // Offset is row start plus pixel start plus channel: at 24 bits with stride 16, pixel (2, 1)
    // byte 2 lies at 16 + 6 + 2 = 24.
    return pic.pBits[static_cast<std::size_t>(y * pic.Stride(pic.nBpp) + x * (pic.nBpp / 8) + c)];
}

unsigned char At(const CPicture0& pic, int x, int y, int c) {
    return pic.pBits[static_cast<std::size_t>(y * pic.Stride(pic.nBpp) + x * (pic.nBpp / 8) + c)];
}

void Fill(CPicture0& pic, const std::function<int(int, int, int)>& f) {
    for (int y = 0; y < pic.nHeight; ++y)
        for (int x = 0; x < pic.nWidth; ++x)
            for (int c = 0; c < pic.nBpp / 8; ++c)
                At(pic, x, y, c) = static_cast<unsigned char>(f(x, y, c));
}

void FillRandom(CPicture0& pic, std::uint32_t seed) {
    Lcg rng(seed);
    Fill(pic, [&](int, int, int) { return static_cast<int>(rng.Next() & 0xFF); });
}

CPicture0 StepPicture(int bits, int width, int height, int edge, int left, int right) {
    CPicture0 pic = MakePicture(bits, width, height);
    // The channel index is ignored, so every byte of a pixel gets the same level.
    Fill(pic, [=](int x, int, int) { return x < edge ? left : right; });
    return pic;
}

CPicture0 PictureFromRows(const std::vector<std::vector<int>>& topFirst) {
    const int h = static_cast<int>(topFirst.size());
    const int w = static_cast<int>(topFirst[0].size());
    CPicture0 pic = MakePicture(8, w, h);
    Fill(pic, [&](int x, int y, int) {
        // Rows are stored bottom first, so y = 0 reads the last given row: with h = 3, y = 0 takes
        // topFirst[2].
        return topFirst[static_cast<std::size_t>(h - 1 - y)][static_cast<std::size_t>(x)];
    });
    return pic;
}

CPicture0 ClonePicture(const CPicture0& pic) {
    CPicture0 copy = MakePicture(pic.nBpp, pic.nWidth, pic.nHeight);
    // Both buffers come from the same depth and size, so they are equally long and the padding is
    // copied too; the header is the one MakePicture built, not the source's.
    std::memcpy(copy.pBits.data(), pic.pBits.data(), pic.pBits.size());
    copy.nChannel = pic.nChannel;
    copy.fZoom = pic.fZoom;
    SetRect(copy, pic.nRoiX1, pic.nRoiY1, pic.nRoiX2, pic.nRoiY2);
    return copy;
}

std::vector<unsigned char> PixelBytes(const CPicture0& pic) {
    std::vector<unsigned char> out;
    for (int y = 0; y < pic.nHeight; ++y)
        for (int x = 0; x < pic.nWidth; ++x)
            for (int c = 0; c < pic.nBpp / 8; ++c) out.push_back(At(pic, x, y, c));
    return out;
}

void SetRect(CPicture0& pic, int x1, int y1, int x2, int y2) {
    pic.nRoiX1 = x1;
    pic.nRoiY1 = y1;
    pic.nRoiX2 = x2;
    pic.nRoiY2 = y2;
}

}  // namespace testing_support
