#pragma once
// The levels table: 256 output levels from the input levels, the output levels and the gamma,
// and the byte map that adds the brightness offset before the table.

#include <cstdint>

#include "picture/levels_params.h"

using LevelsTable = std::uint8_t[256];

// table[v] for v = 0..255: the straight line through (inLow, outLow) and (inHigh, outHigh),
// limited to the output range, then (o / 255) ^ (1 / gamma) x 255, all in double and truncated.
// Equal input levels make a step: v <= inLow gives outLow, above it outHigh. A gamma that is not
// a positive number counts as 1 (no curve); results are limited to 0..255.
void BuildLevelsTable(const LevelsParams& levels, LevelsTable& table);

// map[p] = table[p + brightness, limited to 0..255].
void BuildLevelsMap(const LevelsParams& levels, LevelsTable& map);
