#include "processing/pseudo_palette_init.h"

#include "picture/global_state.h"

namespace {

// 256 intervals of 2 units; colour i carries (i + 1) modulo 256 in the channel channelOf(i)
// (0 red, 1 green, 2 blue).
template <typename Channel>
void FillPreset(PseudoPalette& p, Channel channelOf) {
    p.nIntervals = kPseudoMaxIntervals;
    for (int i = 0; i < kPseudoMaxIntervals; ++i) {
        p.nWidth[i] = 2;
        const int value = (i + 1) % 256;
        int rgb[3] = {0, 0, 0};
        rgb[channelOf(i)] = value;
        p.clrInterval[i] = platform::Rgb(rgb[0], rgb[1], rgb[2]);
    }
}

}  // namespace

void InitPseudoPalette(CGlobalState& g) {
    PseudoPalette& p = g.pseudoPalette;
    p.nIntervals = 16;
    for (int i = 0; i < 16; ++i) p.nWidth[i] = 32;
    for (int i = 0; i < kColourTableSize; ++i) p.clrInterval[i] = g.clrTable[i];
}

void EqualPaletteWidths(CGlobalState& g) {
    PseudoPalette& p = g.pseudoPalette;
    if (!PaletteCountUsable(p)) return;  // no division by zero, no entry past the table
    for (int i = 0; i < p.nIntervals; ++i) p.nWidth[i] = kPaletteBarUnits / p.nIntervals;
}

void PresetPalette(CGlobalState& g) {
    // Runs of 42: blue, green, red, blue, green; the last run, red, takes the remaining 46.
    FillPreset(g.pseudoPalette, [](int i) {
        static constexpr int kRunChannel[6] = {2, 1, 0, 2, 1, 0};
        return kRunChannel[i / 42 < 5 ? i / 42 : 5];
    });
}

void PresetPalette3(CGlobalState& g) {
    FillPreset(g.pseudoPalette, [](int i) { return i < 85 ? 2 : (i < 170 ? 1 : 0); });
}
