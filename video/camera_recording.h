#pragma once
// The state of a camera recording: idle, recording (until stopped, or timed with its own
// deadline on the monotonic clock) and stopping (the file is being finished). The camera window
// asks it on a timer of its own what is due, whatever streaming, playback or the window's
// visibility do meanwhile. A finish takes as long as the compressor needs for the frames still
// waiting: it is given up only once no frame has moved towards the file for kStallMs.

#include <cstdint>

namespace camera {

class CameraRecording {
  public:
    enum class State { Idle, Recording, Stopping };
    enum class Due { Nothing, Stop, GiveUp };
    // A finish during which no frame moves for this long is given up.
    static constexpr std::int64_t kStallMs = 5000;

    // seconds > 0: a timed recording; otherwise it runs until stopped.
    void Start(std::int64_t nowMs, int seconds, bool timed);
    // The operator (or the deadline) asks to stop: recording -> stopping. False in other states.
    bool BeginStop(std::int64_t nowMs);
    // The file is finished or given up: back to idle.
    void Finished() { state_ = State::Idle; }

    // What is due at nowMs: the deadline of a timed recording reached (whole seconds elapsed
    // reach its length), or a finish that stopped moving. progress: the recording's count of
    // frames moved towards its file, which grows while the finish goes on.
    Due Check(std::int64_t nowMs, std::uint64_t progress);

    State state() const { return state_; }
    bool Timed() const { return timed_; }
    std::uint32_t ElapsedMs(std::int64_t nowMs) const;

  private:
    State state_ = State::Idle;
    bool timed_ = false;
    int seconds_ = 0;
    std::int64_t startMs_ = 0;
    std::int64_t movedMs_ = 0;  // when the progress last changed, or the stop began
    std::uint64_t progress_ = 0;
};

}  // namespace camera
