/*
 * Draws the scale state's pseudo-colour intervals as a bar. Interval 0 starts at x; each later
 * interval starts where the sum of the earlier widths ends. All of them span y to y + h.
 */
#include "picture/draw/palette_bar.h"

#include <algorithm>
#include <limits>

#include "picture/draw/draw_primitives.h"

namespace {

// A device coordinate from a 64-bit sum, kept within the 32-bit range.
std::int32_t DeviceX(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void DrawPaletteBar(platform::DeviceContext& dc, const ScaleState& g, std::int32_t x,
                    std::int32_t y, std::int32_t h) {
    const PseudoPalette& p = g.pseudoPalette;
    if (!PaletteCountUsable(p)) return;
    const std::int32_t bottom = DeviceX(std::int64_t{y} + h);
    // An inverted rectangle would be drawn turned round, over its neighbours.
    if (p.nWidth[0] > 0)
        FillRectangle(dc, x, y, DeviceX(std::int64_t{x} + p.nWidth[0]), bottom, p.clrInterval[0],
                      p.clrInterval[0]);
    std::int64_t s = 0;
    for (std::int32_t i = 1; i < p.nIntervals; ++i) {
        s += p.nWidth[i - 1];
        // Both ends are the running sum cut at the bar's end. For example, widths 100, 300 and 200
        // on a 512-unit bar put interval 2 at units 400 to 512.
        const std::int64_t start = std::min(s, std::int64_t{kPaletteBarUnits});
        const std::int64_t end = std::min(s + p.nWidth[i], std::int64_t{kPaletteBarUnits});
        // A negative width, or a start already at or past the bar's end, leaves nothing to fill.
        if (end <= start) continue;
        FillRectangle(dc, DeviceX(x + start), y, DeviceX(x + end), bottom, p.clrInterval[i],
                      p.clrInterval[i]);
    }
}
