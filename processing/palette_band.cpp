/*
 * Finds a bar unit's pseudo-colour interval by walking the widths with a running 64-bit start.
 */
#include "processing/palette_band.h"

bool FindPaletteBand(const ScaleState& g, std::int32_t u, std::int32_t& index) {
    const PseudoPalette& p = g.pseudoPalette;
    if (!PaletteCountUsable(p)) return false;
    if (u >= 0 && u < p.nWidth[0]) {
        index = 0;
        return true;
    }
    std::int64_t s = 0;
    for (std::int32_t i = 1; i < p.nIntervals; ++i) {
        s += p.nWidth[i - 1];
        if (s <= u && u < s + p.nWidth[i]) {
            index = i;
            return true;
        }
    }
    return false;
}
