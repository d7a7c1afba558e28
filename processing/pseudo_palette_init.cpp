#include "processing/pseudo_palette_init.h"

void InitPseudoPalette(CGlobalState& g) {
    PseudoPalette& p = g.pseudoPalette;
    p.nIntervals = 16;
    for (int i = 0; i < 16; ++i) p.nWidth[i] = 32;
    for (int i = 0; i < kColourTableSize; ++i) p.clrInterval[i] = g.clrTable[i];
}
