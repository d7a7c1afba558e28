#pragma once
// The display and shell steps of the picture loaders. Each is called from exactly one place per
// road, so every loader gets them at once.

#include <functional>

#include "picture/global_state.h"

// Before the document loads a file: close an AVI file being written, then the main window's
// step (refresh the image-functions pages when visible, reset the overlay modes).
void PrepareForPictureLoad(CGlobalState& g);
// The main window installs its step once at start-up.
void SetPictureLoadShellStep(std::function<void()> step);

// The visible rectangle of a picture just loaded, against the view's size.
void ComputeLoadedVisibleRect(CGlobalState& g, CPicture0& pic);
