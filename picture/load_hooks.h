#pragma once
// The display step of the picture loaders, called from exactly one place per road, so every
// loader gets it at once.

#include "picture/picture0.h"
#include "picture/state/view_state.h"

// The visible rectangle of a picture just loaded, against the view's size.
void ComputeLoadedVisibleRect(ViewState& g, CPicture0& pic);
