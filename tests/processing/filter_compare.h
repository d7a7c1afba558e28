#pragma once
// Runs a fast routine and its plain version on copies of the same random pictures (8 and 24
// bits, every channel view, random rectangles, and pictures large enough to be split over the
// worker threads) and reports the first differing byte. Every picture runs on one thread and on
// all of them, with and without the wide vector loops.

#include <functional>
#include <string>

#include "picture/picture0.h"

namespace filter_compare {

// A random case's picture: depth, size, channel view and processing rectangle.
struct Shape {
    int bits, width, height, channel;
    int x1, y1, x2, y2;
};

// The shape as text, for a failure message.
std::string Describe(const Shape& s);

struct Options {
    bool large = true;       // include pictures of several hundred pixels a side
    bool only8 = false;      // 8-bit pictures only
    bool wholeRect = false;  // the processing rectangle on the whole picture
    int minSide = 1;         // smallest width and height
};

// Empty when every byte agreed, else a description of the first difference.
std::string Compare(const std::function<void(CPicture0&)>& fast,
                    const std::function<void(CPicture0&)>& plain, const Options& options = {});

// Puts back the program's defaults (all threads, the wide vector copies) however a test leaves
// its scope, a failed assertion included.
struct DefaultsAfter {
    DefaultsAfter() = default;
    DefaultsAfter(const DefaultsAfter&) = delete;
    DefaultsAfter& operator=(const DefaultsAfter&) = delete;
    ~DefaultsAfter();
};

// Runs `plain` once on a copy of `input`, and `fast` on copies of it on one thread and on all, with
// and without the wide vector loops; the first difference as text (naming the run), empty when
// every byte agreed.
std::string CompareOne(const CPicture0& input, const std::function<void(CPicture0&)>& fast,
                       const std::function<void(CPicture0&)>& plain);

// The first differing byte of two pictures, as text; empty when they are equal.
std::string FirstDifference(const CPicture0& got, const CPicture0& expected);

}  // namespace filter_compare
