#include "processing/box_smooth.h"

#include <algorithm>
#include <memory>
#include <new>

#include "processing/pixel_block.h"
#include "processing/row_parallel.h"
#include "processing/running_mean.h"

namespace {

// Sums run over columns first (n rows of each byte position), then over n neighbours in the row;
// integer sums are exact whatever their order, and the division is the exact one of MeanOf
// (or an integer division for windows of more than 65535 levels).
template <typename Sum>
bool Smooth(const PixelBlock& px, const BytePlanes& planes, std::int64_t n) {
    const std::int64_t h = n / 2;
    const std::int64_t rows = px.height - 2 * h;  // output rows h .. height - h - 1
    const std::int64_t cols = px.width - 2 * h;
    if (rows <= 0 || cols <= 0) return true;
    const std::int32_t bpp = px.bytesPerPixel;
    const std::int64_t span = static_cast<std::int64_t>(px.width) * bpp;
    const std::int64_t outSpan = cols * bpp;
    Snapshot before;
    if (!before.Take(px)) return false;
    const RowBands bands = SplitRows(static_cast<std::int32_t>(rows), span);
    // Per band: column sums of the whole row, window sums and means of the output stretch.
    const std::int64_t perBand = span + outSpan;
    std::unique_ptr<Sum[]> sums(new (std::nothrow) Sum[perBand * bands.count]);
    std::unique_ptr<unsigned char[]> means(new (std::nothrow) unsigned char[outSpan * bands.count]);
    if (!sums || !means) return false;
    const std::int64_t d = n * n;
    unsigned char keep[3] = {0xFF, 0xFF, 0xFF};
    for (int k = 0; k < planes.count; ++k) keep[planes.offset[k]] = 0;

    RunBands(bands, [&](std::int32_t band, std::int32_t first, std::int32_t last) {
        Sum* col = sums.get() + perBand * band;
        Sum* win = col + span;
        unsigned char* mean = means.get() + outSpan * band;
        // Column sums for the first output row of the band, then slid one row at a time.
        std::fill(col, col + span, Sum{0});
        for (std::int64_t y = first; y < first + n; ++y) {
            const unsigned char* p = before.Row(static_cast<std::int32_t>(y));
            for (std::int64_t k = 0; k < span; ++k) col[k] += p[k];
        }
        for (std::int64_t o = first; o < last; ++o) {
            if (o > first) {
                const unsigned char* in = before.Row(static_cast<std::int32_t>(o + n - 1));
                const unsigned char* out = before.Row(static_cast<std::int32_t>(o - 1));
                for (std::int64_t k = 0; k < span; ++k) col[k] += in[k] - out[k];
            }
            // Window sums along the row: output byte k covers col[k + j * bpp], j < n.
            if (n <= 8) {
                std::fill(win, win + outSpan, Sum{0});
                for (std::int64_t j = 0; j < n; ++j) {
                    const Sum* c = col + j * bpp;
                    for (std::int64_t k = 0; k < outSpan; ++k) win[k] += c[k];
                }
            } else {
                for (std::int32_t c = 0; c < bpp; ++c) {
                    Sum acc = 0;
                    for (std::int64_t j = 0; j < n; ++j) acc += col[j * bpp + c];
                    win[c] = acc;
                    for (std::int64_t x = 1; x < cols; ++x) {
                        acc += col[(x + n - 1) * bpp + c] - col[(x - 1) * bpp + c];
                        win[x * bpp + c] = acc;
                    }
                }
            }
            if (d <= kMaxFloatMeanDivisor && sizeof(Sum) == 4) {
                const auto du = static_cast<std::uint32_t>(d);
                for (std::int64_t k = 0; k < outSpan; ++k)
                    mean[k] = MeanOf(static_cast<std::uint32_t>(win[k]), du);
            } else {
                for (std::int64_t k = 0; k < outSpan; ++k)
                    mean[k] = static_cast<unsigned char>(static_cast<std::uint64_t>(win[k]) /
                                                         static_cast<std::uint64_t>(d));
            }
            unsigned char* dst = px.Row(static_cast<std::int32_t>(o + h)) + h * bpp;
            if (planes.All(px)) {
                std::copy(mean, mean + outSpan, dst);
            } else {
                for (std::int64_t x = 0; x < cols; ++x)
                    for (std::int32_t c = 0; c < bpp; ++c)
                        if (!keep[c]) dst[x * bpp + c] = mean[x * bpp + c];
            }
        }
    });
    return true;
}

}  // namespace

bool BoxSmooth(CPicture0& pic, std::int32_t n) {
    const PixelBlock px = PicturePixels(pic);
    if (!px || n < 1) return true;
    const BytePlanes planes = ChangedBytes(pic, px, ChannelRule::kSmoothing);
    if (planes.count == 0) return true;
    // 32-bit sums hold n x n x 255 up to n = 4096; larger boxes only fit larger pictures.
    if (n <= 4096) return Smooth<std::uint32_t>(px, planes, n);
    return Smooth<std::uint64_t>(px, planes, n);
}
