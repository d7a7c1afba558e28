/*
 * Copies pixels between bitmaps and QImage one channel at a time. Bitmaps store blue, green, red,
 * and QImage's RGB32 word is built with qRgb or read with qRed, qGreen and qBlue, so memory byte
 * order never decides which channel goes where.
 */
#include "platform/qt/bitmap_image.h"

namespace platform {

QImage ImageFromBitmap(const Bitmap& bitmap) {
    if (!bitmap.Valid()) return QImage();
    QImage image(bitmap.width, bitmap.height, QImage::Format_RGB32);
    if (image.isNull()) return image;
    // A 24-bit bitmap steps 3 bytes per pixel and a 32-bit one steps 4. In both cases the first
    // three bytes are blue, green, red.
    const int bytesPixel = bitmap.bitsPixel / 8;
    for (int y = 0; y < bitmap.height; ++y) {
        const std::uint8_t* src = bitmap.Row(y);
        auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.width; ++x, src += bytesPixel) {
            dst[x] = qRgb(src[2], src[1], src[0]);
        }
    }
    return image;
}

Bitmap BitmapFromImage(const QImage& image) {
    if (image.isNull()) return Bitmap{};
    // Converting first means indexed, alpha or 16-bit images are all read as 32-bit words, one per
    // pixel.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Bitmap bitmap = Bitmap::Create(rgb.width(), rgb.height(), 32);
    if (!bitmap.Valid()) return bitmap;
    for (int y = 0; y < bitmap.height; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        std::uint8_t* dst = bitmap.Row(y);
        for (int x = 0; x < bitmap.width; ++x, dst += 4) {
            dst[0] = static_cast<std::uint8_t>(qBlue(src[x]));
            dst[1] = static_cast<std::uint8_t>(qGreen(src[x]));
            dst[2] = static_cast<std::uint8_t>(qRed(src[x]));
            // The fourth byte is always written as 0. Any alpha the image carried is dropped.
            dst[3] = 0;
        }
    }
    return bitmap;
}

}  // namespace platform
