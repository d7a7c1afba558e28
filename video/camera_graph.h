#pragma once
// The camera's capture graph on GStreamer (no Qt here):
//
//   source -> capsfilter -> [jpegdec] -> tee -> queue (leaky, 1 buffer) -> videoconvert -> BGR
//                                          |      -> appsink (latest frame: preview and grabs)
//                                          +-> appsink (the recording's tap)
//
// A recording is a pipeline of its own (camera::Recorder) that the tap hands the frames to, so
// a compressor that refuses the format, fails or stalls never stops the camera's picture.
// Bus messages are handed to the owner's thread through the poster; nothing else leaves the
// streaming threads.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/status.h"
#include "video/camera_devices.h"
#include "video/camera_format.h"
#include "video/camera_recorder.h"

struct _GstSample;  // GstSample

namespace camera {

class CameraControls;

// A frame as the preview branch delivers it: BGR, top row first, rows of `stride` bytes.
struct CameraFrame {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<std::uint8_t> bytes;
};

// The frame a sample of the preview branch holds (BGR caps and a buffer, with or without the
// camera's own row layout). False, with `out` unchanged, when the sample is not such a frame.
bool FrameFromSample(_GstSample* sample, CameraFrame& out);

class CameraGraph {
  public:
    // Runs a function later on the owner's thread (the graph calls it from streaming threads).
    using Poster = std::function<void(std::function<void()>)>;
    struct Events {
        std::function<void()> frameArrived;  // coalesced: at most one pending at a time
        // A recording ended: its file is complete, or the failure says why not and where the
        // frames that reached the file are.
        std::function<void(const RecordingEnd& end)> recordingFinished;
        // The camera itself failed (unplugged, refused its format...).
        std::function<void(const std::string& why)> cameraError;
    };

    CameraGraph(Poster poster, Events events);
    ~CameraGraph();
    CameraGraph(const CameraGraph&) = delete;
    CameraGraph& operator=(const CameraGraph&) = delete;

    // Builds the preview graph for the device in the format (stopped). Replaces an earlier one.
    platform::Status Connect(const CameraDevice& device, const CameraFormat& format);
    void Disconnect();
    bool Connected() const;
    const CameraFormat& Format() const;

    platform::Status Run();
    void Stop();
    bool Running() const;

    // A copy of the latest frame; false when none has arrived since the graph was connected.
    bool LatestFrame(CameraFrame& out) const;

    // Starts recording an AVI to path (through a temporary file beside it), with the encoder
    // factory or uncompressed when empty. The graph runs afterwards.
    platform::Status StartRecording(const std::string& path, const std::string& encoder);
    // Asks the recording to finish its file; recordingFinished follows. False when none records
    // or it is finishing already.
    bool StopRecording();
    // Ends the recording at once, its file holding the frames that reached it (a finish that
    // stopped moving); recordingFinished follows.
    void GiveUpRecording(const std::string& why);
    // Grows while the recording's frames move towards its file (0 when none records).
    std::uint64_t RecordingProgress() const;
    bool Recording() const;

    // The synthetic camera's picture controls; null for real cameras.
    std::unique_ptr<CameraControls> SyntheticControls() const;

  private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace camera
