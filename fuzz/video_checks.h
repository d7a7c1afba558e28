#pragma once
// What every video road must keep once a file is open with a frame count: each seek delivers a
// frame within the count or nothing, and a grab copies exactly the frame's rows within the caps.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "picture/global_state.h"
#include "sound_seeds_check.h"
#include "video/file/video_engine.h"

namespace fuzz {

inline void CheckOpenVideo(CGlobalState& g, std::int32_t frames) {
    if (frames <= 0) std::abort();
    // Past the last frame, however large the count (no int32 overflow at its maximum).
    const auto beyond = static_cast<std::int32_t>(std::min<std::int64_t>(frames + 3LL, INT32_MAX));
    for (const std::int32_t k : {frames - 1, 0, frames / 2, 1, -5, beyond}) {
        const int got = SeekVideoFrame(g, k);
        if (got >= frames) std::abort();
        if (got >= 0 && GrabVideoFrame(g) == 1) {
            const CPicture0& w = g.picWork;
            if (w.nBpp != 24 || !PictureSizeAllowed(24, w.nWidth, w.nHeight) ||
                w.pBits.size() !=
                    static_cast<std::size_t>(PictureRowsBytes(24, w.nWidth, w.nHeight)))
                std::abort();
        }
    }
}

// An open video as bytes, for the sound seeds' check: its frame count, then for the first, middle
// and last frame the number the seek gave and the grabbed picture's size and rows.
inline std::vector<std::uint8_t> FramesOf(CGlobalState& g, std::int32_t frames) {
    std::vector<std::uint8_t> out;
    AppendNumber(out, frames);
    for (const std::int32_t k : {0, frames / 2, frames - 1}) {
        AppendNumber(out, SeekVideoFrame(g, k));
        if (GrabVideoFrame(g) != 1) {
            AppendNumber(out, -1);
            continue;
        }
        const CPicture0& w = g.picWork;
        for (const std::int64_t v : {w.nWidth, w.nHeight, w.nBpp}) AppendNumber(out, v);
        out.insert(out.end(), w.pBits.begin(), w.pBits.end());
    }
    return out;
}

}  // namespace fuzz
