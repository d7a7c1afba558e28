/*
 * Measures elapsed milliseconds on the monotonic clock, either in a Stopwatch or in the state
 * block's nTimerStart. Both paths end in ElapsedBetween.
 */
#include "picture/stopwatch.h"

#include <limits>

#include "platform/clock.h"

// Clamps rather than wraps: start 1000 and now 900 give 0, and a gap above UINT32_MAX gives
// UINT32_MAX.
std::uint32_t ElapsedBetween(std::int64_t startMs, std::int64_t nowMs) {
    const std::int64_t d = nowMs - startMs;
    if (d <= 0) return 0;
    if (d > std::numeric_limits<std::uint32_t>::max()) {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(d);
}

void Stopwatch::Start() {
    StartAt(platform::MonotonicMs());
}

std::uint32_t Stopwatch::ElapsedMs() const {
    return ElapsedAt(platform::MonotonicMs());
}

std::uint32_t Stopwatch::ElapsedAt(std::int64_t nowMs) const {
    return ElapsedBetween(start_, nowMs);
}

void StartTimer(FiltersFramesState& g) {
    g.nTimerStart = platform::MonotonicMs();
}

std::uint32_t ElapsedMs(const FiltersFramesState& g) {
    return ElapsedBetween(g.nTimerStart, platform::MonotonicMs());
}
