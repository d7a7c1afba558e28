#pragma once
// The player's time texts: a time in units of 100 ns as "%d ч. %d м. %d с." (whole seconds,
// truncated; hours, minutes of the hour, seconds of the minute), after a label.
// Plain C++: no Qt.

#include <cstdint>
#include <string>

// "<label> H ч. M м. S с." in UTF-8.
std::string PlaybackTimeText(const char* label, std::int64_t units);
