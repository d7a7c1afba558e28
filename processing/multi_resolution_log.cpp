#include "processing/multi_resolution_log.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "picture/dib_header.h"
#include "picture/display_copy.h"
#include "platform/dib.h"
#include "platform/simd_dispatch.h"
#include "processing/log_kernels.h"
#include "processing/pixel_block.h"
#include "processing/row_parallel.h"
#include "processing/scratch_memory.h"

namespace {

// Rows whose responses share one plane of reflected source values in double (at most).
constexpr std::int32_t kChunkRows = 64;
// Columns the separable column pass takes down a chunk at a time (a multiple of 16).
constexpr std::int32_t kColumnBand = 128;
// The widest block of neighbouring pixels computed together (8 vectors of 4 lanes); plane rows
// run this far past their last tap, so a block may pass the row's end.
constexpr std::int32_t kWidestBlock = 32;

constexpr unsigned char kCandidate = 255;

// Four doubles: two SSE2 registers in the baseline copy, one AVX register in the wide one. The
// helpers are always inlined, so no call passes a Vec and the baseline ABI note does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
using Vec = double __attribute__((vector_size(32)));

VARNEL_VECTOR_INLINE Vec Load(const double* p) {
    Vec v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The responses of 4 V neighbouring pixels; `plane` is the first pixel's tap (0, 0). Every lane
// adds its products in the one order of the definition (rows outer, columns inner), so a lane
// gives the same double as the plain sum.
template <int V>
VARNEL_VECTOR_INLINE void Responses(const double* plane, std::int64_t planeStride,
                                    const double* taps, std::int32_t k, double* out) {
    Vec acc[V];
    for (int v = 0; v < V; ++v) acc[v] = Vec{0.0, 0.0, 0.0, 0.0};
    for (std::int32_t a = 0; a < k; ++a) {
        const double* row = plane + a * planeStride;
        const double* t = taps + a * k;
        for (std::int32_t b = 0; b < k; ++b) {
            const double tap = t[b];
            const Vec tv = {tap, tap, tap, tap};
            for (int v = 0; v < V; ++v) acc[v] += Load(row + b + 4 * v) * tv;
        }
    }
    std::memcpy(out, acc, sizeof acc);
}

struct PassInput {
    const unsigned char* src;
    std::int64_t srcStride;
    std::int32_t width, height;
    const LogKernel* kernel;
    const std::int32_t* planeColumns;  // plane column j -> source column, width + K - 1 of them
    std::int64_t planeStride;
    std::int64_t sumStride;  // of the row-pass planes: the width rounded up to whole blocks
    unsigned char* mask;     // width x height, packed
};

// A band's scratch: the reflected source rows in double, the two row passes, one row of
// separable responses.
struct BandScratch {
    double* plane;
    double* rampRows;
    double* bellRows;
    double* responses;
    // The row passes the band's last chunk left: its rows [0, passedRows) of sources, the row
    // passes of source rows from passedFrom - K/2 on; passedRows 0 when none.
    std::int32_t* passedFrom;
    std::int32_t* passedRows;
};

// Copies the reflected source rows y0 - K/2 .. y1 + K/2 - 2 into the plane, in double.
VARNEL_VECTOR_INLINE void FillPlane(const PassInput* in, double* plane, std::int32_t y0,
                                    std::int32_t y1) {
    const std::int32_t k = in->kernel->size, half = k / 2, w = in->width;
    const std::int64_t ps = in->planeStride;
    const std::int32_t used = w + k - 1;
    for (std::int32_t r = 0; r < y1 - y0 + k - 1; ++r) {
        const unsigned char* s =
            in->src + ReflectedIndex(std::int64_t{y0} - half + r, in->height) * in->srcStride;
        double* d = plane + r * ps;
        // Plane columns half .. half + w - 1 are the source's columns in order; only the K - 1
        // beyond them reflect.
        const std::int32_t* columns = in->planeColumns;
        for (std::int32_t j = 0; j < half; ++j) d[j] = s[columns[j]];
        for (std::int32_t x = 0; x < w; ++x) d[half + x] = s[x];
        for (std::int32_t j = half + w; j < used; ++j) d[j] = s[columns[j]];
        for (std::int64_t j = used; j < ps; ++j) d[j] = 0.0;
    }
}

// The direct sum of one pixel, in the order of the definition (the lanes' order).
VARNEL_VECTOR_INLINE double DirectResponse(const double* prow, std::int64_t ps, const double* taps,
                                           std::int32_t k) {
    double acc = 0.0;
    for (std::int32_t a = 0; a < k; ++a)
        for (std::int32_t b = 0; b < k; ++b) acc += prow[a * ps + b] * taps[a * k + b];
    return acc;
}

// Every run of candidates in rows [y0, y1) covered with blocks of direct sums.
VARNEL_VECTOR_INLINE std::int64_t DecideDirect(const PassInput* in, const double* plane,
                                               std::int32_t y0, std::int32_t y1) {
    const std::int32_t k = in->kernel->size, w = in->width;
    const std::int64_t ps = in->planeStride;
    const double* taps = in->kernel->taps.data();
    std::int64_t kept = 0;
    double out[kWidestBlock];
    for (std::int32_t y = y0; y < y1; ++y) {
        unsigned char* m = in->mask + std::int64_t{y} * w;
        const double* prow = plane + std::int64_t{y - y0} * ps;
        std::int32_t x = 0;
        while (x < w) {
            if (m[x] != kCandidate) {
                ++x;
                continue;
            }
            std::int32_t end = x + 1;
            while (end < w && m[end] == kCandidate) ++end;
            while (x < end) {
                const std::int32_t left = end - x;
                std::int32_t n;
                if (left > 16) {
                    Responses<8>(prow + x, ps, taps, k, out);
                    n = 32;
                } else if (left > 8) {
                    Responses<4>(prow + x, ps, taps, k, out);
                    n = 16;
                } else if (left > 4) {
                    Responses<2>(prow + x, ps, taps, k, out);
                    n = 8;
                } else {
                    Responses<1>(prow + x, ps, taps, k, out);
                    n = 4;
                }
                n = std::min(n, left);
                for (std::int32_t i = 0; i < n; ++i) {
                    const bool positive = out[i] > 0.0;
                    m[x + i] = positive ? kCandidate : 0;
                    kept += positive;
                }
                x += n;
            }
        }
    }
    return kept;
}

VARNEL_VECTOR_INLINE void Store(double* p, Vec v) {
    std::memcpy(p, &v, sizeof v);
}

// Both factors are even (R(-t) = R(t), G(-t) = G(t), bit for bit), so the passes add the two
// values at t and -t first and multiply once: the applied offsets are -K/2 (alone), 0 (alone) and
// the pairs +-t for t = 1 .. K/2 - 1. The levels are whole numbers, so a row pass's pair sums are
// exact; a column pass's pair sums are one rounding more, with half the products, inside the
// passes' share of the error bound.

// The row pass of both factors over 4 V neighbouring columns.
template <int V>
VARNEL_VECTOR_INLINE void RowFactors(const double* p, const double* ramp, const double* bell,
                                     std::int32_t k, double* outRamp, double* outBell) {
    const std::int32_t half = k / 2;
    Vec r[V], g[V];
    const Vec r0 = {ramp[0], ramp[0], ramp[0], ramp[0]};
    const Vec g0 = {bell[0], bell[0], bell[0], bell[0]};
    const Vec rc = {ramp[half], ramp[half], ramp[half], ramp[half]};
    const Vec gc = {bell[half], bell[half], bell[half], bell[half]};
    for (int v = 0; v < V; ++v) {
        const Vec edge = Load(p + 4 * v), centre = Load(p + half + 4 * v);
        r[v] = edge * r0 + centre * rc;
        g[v] = edge * g0 + centre * gc;
    }
    for (std::int32_t t = 1; t < half; ++t) {
        const Vec rb = {ramp[half + t], ramp[half + t], ramp[half + t], ramp[half + t]};
        const Vec gb = {bell[half + t], bell[half + t], bell[half + t], bell[half + t]};
        for (int v = 0; v < V; ++v) {
            const Vec s = Load(p + half + t + 4 * v) + Load(p + half - t + 4 * v);
            r[v] += s * rb;
            g[v] += s * gb;
        }
    }
    for (int v = 0; v < V; ++v) {
        Store(outRamp + 4 * v, r[v]);
        Store(outBell + 4 * v, g[v]);
    }
}

// The column pass: sum over rows a of G(a) x ramp row + R(a) x bell row, 4 V columns.
template <int V>
VARNEL_VECTOR_INLINE void ColumnFactors(const double* rampRows, const double* bellRows,
                                        std::int64_t rs, const double* ramp, const double* bell,
                                        std::int32_t k, double* out) {
    const std::int32_t half = k / 2;
    Vec acc[V];
    const Vec g0 = {bell[0], bell[0], bell[0], bell[0]};
    const Vec r0 = {ramp[0], ramp[0], ramp[0], ramp[0]};
    const Vec gc = {bell[half], bell[half], bell[half], bell[half]};
    const Vec rc = {ramp[half], ramp[half], ramp[half], ramp[half]};
    for (int v = 0; v < V; ++v)
        acc[v] = Load(rampRows + 4 * v) * g0 + Load(bellRows + 4 * v) * r0 +
                 Load(rampRows + half * rs + 4 * v) * gc + Load(bellRows + half * rs + 4 * v) * rc;
    for (std::int32_t t = 1; t < half; ++t) {
        const Vec ga = {bell[half + t], bell[half + t], bell[half + t], bell[half + t]};
        const Vec ra = {ramp[half + t], ramp[half + t], ramp[half + t], ramp[half + t]};
        const std::int64_t up = (half + t) * rs, down = (half - t) * rs;
        for (int v = 0; v < V; ++v)
            acc[v] += (Load(rampRows + up + 4 * v) + Load(rampRows + down + 4 * v)) * ga +
                      (Load(bellRows + up + 4 * v) + Load(bellRows + down + 4 * v)) * ra;
    }
    for (int v = 0; v < V; ++v) Store(out + 4 * v, acc[v]);
}

// Separable responses for every column of rows [y0, y1); a candidate whose response lies within
// the kernel's error bound of 0 takes the direct sum.
VARNEL_VECTOR_INLINE std::int64_t DecideSeparable(const PassInput* in, const BandScratch* b,
                                                  std::int32_t y0, std::int32_t y1) {
    const LogKernel& kn = *in->kernel;
    const std::int32_t k = kn.size, w = in->width;
    const std::int64_t ps = in->planeStride, rs = in->sumStride;
    const double* ramp = kn.ramp.data();
    const double* bell = kn.bell.data();
    constexpr std::int32_t kBlock = 16;  // 4 vectors
    // The chunk just below left the row passes of this chunk's first K - 1 rows: moved to the top,
    // not made again.
    std::int32_t ready = 0;
    const std::int32_t below = *b->passedRows - (k - 1);
    if (*b->passedRows > 0 && *b->passedFrom + below == y0 && below > 0) {
        const auto bytes = static_cast<std::size_t>((k - 1) * rs) * sizeof(double);
        std::memmove(b->rampRows, b->rampRows + below * rs, bytes);
        std::memmove(b->bellRows, b->bellRows + below * rs, bytes);
        ready = k - 1;
    }
    for (std::int32_t r = ready; r < y1 - y0 + k - 1; ++r)
        for (std::int32_t x = 0; x < w; x += kBlock)
            RowFactors<4>(b->plane + r * ps + x, ramp, bell, k, b->rampRows + r * rs + x,
                          b->bellRows + r * rs + x);
    *b->passedFrom = y0;
    *b->passedRows = y1 - y0 + k - 1;
    const double bound = kn.separableError;
    std::int64_t kept = 0;
    // The column pass goes down the chunk a band of columns at a time, so the K rows of row
    // passes an output row reads are mostly the ones the row above read, still in the cache.
    for (std::int32_t x0 = 0; x0 < w; x0 += kColumnBand) {
        const std::int32_t x1 = std::min(w, x0 + kColumnBand);
        for (std::int32_t y = y0; y < y1; ++y) {
            unsigned char* m = in->mask + std::int64_t{y} * w;
            if (!std::memchr(m + x0, kCandidate, static_cast<std::size_t>(x1 - x0))) continue;
            const std::int64_t at = std::int64_t{y - y0} * rs;
            for (std::int32_t x = x0; x < x1; x += kBlock)
                ColumnFactors<4>(b->rampRows + at + x, b->bellRows + at + x, rs, ramp, bell, k,
                                 b->responses + x);
            for (std::int32_t x = x0; x < x1; ++x) {
                if (m[x] != kCandidate) continue;
                const double r = b->responses[x];
                const bool positive =
                    r > bound ||
                    (r >= -bound && DirectResponse(b->plane + std::int64_t{y - y0} * ps + x, ps,
                                                   kn.taps.data(), k) > 0.0);
                m[x] = positive ? kCandidate : 0;
                kept += positive;
            }
        }
    }
    return kept;
}

// Decides the candidates of rows [y0, y1) and returns how many stay. A chunk dense in candidates
// goes through the separable responses, a sparse one through direct sums of its candidates.
VARNEL_VECTOR_INLINE std::int64_t DecideRowsImpl(const PassInput* in, const BandScratch* b,
                                                 std::int32_t y0, std::int32_t y1,
                                                 std::int64_t candidates) {
    FillPlane(in, b->plane, y0, y1);
    // The row passes cost about 2 K (rows + K - 1) / rows products a pixel of the chunk, the
    // direct sums K x K a candidate.
    const std::int64_t k = in->kernel->size, rows = y1 - y0;
    const std::int64_t separableCost =
        2 * k * (rows + k - 1) * in->width + 2 * k * rows * in->width;
    if (candidates * k * k > separableCost) return DecideSeparable(in, b, y0, y1);
    *b->passedRows = 0;
    return DecideDirect(in, b->plane, y0, y1);
}

// Rows of one chunk: up to 64, fewer for wide pictures, so a band's scratch stays a few MB.
std::int32_t ChunkRows(std::int32_t w) {
    return std::clamp<std::int32_t>((1 << 19) / std::max(w, 1), 8, kChunkRows);
}

// One decision pass over every candidate; -1 when scratch memory could not be had (the mask is
// then partly decided and must not be used).
std::int64_t DecidePass(const PixelBlock& src, const LogKernel& kernel, unsigned char* mask) {
    const std::int32_t w = src.width, h = src.height, k = kernel.size, half = k / 2;
    const std::int32_t used = w + k - 1;
    ScratchArray<std::int32_t> columns = NewScratch<std::int32_t>(static_cast<std::size_t>(used));
    if (!columns) return -1;
    for (std::int32_t j = 0; j < used; ++j) columns[j] = ReflectedIndex(std::int64_t{j} - half, w);
    // Whole blocks, and a cache line more: rows a power of two apart would share the caches'
    // sets, and the column pass reads K of them together.
    const std::int64_t sumStride = (std::int64_t{w} + 15) / 16 * 16 + 8;
    const PassInput in{src.bits,      src.stride,          w,         h,   &kernel,
                       columns.get(), used + kWidestBlock, sumStride, mask};
    const std::int32_t chunk = ChunkRows(w);
    const std::size_t planeSize = static_cast<std::size_t>(in.planeStride) * (chunk + k - 1);
    const std::size_t sumsSize = static_cast<std::size_t>(sumStride) * (chunk + k - 1);
    auto* decide = VectorCopy<DecideRowsImpl>();
    std::atomic<std::int64_t> kept{0};
    std::atomic<bool> failed{false};
    // Split by work, not bytes: every row may cost K x K products a pixel. Bands of whole chunks
    // where the picture is split at all, a few a thread.
    RowBands bands = SplitRows(h, std::int64_t{w} * k * k);
    if (bands.count > 1)
        bands.count = std::clamp((h + chunk - 1) / chunk, 1, 4 * ProcessingThreads());
    RunBands(bands, [&](std::int32_t, std::int32_t first, std::int32_t last) {
        ScratchArray<double> plane, sums;
        std::int64_t n = 0;
        std::int32_t passedFrom = 0, passedRows = 0;
        for (std::int32_t y0 = first; y0 < last; y0 += chunk) {
            const std::int32_t y1 = std::min(last, y0 + chunk);
            const unsigned char* rows = mask + std::int64_t{y0} * w;
            const std::size_t area = static_cast<std::size_t>(y1 - y0) * w;
            const std::int64_t candidates = std::count(rows, rows + area, kCandidate);
            if (candidates == 0) {
                passedRows = 0;
                continue;
            }
            if (!plane) {
                plane = NewScratch<double>(planeSize);
                sums = NewScratch<double>(2 * sumsSize + sumStride);
            }
            if (!plane || !sums) {
                failed = true;
                return;
            }
            const BandScratch scratch{plane.get(),           sums.get(),
                                      sums.get() + sumsSize, sums.get() + 2 * sumsSize,
                                      &passedFrom,           &passedRows};
            n += decide(&in, &scratch, y0, y1, candidates);
        }
        kept += n;
    });
    return failed ? -1 : kept.load();
}

// One row of the growth: the 3 x 3 maximum of rows below, c and above (the neighbours of a border
// pixel reflect onto pixels that are its neighbours anyway). Its sizes and rows are parameters, so
// no byte stored can be taken to change them, and the inner columns, which read only the three
// rows, run as vector maxima.
void GrowRow(const unsigned char* below, const unsigned char* c, const unsigned char* above,
             std::int32_t w, unsigned char* o) {
    const auto column = [&](std::int32_t x) { return std::max({below[x], c[x], above[x]}); };
    if (w == 1) {
        o[0] = column(0);
        return;
    }
    o[0] = std::max(column(0), column(1));
    for (std::int32_t x = 1; x + 1 < w; ++x)
        o[x] = std::max({below[x - 1], below[x], below[x + 1], c[x - 1], c[x], c[x + 1],
                         above[x - 1], above[x], above[x + 1]});
    o[w - 1] = std::max(column(w - 2), column(w - 1));
}

// The result's row from the mask's: black (0) where candidates (255) stayed, else white.
void InvertRow(const unsigned char* m, std::int32_t w, unsigned char* d) {
    for (std::int32_t x = 0; x < w; ++x) d[x] = static_cast<unsigned char>(255 - m[x]);
}

// Every candidate's eight neighbours become candidates.
void GrowCandidates(const unsigned char* mask, std::int32_t w, std::int32_t h, unsigned char* out) {
    ParallelRows(h, w, [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t y = first; y < last; ++y) {
            const unsigned char* c = mask + std::int64_t{y} * w;
            GrowRow(y > 0 ? c - w : c, c, y + 1 < h ? c + w : c, w, out + std::int64_t{y} * w);
        }
    });
}

bool IsGreyOfSize(CPicture0& pic, std::int32_t w, std::int32_t h) {
    const PixelBlock px = PicturePixels(pic);
    return px && px.bytesPerPixel == 1 && pic.nBitCount == 8 && px.width == w && px.height == h &&
           pic.pbih != nullptr;
}

// A new 8-bit header with the grey ramp and pixel rows for a w x h picture.
struct GreyLayout {
    platform::OwnedArray<platform::BitmapInfo> header;
    platform::ByteBuffer bits;
};

bool NewGreyLayout(std::int32_t w, std::int32_t h, GreyLayout& out) {
    const std::int64_t stride = platform::DibStride(8, w);
    if (!out.header.Allocate(1) ||
        !out.bits.AllocateForOverwrite(static_cast<std::size_t>(stride * h)))
        return false;
    platform::BitmapInfo& info = out.header[0];
    info.bmiHeader = platform::BitmapInfoHeader{};
    platform::BitmapInfoHeader& hd = info.bmiHeader;
    hd.biSize = platform::kBitmapInfoHeaderSize;
    hd.biWidth = w;
    hd.biHeight = h;
    hd.biPlanes = 1;
    hd.biBitCount = 8;
    hd.biSizeImage = static_cast<std::uint32_t>(stride * h);
    FillGreyPalette(info.bmiColors);
    for (std::int32_t y = 0; y < h; ++y)
        std::memset(out.bits.data() + y * stride + w, 0, static_cast<std::size_t>(stride - w));
    return true;
}

void TakeGreyLayout(CPicture0& pic, GreyLayout&& layout, std::int32_t w, std::int32_t h) {
    AdoptHeader(pic, std::move(layout.header));
    pic.pBits = std::move(layout.bits);
    pic.nBpp = 8;
    pic.nBitCount = 8;
    pic.nWidth = w;
    pic.nHeight = h;
    pic.nChannel = 0;
    pic.bAdjusted = 0;
    pic.pAdjustedBits.Reset();
    pic.pDispInfo.Reset();
    pic.pDispBits.Reset();
}

}  // namespace

std::int32_t ReflectedIndex(std::int64_t i, std::int32_t n) {
    if (n <= 1) return 0;
    const std::int64_t period = 2 * (std::int64_t{n} - 1);
    i %= period;
    if (i < 0) i += period;
    return static_cast<std::int32_t>(i < n ? i : period - i);
}

std::int32_t LogPassCount(std::int32_t levels) {
    return levels >= 1 && levels <= kLogScales ? levels : kLogScales + 1;
}

std::int32_t LogPassScale(std::int32_t pass) {
    return pass < kLogScales ? kLogScales - 1 - pass : 0;
}

LogSegmentation MultiResolutionLog(CGlobalState&, CPicture0& src, CPicture0& dst,
                                   std::int32_t levels) {
    const PixelBlock in = PicturePixels(src);
    if (!in || in.bytesPerPixel != 1 || src.nBitCount != 8) return LogSegmentation::kNotGrey;
    const std::int32_t w = in.width, h = in.height;
    const std::size_t area = static_cast<std::size_t>(w) * h;
    ScratchArray<unsigned char> mask = NewScratch<unsigned char>(area);
    ScratchArray<unsigned char> grown = NewScratch<unsigned char>(area);
    if (!mask || !grown) return LogSegmentation::kNoMemory;
    GreyLayout layout;
    const bool reshape = !IsGreyOfSize(dst, w, h);
    if (reshape && !NewGreyLayout(w, h, layout)) return LogSegmentation::kNoMemory;

    std::memset(mask.get(), kCandidate, area);
    const std::int32_t passes = LogPassCount(levels);
    for (std::int32_t pass = 0; pass < passes; ++pass) {
        const LogKernel kernel = MakeLogKernel(LogPassScale(pass));
        const std::int64_t kept = DecidePass(in, kernel, mask.get());
        if (kept < 0) return LogSegmentation::kNoMemory;
        // Without a candidate no later pass examines anything, and growth adds nothing.
        if (kept == 0) break;
        GrowCandidates(mask.get(), w, h, grown.get());
        std::swap(mask, grown);
    }

    if (reshape) TakeGreyLayout(dst, std::move(layout), w, h);
    const PixelBlock out = PicturePixels(dst);
    ParallelRows(h, w, [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t y = first; y < last; ++y)
            InvertRow(mask.get() + std::int64_t{y} * w, w, out.Row(y));
    });
    UpdateDisplayCopy(dst);
    return LogSegmentation::kDone;
}
