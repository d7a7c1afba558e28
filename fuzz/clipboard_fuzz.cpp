// libFuzzer target for the clipboard's picture: whatever image the clipboard hands over becomes
// a bitmap (platform) and then a picture (picture_bitmaps). The input is a small header (width,
// height, bits per pixel, row length, image format) and the pixel bytes. A bitmap the program
// accepts gives a 24-bit picture of its size; any other leaves the picture as it was. After each
// input a few sound clipboard images still give the pictures they gave first
// (sound_seeds_check.h).
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "picture/picture_bitmaps.h"
#include "platform/binio.h"
#include "platform/qt/bitmap_image.h"
#include "sound_seeds_check.h"

namespace {

// Makes a picture of the bitmap and checks it; adds its size and rows to `made` when it was made.
void Check(const platform::Bitmap& bitmap, CPicture0& pic, std::vector<std::uint8_t>& made) {
    pic.nWidth = -77;
    if (!PictureFromBitmap(bitmap, pic)) {
        if (pic.nWidth != -77) std::abort();
        return;
    }
    if (pic.nBpp != 24 || pic.nWidth != bitmap.width || pic.nHeight != bitmap.height) std::abort();
    if (static_cast<std::int64_t>(pic.pBits.size()) < pic.Stride(24) * pic.nHeight) std::abort();
    fuzz::AppendNumber(made, pic.nWidth);
    fuzz::AppendNumber(made, pic.nHeight);
    made.insert(made.end(), pic.pBits.begin(), pic.pBits.end());
}

// The pictures the clipboard's bitmap and image of the input become, as bytes.
std::vector<std::uint8_t> Paste(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> made;
    platform::ByteReader head(std::span<const std::uint8_t>(data, size));
    // Sizes up to 255: every row and padding case of the copy is there, and a run stays short
    // (an image of 2047 x 2047 took a seventh of a second).
    const std::int32_t width = head.U16() % 256;
    const std::int32_t height = head.U16() % 256;
    const std::int32_t bits = head.U8() & 1 ? 32 : 24;
    const std::int32_t widthBytes = static_cast<std::int16_t>(head.U16());
    const std::uint8_t format = head.U8();
    if (!head.Ok()) return made;
    const std::span<const std::uint8_t> pixels(data + head.Offset(), size - head.Offset());

    // A bitmap as a device context would hand it over, its fields as given.
    platform::Bitmap raw;
    raw.width = width;
    raw.height = height;
    raw.bitsPixel = bits;
    raw.widthBytes = widthBytes;
    if (!pixels.empty()) {
        if (!raw.bits.Allocate(pixels.size())) return made;
        std::memcpy(raw.bits.data(), pixels.data(), pixels.size());
    }
    CPicture0 pic;
    Check(raw, pic, made);

    // An image the clipboard might hold, in one of Qt's formats, through the platform's copy.
    const QImage::Format formats[] = {QImage::Format_RGB32,      QImage::Format_ARGB32,
                                      QImage::Format_RGB888,     QImage::Format_Indexed8,
                                      QImage::Format_Grayscale8, QImage::Format_RGB16,
                                      QImage::Format_Mono,       QImage::Format_RGBA64};
    const QImage::Format f = formats[format % std::size(formats)];
    if (width == 0 || height == 0) return made;
    QImage image(width, height, f);
    if (image.isNull()) return made;
    const std::size_t bytes =
        std::min<std::size_t>(static_cast<std::size_t>(image.sizeInBytes()), pixels.size());
    if (bytes) std::memcpy(image.bits(), pixels.data(), bytes);
    if (f == QImage::Format_Indexed8) image.setColorCount(256);
    Check(platform::BitmapFromImage(image), pic, made);
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::SoundSeedsCheck sounds(
        [](const std::vector<std::uint8_t>& bytes) { return Paste(bytes.data(), bytes.size()); },
        {"clipboard_fuzz/rgb24_3x2.bin", "clipboard_fuzz/argb32_5x3_indexed.bin",
         "clipboard_fuzz/mono_9x4.bin"});
    Paste(data, size);
    sounds();
    return 0;
}
