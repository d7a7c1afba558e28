#pragma once
// The pixel arithmetic of the two overlay modes and of the attach command: where pictures 0 and 1
// overlap in the view, picture 0's pixels are blended with picture 1's (transparency), replaced by
// their signed difference around mid-grey (subtraction) or by picture 1's pixels (attach).
// Plain arithmetic on pixel buffers; the drawing is picture/draw/overlay_draw.h.

#include <cstdint>

#include "picture/picture0.h"

// A bottom-up 8- or 24-bit pixel buffer placed in the view: column c and bottom-up row r cover
// the m x m view pixels from (x0 + c m, y0 + (height - 1 - r) m).
struct PlacedPixels {
    const std::uint8_t* bits = nullptr;
    std::int64_t stride = 0;
    std::int64_t size = 0;  // bytes behind bits
    std::int32_t width = 0, height = 0;
    std::int32_t bitCount = 0;
    std::int32_t x0 = 0, y0 = 0;
    std::int32_t m = 1;
};

// A rectangle of view pixels, right and bottom edges outside.
struct ViewRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};

// The overlap of two placed buffers as the view's region arithmetic gives it: each buffer's
// region runs from its corner to (x0 + width m - 1, y0 + height m - 1) with the right and bottom
// edges outside, and the overlap of the two regions' box runs one pixel further right and down.
// Empty when the two regions do not intersect.
ViewRect OverlapOf(const PlacedPixels& a, const PlacedPixels& b);

// The blend of each byte at percent p of picture 0: v = a p / 100 + b (1 - p / 100) in 32-bit
// float, p limited to 0..100 (not-a-number counts as 0), v of 255 or more gives 255, truncated.
std::uint8_t BlendByte(std::uint8_t a, std::uint8_t b, float percent);
// Its weight of picture 0, p / 100 with p so limited (the vector lanes take the same).
float BlendAlpha(float percent);
// The difference of each byte: d = 128 - (a - b) 1.5 in 32-bit float, limited to 0..255 and
// truncated; equal bytes give 128, a brighter picture 0 darker values.
std::uint8_t DifferenceByte(std::uint8_t a, std::uint8_t b);

enum class OverlayOp { Blend, Difference, Copy };

// Writes into `out` (a buffer of picture 0's layout, placed like `a`) the combination of `a` and
// `b` for every pixel of `a` whose top-left view pixel lies in the overlap and in `window`;
// picture 1's pixel is the one under that view pixel. Every other pixel of `out` inside `window`
// is `a` copied, when `copyRest` is set. Nothing outside either buffer is read or written. False
// (nothing written) when the buffers differ in depth or are not 8 or 24 bits, or are shorter than
// their rows.
bool CombineOverlap(const PlacedPixels& a, const PlacedPixels& b, std::uint8_t* out,
                    const ViewRect& window, OverlayOp op, float percent, bool copyRest);
// Whether CombineOverlap would combine these buffers (in some window) rather than answer false.
bool CanCombine(const PlacedPixels& a, const PlacedPixels& b, const std::uint8_t* out);

// The picture's pixels placed at its position, full size, magnified by its zoom at 1 and above.
PlacedPixels PlacedFull(const CPicture0& pic);
// The picture's display copy placed at its position, one view pixel a pixel (below zoom 1).
PlacedPixels PlacedDisplayCopy(const CPicture0& pic);

// Whether the pair may be overlaid: the same zoom, the same depth of 8 or 24 bits, no channel
// view on either picture.
bool OverlayPairAllowed(const CPicture0& p0, const CPicture0& p1);

// Attach at zoom 1.0: picture 1's pixels replace picture 0's own pixels in the overlap. False
// when nothing could be copied (the pair not allowed, another zoom, no overlap).
bool CopyOverlapToPicture0(CPicture0& p0, const CPicture0& p1);
// Attach at another zoom: the overlap of the two pictures as shown, converted back to picture
// pixels with trunc(v / zoom + 0.5); positions inside both pictures are copied. The shown size is
// the reduced copy's below 1 and the full size times the zoom above it.
bool CopyOverlapToPicture0Zoomed(CPicture0& p0, const CPicture0& p1);
// Whether the attach command would copy anything into picture 0 (at its zoom).
bool AttachCopiesAnything(const CPicture0& p0, const CPicture0& p1);
// The transparency blend written into picture 0's own pixels at zoom 1.0.
bool BlendOverlapIntoPicture0(CPicture0& p0, const CPicture0& p1, float percent);
