/*
 * Forwards to ComputeVisibleRect with the view's width and height.
 */
#include "picture/load_hooks.h"

#include "picture/visible_rect.h"

void ComputeLoadedVisibleRect(ViewState& g, CPicture0& pic) {
    ComputeVisibleRect(pic, g.nViewWidth, g.nViewHeight);
}
