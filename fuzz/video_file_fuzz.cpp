// libFuzzer target for video files opened by the program's own command ("Открыть AVI"): the
// file chosen is the input, of any container. Either the file opens with a frame count and the
// pictures give way to its frames (then every seek and grab keeps the count and the caps), or
// the operator is told once why not and the pictures stay. After each input a few sound videos,
// written to the same file, still open as they did first (sound_seeds_check.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "document_scratch.h"
#include "sound_seeds_check.h"
#include "video/file/frame_sequence.h"
#include "video/file/video_engine.h"
#include "video_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static DocumentScratch s("video_file_fuzz.avi");
    static const SequenceShell shell = [] {
        SequenceShell sh;
        sh.router = &s.router;
        InitVideoEngine(*s.g);
        return sh;
    }();
    static const fuzz::SoundSeedsCheck sounds(
        [](const std::vector<std::uint8_t>& bytes) {
            s.WriteInput(bytes.data(), bytes.size());
            s.g->bVideoOpen = 0;
            s.ui.files.push_back(s.path);
            OnOpenAvi(s.doc, shell);
            std::vector<std::uint8_t> video;
            if (s.g->bVideoOpen != 0) video = fuzz::FramesOf(*s.g, s.g->nVideoFrames);
            ClearFilterGraph(*s.g);
            return video;
        },
        {"video_file_fuzz/mjpeg.avi", "video_file_fuzz/raw.avi",
         "avi_open_fuzz/mpeg4_bframes.avi"});
    s.WriteInput(data, size);
    s.g->bVideoOpen = 0;
    s.g->nVideoFrames = -7;
    s.ui.files.push_back(s.path);
    OnOpenAvi(s.doc, shell);
    if (s.g->bVideoOpen == 0) {
        if (s.ui.messages.size() != 1 || s.g->nVideoFrames != -7) std::abort();
    } else {
        if (!s.ui.messages.empty()) std::abort();
        fuzz::CheckOpenVideo(*s.g, s.g->nVideoFrames);
    }
    ClearFilterGraph(*s.g);
    sounds();
    return 0;
}
