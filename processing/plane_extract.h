#pragma once
// Copies one byte of every pixel of a rectangle into a packed 8-bit plane and back. The plane's
// rows are filled to a multiple of four bytes (the 8-bit stride of the rectangle's width),
// bottom row first, as the plane routines of the edge operations expect.

#include <cstdint>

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

// Every byte of each pixel of r into its own plane (byte c into planes[c], one plane per byte of
// the pixel), and back: one pass over the pixels for all the planes.
void ExtractPlanes(const PixelBlock& px, const PixelRect& r, unsigned char* const* planes);
void StorePlanes(unsigned char* const* planes, const PixelBlock& px, const PixelRect& r);
