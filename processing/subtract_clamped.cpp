/*
 * Subtracts picture b from picture a in place, row by row through each block's own stride,
 * flooring each difference at 0 while b is only read; for example, 30 − 50 gives 0 and 50 − 30
 * gives 20.
 */
#include "processing/subtract_clamped.h"

#include "processing/pixel_block.h"

void SubtractClamped8(CPicture0& a, CPicture0& b) {
    const PixelBlock pa = PicturePixels(a);
    const PixelBlock pb = PicturePixels(b);
    if (!pa || !pb || pa.bytesPerPixel != 1 || pb.bytesPerPixel != 1 || pa.width != pb.width ||
        pa.height != pb.height)
        return;
    for (std::int32_t y = 0; y < pa.height; ++y) {
        unsigned char* p = pa.Row(y);
        const unsigned char* q = pb.Row(y);
        for (std::int32_t x = 0; x < pa.width; ++x)
            p[x] = static_cast<unsigned char>(p[x] > q[x] ? p[x] - q[x] : 0);
    }
}
