#pragma once
// The stored figure set: a picture's figures flattened into one block of the state block
// (CGlobalState::pStoredFigs), each 476-byte record followed by its points, no header; its count,
// current index and calibration stand beside it.

#include "picture/picture0.h"
#include "picture/state/figures_state.h"

// Replaces the stored set by the picture's figures. False, with an empty set (count 0), when the
// memory cannot be had.
bool FlattenFigures(FiguresState& g, const CPicture0& pic);
