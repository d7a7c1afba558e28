#include "processing/fft_row_filters.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "platform/simd_dispatch.h"
#include "processing/fft1d.h"
#include "processing/fft_lanes.h"
#include "processing/gauss_fft.h"
#include "processing/pixel_block.h"
#include "processing/row_parallel.h"
#include "processing/scratch_memory.h"

namespace {

constexpr std::int32_t kLog2 = 10;
static_assert(kFftRowLength == 1 << kLog2);

// One block of kFftLaneBlock rows as lanes: sample i of row r at [i * L + r].
struct LaneScratch {
    ScratchArray<float> re, im;
    ScratchArray<unsigned char> levels;  // the lanes' levels, in the lanes' layout
    bool Allocate() {
        re = NewScratch<float>(static_cast<std::size_t>(kFftRowLength * kFftLaneBlock));
        im = NewScratch<float>(static_cast<std::size_t>(kFftRowLength * kFftLaneBlock));
        levels = NewScratch<unsigned char>(static_cast<std::size_t>(kFftRowLength * kFftLaneBlock));
        return re && im && levels;
    }
};

// The level of v / divisor (in double, rounded to float) for every value: 0 up to 0 and for a
// NaN (which fails x > 0), 255 from 255 on, else the float truncated; written without branches
// so that it compiles to vector code.
VARNEL_VECTOR_INLINE void LevelsOfQuotients(const float* v, double divisor, unsigned char* out,
                                            std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        const float x = static_cast<float>(v[i] / divisor);
        const float c = x > 0.0f ? (x < 255.0f ? x : 255.0f) : 0.0f;
        out[i] = static_cast<unsigned char>(static_cast<std::int32_t>(c));
    }
}

// The filter's spectrum times the lanes at position p, which holds frequency rev[p].
VARNEL_VECTOR_INLINE void MultiplyLanes(float* re, float* im, float gr, float gi, bool complex) {
    constexpr std::int32_t L = kFftLaneBlock;
    float* __restrict r = re;
    float* __restrict i = im;
    if (complex) {
        for (std::int32_t l = 0; l < L; ++l) {
            const float xr = r[l], xi = i[l];
            r[l] = xr * gr - xi * gi;
            i[l] = xr * gi + xi * gr;
        }
    } else {
        for (std::int32_t l = 0; l < L; ++l) {
            r[l] *= gr;
            i[l] *= gr;
        }
    }
}

void SwapBlocks(float* a, float* b) {
    for (std::int32_t l = 0; l < kFftLaneBlock; ++l) std::swap(a[l], b[l]);
}

// Up to kFftLaneBlock rows through the filter at once; each row gets exactly
// ApplySignalFilter's operations (forward, product, inverse, division, shift).
void FilterBlock(const SignalFilter& f, const FftPlan& forward, const FftPlan& inverse,
                 const PixelBlock& px, const PixelRect& r, std::int32_t y0, std::int32_t count,
                 LaneScratch& s) {
    constexpr std::int64_t L = kFftLaneBlock, n = kFftRowLength;
    float* re = s.re.get();
    float* im = s.im.get();
    if (count < L) std::fill(re, re + n * L, 0.0f);  // lanes without a row stay defined
    for (std::int32_t k = 0; k < count; ++k) {
        const unsigned char* row = px.Row(y0 + k) + r.x1;
        for (std::int64_t i = 0; i < n; ++i) re[i * L + k] = row[i];
    }
    std::fill(im, im + n * L, 0.0f);
    FftLanes(forward, re, im, L, static_cast<std::int32_t>(L));
    const bool complex = f.im != nullptr;
    for (std::int64_t p = 0; p < n; ++p) {
        const std::int32_t k = forward.rev[static_cast<std::size_t>(p)];
        VectorCall<MultiplyLanes>(re + p * L, im + p * L, f.re[k], complex ? f.im[k] : 0.0f,
                                  complex);
    }
    // Back into natural order for the inverse transform.
    for (std::int64_t p = 0; p < n; ++p) {
        const std::int64_t q = forward.rev[static_cast<std::size_t>(p)];
        if (p < q) {
            SwapBlocks(re + p * L, re + q * L);
            SwapBlocks(im + p * L, im + q * L);
        }
    }
    FftLanes(inverse, re, im, L, static_cast<std::int32_t>(L));
    VectorCall<LevelsOfQuotients>(static_cast<const float*>(re), f.divisor, s.levels.get(), n * L);
    const std::int64_t shift = f.wrap ? f.shift : 0;
    const std::int32_t* rev = inverse.rev.data();
    for (std::int32_t k = 0; k < count; ++k) {
        unsigned char* row = px.Row(y0 + k) + r.x1;
        const unsigned char* levels = s.levels.get() + k;
        for (std::int64_t i = 0; i < n; ++i) row[i] = levels[rev[(i + shift) % n] * L];
    }
}

bool FilterRows(CPicture0& pic, std::int32_t useRect, const SignalFilter& f) {
    // Both wide filters move the result back by half a row, with the samples wrapping round.
    if (!f.wrap || f.m != kLog2) return false;
    const PixelBlock px = PicturePixels(pic);
    if (!px || px.bytesPerPixel != 1) return true;
    const PixelRect r = WorkRect(pic, px, useRect != 0);
    if (r.Width() < kFftRowLength) return true;
    FftPlan forward, inverse;
    if (!MakeFftPlan(kLog2, kFftForward, forward) || !MakeFftPlan(kLog2, kFftInverse, inverse))
        return false;
    const std::int32_t blocks = (r.Height() + kFftLaneBlock - 1) / kFftLaneBlock;
    const RowBands bands = SplitRows(blocks, kFftRowLength * kFftLaneBlock * 8);
    std::vector<LaneScratch> scratch;
    try {
        scratch.resize(static_cast<std::size_t>(bands.count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (LaneScratch& s : scratch)
        if (!s.Allocate()) return false;
    RunBands(bands, [&](std::int32_t band, std::int32_t first, std::int32_t last) {
        for (std::int32_t b = first; b < last; ++b) {
            const std::int32_t y0 = r.y1 + b * kFftLaneBlock;
            FilterBlock(f, forward, inverse, px, r, y0, std::min(kFftLaneBlock, r.y2 - y0),
                        scratch[static_cast<std::size_t>(band)]);
        }
    });
    return true;
}

}  // namespace

bool FftGaussRowFilter8(CPicture0& pic, std::int32_t p, std::int32_t useRect) {
    SignalFilter f;
    return PrepareGaussSmoothWide(kLog2, p, f) && FilterRows(pic, useRect, f);
}

bool FftDeconvolveRowFilter8(CPicture0& pic, std::int32_t p, std::int32_t useRect) {
    SignalFilter f;
    return PrepareDeconvolveWide(kLog2, p, f) && FilterRows(pic, useRect, f);
}
