#pragma once
// VideoReader: a frame-exact reader of one video file on FFmpeg. Seek(n) delivers exactly frame n
// (or, when the file cannot give that frame, the frame it really decoded and says so); the frame
// is kept as bottom-up 24-bit rows (blue, green, red) with the DIB row stride.
// Plain C++: no Qt. One reader per open file; not thread-safe.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VideoReader {
  public:
    ~VideoReader();
    VideoReader(const VideoReader&) = delete;
    VideoReader& operator=(const VideoReader&) = delete;

    // Opens a file (UTF-8 path); null with the reason in why when it holds no decodable video.
    static std::unique_ptr<VideoReader> OpenFile(const std::string& path, std::string& why);
    // Opens bytes held in memory; formatName ("avi") forces the container, empty probes it.
    static std::unique_ptr<VideoReader> OpenMemory(std::vector<std::uint8_t> bytes,
                                                   const std::string& formatName, std::string& why);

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

    // How often the last Seek had to reposition the demuxer (0 for an in-order step).
    int LastSeekCount() const;

  private:
    struct Impl;
    explicit VideoReader(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
