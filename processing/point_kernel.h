#pragma once
// Applies a level function to the changed bytes of a rectangle, in place. The function is a
// plain expression on one byte, so the loops below compile to vector code; bytes of channels the
// operation leaves alone are blended back unchanged.

#include <cstdint>
#include <cstring>

#include "platform/simd_dispatch.h"
#include "processing/pixel_block.h"
#include "processing/row_parallel.h"

namespace point_kernel {

// Byte-wise select: where keep is 0xFF the old byte stays.
inline unsigned char Blend(unsigned char fresh, unsigned char old, unsigned char keep) {
    return static_cast<unsigned char>((fresh & ~keep) | (old & keep));
}

template <typename F>
VARNEL_VECTOR_INLINE void Run(unsigned char* p, std::int64_t n, F f) {
    for (std::int64_t i = 0; i < n; ++i) p[i] = f(p[i]);
}

// As Run, keeping the old bytes in `old`, each byte read once. The compiler would split a plain
// copy off into a memcpy and a second pass; a zero it cannot see through keeps the two together.
template <typename F>
VARNEL_VECTOR_INLINE void RunSaving(unsigned char* __restrict p, unsigned char* __restrict old,
                                    std::int64_t n, F f) {
    unsigned char zero = 0;
    asm("" : "+r"(zero));
    for (std::int64_t i = 0; i < n; ++i) {
        const unsigned char v = p[i];
        old[i] = static_cast<unsigned char>(v ^ zero);
        p[i] = f(v);
    }
}

// Runs of 24-bit pixels where only some bytes change: a 48-byte period (16 pixels) of keep masks.
template <typename F>
VARNEL_VECTOR_INLINE void RunMasked(unsigned char* p, std::int64_t n, const unsigned char* keep,
                                    F f) {
    std::int64_t i = 0;
    for (; i + 48 <= n; i += 48) {
        unsigned char* q = p + i;
        for (int j = 0; j < 48; ++j) q[j] = Blend(f(q[j]), q[j], keep[j]);
    }
    for (int j = 0; i < n; ++i, ++j) p[i] = Blend(f(p[i]), p[i], keep[j]);
}

// The keep masks of RunMasked for the changed planes.
inline void KeepMask(const PixelBlock& px, const BytePlanes& planes, unsigned char (&keep)[48]) {
    for (int j = 0; j < 48; ++j) keep[j] = 0xFF;
    for (int k = 0; k < planes.count; ++k)
        for (int j = planes.offset[k]; j < 48; j += px.bytesPerPixel) keep[j] = 0;
}

}  // namespace point_kernel

// Replaces every changed byte v of the rectangle by f(v).
template <typename F>
void ApplyPointOp(const PixelBlock& px, const PixelRect& r, const BytePlanes& planes, F f) {
    if (!px || r.Empty() || planes.count == 0) return;
    const std::int32_t bpp = px.bytesPerPixel;
    const std::int64_t runBytes = static_cast<std::int64_t>(r.Width()) * bpp;
    unsigned char keep[48];
    point_kernel::KeepMask(px, planes, keep);
    const bool all = planes.All(px);
    // Whole rows of a block without padding lie end to end: a band is then one run.
    if (all && r.x1 == 0 && runBytes == px.stride) {
        ParallelRows(r.Height(), runBytes, [&](std::int32_t first, std::int32_t last) {
            VectorCall<point_kernel::Run<F>>(px.Row(r.y1 + first), runBytes * (last - first), f);
        });
        return;
    }
    ParallelRows(r.Height(), runBytes, [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t y = r.y1 + first; y < r.y1 + last; ++y) {
            unsigned char* p = px.Row(y) + static_cast<std::int64_t>(r.x1) * bpp;
            if (all)
                VectorCall<point_kernel::Run<F>>(p, runBytes, f);
            else
                VectorCall<point_kernel::RunMasked<F>>(p, runBytes, +keep, f);
        }
    });
}

// ApplyPointOp that first keeps the whole block as it was (every row, padding included) in
// `old`, px.Size() bytes laid out as the block. Each row is copied in the pass that changes it,
// so an undo snapshot costs no pass of its own over the picture.
template <typename F>
void ApplyPointOpSaving(const PixelBlock& px, const PixelRect& r, const BytePlanes& planes, F f,
                        unsigned char* old) {
    if (!px) return;
    const std::int32_t bpp = px.bytesPerPixel;
    const bool change = !r.Empty() && planes.count > 0;
    const std::int64_t from = change ? static_cast<std::int64_t>(r.x1) * bpp : 0;
    const std::int64_t runBytes = change ? static_cast<std::int64_t>(r.Width()) * bpp : 0;
    unsigned char keep[48];
    point_kernel::KeepMask(px, planes, keep);
    const bool all = planes.All(px);
    ParallelRows(px.height, px.stride, [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t y = first; y < last; ++y) {
            unsigned char* p = px.Row(y);
            unsigned char* o = old + static_cast<std::int64_t>(y) * px.stride;
            if (!change || y < r.y1 || y >= r.y2) {
                std::memcpy(o, p, static_cast<std::size_t>(px.stride));
            } else if (all) {
                std::memcpy(o, p, static_cast<std::size_t>(from));
                VectorCall<point_kernel::RunSaving<F>>(p + from, o + from, runBytes, f);
                std::memcpy(o + from + runBytes, p + from + runBytes,
                            static_cast<std::size_t>(px.stride - from - runBytes));
            } else {
                std::memcpy(o, p, static_cast<std::size_t>(px.stride));
                VectorCall<point_kernel::RunMasked<F>>(p + from, runBytes, +keep, f);
            }
        }
    });
}
