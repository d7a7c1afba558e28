#pragma once
// Numbers read from text the way the C library's atoi and atof read them in the "C" locale:
// leading blanks skipped, the longest valid prefix taken, 0 when there is none. Independent of
// the process locale, so "1.5" is one and a half on every desktop.

#include <string_view>

namespace platform {

// Out-of-range values give INT_MAX or INT_MIN.
int AtoiC(std::string_view text);
// Out-of-range values give +-HUGE_VAL (or 0 when too small).
double AtofC(std::string_view text);

}  // namespace platform
