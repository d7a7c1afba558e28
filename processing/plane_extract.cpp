#include "processing/plane_extract.h"

#include <cstring>

#include "platform/dib.h"
#include "processing/row_parallel.h"

std::int64_t PlaneStride(std::int32_t w) {
    return platform::DibStride(8, w);
}

ScratchArray<unsigned char> NewPlane(std::int32_t w, std::int32_t h) {
    const std::int64_t size = PlaneStride(w) * h;
    ScratchArray<unsigned char> plane = NewScratch<unsigned char>(static_cast<std::size_t>(size));
    if (plane && size > 0) std::memset(plane.get(), 0, static_cast<std::size_t>(size));
    return plane;
}

void ExtractPlane(const PixelBlock& px, const PixelRect& r, std::int32_t c, unsigned char* plane) {
    const std::int64_t s = PlaneStride(r.Width());
    const std::int32_t bpp = px.bytesPerPixel;
    ParallelRows(r.Height(), r.Width(), [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t y = first; y < last; ++y) {
            const unsigned char* in = px.Row(r.y1 + y) + static_cast<std::int64_t>(r.x1) * bpp + c;
            unsigned char* out = plane + y * s;
            if (bpp == 1) {
                std::memcpy(out, in, static_cast<std::size_t>(r.Width()));
            } else {
                for (std::int32_t x = 0; x < r.Width(); ++x) out[x] = in[x * bpp];
            }
        }
    });
}

void StorePlane(const unsigned char* plane, const PixelBlock& px, const PixelRect& r,
                std::int32_t c) {
    const std::int64_t s = PlaneStride(r.Width());
    const std::int32_t bpp = px.bytesPerPixel;
    ParallelRows(r.Height(), r.Width(), [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t y = first; y < last; ++y) {
            unsigned char* out = px.Row(r.y1 + y) + static_cast<std::int64_t>(r.x1) * bpp + c;
            const unsigned char* in = plane + y * s;
            if (bpp == 1) {
                std::memcpy(out, in, static_cast<std::size_t>(r.Width()));
            } else {
                for (std::int32_t x = 0; x < r.Width(); ++x) out[x * bpp] = in[x];
            }
        }
    });
}
