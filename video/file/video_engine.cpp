/*
 * Keeps one VideoEngine behind the state block's type-erased videoGraph handle, which deletes it.
 * The engine holds a grabber flag and at most one VideoReader. Each open goes through PrepareOpen,
 * which drops the old reader; Adopt then stores the new reader and reads its length. Grab, seek
 * and index calls reach the reader through Reader, which yields null when there is no engine or no
 * open file. Those calls then report failure or leave their outputs as they were.
 */
#include "video/file/video_engine.h"

#include <memory>
#include <utility>

#include "picture/global_state.h"
#include "platform/messages.h"
#include "video/file/video_reader.h"
#include "video/file/video_reader_frame.h"

namespace {

// Set by CreateVideoGrabber; SetGrabberRgb24 only checks it.
struct VideoEngine {
    bool grabber = false;
    std::unique_ptr<VideoReader> reader;
};

VideoEngine* Engine(CGlobalState& g) {
    return static_cast<VideoEngine*>(g.videoGraph.get());
}

VideoReader* Reader(CGlobalState& g) {
    VideoEngine* e = Engine(g);
    return e ? e->reader.get() : nullptr;
}

// A null reader passes the opener's status on and returns failure, leaving seconds and frames
// untouched. The engine is dereferenced without a check because PrepareOpen has already returned
// false when there is none. A reader whose frames are not addressable returns 1 with only seconds
// set.
int Adopt(CGlobalState& g, std::unique_ptr<VideoReader> reader, platform::Status opened,
          std::int32_t& seconds, std::int32_t& frames, platform::Status& status) {
    VideoEngine* e = Engine(g);
    if (!reader) {
        status = std::move(opened);
        return kVideoFailed;
    }
    e->reader = std::move(reader);
    seconds = e->reader->Seconds();
    if (!e->reader->FramesAddressable()) return 1;
    frames = e->reader->FrameCount();
    return kVideoOk;
}

// The common first steps of an open: the old file closes; false when there is no engine.
bool PrepareOpen(CGlobalState& g, platform::Status& status) {
    // The old file is closed and bVideoOpen cleared before the engine check, so even a failed open
    // leaves no file open.
    ClearFilterGraph(g);
    g.bVideoOpen = 0;
    if (!Engine(g)) {
        status = platform::Fail(platform::msg::kVideoModuleNotStarted);
        return false;
    }
    SetGrabberRgb24(g);
    return true;
}

}  // namespace

int InitVideoEngine(CGlobalState& g) {
    if (CreateVideoGraph(g) < 0) return 0;
    CreateVideoGrabber(g);
    return 1;
}

int CreateVideoGraph(CGlobalState& g) {
    if (g.videoGraph) return kVideoOk;
    // A nothrow allocation turns a failure into kVideoFailed instead of an exception.
    auto* engine = new (std::nothrow) VideoEngine;
    if (!engine) return kVideoFailed;
    g.videoGraph = EngineHandle(engine, [](void* p) { delete static_cast<VideoEngine*>(p); });
    return kVideoOk;
}

int CreateVideoGrabber(CGlobalState& g) {
    VideoEngine* e = Engine(g);
    if (!e) return kVideoFailed;
    e->grabber = true;
    return kVideoOk;
}

void ClearFilterGraph(CGlobalState& g) {
    if (VideoEngine* e = Engine(g)) e->reader.reset();
}

int SetGrabberRgb24(CGlobalState& g) {
    VideoEngine* e = Engine(g);
    return e && e->grabber ? kVideoOk : kVideoFailed;
}

int OpenVideoFile(CGlobalState& g, const std::string& path, std::int32_t& seconds,
                  std::int32_t& frames, platform::Status& status) {
    if (!PrepareOpen(g, status)) return kVideoFailed;
    platform::Status opened;
    auto reader = VideoReader::OpenFile(path, opened);
    return Adopt(g, std::move(reader), std::move(opened), seconds, frames, status);
}

int OpenVideoBytes(CGlobalState& g, std::vector<std::uint8_t> bytes, const std::string& container,
                   std::int32_t& seconds, std::int32_t& frames, platform::Status& status) {
    if (!PrepareOpen(g, status)) return kVideoFailed;
    // The status is preset so that a container other than "avi", which makes no reader, reports
    // kNotAvi.
    platform::Status opened = platform::Fail(platform::msg::kNotAvi);
    auto reader = container == "avi" ? VideoReader::OpenMemory(std::move(bytes), opened) : nullptr;
    return Adopt(g, std::move(reader), std::move(opened), seconds, frames, status);
}

int GrabVideoFrame(CGlobalState& g) {
    const VideoReader* r = Reader(g);
    return r && ReaderFrameToWorkPicture(*r, g.picWork) ? 1 : 0;
}

int SeekVideoFrame(CGlobalState& g, std::int32_t n) {
    VideoReader* r = Reader(g);
    if (!r) return kVideoFailed;
    // Without addressable frames nothing moves; the index held is returned.
    if (!r->FramesAddressable()) return r->CurrentIndex();
    const std::int32_t got = r->Seek(n);
    return got >= 0 ? got : kVideoFailed;
}

void GetVideoFrameIndex(CGlobalState& g, std::int32_t& frame) {
    VideoReader* r = Reader(g);
    // frame changes only for an addressable file that holds a frame.
    if (r && r->FramesAddressable() && r->CurrentIndex() >= 0) frame = r->CurrentIndex();
}

VideoReader* OpenVideoReader(CGlobalState& g) {
    return Reader(g);
}
