#pragma once
// Copies one byte of every pixel of a rectangle into a packed 8-bit plane and back. The plane's
// rows are filled to a multiple of four bytes (the 8-bit stride of the rectangle's width),
// bottom row first, as the plane routines of the edge operations expect.

#include <cstdint>

#include "platform/work_memory.h"
#include "processing/pixel_block.h"
#include "processing/scratch_memory.h"

// ((8 x w + 31) / 32) x 4.
std::int64_t PlaneStride(std::int32_t w);

// A zero-filled plane of w x h with that stride; null when the memory cannot be had.
ScratchArray<unsigned char> NewPlane(std::int32_t w, std::int32_t h);

// Byte `c` of each pixel of r into the plane, and back.
void ExtractPlane(const PixelBlock& px, const PixelRect& r, std::int32_t c, unsigned char* plane);
void StorePlane(const unsigned char* plane, const PixelBlock& px, const PixelRect& r,
                std::int32_t c);

// One plane per byte of the pixels of a rectangle, in memory borrowed from the work-memory pool
// (so a series of calls finds its pages in memory), split from the pixels and joined back in one
// pass each.
class SplitPlanes {
  public:
    // False when the memory cannot be had.
    bool Borrow(const PixelBlock& px, const PixelRect& r);
    unsigned char* operator[](std::int32_t c) { return planes_[c]; }
    std::int32_t Count() const { return px_.bytesPerPixel; }
    void Extract();
    void Store();

  private:
    platform::WorkBlock block_;
    PixelBlock px_;
    PixelRect r_;
    unsigned char* planes_[3] = {};
};
