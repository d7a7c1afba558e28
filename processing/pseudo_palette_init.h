#pragma once
// The start-up pseudo-colour division: 16 intervals of 32 bar units, coloured from the colour
// table.

#include "picture/global_state.h"

void InitPseudoPalette(CGlobalState& g);
