// libFuzzer target for the video-file engine: any bytes opened as an AVI file either fail to
// open, or open with a frame count, and then every seek delivers a frame within the caps or
// nothing, and a grab copies exactly the frame's rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "picture/state/global_state_fwd.h"
#include "video/file/video_engine.h"
#include "video_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CGlobalState* g = [] {
        auto* state = new CGlobalState;
        InitVideoEngine(*state);
        return state;
    }();
    std::int32_t seconds = -7, frames = -7;
    platform::Status opened;
    const int r = OpenVideoBytes(*g, std::vector<std::uint8_t>(data, data + size), "avi", seconds,
                                 frames, opened);
    if (r == kVideoOk) {
        fuzz::CheckOpenVideo(*g, frames);
    } else if (r == kVideoFailed && frames != -7) {
        std::abort();
    }
    ClearFilterGraph(*g);
    return 0;
}
