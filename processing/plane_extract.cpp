/*
 * Moves single bytes of pixels between a picture's rows and packed 8-bit planes. ExtractPlane and
 * StorePlane copy one byte offset at a time. SplitPlanes takes one pooled block for all its planes
 * and must be borrowed before Extract or Store; for 24-bit pixels these separate or interleave all
 * three bytes of a row in one pass. Rows are shared out over worker threads, and each thread
 * writes only its own rows of plane and picture.
 */
#include "processing/plane_extract.h"

#include <cstring>

#include "platform/dib.h"
#include "platform/simd_dispatch.h"
#include "processing/row_parallel.h"

namespace {

// Byte 3x + k of an interleaved row goes to plane k at x; with pixels stored blue, green, red,
// plane 0 gets blue.
VARNEL_VECTOR_INLINE void SplitRowImpl(const unsigned char* in, std::int32_t n, unsigned char* p0,
                                       unsigned char* p1, unsigned char* p2) {
    for (std::int32_t x = 0; x < n; ++x) {
        p0[x] = in[3 * x];
        p1[x] = in[3 * x + 1];
        p2[x] = in[3 * x + 2];
    }
}
// The inverse of SplitRowImpl; for example, x = 2 writes out[6], out[7] and out[8] from each
// plane's third byte.
VARNEL_VECTOR_INLINE void JoinRowImpl(const unsigned char* p0, const unsigned char* p1,
                                      const unsigned char* p2, std::int32_t n, unsigned char* out) {
    for (std::int32_t x = 0; x < n; ++x) {
        out[3 * x] = p0[x];
        out[3 * x + 1] = p1[x];
        out[3 * x + 2] = p2[x];
    }
}
}  // namespace

// Plane rows use the 8-bit picture stride, so widths 5 through 8 all give 8 bytes.
std::int64_t PlaneStride(std::int32_t w) {
    return platform::DibStride(8, w);
}

ScratchArray<unsigned char> NewPlane(std::int32_t w, std::int32_t h) {
    const std::int64_t size = PlaneStride(w) * h;
    ScratchArray<unsigned char> plane = NewScratch<unsigned char>(static_cast<std::size_t>(size));
    // A plane of zero width or height skips the fill.
    if (plane && size > 0) std::memset(plane.get(), 0, static_cast<std::size_t>(size));
    return plane;
}

// c is the byte offset within a pixel, 0 for an 8-bit block; r is expected to lie inside the
// block, as rows and columns are not checked here.
void ExtractPlane(const PixelBlock& px, const PixelRect& r, std::int32_t c, unsigned char* plane) {
    const std::int64_t s = PlaneStride(r.Width());
    const std::int32_t bpp = px.bytesPerPixel;
    ParallelRows(r.Height(), r.Width(), [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t y = first; y < last; ++y) {
            const unsigned char* in = px.Row(r.y1 + y) + static_cast<std::int64_t>(r.x1) * bpp + c;
            unsigned char* out = plane + y * s;
            // An 8-bit block's run is contiguous and copied whole; a 24-bit run is read every
            // third byte.
            if (bpp == 1) {
                std::memcpy(out, in, static_cast<std::size_t>(r.Width()));
            } else {
                for (std::int32_t x = 0; x < r.Width(); ++x) out[x] = in[x * bpp];
            }
        }
    });
}

// Only byte c of each pixel is written, so the other bytes of a 24-bit pixel keep their values.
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

// The block and rectangle are kept so Extract and Store work on the same area. The planes lie end
// to end in one borrowed block, each PlaneStride(width) x height bytes; a 5 x 3 rectangle of
// 24-bit pixels borrows 3 x 24 = 72 bytes.
bool SplitPlanes::Borrow(const PixelBlock& px, const PixelRect& r) {
    px_ = px;
    r_ = r;
    const std::int64_t size = PlaneStride(r.Width()) * r.Height();
    if (!block_.Borrow(static_cast<std::size_t>(size * px.bytesPerPixel))) return false;
    // Only the first bytesPerPixel entries are set, so callers index up to Count().
    for (std::int32_t c = 0; c < px.bytesPerPixel; ++c) planes_[c] = block_.data() + c * size;
    return true;
}

void SplitPlanes::Extract() {
    if (px_.bytesPerPixel != 3) {
        ExtractPlane(px_, r_, 0, planes_[0]);
        return;
    }
    const std::int64_t s = PlaneStride(r_.Width());
    auto* split = VectorCopy<SplitRowImpl>();
    // The cost per row is six bytes a pixel, three read and three written.
    ParallelRows(r_.Height(), std::int64_t{r_.Width()} * 6,
                 [&](std::int32_t first, std::int32_t last) {
                     for (std::int32_t y = first; y < last; ++y)
                         split(px_.Row(r_.y1 + y) + std::int64_t{r_.x1} * 3, r_.Width(),
                               planes_[0] + y * s, planes_[1] + y * s, planes_[2] + y * s);
                 });
}

// Every byte of each pixel of the rectangle is written back, so the planes replace all channels.
void SplitPlanes::Store() {
    if (px_.bytesPerPixel != 3) {
        StorePlane(planes_[0], px_, r_, 0);
        return;
    }
    const std::int64_t s = PlaneStride(r_.Width());
    auto* join = VectorCopy<JoinRowImpl>();
    ParallelRows(r_.Height(), std::int64_t{r_.Width()} * 6,
                 [&](std::int32_t first, std::int32_t last) {
                     for (std::int32_t y = first; y < last; ++y)
                         join(planes_[0] + y * s, planes_[1] + y * s, planes_[2] + y * s,
                              r_.Width(), px_.Row(r_.y1 + y) + std::int64_t{r_.x1} * 3);
                 });
}
