#pragma once
// The process's resident size and its peak, as the system counts them (/proc/self/status), for
// the tests and benchmarks that measure what an operation holds.

#include <cstring>
#include <fstream>
#include <string>

namespace testing_support {

// The address sanitizer keeps freed memory in quarantine and shadows every page the program
// uses: the resident size tells less under it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// A field of /proc/self/status in bytes (VmRSS, VmHWM); -1 when it cannot be read.
inline long StatusBytes(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::stol(line.substr(n + 1)) * 1024;
    return -1;
}

inline long ResidentBytes() {
    return StatusBytes("VmRSS");
}

// Sets the peak resident size (VmHWM) back to the present one; false where the system does not
// allow it.
inline bool ResetPeakResident() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return out.good();
}

// How far the resident size rose above `before` at its peak since the last reset.
inline long PeakAbove(long before) {
    return StatusBytes("VmHWM") - before;
}

}  // namespace testing_support
