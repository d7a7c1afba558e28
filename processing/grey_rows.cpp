/*
 * Turns rows of 24-bit pixels into 8-bit rows. A wide routine does a leading run of pixels and
 * returns where it stopped, and a per-pixel loop finishes the rest.
 */
#include "processing/grey_rows.h"

#include "picture/bgr_rows.h"

void GreyRow(const unsigned char* bgr, unsigned char* out, std::int32_t width) {
    std::int32_t x = GreyRowWide(bgr, out, width, GreyOrder::kRedFirst);
    for (; x < width; ++x) out[x] = GreyOfPixel(bgr + 3 * x);
}

void PixelByteRow(const unsigned char* bgr, unsigned char* out, std::int32_t width, int offset) {
    std::int32_t x = PlaneRowWide(bgr, out, width, offset);
    for (; x < width; ++x) out[x] = bgr[3 * x + offset];
}
