#pragma once
// What the video fuzz targets check after each input: a few sound videos of the seeds still open,
// through the road the target runs, with the frame count and the very frames they gave when the
// process started. A reader that carries state from one file to the next (a
// converter or decoder kept after a failed open) would otherwise hide every later input from the
// fuzzer; here it is a finding, on the input that left the state behind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "picture/global_state.h"
#include "video/file/video_engine.h"

namespace fuzz {

// An open video as bytes: its frame count, then for the first, middle and last frame the number
// the seek gave and the grabbed picture's size and rows. Empty when the road did not open it.
using OpenedVideo = std::vector<std::uint8_t>;

inline void AppendNumber(OpenedVideo& out, std::int64_t v) {
    for (int k = 0; k < 8; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

inline OpenedVideo FramesOf(CGlobalState& g, std::int32_t frames) {
    OpenedVideo out;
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

class SoundVideosCheck {
  public:
    // Opens every seed (a file of fuzz/corpus, by its path there) through `road`, which must open
    // each of them.
    SoundVideosCheck(std::function<OpenedVideo(const std::vector<std::uint8_t>&)> road,
                     std::initializer_list<const char*> seeds)
        : road_(std::move(road)) {
        for (const char* seed : seeds) {
            std::ifstream f(std::string(VARNEL_FUZZ_CORPUS "/") + seed, std::ios::binary);
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                                            std::istreambuf_iterator<char>());
            if (bytes.empty()) Fail("cannot be read", seed);
            OpenedVideo first = road_(bytes);
            if (first.empty()) Fail("does not open", seed);
            sounds_.push_back({seed, std::move(bytes), std::move(first)});
        }
    }

    // After an input: every sound video opens as it did first, or the process aborts.
    void operator()() const {
        for (const Sound& s : sounds_)
            if (road_(s.bytes) != s.first) Fail("no longer opens as it did", s.name);
    }

  private:
    struct Sound {
        const char* name;
        std::vector<std::uint8_t> bytes;
        OpenedVideo first;
    };

    [[noreturn]] static void Fail(const char* what, const char* name) {
        std::fprintf(stderr, "sound video %s %s\n", name, what);
        std::abort();
    }

    std::function<OpenedVideo(const std::vector<std::uint8_t>&)> road_;
    std::vector<Sound> sounds_;
};

}  // namespace fuzz
