#pragma once
// AviJpegFrames: the frames of an MJPEG AVI file as baseline JPEG pictures from libjpeg-turbo,
// with full colour resolution (4:4:4) and one fixed quality. Each frame stands on its own (no
// rate control carries over from one frame to the next), so several frames are compressed at
// once, each on a thread of its own, and come out byte for byte as on one thread. They are
// handed to the sink in the order they were added, always on the caller's thread.
// Plain C++: no Qt.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/status.h"

class AviJpegFrames {
  public:
    // JPEG quality (libjpeg's 1..100 scale) every frame is written with.
    static constexpr int kQuality = 85;
    // At most this many frames are compressed at once, and fewer where their copies would take
    // more than kMaxCopyBytes together.
    static constexpr int kMaxThreads = 4;
    static constexpr std::int64_t kMaxCopyBytes = std::int64_t{256} << 20;

    // Takes one compressed frame; a failure when it cannot be written.
    using Sink = std::function<platform::Status(const std::uint8_t* data, std::size_t size,
                                                std::int64_t index)>;

    // threads 0: as many as the processors this process may run on, up to kMaxThreads; 1: every
    // frame on the caller's thread, inside Add. Null, with the reason in status, when the frames
    // cannot be set up.
    static std::unique_ptr<AviJpegFrames> Create(std::int32_t width, std::int32_t height,
                                                 int threads, Sink sink, platform::Status& status);
    ~AviJpegFrames();
    AviJpegFrames(const AviJpegFrames&) = delete;
    AviJpegFrames& operator=(const AviJpegFrames&) = delete;

    // One frame: bottom-up 24-bit rows (blue, green, red) with the DIB stride, copied before
    // Add returns. Frames compressed by then go to the sink. A failure when a frame could not
    // be compressed or the sink refused one (each failure is told once).
    platform::Status Add(const std::uint8_t* rows, std::int64_t index);
    // Waits for every frame added and hands the rest to the sink.
    platform::Status Flush();

    int Threads() const;

  private:
    struct Impl;
    explicit AviJpegFrames(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
