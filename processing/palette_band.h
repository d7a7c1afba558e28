#pragma once
// Which pseudo-colour interval holds a bar unit. The bar is 512 units long, two per level
// (level v at unit 2v); interval 0 covers [0, width(0)), interval i the width(i) units after
// the first i. Widths need not add up to 512, so units may lie in no interval.

#include <cstdint>

#include "picture/state/scale_state.h"

// Stores the first interval in index order that contains unit u and returns true; returns false
// and leaves index alone when none does, and always when the count lies outside 1..256. Starts
// are summed in 64 bits, so no width overflows them.
bool FindPaletteBand(const ScaleState& g, std::int32_t u, std::int32_t& index);
