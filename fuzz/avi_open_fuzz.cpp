// libFuzzer target for the video-file engine: any bytes opened as an AVI file either fail to
// open, or open with a frame count, and then every seek delivers a frame within the caps or
// nothing, and a grab copies exactly the frame's rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "video/video_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CGlobalState* g = [] {
        auto* state = new CGlobalState;
        InitVideoEngine(*state);
        return state;
    }();
    std::int32_t seconds = -7, frames = -7;
    const int r =
        OpenVideoBytes(*g, std::vector<std::uint8_t>(data, data + size), "avi", seconds, frames);
    if (r == kVideoOk) {
        if (frames <= 0) std::abort();
        for (const std::int32_t k : {frames - 1, 0, frames / 2, 1, -5, frames + 3}) {
            const int got = SeekVideoFrame(*g, k);
            if (got >= frames) std::abort();
            if (got >= 0 && GrabVideoFrame(*g) == 1) {
                const CPicture0& w = g->picWork;
                if (w.nBpp != 24 || !PictureSizeAllowed(24, w.nWidth, w.nHeight) ||
                    w.pBits.size() !=
                        static_cast<std::size_t>(PictureRowsBytes(24, w.nWidth, w.nHeight)))
                    std::abort();
            }
        }
    } else if (r == kVideoFailed && frames != -7) {
        std::abort();
    }
    ClearFilterGraph(*g);
    return 0;
}
