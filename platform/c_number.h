#pragma once
// Numbers read from text the way the C library's atoi and atof read them in the "C" locale:
// leading blanks skipped, the longest valid prefix taken, 0 when there is none; and text
// formatted as printf formats it in the "C" locale. Independent of the process locale, so "1.5"
// is one and a half on every desktop.

#include <string>
#include <string_view>

namespace platform {

// Out-of-range values give INT_MAX or INT_MIN.
int AtoiC(std::string_view text);
// Out-of-range values give +-HUGE_VAL (or 0 when too small).
double AtofC(std::string_view text);

// printf formatting with a decimal point whatever the desktop's locale.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform
