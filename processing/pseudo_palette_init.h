#pragma once
// Filling the pseudo-colour division: the start-up palette, equal widths and the two presets.
// A count outside 1..256 is not a usable division: equal widths then change nothing.

#include "picture/state/global_state_fwd.h"

// 16 intervals of 32 bar units; colours 0..63 from the colour table. Later widths and colours
// keep their values.
void InitPseudoPalette(CGlobalState& g);

// Every width of the N intervals in use becomes 512 / N (integer division); N and the colours
// stay.
void EqualPaletteWidths(CGlobalState& g);

// 256 intervals of 2 units; colour i has one channel of value (i + 1) modulo 256, blue, green,
// red, blue, green, red in runs of 42 (the last run 46), so colour 255 is black.
void PresetPalette(CGlobalState& g);

// 256 intervals of 2 units; colour i has one channel of value (i + 1) modulo 256: blue for 0-84,
// green for 85-169, red for 170-255 (colour 255 black).
void PresetPalette3(CGlobalState& g);
