#pragma once
// Multi-scale Laplacian-of-Gaussian segmentation of an 8-bit picture (the file list's
// "MultyResol"). A pixel stays black while the response of every scale examined, from the
// coarsest (sigma 6.0) down, is positive (a dark, locally convex spot) and turns white as soon
// as one is zero or negative. After each scale the black regions grow by one pixel (8
// neighbours), and the next, finer scale examines only the black pixels.
//
// The response at (y, x) is the sum over a, b = 0 .. K-1, rows outer, of
// src(y - K/2 + a, x - K/2 + b) x L(a - K/2, b - K/2) in double precision (log_kernels.h).
// Coordinates beyond the picture reflect without repeating the edge row or column
// (ReflectedIndex), as often as a small picture needs.

#include <cstdint>

#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"

enum class LogSegmentation {
    kDone,
    kNotGrey,   // the source is not an 8-bit picture with its pixels: nothing changed
    kNoMemory,  // nothing changed
};

// levels 1 .. 10 run that many scales from the coarsest (1 runs sigma 6.0 alone); any other value
// runs all ten and then sigma 1.5 once more. The result is written into dst: 0 (black) or 255
// (white) per pixel. A dst that is not an 8-bit picture of the source's size becomes one (grey
// colour table; its name, position, zoom, figures and undo history stay); dst's display copy is
// rebuilt. src and dst may be the same picture. The state block is not used.
LogSegmentation MultiResolutionLog(CGlobalState& g, CPicture0& src, CPicture0& dst,
                                   std::int32_t levels);

// How many passes a levels argument runs, and the scale of each pass (coarsest first).
std::int32_t LogPassCount(std::int32_t levels);
std::int32_t LogPassScale(std::int32_t pass);

// Index i of a row or column of n reflected into 0 .. n - 1: -i below 0, 2 (n - 1) - i above
// n - 1, repeated until it lies inside (0 for n = 1).
std::int32_t ReflectedIndex(std::int64_t i, std::int32_t n);
