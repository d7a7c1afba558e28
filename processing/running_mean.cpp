#include "processing/running_mean.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "processing/row_parallel.h"

namespace {

constexpr std::int64_t kStripBytes = 256;  // columns handled together by one task

// Number of samples in the window of output i: [i - h + 1, i + h] within [0, len).
std::int64_t WindowCount(std::int64_t i, std::int64_t h, std::int64_t len) {
    return std::min(i + h, len - 1) - std::max<std::int64_t>(i - h + 1, 0) + 1;
}

// out[j] = s[j] / d (truncated) for j in [0, n).
template <typename Sum>
void DivideRun(const Sum* s, unsigned char* out, std::int64_t n, std::int64_t d) {
    if (d <= kMaxFloatMeanDivisor && sizeof(Sum) == 4) {
        const auto du = static_cast<std::uint32_t>(d);
        for (std::int64_t j = 0; j < n; ++j) out[j] = MeanOf(static_cast<std::uint32_t>(s[j]), du);
    } else {
        for (std::int64_t j = 0; j < n; ++j)
            out[j] = static_cast<unsigned char>(static_cast<std::uint64_t>(s[j]) /
                                                static_cast<std::uint64_t>(d));
    }
}

// Window sums of `lanes` interleaved sequences of len samples: sums[i * lanes + c] is the sum
// of sample c of the pixels in the window of i. Samples past either end are never read.
template <int lanes, typename Sum>
void WindowSums(const unsigned char* in, std::int64_t len, std::int64_t h, Sum* sums) {
    Sum acc[lanes] = {};
    const std::int64_t pre = std::min(h, len);
    for (std::int64_t j = 0; j < pre; ++j)
        for (int c = 0; c < lanes; ++c) acc[c] += in[j * lanes + c];
    for (std::int64_t i = 0; i < len; ++i) {
        if (i + h < len)
            for (int c = 0; c < lanes; ++c) acc[c] += in[(i + h) * lanes + c];
        if (i - h >= 0)
            for (int c = 0; c < lanes; ++c) acc[c] -= in[(i - h) * lanes + c];
        for (int c = 0; c < lanes; ++c) sums[i * lanes + c] = acc[c];
    }
}

// Means from the window sums, written to out (len x lanes bytes). The middle stretch, where
// every window is whole, has one divisor and runs as one vector loop.
template <typename Sum>
void MeansFromSums(const Sum* sums, int lanes, std::int64_t len, std::int64_t h,
                   unsigned char* out) {
    const std::int64_t midFirst = std::min(h - 1, len);
    const std::int64_t midLast = std::max(midFirst, len - h);  // exclusive
    for (std::int64_t i = 0; i < midFirst; ++i)
        DivideRun(sums + i * lanes, out + i * lanes, lanes, WindowCount(i, h, len));
    if (midLast > midFirst)
        DivideRun(sums + midFirst * lanes, out + midFirst * lanes, (midLast - midFirst) * lanes,
                  2 * h);
    for (std::int64_t i = midLast; i < len; ++i)
        DivideRun(sums + i * lanes, out + i * lanes, lanes, WindowCount(i, h, len));
}

template <typename Sum>
void SmoothLine(const unsigned char* in, int lanes, std::int64_t len, std::int64_t h, Sum* sums,
                unsigned char* out) {
    if (lanes == 3)
        WindowSums<3>(in, len, h, sums);
    else
        WindowSums<1>(in, len, h, sums);
    MeansFromSums(sums, lanes, len, h, out);
}

// 32-bit sums hold any window of up to 16 million levels.
bool FitsUint32(std::int64_t len) { return len <= 16'000'000; }

template <typename Sum>
bool Rows(const PixelBlock& px, const PixelRect& r, std::int64_t h) {
    const int lanes = px.bytesPerPixel;
    const std::int64_t len = r.Width();
    const std::int64_t span = len * lanes;
    const RowBands bands = SplitRows(r.Height(), span);
    std::unique_ptr<Sum[]> scratch(new (std::nothrow) Sum[span * bands.count]);
    if (!scratch) return false;
    RunBands(bands, [&](std::int32_t band, std::int32_t first, std::int32_t last) {
        Sum* sums = scratch.get() + span * band;
        for (std::int32_t y = r.y1 + first; y < r.y1 + last; ++y) {
            unsigned char* row = px.Row(y) + r.x1 * static_cast<std::int64_t>(lanes);
            SmoothLine(row, lanes, len, h, sums, row);
        }
    });
    return true;
}

template <typename Sum>
bool Columns(const PixelBlock& px, const PixelRect& r, std::int64_t h) {
    const std::int64_t len = r.Height();
    const std::int64_t span = static_cast<std::int64_t>(r.Width()) * px.bytesPerPixel;
    const std::int64_t strips = (span + kStripBytes - 1) / kStripBytes;
    // Each strip keeps its last levels before they are overwritten, because a window still
    // needs the level that leaves it h rows later.
    const std::int64_t ring = std::min(h, len) + 1;
    std::unique_ptr<Sum[]> sums(new (std::nothrow) Sum[span]);
    std::unique_ptr<unsigned char[]> saved(new (std::nothrow) unsigned char[ring * span]);
    if (!sums || !saved) return false;
    unsigned char* const base = px.Row(r.y1) + r.x1 * static_cast<std::int64_t>(px.bytesPerPixel);
    ParallelRows(static_cast<std::int32_t>(strips), len * kStripBytes,
                 [&](std::int32_t first, std::int32_t last) {
        const std::int64_t a = first * kStripBytes;
        const std::int64_t w = std::min(last * kStripBytes, span) - a;
        Sum* acc = sums.get() + a;
        auto level = [&](std::int64_t i) { return base + i * px.stride + a; };
        auto keep = [&](std::int64_t i) { return saved.get() + (i % ring) * span + a; };
        std::fill(acc, acc + w, Sum{0});
        for (std::int64_t j = 0; j < std::min(h, len); ++j) {
            const unsigned char* p = level(j);
            for (std::int64_t k = 0; k < w; ++k) acc[k] += p[k];
        }
        for (std::int64_t i = 0; i < len; ++i) {
            if (i + h < len) {
                const unsigned char* p = level(i + h);  // not yet overwritten: below i + h
                for (std::int64_t k = 0; k < w; ++k) acc[k] += p[k];
            }
            if (i - h >= 0) {
                const unsigned char* p = keep(i - h);
                for (std::int64_t k = 0; k < w; ++k) acc[k] -= p[k];
            }
            unsigned char* out = level(i);
            std::memcpy(keep(i), out, static_cast<std::size_t>(w));
            DivideRun(acc, out, w, WindowCount(i, h, len));
        }
    });
    return true;
}

}  // namespace

bool RunningMeanRows(const PixelBlock& px, const PixelRect& r, std::int32_t n) {
    if (!px || r.Empty() || n < 2) return true;
    const std::int64_t h = n / 2;
    if (FitsUint32(r.Width())) return Rows<std::uint32_t>(px, r, h);
    return Rows<std::uint64_t>(px, r, h);
}

bool RunningMeanColumns(const PixelBlock& px, const PixelRect& r, std::int32_t n) {
    if (!px || r.Empty() || n < 2) return true;
    const std::int64_t h = n / 2;
    if (FitsUint32(r.Height())) return Columns<std::uint32_t>(px, r, h);
    return Columns<std::uint64_t>(px, r, h);
}

bool RunningMean1D(unsigned char* samples, std::int32_t n, std::int32_t length) {
    if (!samples || length <= 0 || n < 2) return true;
    const PixelBlock line{samples, length, length, 1, 1};
    return RunningMeanRows(line, WholeRect(line), n);
}

bool RowRunningMean(CPicture0& pic, std::int32_t n) {
    const PixelBlock px = PicturePixels(pic);
    return RunningMeanRows(px, WorkRect(pic, px, true), n);
}

bool ColumnRunningMean(CPicture0& pic, std::int32_t n) {
    const PixelBlock px = PicturePixels(pic);
    return RunningMeanColumns(px, WorkRect(pic, px, true), n);
}

namespace {

PixelBlock PackedBuffer(unsigned char* buffer, std::int32_t width, std::int32_t height) {
    if (!buffer || width <= 0 || height <= 0) return {};
    return PixelBlock{buffer, (static_cast<std::int64_t>(width) + 3) / 4 * 4, width, height, 1};
}

}  // namespace

bool RowRunningMeanBuffer(unsigned char* buffer, std::int32_t width, std::int32_t height,
                          std::int32_t n) {
    const PixelBlock px = PackedBuffer(buffer, width, height);
    return RunningMeanRows(px, WholeRect(px), n);
}

bool ColumnRunningMeanBuffer(unsigned char* buffer, std::int32_t width, std::int32_t height,
                             std::int32_t n) {
    const PixelBlock px = PackedBuffer(buffer, width, height);
    return RunningMeanColumns(px, WholeRect(px), n);
}
