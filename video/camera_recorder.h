#pragma once
// One camera recording, in a pipeline of its own: appsrc -> the recording elements
// (video/camera_record_branch). Frames come from the camera's streaming thread; nothing the
// compressor or the file does (a refused format, an encoding error, a stall) reaches the
// camera's picture. The file is written as <name>.part beside the target (<name>.part2, ... when
// that is taken: another recording's part is never touched). It takes its name
// when it is finished, and also when it cannot be: the frames that reached it are kept under
// the operator's name (the writer writes every buffer through, so they are on disk), and only
// a file that never received a frame is removed.
//
// The file keeps the camera's time: every frame has its slot, by its time from the first frame at
// the camera's rate. A frame the compressor could not take in time (or the camera never
// delivered) keeps its slot as an empty chunk, which readers show as the frame before it, so a
// recording of N seconds lasts N seconds in the file. No Qt here.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/status.h"
#include "video/camera_frame_range.h"

struct _GstElement;
struct _GstSample;

namespace camera {

// How a recording ended.
struct RecordingEnd {
    platform::Status result;    // ok: the file was finished and is in place
    std::string file;           // where its frames are (the target, or the temporary file when it
                                // could not be renamed); empty when no frame reached the file
    std::uint64_t slots = 0;    // the frames the file holds, the dropped ones included
    std::uint64_t dropped = 0;  // of them, the empty chunks of frames dropped
};

class Recorder : public std::enable_shared_from_this<Recorder> {
  public:
    // Runs a function later on the owner's thread (called from streaming threads).
    using Poster = std::function<void(std::function<void()>)>;
    using Finished = std::function<void(const Recorder* which, const RecordingEnd& end)>;

    // Starts writing path with the encoder factory (empty: uncompressed) at the rate; source:
    // the frames' range. Null, with the reason in status, when
    // the recording cannot start (nothing is left behind then). `finished` runs once, on the
    // owner's thread, when the recording ends.
    static std::shared_ptr<Recorder> Start(const std::string& path, const std::string& encoder,
                                           int framesPerSecond, const FrameRange& source,
                                           Poster poster, Finished finished,
                                           platform::Status& status);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Hands a camera frame on (any thread). Frames are stamped from the first one on; a frame
    // that finds two seconds of frames waiting for the compressor is dropped, keeping its slot.
    void Push(_GstSample* sample);
    // Ends the stream: the frames handed in are written, then the file is finished.
    void Finish();
    // Ends the recording now, keeping the frames in the file as they are: reason says why.
    void GiveUp(const std::string& reason);
    // Finish, then wait on this thread until the file is finished, or given up once no frame
    // has moved for stallMs (for a closing window, which cannot wait for its event loop).
    void FinishNow(std::int64_t stallMs);

    // Frames taken by the compressor plus frames and empty chunks handed to the file: it grows
    // while the file is being written.
    std::uint64_t Progress() const;

    // Waits (up to ms) for the given-up recordings' pipelines to be taken down.
    static void WaitForTakedowns(int ms);

    // From the pipeline's bus, on a streaming thread: the end of the stream reached the file,
    // or an element failed (error: the operator's wording of why).
    void OnBusMessage(bool endOfStream, const std::string& error);

    struct Counters;

  private:
    Recorder() = default;
    void End(platform::Status result);
    void Takedown();

    Poster poster_;
    Finished finished_;
    std::string path_;
    std::string tempPath_;
    _GstElement* pipeline_ = nullptr;  // our reference
    _GstElement* source_ = nullptr;    // the appsrc, owned by the pipeline
    std::shared_ptr<Counters> counters_;
    bool ended_ = false;
    std::atomic<bool> finishing_{false};
    std::uint64_t firstPts_ = 0;
    bool haveFirst_ = false;
    std::mutex pushMutex_;
    std::mutex endMutex_;
    std::condition_variable endCv_;
    bool endSeen_ = false;  // the file writer took the end of the stream
};

}  // namespace camera
