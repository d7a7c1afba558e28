#pragma once
// The display and shell steps of the picture loaders that other modules complete. Each is
// called from exactly one place per road, so filling it in here wires every loader at once.

#include "picture/global_state.h"

// Before the document loads a file: close an AVI file being written, refresh the image-functions
// window's pages when it is visible and reset the overlay modes.
void PrepareForPictureLoad(CGlobalState& g);

// The visible rectangle of a picture just loaded, against the view's size
// (ComputeVisibleRect(pic, g.nViewWidth, g.nViewHeight) of the display engine).
void ComputeLoadedVisibleRect(CGlobalState& g, CPicture0& pic);
