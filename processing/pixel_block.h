#pragma once
// What every image operation shares: a picture's pixels as rows, the rectangle an operation
// works on, the bytes of a pixel it may change, and the snapshot it reads neighbours from.
// Rows are bottom-up (y = 0 is the bottom row); a 24-bit pixel is blue, green, red.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "picture/picture0.h"
#include "platform/owned_array.h"
#include "platform/work_memory.h"

// Half-open rectangle [x1, x2) x [y1, y2) in pixels, rows counted from the bottom.
struct PixelRect {
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool Empty() const { return x1 >= x2 || y1 >= y2; }
    std::int32_t Width() const { return x2 - x1; }
    std::int32_t Height() const { return y2 - y1; }
    bool operator==(const PixelRect&) const = default;
};

// Rows of 8-bit or 24-bit pixels. Empty (false) unless the buffer holds every row.
struct PixelBlock {
    unsigned char* bits = nullptr;
    std::int64_t stride = 0;
    std::int32_t width = 0, height = 0;
    std::int32_t bytesPerPixel = 0;  // 1 or 3

    explicit operator bool() const { return bits != nullptr; }
    unsigned char* Row(std::int32_t y) const { return bits + y * stride; }
    std::size_t Size() const { return static_cast<std::size_t>(stride * height); }
};

// A block over a buffer of the given layout; empty when the bit count is not 8 or 24, a side is
// not positive, or the buffer is shorter than stride x height.
PixelBlock BlockOver(unsigned char* bits, std::size_t size, std::int32_t bitCount,
                     std::int32_t width, std::int32_t height);
PixelBlock BlockOver(platform::ByteBuffer& buffer, std::int32_t bitCount, std::int32_t width,
                     std::int32_t height);

// The picture's own pixels by CPicture0::nBpp.
PixelBlock PicturePixels(CPicture0& pic);

PixelRect WholeRect(const PixelBlock& px);
// The rectangle limited to the block (an inverted rectangle becomes empty).
PixelRect ClipRect(const PixelRect& r, const PixelBlock& px);
// The processing rectangle when useRect is set, else the whole block; always inside the block.
PixelRect WorkRect(const CPicture0& pic, const PixelBlock& px, bool useRect);

// Which bytes of a pixel an operation changes, by the picture's colour-channel view.
enum class ChannelRule {
    kViewedChannel,  // thresholds: the viewed channel's byte; nothing in the grey view
    kSmoothing,      // box smoothing, mask filters: the viewed channel's byte; all in the grey view
    kEveryByte,      // everything else: each byte by itself, whatever the view
};

struct BytePlanes {
    std::int32_t count = 0;
    std::int32_t offset[3] = {};
    // True when every byte of the pixel is changed, so a row is one contiguous run.
    bool All(const PixelBlock& px) const { return count == px.bytesPerPixel; }
};

BytePlanes ChangedBytes(const CPicture0& pic, const PixelBlock& px, ChannelRule rule);

// A copy of a whole pixel block taken before an operation, so that every result is computed
// from the values before it.
class Snapshot {
  public:
    // False when the memory cannot be had.
    bool Take(const PixelBlock& px);
    const unsigned char* Row(std::int32_t y) const { return copy_.data() + y * stride_; }
    unsigned char* Row(std::int32_t y) { return copy_.data() + y * stride_; }

  private:
    platform::WorkBlock copy_;  // not zero-filled, fully overwritten; kept between calls
    std::int64_t stride_ = 0;
};
