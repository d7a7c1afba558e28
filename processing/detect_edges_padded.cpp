/*
 * Runs the whole-image contour on 32-bit levels in a fixed order, each step reading the buffers
 * the last one filled. MirrorPad extends the source by two on every side and Gradient5x5Padded
 * takes gx and gy from it. DetectEdges pads gx and gy the same way to form the second derivative,
 * bins the gradient magnitudes for AutomaticThreshold, and marks zero crossings whose magnitude
 * passes the threshold. The picture wrappers copy an 8-bit picture's levels in and the 0/255
 * result back.
 */
#include "processing/detect_edges_padded.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "processing/contour.h"
#include "processing/gradient5x5.h"
#include "processing/pixel_block.h"
#include "processing/plane_extract.h"
#include "processing/scratch_memory.h"

namespace {

// The reflected index of i in [-2, n + 2) for an image of n >= 1.
std::int32_t Reflect(std::int32_t i, std::int32_t n) {
    // Reflection repeats the edge sample: for n = 5, i = -1 gives 0 and i = -2 gives 1, while i =
    // 5 gives 4 and i = 6 gives 3.
    if (i < 0) i = -i - 1;
    if (i >= n) i = 2 * n - i - 1;
    // The clamp only matters for n = 1, where -2 reflects to 1 and 2 reflects to -1; both become
    // 0.
    return std::clamp(i, 0, n - 1);
}

template <typename T>
void Pad(const T* const* rows, std::int32_t h, std::int32_t w, T* padded) {
    const std::int64_t pw = std::int64_t{w} + 4;
    for (std::int32_t y = -2; y < h + 2; ++y) {
        const T* row = rows[Reflect(y, h)];
        T* out = padded + (y + 2) * pw;
        for (std::int32_t x = -2; x < w + 2; ++x) out[x + 2] = row[Reflect(x, w)];
    }
}

// The raw sums of kernels A and B at (x, y) of an image given padded by two.
template <typename T>
void Sums(const T* padded, std::int64_t pw, std::int32_t x, std::int32_t y, std::int64_t& a,
          std::int64_t& b) {
    a = 0;
    b = 0;
    for (int j = 0; j < 5; ++j) {
        // Padded (x, y) is image (x - 2, y - 2), so this 5 x 5 window is centred on image pixel
        // (x, y).
        const T* row = padded + (std::int64_t{y} + j) * pw + x;
        for (int i = 0; i < 5; ++i) {
            a += std::int64_t{kDerivativeA[j][i]} * row[i];
            b += std::int64_t{kDerivativeB[j][i]} * row[i];
        }
    }
}

}  // namespace

void MirrorPad(const std::int32_t* const* rows, std::int32_t h, std::int32_t w,
               std::int32_t* padded) {
    if (h > 0 && w > 0) Pad(rows, h, w, padded);
}

void Gradient5x5Padded(const std::int32_t* padded, std::int32_t h, std::int32_t w, std::int64_t* gx,
                       std::int64_t* gy) {
    const std::int64_t pw = std::int64_t{w} + 4;
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            std::int64_t a, b;
            Sums(padded, pw, x, y, a, b);
            // Integer division truncates toward zero: 49 / 25 gives 1 and -49 / 25 gives -1.
            gx[std::int64_t{y} * w + x] = a / 25;
            gy[std::int64_t{y} * w + x] = b / 25;
        }
}

bool DetectEdges(const std::int32_t* const* source, std::int32_t h, std::int32_t w,
                 std::int32_t* const* target, double& thresholdOut, double t) {
    // An empty image counts as success, with target and thresholdOut left untouched.
    if (h <= 0 || w <= 0) return true;
    const std::size_t n = static_cast<std::size_t>(h) * static_cast<std::size_t>(w);
    const std::size_t np = static_cast<std::size_t>(h + 4) * static_cast<std::size_t>(w + 4);
    ScratchArray<std::int32_t> padded = NewScratch<std::int32_t>(static_cast<std::size_t>(np));
    // One block holds gx, gy and the second derivative (n each), then padded gx and gy (np each),
    // carved below in that order.
    ScratchArray<std::int64_t> work =
        NewScratch<std::int64_t>(static_cast<std::size_t>(3 * n + 2 * np));
    ScratchArray<const std::int64_t*> rowList =
        NewScratch<const std::int64_t*>(static_cast<std::size_t>(h));
    if (!padded || !work || !rowList) return false;
    std::int64_t* gx = work.get();
    std::int64_t* gy = gx + n;
    std::int64_t* lap = gy + n;
    std::int64_t* gxPad = lap + n;
    std::int64_t* gyPad = gxPad + np;
    const std::int64_t** rows = rowList.get();

    MirrorPad(source, h, w, padded.get());
    Gradient5x5Padded(padded.get(), h, w, gx, gy);
    // rows is reused: it lists gx's rows for the first padding, then gy's for the second.
    for (std::int32_t y = 0; y < h; ++y) rows[y] = gx + std::int64_t{y} * w;
    Pad(rows, h, w, gxPad);
    for (std::int32_t y = 0; y < h; ++y) rows[y] = gy + std::int64_t{y} * w;
    Pad(rows, h, w, gyPad);
    const std::int64_t pw = std::int64_t{w} + 4;
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            std::int64_t a, b, unused;
            // Only sum A of gx and only sum B of gy enter the second derivative; the other sum of
            // each call is discarded.
            Sums(gxPad, pw, x, y, a, unused);
            Sums(gyPad, pw, x, y, unused, b);
            lap[std::int64_t{y} * w + x] = a / 25 + b / 25;
        }

    auto magnitude = [&](std::size_t i) {
        return std::sqrt(static_cast<double>(gx[i] * gx[i] + gy[i] * gy[i]));
    };
    std::int64_t counts[kMagnitudeBins] = {};
    std::int64_t nonzero = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double m = magnitude(i);
        if (m == 0.0) continue;
        // A magnitude of 3.7 falls in bin 3, and any magnitude at or past the last bin's index is
        // counted in that bin.
        ++counts[m >= kMagnitudeBins - 1 ? kMagnitudeBins - 1 : static_cast<std::int32_t>(m)];
        ++nonzero;
    }
    thresholdOut = AutomaticThreshold(counts, nonzero);
    // A t below 2, or not a number, selects the automatic threshold; thresholdOut gets the
    // automatic one either way.
    const double threshold = t >= 2.0 ? t : thresholdOut;

    for (std::int32_t y = 0; y < h; ++y) std::fill(target[y], target[y] + w, 0);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            // The last column checks only the pixel below and the last row only the one to its
            // right, so the bottom-right pixel is never marked.
            const bool across = x + 1 < w && ZeroCrossing(lap[i], lap[i + 1]);
            const bool up = y + 1 < h && ZeroCrossing(lap[i], lap[i + w]);
            if ((across || up) && magnitude(i) > threshold) target[y][x] = 255;
        }
    return true;
}

bool DetectEdgesPicture(CPicture0& pic, double& thresholdOut, double t) {
    const PixelBlock px = PicturePixels(pic);
    if (!px || px.bytesPerPixel != 1) return true;
    const std::size_t n = static_cast<std::size_t>(px.width) * static_cast<std::size_t>(px.height);
    // One block holds the input levels in its first n entries and the result in the next n; rows
    // lists the input row pointers, then the output ones.
    ScratchArray<std::int32_t> image = NewScratch<std::int32_t>(static_cast<std::size_t>(2 * n));
    ScratchArray<std::int32_t*> rows =
        NewScratch<std::int32_t*>(2 * static_cast<std::size_t>(px.height));
    if (!image || !rows) return false;
    std::int32_t** in = rows.get();
    std::int32_t** out = in + px.height;
    for (std::int32_t y = 0; y < px.height; ++y) {
        in[y] = image.get() + std::int64_t{y} * px.width;
        out[y] = in[y] + n;
        for (std::int32_t x = 0; x < px.width; ++x) in[y][x] = px.Row(y)[x];
    }
    if (!DetectEdges(in, px.height, px.width, out, thresholdOut, t)) return false;
    for (std::int32_t y = 0; y < px.height; ++y)
        for (std::int32_t x = 0; x < px.width; ++x)
            px.Row(y)[x] = static_cast<unsigned char>(out[y][x]);
    return true;
}

bool DetectEdgesToPicture(CPicture0& pic, double& thresholdOut, double t) {
    const PixelBlock px = PicturePixels(pic);
    if (!px || px.bytesPerPixel != 1) return true;
    ScratchArray<unsigned char> target = NewPlane(px.width, px.height);
    if (!target) return false;
    if (!DetectEdgesTo(px.bits, px.width, px.height, target.get(), thresholdOut, t)) return false;
    std::memcpy(px.bits, target.get(), px.Size());
    return true;
}
