/*
 * Builds distance maps in place on 8-bit pictures. MapRect computes city-block distances to white
 * in an int32 buffer, first per column, then per row, and writes them back scaled.
 * ChamferDistanceScaled instead scales the chamfer 3-4 distances of the whole picture.
 */
#include "processing/distance_from_white.h"

#include <algorithm>
#include <limits>

#include "processing/chamfer_distance.h"
#include "processing/pixel_block.h"
#include "processing/plane_extract.h"
#include "processing/row_parallel.h"
#include "processing/scratch_memory.h"

namespace {

// Beyond any distance inside a picture.
constexpr std::int32_t kFar = std::numeric_limits<std::int32_t>::max() / 2;

bool MapRect(CPicture0& pic, std::int32_t factor, const PixelRect& wanted) {
    const PixelBlock px = PicturePixels(pic);
    if (!px || px.bytesPerPixel != 1) return false;
    const PixelRect r = ClipRect(wanted, px);
    if (r.Empty()) return true;
    const std::int32_t w = r.Width(), h = r.Height();
    ScratchArray<std::int32_t> d =
        NewScratch<std::int32_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (!d) return false;
    // Columns: the distance to the nearest white pixel of the same column, up then down.
    for (std::int32_t y = 0; y < h; ++y) {
        const unsigned char* src = px.Row(r.y1 + y) + r.x1;
        std::int32_t* row = d.get() + std::int64_t{y} * w;
        // Row y - 1, read only when y > 0.
        const std::int32_t* below = row - w;
        for (std::int32_t x = 0; x < w; ++x)
            row[x] = src[x] == 255 ? 0 : (y > 0 ? std::min(below[x] + 1, kFar) : kFar);
    }
    // Upward pass, starting at row h - 2 since the last row has nothing below it; the min keeps
    // every value at most kFar, so adding 1 cannot overflow.
    for (std::int32_t y = h - 2; y >= 0; --y) {
        std::int32_t* row = d.get() + std::int64_t{y} * w;
        const std::int32_t* above = row + w;
        for (std::int32_t x = 0; x < w; ++x) row[x] = std::min(row[x], above[x] + 1);
    }
    // Rows: min over x' of |x - x'| + column distance, left to right then right to left.
    ParallelRows(h, std::int64_t{w} * 8, [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t y = first; y < last; ++y) {
            std::int32_t* row = d.get() + std::int64_t{y} * w;
            for (std::int32_t x = 1; x < w; ++x) row[x] = std::min(row[x], row[x - 1] + 1);
            for (std::int32_t x = w - 2; x >= 0; --x) row[x] = std::min(row[x], row[x + 1] + 1);
            unsigned char* out = px.Row(r.y1 + y) + r.x1;
            for (std::int32_t x = 0; x < w; ++x) {
                // The levels are read from the picture again here; each pixel is written only
                // after its own level is read, so white pixels become 0 without affecting the
                // distances.
                if (out[x] == 255) {
                    out[x] = 0;
                } else if (out[x] == 0) {
                    // No white pixel in the area: 255 whatever the factor.
                    const std::int64_t v = row[x] >= kFar ? 255 : std::int64_t{factor} * row[x];
                    out[x] = static_cast<unsigned char>(std::clamp<std::int64_t>(v, 0, 255));
                }
            }
        }
    });
    return true;
}

}  // namespace

bool DistanceMapFromWhite(CPicture0& pic, std::int32_t factor, std::int32_t useRect) {
    const PixelBlock px = PicturePixels(pic);
    if (!px) return false;
    return MapRect(pic, factor, WorkRect(pic, px, useRect != 0));
}

bool DistanceMapFromWhiteRect(CPicture0& pic, std::int32_t factor, std::int32_t x1, std::int32_t y1,
                              std::int32_t x2, std::int32_t y2) {
    // The rectangle is clipped to the picture inside MapRect; an empty clip returns true with
    // nothing changed.
    return MapRect(pic, factor, PixelRect{x1, y1, x2, y2});
}

bool ChamferDistanceScaled(CPicture0& pic, std::int32_t factor) {
    const PixelBlock px = PicturePixels(pic);
    if (!px || px.bytesPerPixel != 1) return false;
    const std::int32_t f = std::clamp(factor, 1, 4);
    ScratchArray<unsigned char> copy = NewPlane(px.width, px.height);
    if (!copy) return false;
    ChamferDistance34(px.bits, px.height, px.width, copy.get());
    const std::int64_t s = PlaneStride(px.width);
    for (std::int32_t y = 0; y < px.height; ++y) {
        unsigned char* row = px.Row(y);
        const unsigned char* c = copy.get() + y * s;
        for (std::int32_t x = 0; x < px.width; ++x)
            row[x] = static_cast<unsigned char>(std::min(c[x] * f, 255));
    }
    return true;
}
