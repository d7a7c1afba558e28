/*
 * Reads and writes numbers as the C library does in the "C" locale, whatever locale the process
 * has. AtoiC parses the digits itself, while AtofC and FormatC both go through one "C" locale
 * object that is made on first use and kept for the life of the process.
 */
#include "platform/c_number.h"

#include <locale.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <climits>
#include <string>

namespace platform {

namespace {

// The C locale's white space: space, and tab through carriage return (tab, newline, vertical tab,
// form feed, carriage return).
bool IsCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view SkipBlanks(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && IsCSpace(t[i])) ++i;
    return t.substr(i);
}

locale_t CLocale() {
    // A function-local static, so newlocale runs once even with several threads; the object is
    // null when it could not be made.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

int AtoiC(std::string_view text) {
    std::string_view t = SkipBlanks(text);
    bool negative = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    long long v = 0;
    for (const char c : t) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
        // Stopping once past INT_MAX + 1 keeps v from overflowing on long digit strings, yet lets
        // "-2147483648" reach exactly INT_MIN after the negation.
        if (v > static_cast<long long>(INT_MAX) + 1) break;  // saturates below
    }
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double AtofC(std::string_view text) {
    const std::string copy(SkipBlanks(text));
    // Without the locale object there is no locale-independent parse, so 0 is given.
    if (!CLocale()) return 0.0;
    return strtod_l(copy.c_str(), nullptr, CLocale());
}

std::string FormatC(const char* format, ...) {
    // The thread's locale is switched to "C" only while the text is formatted.
    const locale_t c = CLocale();
    const locale_t previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass consumes args, so the writing pass needs its own copy; the extra byte
    // makes room for vsnprintf's terminator, cut off again afterwards.
    va_copy(again, args);
    const int n = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (n > 0) {
        out.resize(static_cast<std::size_t>(n) + 1);
        vsnprintf(out.data(), out.size(), format, again);
        out.resize(static_cast<std::size_t>(n));
    }
    va_end(again);
    if (previous) uselocale(previous);
    return out;
}

}  // namespace platform
