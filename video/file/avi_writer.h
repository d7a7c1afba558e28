#pragma once
// AviFileWriter: writes one AVI file with one video stream on FFmpeg's AVI muxer. Every frame is
// a key frame. Uncompressed files are classic bottom-up DIB AVIs (BI_RGB, 24 bits, rows padded
// to 4 bytes, positive height); MJPEG frames are JPEG pictures from libjpeg-turbo
// (AviJpegFrames); otherwise the frames go through the named FFmpeg encoder.
// The file is written beside its target under a new temporary name ("<name>.part", or
// "<name>.part2", ... when that is taken: another file's part is never touched) and renamed over
// the target by Finish, which also writes the index; the destructor finishes a file that was not
// finished. Plain C++: no Qt.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/status.h"

class AviFileWriter {
  public:
    ~AviFileWriter();
    AviFileWriter(const AviFileWriter&) = delete;
    AviFileWriter& operator=(const AviFileWriter&) = delete;

    // encoder: an FFmpeg encoder name, or empty for uncompressed frames. fps >= 1. Null, with
    // the reason in status, when the file or the encoder cannot be set up; nothing is left
    // behind.
    // threads: how many MJPEG frames are compressed at once (0: as the processors allow); the
    // file's bytes are the same for every count.
    static std::unique_ptr<AviFileWriter> Create(const std::string& path, std::int32_t width,
                                                 std::int32_t height, std::int32_t fps,
                                                 const std::string& encoder,
                                                 platform::Status& status, int threads = 0);

    // Whether a file can be written at path (a temporary file of its own is created beside it
    // and removed again); a failure says why not.
    static platform::Status CheckWritable(const std::string& path);

    // One frame: bottom-up 24-bit rows (blue, green, red) of the file's size with the DIB
    // stride, at frame position index (each index above the one before).
    platform::Status WriteFrame(const std::uint8_t* rows, std::int32_t index);
    // Flushes the encoder, writes the index and puts the file in place. Once only.
    platform::Status Finish();

    std::int32_t Width() const;
    std::int32_t Height() const;
    std::int32_t FramesWritten() const;

  private:
    struct Impl;
    explicit AviFileWriter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
