/*
 * Replaces each complete n x n block of an 8-bit picture with the truncated mean of its levels,
 * with rows of blocks split among threads.
 */
#include "processing/mosaic_blocks.h"

#include <cstring>

#include "processing/pixel_block.h"
#include "processing/row_parallel.h"

void MosaicBlocks(CPicture0& pic, std::int32_t n) {
    const PixelBlock px = PicturePixels(pic);
    if (!px || px.bytesPerPixel != 1 || n < 1) return;
    // Integer division drops partial blocks: width 10 with n = 3 gives 3 blocks, so column 9 keeps
    // its value.
    const std::int32_t blocksX = px.width / n, blocksY = px.height / n;
    const std::int64_t area = std::int64_t{n} * n;
    ParallelRows(blocksY, std::int64_t{px.width} * n, [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t by = first; by < last; ++by)
            for (std::int32_t bx = 0; bx < blocksX; ++bx) {
                const std::int64_t x0 = std::int64_t{bx} * n;
                std::int64_t sum = 0;
                for (std::int32_t y = by * n; y < (by + 1) * n; ++y)
                    for (std::int64_t x = x0; x < x0 + n; ++x) sum += px.Row(y)[x];
                // Truncates: a sum of 10 over 4 pixels gives 2.
                const auto mean = static_cast<int>(sum / area);
                for (std::int32_t y = by * n; y < (by + 1) * n; ++y)
                    std::memset(px.Row(y) + x0, mean, static_cast<std::size_t>(n));
            }
    });
}
