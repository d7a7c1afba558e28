#include "picture/global_state.h"

#include <cstring>

#include "platform/text.h"

CGlobalState* g_pState = nullptr;

bool AppendFrameName(CGlobalState& g, const char* name) {
    if (g.nFrames < 0) g.nFrames = 0;
    if (g.nFrames >= kMaxFrames) return false;
    platform::CopyFixed(g.szFrameNames[g.nFrames], name ? std::string_view(name) : "");
    ++g.nFrames;
    return true;
}
