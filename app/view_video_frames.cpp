// The view's frame commands for the open video file: next, previous, first. Each positions the
// video-file engine on a frame, takes it into the work picture and hands it to the document,
// which replaces its pictures by it.
#include "app/mainfrm.h"
#include "app/varnelview.h"
#include "picture/global_state.h"
#include "picture/varneldoc.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "video/file/video_engine.h"

void CVarnelView::RegisterVideoFrameCommands() {
    using platform::CommandState;
    using platform::Route;
    router_.Register(
        Route::View, platform::kCmdVideoNextFrame, [this] { OnAviNextFrame(); },
        [this](CommandState& s) {
            s.enabled = g_.bVideoOpen != 0 && g_.nVideoFrame != g_.nVideoFrames;
        });
    router_.Register(
        Route::View, platform::kCmdVideoPrevFrame, [this] { OnAviPrevFrame(); },
        [this](CommandState& s) { s.enabled = g_.bVideoOpen != 0 && g_.nVideoFrame != 0; });
    router_.Register(
        Route::View, platform::kCmdVideoFirstFrame, [this] { OnAviFirstFrame(); },
        [this](CommandState& s) { s.enabled = g_.bVideoOpen != 0; });
    router_.Register(Route::View, platform::kCmdPlayAviFrames, [this] { OnPlayAviFrames(); });
}

void CVarnelView::StepToVideoFrame(std::int32_t n) {
    std::int32_t before = g_.nVideoFrame;
    GetVideoFrameIndex(g_, before);
    // One retry: a decoder may give its first frame only at the second request.
    bool taken = false;
    std::int32_t got = -1;
    for (int attempt = 0; attempt < 2 && !taken; ++attempt) {
        got = SeekVideoFrame(g_, n);
        taken = got >= 0 && GrabVideoFrame(g_) == 1;
    }
    if (!taken || !doc_.AddAviFramePicture()) {
        // The engine goes back to the frame shown; the pictures and the index stay.
        if (got != before && before >= 0) SeekVideoFrame(g_, before);
        return;
    }
    g_.nVideoFrame = got;
    if (frame_) frame_->ShowFrameCounter(g_);
}

void CVarnelView::OnAviNextFrame() {
    if (g_.bVideoOpen == 0 || g_.nVideoFrames <= 0) return;
    std::int32_t frame = g_.nVideoFrame;
    GetVideoFrameIndex(g_, frame);
    std::int32_t n = frame + 1;
    if (n > g_.nVideoFrames - 1) {
        // Playback stops where the file wraps round.
        n = 0;
        g_.bVideoPlaying = 0;
    }
    StepToVideoFrame(n);
}

void CVarnelView::OnAviPrevFrame() {
    if (g_.bVideoOpen == 0 || g_.nVideoFrames <= 0) return;
    std::int32_t frame = g_.nVideoFrame;
    GetVideoFrameIndex(g_, frame);
    StepToVideoFrame(frame > 0 ? frame - 1 : 0);
}

void CVarnelView::OnAviFirstFrame() {
    if (g_.bVideoOpen == 0) return;
    g_.bVideoPlaying = 0;
    StepToVideoFrame(0);
}

void CVarnelView::OnPlayAviFrames() {
    // Kept for its command id: nothing in the program starts the frame reader it would step.
}
