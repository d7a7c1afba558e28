#include "picture/global_state.h"

#include <cstring>

#include "platform/text.h"

CGlobalState* g_pState = nullptr;

bool AppendContourPoint(CGlobalState& g, std::int32_t x, std::int32_t y) {
    if (g.nContourIndex < 0) g.nContourIndex = 0;
    if (g.nContourIndex > kContourIndexCap) g.nContourIndex = kContourIndexCap;
    g.nContourX[g.nContourIndex] = x;
    g.nContourY[g.nContourIndex] = y;
    if (g.nContourIndex >= kContourIndexCap) return false;
    ++g.nContourIndex;
    return true;
}

bool AppendFrameName(CGlobalState& g, const char* name) {
    if (g.nFrames < 0) g.nFrames = 0;
    if (g.nFrames >= kMaxFrames) return false;
    platform::CopyFixed(g.szFrameNames[g.nFrames], name ? std::string_view(name) : "");
    ++g.nFrames;
    return true;
}
