#pragma once
// Monotonic millisecond clock: never jumps with the time of day, never wraps at midnight.

#include <chrono>
#include <cstdint>

namespace platform {

inline std::int64_t MonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
