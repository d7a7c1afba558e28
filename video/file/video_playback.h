#pragma once
// VideoPlayback: the AVI player window's own playback of one file, apart from the document's
// video-file engine. It keeps its own reader, its state (stopped, paused, running) and a clock:
// while running, the frame due is the one whose time the clock has reached, so playback keeps
// the file's pace whatever the pacing timer's jitter. Times are in units of 100 ns, the
// player's media time. Frames are the reader's: exact, and in the engine's colours.
// The caller passes the monotonic time in ms to every call that moves the clock.
// Plain C++: no Qt.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/status.h"

class VideoReader;

class VideoPlayback {
  public:
    enum class State { Stopped, Paused, Running };
    static constexpr std::int64_t kUnitsPerSecond = 10'000'000;

    VideoPlayback();
    ~VideoPlayback();
    VideoPlayback(const VideoPlayback&) = delete;
    VideoPlayback& operator=(const VideoPlayback&) = delete;

    // Opens a file (UTF-8 path), stopped on frame 0. On failure the file open before stays
    // open as it was, and the status says what was wrong.
    platform::Status Open(const std::string& path);
    bool IsOpen() const { return reader_ != nullptr; }
    State GetState() const { return state_; }
    // The reader, holding the frame shown; null before a file is open.
    const VideoReader* Reader() const { return reader_.get(); }

    // The frames can be addressed: the file can be positioned, stepped and played.
    bool CanSeek() const;
    std::int32_t FrameCount() const;
    // The frame shown, or -1 when none is.
    std::int32_t FrameIndex() const;
    std::int64_t DurationUnits() const;
    std::int64_t PositionUnits(std::int64_t nowMs) const;
    // Milliseconds from one frame to the next at the file's rate (at least 1); 0 without one.
    int FrameIntervalMs() const;
    // The playback reached the end of the file and paused on its last frame.
    bool AtEnd() const { return atEnd_; }

    // Plays from the position (from the start when at the end); nothing without CanSeek.
    void Run(std::int64_t nowMs);
    void Pause(std::int64_t nowMs);
    // Stops where it is; the frame stays.
    void Stop(std::int64_t nowMs);
    // Moves delta frames, within 0 .. FrameCount() - 1, and pauses. The frame now shown.
    std::int32_t Step(std::int32_t delta, std::int64_t nowMs);
    // Positions at a time (limited to the file) and keeps the state.
    void SeekTime(std::int64_t units, std::int64_t nowMs);
    // While running: shows the frame due now; at the end pauses on the last frame. True when
    // the frame shown changed.
    bool Advance(std::int64_t nowMs);

    // The time at a slider position 0 .. 100 (duration x p / 100), and the slider position of a
    // time (time x 100 / duration), truncated, in 64-bit arithmetic that does not overflow.
    std::int64_t TimeAtPercent(int percent) const;
    int PercentAt(std::int64_t units) const;

    // The first frame shown at a time, and the time a frame starts.
    std::int32_t FrameAt(std::int64_t units) const;
    std::int64_t FrameStart(std::int32_t frame) const;

  private:
    void ShowFrame(std::int32_t frame);

    std::unique_ptr<VideoReader> reader_;
    State state_ = State::Stopped;
    std::int64_t positionUnits_ = 0;  // while not running
    std::int64_t runBaseUnits_ = 0;   // while running: the position when the clock started
    std::int64_t runStartMs_ = 0;
    bool atEnd_ = false;
    std::int32_t asked_ = -1;  // the frame last asked of the reader
};
