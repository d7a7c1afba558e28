#pragma once
// A packed copy of one rectangle of a pixel block, for operations that read pixels from
// anywhere in a region while they write into it (the rotations). The copy's memory is kept in
// the work memory pool between calls of the same size.

#include <cstdint>

#include "platform/work_memory.h"
#include "processing/pixel_block.h"

// Pixels of a block seen through their picture coordinates: pixel (x, y) of the picture is pixel
// (x - x0, y - y0) of the block.
struct PlacedBlock {
    PixelBlock block;
    std::int32_t x0 = 0, y0 = 0;
    const unsigned char* Pixel(std::int64_t x, std::int64_t y) const {
        return block.Row(static_cast<std::int32_t>(y - y0)) + (x - x0) * block.bytesPerPixel;
    }
};

class RegionCopy {
  public:
    // The copy is followed by this many zero bytes, so that a 32-bit load at any of its pixels
    // stays inside the allocation.
    static constexpr std::int64_t kSpareBytes = 4;

    // Copies the rectangle (inside the block, not empty); false when the memory cannot be had.
    bool Take(const PixelBlock& px, const PixelRect& r);
    const PlacedBlock& Placed() const { return placed_; }

  private:
    platform::WorkBlock bytes_;
    PlacedBlock placed_;
};
