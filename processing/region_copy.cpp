/*
 * Copies one rectangle of a block row by row into pooled work memory with no row padding, follows
 * it with kSpareBytes zeros, and records the rectangle's corner so that Placed maps picture
 * coordinates into the copy.
 */
#include "processing/region_copy.h"

#include <cstring>

#include "processing/row_parallel.h"

bool RegionCopy::Take(const PixelBlock& px, const PixelRect& r) {
    const std::int64_t rowBytes = static_cast<std::int64_t>(r.Width()) * px.bytesPerPixel;
    const std::int64_t total = rowBytes * r.Height();
    // Borrowed memory may hold earlier bytes, so the spare tail is zeroed explicitly.
    if (!bytes_.Borrow(static_cast<std::size_t>(total) + kSpareBytes)) return false;
    std::memset(bytes_.data() + total, 0, kSpareBytes);
    placed_.block = PixelBlock{bytes_.data(), rowBytes, r.Width(), r.Height(), px.bytesPerPixel};
    placed_.x0 = r.x1;
    placed_.y0 = r.y1;
    const std::int64_t offset = static_cast<std::int64_t>(r.x1) * px.bytesPerPixel;
    ParallelRows(r.Height(), rowBytes, [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t y = first; y < last; ++y)
            std::memcpy(placed_.block.Row(y), px.Row(r.y1 + y) + offset,
                        static_cast<std::size_t>(rowBytes));
    });
    return true;
}
