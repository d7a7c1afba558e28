/*
 * Thresholds an 8-bit picture against a smoothed copy of itself: the whole picture is copied, its
 * rows are smoothed with running means, then pixels in the work rectangle are compared with the
 * copy at the same position.
 */
#include "processing/threshold_local_background.h"

#include <cstring>
#include <memory>
#include <new>

#include "processing/pixel_block.h"
#include "processing/running_mean.h"
#include "processing/scratch_memory.h"

bool ThresholdLocalBackground(CPicture0& pic, std::int32_t offset, std::int32_t useRect) {
    const PixelBlock px = PicturePixels(pic);
    // A missing or non-8-bit picture counts as success and is left unchanged.
    if (!px || px.bytesPerPixel != 1) return true;
    ScratchArray<unsigned char> background =
        NewScratch<unsigned char>(static_cast<std::size_t>(px.Size()));
    if (!background) return false;
    std::memcpy(background.get(), px.bits, px.Size());
    const PixelBlock bg{background.get(), px.stride, px.width, px.height, 1};
    // A smoothing failure returns false before any pixel is written.
    if (!RunningMeanRows(bg, WholeRect(bg), 126)) return false;
    const PixelRect r = WorkRect(pic, px, useRect != 0);
    for (std::int32_t y = r.y1; y < r.y2; ++y) {
        unsigned char* p = px.Row(y);
        const unsigned char* b = bg.Row(y);
        for (std::int32_t x = r.x1; x < r.x2; ++x) {
            // Widened so background plus offset cannot wrap; for example, b = 100 and offset −10
            // turn v ≤ 90 black.
            const bool dark = b[x] < 201 ? p[x] <= std::int64_t{b[x]} + offset : p[x] <= 0;
            p[x] = dark ? 0 : 255;
        }
    }
    return true;
}
