#pragma once
// Small pictures for the model, drawing and processing tests: built with a header, filled by a
// rule or at random, read and compared pixel by pixel.

#include <cstdint>
#include <functional>
#include <vector>

#include "picture/picture0.h"

namespace testing_support {

// A picture of the given depth and size with its header (the grey ramp at 8 bits), zoom 1 and
// the processing rectangle on the whole picture; every byte (padding included) zero.
CPicture0 MakePicture(int bits, int width, int height);

// Value of byte k (0 blue, 1 green, 2 red; 0 for 8-bit) of pixel (x, y), y from the bottom.
using PixelFn = std::function<std::uint8_t(int x, int y, int k)>;
// The same picture with its pixels from `fn`; the row padding stays zero.
CPicture0 MakePicture(int bits, int width, int height, const PixelFn& fn);

// Byte c of pixel (x, y); rows from the bottom.
unsigned char& At(CPicture0& pic, int x, int y, int c = 0);
unsigned char At(const CPicture0& pic, int x, int y, int c = 0);

// Sets every byte of every pixel to f(x, y, c).
void Fill(CPicture0& pic, const std::function<int(int, int, int)>& f);
// Random levels from a seed (the same seed gives the same picture).
void FillRandom(CPicture0& pic, std::uint32_t seed);

// A vertical step: every byte `left` for x < edge, `right` from x = edge on.
CPicture0 StepPicture(int bits, int width, int height, int edge, int left, int right);

// An 8-bit picture from rows given top row first (as they are read on the screen).
CPicture0 PictureFromRows(const std::vector<std::vector<int>>& topFirst);

// A deep copy of the pixels, sizes, header fields and processing rectangle.
CPicture0 ClonePicture(const CPicture0& pic);

// The pixel bytes only (no padding), bottom row first.
std::vector<unsigned char> PixelBytes(const CPicture0& pic);

void SetRect(CPicture0& pic, int x1, int y1, int x2, int y2);

// A small deterministic generator for the tests' random cases.
class Lcg {
  public:
    explicit Lcg(std::uint32_t seed) : s_(seed * 2654435761u + 1u) {}
    std::uint32_t Next() {
        s_ = s_ * 1664525u + 1013904223u;
        return s_ >> 8;
    }
    int Uniform(int lo, int hi) {
        return lo + static_cast<int>(Next() % static_cast<std::uint32_t>(hi - lo + 1));
    }

  private:
    std::uint32_t s_;
};

}  // namespace testing_support
