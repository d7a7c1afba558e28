#pragma once
// Scratch arrays of floats for the signal routines: empty (null) when the memory cannot be had.

#include <cstdint>
#include <memory>
#include <new>

inline std::unique_ptr<float[]> NewFloats(std::int64_t n) {
    return std::unique_ptr<float[]>(new (std::nothrow) float[static_cast<std::size_t>(n)]);
}
