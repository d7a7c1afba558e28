#pragma once
// FloodFill: scan-line fill of a 4-connected region in a one-byte-per-pixel plane whose rows
// have the stride of an 8-bit picture of the same width, ((8 x width + 31) / 32) x 4 bytes.

#include <cstdint>
#include <vector>

// Bounds of everything a fill wrote, all inclusive; rows count from the bottom.
struct FillBounds {
    std::int32_t left = 0;
    std::int32_t bottom = 0;
    std::int32_t right = 0;
    std::int32_t top = 0;
};

struct FillSeed {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Fills the region of oldValue pixels containing (column, row) with newValue and returns the
// number of pixels written; *bounds gets the region's bounds. A start that does not hold
// oldValue (or lies outside the plane, or oldValue == newValue) fills nothing and gives the
// one-pixel bounds of the start.
std::int32_t FloodFill(std::int32_t row, std::int32_t column, std::int32_t width,
                       std::int32_t height, std::uint8_t oldValue, std::uint8_t newValue,
                       std::uint8_t* plane, FillBounds* bounds);

// The same with a seed stack the caller keeps between fills, so a search allocates it once.
// The stack grows as a region needs; its content on entry does not matter.
std::int32_t FloodFill(std::vector<FillSeed>& stack, std::int32_t row, std::int32_t column,
                       std::int32_t width, std::int32_t height, std::uint8_t oldValue,
                       std::uint8_t newValue, std::uint8_t* plane, FillBounds* bounds);
