#include "picture/load_hooks.h"

#include "picture/global_state.h"
#include "picture/visible_rect.h"

void ComputeLoadedVisibleRect(CGlobalState& g, CPicture0& pic) {
    ComputeVisibleRect(pic, g.nViewWidth, g.nViewHeight);
}
