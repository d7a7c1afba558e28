/*
 * Converts between pictures and platform bitmaps. PictureFromBitmap builds a 24-bit picture from a
 * bitmap's rows, reversing their order. BitmapOfRect copies a half-open rectangle of an 8- or
 * 24-bit picture into a new 24- or 32-bit bitmap, repeating grey bytes into three channels.
 * FillBmpHeaders writes a 24-bit file header and info header for an inclusive rectangle.
 */
#include "picture/picture_bitmaps.h"

#include <algorithm>

#include "picture/dib_header.h"
#include "picture/picture_utils.h"
#include "platform/binio.h"
#include "platform/bmp_headers.h"

void FillBmpHeaders(std::span<std::uint8_t, kBmpHeadersSize> buffer, std::int32_t x1,
                    std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t& width,
                    std::int32_t& height) {
    // The coordinates are inclusive here, and the width is rounded down to a multiple of 4: x1 0,
    // x2 10 gives 11, then 8.
    width = ((x2 - x1 + 1) / 4) * 4;
    height = y2 - y1 + 1;
    platform::BitmapFileHeader file;  // size 0: the rows are not there yet
    file.bfOffBits = static_cast<std::uint32_t>(kBmpHeadersSize);
    platform::BitmapInfoHeader info;
    info.biWidth = width;
    info.biHeight = height;
    info.biBitCount = 24;
    platform::ByteWriter w;
    platform::WriteRecord(w, file);
    platform::WriteRecord(w, info);
    std::copy(w.Data().begin(), w.Data().end(), buffer.begin());
}

bool PictureFromBitmap(const platform::Bitmap& bitmap, CPicture0& pic) {
    // The size caps are checked before anything is allocated.
    if (!bitmap.Valid() || !PictureSizeAllowed(24, bitmap.width, bitmap.height)) return false;
    CPicture0 out;
    out.nBpp = 24;
    out.nBitCount = 24;
    out.nWidth = bitmap.width;
    out.nHeight = bitmap.height;
    out.fZoom = 1.0f;
    const std::int64_t stride = out.Stride(24);
    if (!out.pBits.Allocate(static_cast<std::size_t>(stride * out.nHeight))) return false;
    // Every row is read with the bitmap's own row length, whatever its depth.
    const int bytesPixel = bitmap.bitsPixel / 8;
    for (std::int32_t y = 0; y < out.nHeight; ++y) {
        // Row order is reversed: picture row 0 is read from bitmap row height - 1.
        const std::uint8_t* src = bitmap.Row(out.nHeight - y - 1);
        std::uint8_t* dst = out.pBits.data() + y * stride;
        for (std::int32_t x = 0; x < out.nWidth; ++x) {
            dst[3 * x + 0] = src[bytesPixel * x + 0];
            dst[3 * x + 1] = src[bytesPixel * x + 1];
            dst[3 * x + 2] = src[bytesPixel * x + 2];
        }
    }
    if (!BuildDibHeader24(out)) return false;
    // The picture is built in `out` and moved into `pic` only after every step succeeds, so a
    // failure leaves `pic` unchanged.
    pic = std::move(out);
    return true;
}

bool PictureFromBitmap32(const platform::Bitmap& bitmap, CPicture0& pic) {
    // The depth test comes first, so any depth other than 32 is refused before a picture is built.
    return bitmap.bitsPixel == 32 && PictureFromBitmap(bitmap, pic);
}

namespace {

platform::Bitmap BitmapOfRect(const CPicture0& pic, std::int32_t x1, std::int32_t y1,
                              std::int32_t x2, std::int32_t y2, std::int32_t bitsPixel) {
    // The rectangle is half-open and must be non-empty and inside the picture; otherwise an empty
    // Bitmap is returned.
    if (!PictureHasPixels(pic) || x1 < 0 || y1 < 0 || x2 <= x1 || y2 <= y1 || x2 > pic.nWidth ||
        y2 > pic.nHeight) {
        return platform::Bitmap{};
    }
    platform::Bitmap bitmap = platform::Bitmap::Create(x2 - x1, y2 - y1, bitsPixel);
    if (!bitmap.Valid()) return bitmap;
    const int outBytes = bitsPixel / 8;
    const std::int64_t stride = pic.Stride(pic.nBpp);
    for (std::int32_t y = y1; y < y2; ++y) {
        const std::uint8_t* src = pic.pBits.data() + y * stride;
        // Picture row y1 goes to the bitmap's last row, so the rectangle's rows are reversed.
        std::uint8_t* dst = bitmap.Row(y2 - y - 1);
        for (std::int32_t x = x1; x < x2; ++x) {
            std::uint8_t* p = dst + std::int64_t{x - x1} * outBytes;
            if (pic.nBpp == 8) {
                // An 8-bit picture's byte is repeated into all three channels; for 32 bits the
                // fourth byte is not written here.
                p[0] = p[1] = p[2] = src[x];
            } else {
                p[0] = src[3 * std::int64_t{x} + 0];
                p[1] = src[3 * std::int64_t{x} + 1];
                p[2] = src[3 * std::int64_t{x} + 2];
            }
        }
    }
    return bitmap;
}

}  // namespace

platform::Bitmap BitmapFromPicture(const CPicture0& pic) {
    return BitmapOfRect(pic, pic.nRoiX1, pic.nRoiY1, pic.nRoiX2, pic.nRoiY2, 32);
}

platform::Bitmap BitmapFromPicture24(const CPicture0& pic, bool wholePicture) {
    // With wholePicture the region of interest is ignored.
    if (wholePicture) return BitmapOfRect(pic, 0, 0, pic.nWidth, pic.nHeight, 24);
    return BitmapOfRect(pic, pic.nRoiX1, pic.nRoiY1, pic.nRoiX2, pic.nRoiY2, 24);
}
