#pragma once
// Release of the AVI file being written.

#include "picture/state/avi_writing_state.h"

// Releases CGlobalState::pAviFile when it is set (its streams are left alone) and clears
// CGlobalState::bAviPlay.
void CloseAviFile(AviWritingState& g);
