/*
 * Finishes a picture read from a BMP file. It checks the header and the pixel buffer, turns 32-bit
 * rows into 24-bit rows, then copies the header's width, height and depth into the picture's own
 * fields.
 */
#include "picture/normalize_dib.h"

#include "picture/bgr_rows.h"

bool NormalizeLoadedDib(CPicture0& pic, std::int64_t size) {
    if (pic.pHeaderBlock.empty()) return false;
    platform::BitmapInfoHeader& h = pic.pHeaderBlock[0].bmiHeader;
    const int bits = h.biBitCount;
    if ((bits != 8 && bits != 24 && bits != 32) || !PictureSizeAllowed(bits, h.biWidth, h.biHeight))
        return false;
    const std::int64_t stride = platform::DibStride(bits, h.biWidth);
    // Every row must be present before any row is read or converted.
    if (pic.pBits.size() < static_cast<std::uint64_t>(stride * h.biHeight)) return false;

    if (bits == 32) {
        const std::int64_t stride24 = platform::DibStride(24, h.biWidth);
        platform::ByteBuffer rows;
        if (!rows.Allocate(static_cast<std::size_t>(stride24 * h.biHeight))) return false;
        for (std::int32_t y = 0; y < h.biHeight; ++y) {
            const std::uint8_t* in = pic.pBits.data() + y * stride;
            std::uint8_t* out = rows.data() + y * stride24;
            BgrFromBgrxRow(in, out, h.biWidth);
        }
        // The converted rows replace the pixels only after all rows are done, so a failed
        // allocation leaves the picture untouched.
        pic.pBits = std::move(rows);
        h.biBitCount = 24;
        // The size is recomputed from the 24-bit stride, so biSizeImage matches the smaller
        // buffer.
        size = stride24 * h.biHeight;
    }
    pic.pbi = pic.pHeaderBlock.data();
    pic.pbih = &h;
    h.biSizeImage = static_cast<std::uint32_t>(size);
    pic.nWidth = h.biWidth;
    pic.nHeight = h.biHeight;
    pic.nBitCount = pic.nBpp = h.biBitCount;
    return true;
}
