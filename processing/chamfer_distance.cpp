/*
 * Runs the chamfer 3-4 distance transform on 8-bit planes with padded rows. DistanceOnRoi8 copies
 * the rectangle into a scratch plane, transforms it in place and stores it back into the picture.
 */
#include "processing/chamfer_distance.h"

#include <memory>

#include "processing/pixel_block.h"
#include "processing/plane_extract.h"

void ChamferDistance34(const unsigned char* source, std::int32_t h, std::int32_t w,
                       unsigned char* target) {
    if (h <= 0 || w <= 0) return;
    const std::int64_t s = PlaneStride(w);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) target[y * s + x] = source[y * s + x] == 255 ? 0 : 255;
    // The forward pass reads the row below and the left neighbour, which this pass has already
    // updated.
    for (std::int32_t y = 1; y < h - 1; ++y) {
        unsigned char* row = target + y * s;
        const unsigned char* below = row - s;
        for (std::int32_t x = 1; x < w - 1; ++x) {
            unsigned char d = row[x];
            d = ChamferStep(d, below[x - 1], 4);
            d = ChamferStep(d, below[x], 3);
            d = ChamferStep(d, below[x + 1], 4);
            d = ChamferStep(d, row[x - 1], 3);
            row[x] = d;
        }
    }
    // The backward pass reads the row above and the right neighbour, which were updated earlier in
    // this pass.
    for (std::int32_t y = h - 2; y >= 1; --y) {
        unsigned char* row = target + y * s;
        const unsigned char* above = row + s;
        for (std::int32_t x = w - 2; x >= 1; --x) {
            unsigned char d = row[x];
            d = ChamferStep(d, above[x - 1], 4);
            d = ChamferStep(d, above[x], 3);
            d = ChamferStep(d, above[x + 1], 4);
            d = ChamferStep(d, row[x + 1], 3);
            row[x] = d;
        }
    }
}

bool DistanceOnRoi8(CPicture0& pic, std::int32_t useRect) {
    const PixelBlock px = PicturePixels(pic);
    // Pictures without pixels or with more than one byte per pixel are left unchanged and still
    // return true.
    if (!px || px.bytesPerPixel != 1) return true;
    const PixelRect r = WorkRect(pic, px, useRect != 0);
    if (r.Empty()) return true;
    ScratchArray<unsigned char> plane = NewPlane(r.Width(), r.Height());
    if (!plane) return false;
    ExtractPlane(px, r, 0, plane.get());
    ChamferDistance34(plane.get(), r.Height(), r.Width(), plane.get());
    StorePlane(plane.get(), px, r, 0);
    return true;
}
