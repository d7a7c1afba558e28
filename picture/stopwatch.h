#pragma once
// Millisecond stopwatch on the monotonic clock: it never wraps at midnight or jumps with the time
// of day. Each user keeps its own, so starting one never restarts another's count; the
// processing panel's lives in the state block (CGlobalState::nTimerStart).

#include <cstdint>

#include "picture/state/filters_frames_state.h"

class Stopwatch {
  public:
    void Start();
    std::uint32_t ElapsedMs() const;

    // The same against a given reading of the monotonic clock (milliseconds).
    void StartAt(std::int64_t nowMs) { start_ = nowMs; }
    std::uint32_t ElapsedAt(std::int64_t nowMs) const;

  private:
    std::int64_t start_ = 0;
};

// Milliseconds from start to now, limited to 0..UINT32_MAX.
std::uint32_t ElapsedBetween(std::int64_t startMs, std::int64_t nowMs);

// The stopwatch of the state block.
void StartTimer(FiltersFramesState& g);
std::uint32_t ElapsedMs(const FiltersFramesState& g);
