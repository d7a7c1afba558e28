#include "picture/load_hooks.h"

#include "picture/state/global_state_fwd.h"
#include "picture/state/view_state.h"
#include "picture/visible_rect.h"

void ComputeLoadedVisibleRect(ViewState& g, CPicture0& pic) {
    ComputeVisibleRect(pic, g.nViewWidth, g.nViewHeight);
}
