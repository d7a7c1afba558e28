#pragma once
// VideoReader: a frame-exact reader of one AVI file on FFmpeg. Frames are the file's time slots:
// a slot whose frame was dropped (an empty chunk) shows the picture before it, as a player
// repeats it. Seek(n) delivers exactly slot n (or, when the file cannot give it, the frame it
// really decoded and says so); the frame comes out as bottom-up 24-bit rows (blue, green, red)
// with the DIB row stride. Only AVI files are read, and nothing they name is opened.
// Plain C++: no Qt. One reader per open file; not thread-safe.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/status.h"
#include "video/file/demuxer_limits.h"

class VideoReader {
  public:
    ~VideoReader();
    VideoReader(const VideoReader&) = delete;
    VideoReader& operator=(const VideoReader&) = delete;

    // Opens a file (UTF-8 path); null, with the reason in status, when it holds no decodable
    // video.
    static std::unique_ptr<VideoReader> OpenFile(const std::string& path, platform::Status& status);
    // Opens AVI bytes held in memory.
    static std::unique_ptr<VideoReader> OpenMemory(std::vector<std::uint8_t> bytes,
                                                   platform::Status& status);

    // Frame count and duration. FramesAddressable is false when the file has no frame rate or
    // no countable frames: then only the seconds are known and Seek does nothing.
    bool FramesAddressable() const;
    std::int32_t FrameCount() const;
    std::int32_t Seconds() const;
    double FramesPerSecond() const;
    // The frame rate as the fraction num / den frames a second; 0 / 1 when it is not known.
    struct Rate {
        std::int32_t num = 0;
        std::int32_t den = 1;
    };
    Rate FrameRate() const;

    // Positions on frame n, limited to 0 .. FrameCount() - 1, and decodes it. Returns the index
    // of the frame now held (n, or the nearest frame the file could give), or -1 when no frame
    // could be decoded; then no frame is held.
    std::int32_t Seek(std::int32_t n);
    // The frame held: its index (-1 when none), size and rows.
    std::int32_t CurrentIndex() const;
    std::int32_t Width() const;
    std::int32_t Height() const;
    std::int64_t Stride() const;
    const std::vector<std::uint8_t>& Rows() const;
    // Converts the frame held straight into Stride() x Height() bytes at rows (one pass, no
    // copy of its own); false when no frame is held.
    bool CopyFrameTo(std::uint8_t* rows) const;

    // How often the last Seek had to reposition the demuxer (0 for an in-order step).
    int LastSeekCount() const;
    // The limits the demuxer reading the file holds, read back from it.
    DemuxerLimits DemuxerLimitsHeld() const;

  private:
    struct Impl;
    explicit VideoReader(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
