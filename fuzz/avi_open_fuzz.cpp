// libFuzzer target for the video-file engine: any bytes opened as an AVI file either fail to
// open, or open with a frame count, and then every seek delivers a frame within the caps or
// nothing, and a grab copies exactly the frame's rows. After each input a few sound videos still
// open as they did first (sound_seeds_check.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "picture/global_state.h"
#include "sound_seeds_check.h"
#include "video/file/video_engine.h"
#include "video_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CGlobalState* g = [] {
        auto* state = new CGlobalState;
        InitVideoEngine(*state);
        return state;
    }();
    static const fuzz::SoundSeedsCheck sounds(
        [](const std::vector<std::uint8_t>& bytes) {
            std::int32_t seconds = 0, frames = 0;
            platform::Status opened;
            std::vector<std::uint8_t> video;
            if (OpenVideoBytes(*g, bytes, "avi", seconds, frames, opened) == kVideoOk)
                video = fuzz::FramesOf(*g, frames);
            ClearFilterGraph(*g);
            return video;
        },
        {"avi_open_fuzz/mjpeg.avi", "avi_open_fuzz/mpeg4_bframes.avi", "avi_open_fuzz/raw.avi"});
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
    sounds();
    return 0;
}
