/*
 * Paints a polygon-fill record's pixel list into the view one device pixel at a time. Each listed
 * point is offset by the record's left and bottom, then mapped with the figure mapping.
 */
#include "picture/draw/polygon_pixels_draw.h"

#include <algorithm>
#include <limits>

#include "picture/fig_mapping.h"
#include "platform/qt/device_context.h"

void DrawPolygonPixels(platform::DeviceContext& dc, const CPicture0& pic, const PolygonFill& record,
                       platform::ColorRef colour) {
    if (record.bHidden) return;
    const platform::ColorRef c = record.bHighlight ? platform::Rgb(0, 0, 255) : colour;
    // Only points that are both counted and held are drawn. A negative nPixels draws none, and a
    // count above the list's size stops at the list's end.
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(std::max(record.nPixels, 0)),
                                         record.pPixels.size());
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    for (std::size_t k = 0; k < n; ++k) {
        // The offset sum is taken in 64 bits, so a point whose sum with nLeft or nBottom leaves
        // the 32-bit range is dropped instead of wrapped.
        const std::int64_t px = std::int64_t{record.pPixels[k].x} + record.nLeft;
        const std::int64_t py = std::int64_t{record.pPixels[k].y} + record.nBottom;
        if (px < kMin || px > kMax || py < kMin || py > kMax) continue;  // no picture pixel
        const std::int32_t vx = PictureToViewX(pic, static_cast<std::int32_t>(px));
        const std::int32_t vy = PictureToViewY(pic, static_cast<std::int32_t>(py));
        dc.FillSolidRect(vx, vy, vx + 1, vy + 1, c);
    }
}
