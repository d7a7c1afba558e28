#include "picture/load_hooks.h"

#include "picture/avi_close.h"
#include "picture/visible_rect.h"

namespace {
std::function<void()>& ShellStep() {
    static std::function<void()> step;
    return step;
}
}  // namespace

void SetPictureLoadShellStep(std::function<void()> step) {
    ShellStep() = std::move(step);
}

void PrepareForPictureLoad(CGlobalState& g) {
    CloseAviFile(g);
    if (ShellStep()) ShellStep()();
}

void ComputeLoadedVisibleRect(CGlobalState& g, CPicture0& pic) {
    ComputeVisibleRect(pic, g.nViewWidth, g.nViewHeight);
}
