#pragma once
// Running means: each level becomes the truncated mean of a window of width n around it, the
// window cut short at the ends of the row or column (the divisor is the number of levels that
// lie inside). With h = n / 2 the window of sample i runs from i - h + 1 to i + h.
// A width below 2 has no window at all and leaves the levels unchanged.
// The routines return false only when scratch memory cannot be had; nothing changes then.

#include <cstdint>

#include "picture/picture0.h"
#include "processing/pixel_block.h"

// Smooths `length` levels in place; every output is computed from the levels before the call.
bool RunningMean1D(unsigned char* samples, std::int32_t n, std::int32_t length);

// Every row (every column) of the processing rectangle, each byte plane by itself (one for
// 8 bits, three for 24 bits, whatever the channel view).
bool RowRunningMean(CPicture0& pic, std::int32_t n);
bool ColumnRunningMean(CPicture0& pic, std::int32_t n);

// Every row (every column) of a packed 8-bit buffer whose rows are filled to a multiple of four
// bytes.
bool RowRunningMeanBuffer(unsigned char* buffer, std::int32_t width, std::int32_t height,
                          std::int32_t n);
bool ColumnRunningMeanBuffer(unsigned char* buffer, std::int32_t width, std::int32_t height,
                             std::int32_t n);

// The same on a rectangle of any pixel block (the previews' adjusted copy).
bool RunningMeanRows(const PixelBlock& px, const PixelRect& r, std::int32_t n);
bool RunningMeanColumns(const PixelBlock& px, const PixelRect& r, std::int32_t n);

// The truncated quotient s / d for s <= 255 x d and 1 <= d <= 65535, through one 32-bit float
// division: s and d are exact floats (s < 2^24), and the rounding error of s / d (at most
// 255 x 2^-24) is smaller than 1 / d, the least distance from a non-integer s / d to an integer,
// so truncation gives the integer quotient. Lets the mean loops run as vector code.
inline unsigned char MeanOf(std::uint32_t s, std::uint32_t d) {
    // Through int32 (s < 2^24), whose conversion to float is one vector instruction.
    return static_cast<unsigned char>(static_cast<std::int32_t>(
        static_cast<float>(static_cast<std::int32_t>(s)) / static_cast<float>(static_cast<std::int32_t>(d))));
}
constexpr std::int64_t kMaxFloatMeanDivisor = 65535;
