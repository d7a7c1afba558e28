/*
 * Tracks one recording's state. Start enters recording, BeginStop moves to stopping and stamps the
 * time, and Check is polled with the current time and progress to report a reached deadline or a
 * stalled finish.
 */
#include "video/camera_recording.h"

#include "picture/stopwatch.h"

namespace camera {

void CameraRecording::Start(std::int64_t nowMs, int seconds, bool timed) {
    state_ = State::Recording;
    timed_ = timed;
    seconds_ = seconds;
    startMs_ = nowMs;
}

bool CameraRecording::BeginStop(std::int64_t nowMs) {
    if (state_ != State::Recording) return false;
    state_ = State::Stopping;
    movedMs_ = nowMs;
    return true;
}

CameraRecording::Due CameraRecording::Check(std::int64_t nowMs, std::uint64_t progress) {
    // Only whole seconds count: with seconds_ 5, an elapsed 4999 ms gives 4 and no stop, while
    // 5000 ms gives Stop.
    if (state_ == State::Recording && timed_ &&
        ElapsedMs(nowMs) / 1000 >= static_cast<std::int64_t>(seconds_))
        return Due::Stop;
    if (state_ != State::Stopping) return Due::Nothing;
    if (progress != progress_) {
        progress_ = progress;
        movedMs_ = nowMs;
    }
    return nowMs - movedMs_ >= kStallMs ? Due::GiveUp : Due::Nothing;
}

std::uint32_t CameraRecording::ElapsedMs(std::int64_t nowMs) const {
    return ElapsedBetween(startMs_, nowMs);
}

}  // namespace camera
