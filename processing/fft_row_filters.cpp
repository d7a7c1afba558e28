#include "processing/fft_row_filters.h"

#include <memory>
#include <new>
#include <vector>

#include "processing/gauss_fft.h"
#include "processing/pixel_block.h"
#include "processing/row_parallel.h"

namespace {

constexpr std::int32_t kLog2 = 10;
static_assert(kFftRowLength == 1 << kLog2);

unsigned char Level(float v) {
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255 : static_cast<unsigned char>(v);
}

// Three rows of floats per band: the samples and the transform's two planes.
struct RowScratch {
    std::unique_ptr<float[]> block;
    bool Allocate() {
        block.reset(new (std::nothrow) float[3 * kFftRowLength]);
        return block != nullptr;
    }
};

bool FilterRows(CPicture0& pic, std::int32_t useRect, const SignalFilter& f) {
    const PixelBlock px = PicturePixels(pic);
    if (!px || px.bytesPerPixel != 1) return true;
    const PixelRect r = WorkRect(pic, px, useRect != 0);
    if (r.Width() < kFftRowLength) return true;
    const RowBands bands = SplitRows(r.Height(), kFftRowLength * 64);
    std::vector<RowScratch> scratch;
    try {
        scratch.resize(static_cast<std::size_t>(bands.count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (RowScratch& s : scratch)
        if (!s.Allocate()) return false;
    RunBands(bands, [&](std::int32_t band, std::int32_t first, std::int32_t last) {
        float* x = scratch[static_cast<std::size_t>(band)].block.get();
        float* re = x + kFftRowLength;
        float* im = re + kFftRowLength;
        for (std::int32_t y = r.y1 + first; y < r.y1 + last; ++y) {
            unsigned char* row = px.Row(y) + r.x1;
            for (std::int32_t i = 0; i < kFftRowLength; ++i) x[i] = row[i];
            ApplySignalFilter(f, x, x, re, im);
            for (std::int32_t i = 0; i < kFftRowLength; ++i) row[i] = Level(x[i]);
        }
    });
    return true;
}

}  // namespace

std::int32_t FftRowFilterWidth(const CPicture0& pic, std::int32_t useRect) {
    // Only the layout is read; the pixels are not touched.
    const PixelBlock px = PicturePixels(const_cast<CPicture0&>(pic));
    return px ? WorkRect(pic, px, useRect != 0).Width() : 0;
}

bool FftGaussRowFilter8(CPicture0& pic, std::int32_t p, std::int32_t useRect) {
    SignalFilter f;
    return PrepareGaussSmoothWide(kLog2, p, f) && FilterRows(pic, useRect, f);
}

bool FftDeconvolveRowFilter8(CPicture0& pic, std::int32_t p, std::int32_t useRect) {
    SignalFilter f;
    return PrepareDeconvolveWide(kLog2, p, f) && FilterRows(pic, useRect, f);
}
