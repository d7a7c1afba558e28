#include "picture/load_hooks.h"

// Integration points: the AVI writer, the main window and the display engine are built apart
// from the loaders; their calls go here.

void PrepareForPictureLoad(CGlobalState& /*g*/) {
    // CloseAviFile(g); main window: refresh the image-functions pages, reset overlay modes.
}

void ComputeLoadedVisibleRect(CGlobalState& /*g*/, CPicture0& /*pic*/) {
    // ComputeVisibleRect(pic, g.nViewWidth, g.nViewHeight);
}
