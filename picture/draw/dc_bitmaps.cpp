/*
 * Reads device-context rectangles into bitmaps and BMP byte images. BitmapFromDC checks the
 * inclusive size, and the aligned variant first trims the width to a multiple of 4. DCToBmpBuffer
 * joins FillBmpHeaders with an aligned copy, reversing the row order and keeping three bytes of
 * each pixel.
 */
#include "picture/draw/dc_bitmaps.h"

#include <cstring>

#include "picture/picture_bitmaps.h"
#include "platform/dib.h"

platform::Bitmap BitmapFromDC(platform::DeviceContext& dc, std::int32_t x1, std::int32_t y1,
                              std::int32_t x2, std::int32_t y2) {
    // The corners are inclusive and the sizes are 64-bit: x1 10 and x2 19 give width 10.
    const std::int64_t width = std::int64_t{x2} - x1 + 1;
    const std::int64_t height = std::int64_t{y2} - y1 + 1;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) {
        return platform::Bitmap{};
    }
    return dc.CopyBits(x1, y1, static_cast<int>(width), static_cast<int>(height));
}

platform::Bitmap BitmapFromDCAligned(platform::DeviceContext& dc, std::int32_t x1, std::int32_t y1,
                                     std::int32_t x2, std::int32_t y2) {
    // Example: width 10 becomes 8. A width below 4 becomes 0, which BitmapFromDC turns into an
    // invalid bitmap.
    const std::int64_t width = (std::int64_t{x2} - x1 + 1) / 4 * 4;
    return BitmapFromDC(dc, x1, y1, static_cast<std::int32_t>(x1 + width - 1), y2);
}

bool DCToBmpBuffer(platform::DeviceContext& dc, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                   std::int32_t y2, std::vector<std::uint8_t>& out) {
    out.clear();
    std::uint8_t headers[kBmpHeadersSize] = {};
    std::int32_t width = 0, height = 0;
    // FillBmpHeaders reports the size it wrote, and the bitmap must match it, so the headers never
    // describe rows of another size.
    FillBmpHeaders(headers, x1, y1, x2, y2, width, height);
    if (width <= 0 || height <= 0) return false;
    const platform::Bitmap bitmap = BitmapFromDCAligned(dc, x1, y1, x2, y2);
    if (!bitmap.Valid() || bitmap.width != width || bitmap.height != height) return false;
    const std::int64_t stride = platform::DibStride(24, width);
    out.assign(headers, headers + kBmpHeadersSize);
    // Rows are padded to DibStride, and the padding bytes stay zero.
    out.resize(kBmpHeadersSize + static_cast<std::size_t>(stride * height), 0);
    const int bytesPixel = bitmap.bitsPixel / 8;
    for (std::int32_t y = 0; y < height; ++y) {
        // Bitmap row height - 1 - y goes to BMP row y, so the row order is reversed.
        const std::uint8_t* src = bitmap.Row(height - 1 - y);
        std::uint8_t* dst = out.data() + kBmpHeadersSize + y * stride;
        for (std::int32_t x = 0; x < width; ++x) {
            // The first three bytes of each source pixel are copied as they lie; the step between
            // pixels comes from the bitmap's own depth.
            std::memcpy(dst + 3 * x, src + bytesPixel * x, 3);
        }
    }
    return true;
}

void DrawBitmapAt(platform::DeviceContext& dc, const platform::Bitmap& bitmap, std::int32_t x,
                  std::int32_t y) {
    dc.DrawBitmap(x, y, bitmap);
}
