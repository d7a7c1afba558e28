#include "processing/levels_table.h"

#include <algorithm>
#include <cmath>

namespace {

// Limited to 0..255 (negative or not-a-number gives 0), truncated toward zero.
std::uint8_t ToLevel(double x) {
    if (!(x > 0.0)) return 0;
    if (x >= 255.0) return 255;
    return static_cast<std::uint8_t>(static_cast<int>(x));
}

// The exponent 1 / gamma; a gamma of 0, below 0 or not finite would give an infinite or
// undefined curve, so it leaves the levels straight.
double Exponent(float gamma) {
    if (!(gamma > 0.0f) || !std::isfinite(gamma)) return 1.0;
    return 1.0 / static_cast<double>(gamma);
}

// The output level o of input v, before the gamma.
double Straight(const LevelsParams& p, int v) {
    const double inLow = p.inLow, inHigh = p.inHigh;
    const double outLow = p.outLow, outHigh = p.outHigh;
    if (p.inLow == p.inHigh) return v <= p.inLow ? outLow : outHigh;
    if (outHigh >= outLow) {
        const double k = (outHigh - outLow) / (inHigh - inLow);
        const double o = (v - inLow) * k + outLow;
        return std::clamp(o, outLow, outHigh);
    }
    // Inverted output: the line runs down from outLow at inLow to outHigh at inHigh.
    const double k = (outLow - outHigh) / (inHigh - inLow);
    const double o = (inHigh - v) * k + outHigh;
    return std::clamp(o, outHigh, outLow);
}

}  // namespace

void BuildLevelsTable(const LevelsParams& levels, LevelsTable& table) {
    const double e = Exponent(levels.gamma);
    for (int v = 0; v < 256; ++v) {
        const double o = Straight(levels, v);
        table[v] = ToLevel(std::pow(o / 255.0, e) * 255.0);
    }
}

void BuildLevelsMap(const LevelsParams& levels, LevelsTable& map) {
    LevelsTable table;
    BuildLevelsTable(levels, table);
    for (int p = 0; p < 256; ++p) {
        // In 64 bits: any offset the record may hold, without overflow.
        const std::int64_t q =
            std::clamp<std::int64_t>(std::int64_t{p} + levels.brightness, 0, 255);
        map[p] = table[q];
    }
}
