#include "processing/correlation_sums.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "platform/simd_dispatch.h"
#include "platform/work_memory.h"
#include "processing/double_fft.h"
#include "processing/row_parallel.h"
#include "processing/scratch_memory.h"

namespace {

// Columns are transformed side by side in blocks of this many.
constexpr std::int32_t kLanes = 16;
// The planes of a larger transform are not attempted (the direct sums need no memory).
constexpr std::int64_t kMaxPlaneBytes = std::int64_t{256} << 20;
// The rounding is trusted while the bound stays below this (any bound below one half would).
constexpr double kMaxBound = 0.25;

std::int32_t Log2AtLeast(std::int32_t v) {
    std::int32_t m = 0;
    while ((std::int64_t{1} << m) < v) ++m;
    return m;
}

// Adding and taking away 1.5 x 2^52 rounds a value below 2^51 in magnitude to the nearest
// integer (ties to even), with no library call; the sum's low bits are then that integer.
constexpr double kRounder = 6755399441055744.0;
constexpr double kRoundLimit = 2251799813685248.0;  // 2^51

VARNEL_VECTOR_INLINE double Nearest(double v) {
    return (v + kRounder) - kRounder;
}

// v may be taken as the integer r, which is offset from a sum that cannot be negative.
VARNEL_VECTOR_INLINE bool Trusted(double v, double r, double bound, double offset) {
    return std::fabs(v - r) <= bound && std::fabs(v) < kRoundLimit && r + offset >= 0.0;
}

VARNEL_VECTOR_INLINE void RoundRowImpl(const double* approx, std::int32_t count, double scale,
                                       double bound, std::int64_t offset, std::int64_t* out,
                                       std::uint8_t* unsure) {
    const auto offsetD = static_cast<double>(offset);
    const std::int64_t base = std::bit_cast<std::int64_t>(kRounder);
    std::uint8_t any = 0;
    for (std::int32_t x = 0; x < count; ++x) {
        const double v = approx[x] * scale;
        const double r = Nearest(v);
        out[x] = std::bit_cast<std::int64_t>(v + kRounder) - base + offset;
        any |= static_cast<std::uint8_t>(!Trusted(v, r, bound, offsetD));
    }
    *unsure = any;
}

// Rows of nx complex values. Rows are a little longer than nx so that a column's values do not
// all fall into the same cache sets.
struct Plane {
    platform::WorkBlock block;  // the real parts, then the imaginary ones
    std::int32_t nx = 0, rows = 0;
    std::int64_t stride = 0;

    bool Make(std::int32_t width, std::int32_t height) {
        nx = width;
        rows = height;
        stride = nx + 8;
        return block.Borrow(static_cast<std::size_t>(stride * rows) * 2 * sizeof(double));
    }
    double* Re(std::int32_t y) const {
        return reinterpret_cast<double*>(const_cast<unsigned char*>(block.data())) + y * stride;
    }
    double* Im(std::int32_t y) const { return Re(y) + stride * rows; }
};

// The forward transform along x of rows [0, rows) of a real plane, each row's nx samples given
// by fill.
template <typename Fill>
void ForwardRows(const DoubleFftPlan& alongX, Plane& p, std::int32_t rows, const Fill& fill) {
    ParallelRows(rows, std::int64_t{p.nx} * 64, [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t y = first; y < last; ++y) {
            fill(y, p.Re(y));
            std::fill(p.Im(y), p.Im(y) + p.nx, 0.0);
            DoubleFftForward(alongX, p.Re(y), p.Im(y));
        }
    });
}

// A whole block's lanes copied inline (a library call per sixteen values would cost more than
// the copy).
inline void CopyLanes(const double* from, std::int32_t lanes, double* to) {
    if (lanes == kLanes) {
        for (std::int32_t i = 0; i < kLanes; ++i) to[i] = from[i];
    } else {
        std::copy_n(from, lanes, to);
    }
}

// Along y, a block of kLanes columns at a time, copied out so that every stage runs on
// contiguous memory in cache: the window's forward transform (its rows from `rows` on zero), the
// template's (its rows from t.rows on zero), the window's times the conjugate of the template's,
// and the inverse transform of the product, back into s.
// Only the blocks listed are swept.
bool ColumnSweep(const DoubleFftPlan& alongY, Plane& s, std::int32_t rows, const Plane& t,
                 const std::vector<std::int32_t>& sweep) {
    const std::int32_t ny = alongY.n;
    const auto blocks = static_cast<std::int32_t>(sweep.size());
    const RowBands bands = SplitRows(blocks, std::int64_t{ny} * kLanes * 64);
    const auto size = static_cast<std::size_t>(ny) * kLanes;
    std::vector<ScratchArray<double>> scratch;
    for (std::int32_t i = 0; i < 4 * bands.count; ++i)
        if (!scratch.emplace_back(NewScratch<double>(size))) return false;
    // Rows from `from` on zero when the transform reads them.
    const auto copyIn = [&](const Plane& p, std::int32_t from, std::int32_t x, std::int32_t lanes,
                            double* re, double* im) {
        for (std::int32_t y = 0; y < from; ++y) {
            CopyLanes(p.Re(y) + x, lanes, re + y * kLanes);
            CopyLanes(p.Im(y) + x, lanes, im + y * kLanes);
        }
        if (from > ny / 2) {
            std::fill(re + from * kLanes, re + size, 0.0);
            std::fill(im + from * kLanes, im + size, 0.0);
        }
    };
    RunBands(bands, [&](std::int32_t band, std::int32_t first, std::int32_t last) {
        double* sr = scratch[4 * static_cast<std::size_t>(band)].get();
        double* si = scratch[4 * static_cast<std::size_t>(band) + 1].get();
        double* tr = scratch[4 * static_cast<std::size_t>(band) + 2].get();
        double* ti = scratch[4 * static_cast<std::size_t>(band) + 3].get();
        for (std::int32_t i = first; i < last; ++i) {
            const std::int32_t x = sweep[static_cast<std::size_t>(i)] * kLanes;
            const std::int32_t lanes = std::min(kLanes, s.nx - x);
            copyIn(s, rows, x, lanes, sr, si);
            copyIn(t, t.rows, x, lanes, tr, ti);
            DoubleFftForwardLanes(alongY, sr, si, kLanes, lanes, rows);
            DoubleFftForwardLanes(alongY, tr, ti, kLanes, lanes, t.rows);
            for (std::size_t k = 0; k < size; ++k) {
                const double ar = sr[k], ai = si[k], br = tr[k], bi = ti[k];
                sr[k] = ar * br + ai * bi;
                si[k] = ai * br - ar * bi;
            }
            DoubleFftInverseLanes(alongY, sr, si, kLanes, lanes);
            for (std::int32_t y = 0; y < ny; ++y) {
                CopyLanes(sr + y * kLanes, lanes, s.Re(y) + x);
                CopyLanes(si + y * kLanes, lanes, s.Im(y) + x);
            }
        }
    });
    return true;
}

// The rows being real, a row spectrum's value at frequency N - k is the conjugate of that at k,
// and so stays through the column transforms and their product (the template's rows are real
// too) and the inverse along y. The forward transform leaves frequency k at the bit-reversed
// position, and there the partners of a block of kLanes positions fill one block: only one block
// of each pair is swept, the other is its mirror (each value the conjugate of its partner's).
struct Mirror {
    std::vector<std::int32_t> partner;   // the position of the conjugate frequency
    std::vector<std::int32_t> sweep;     // blocks swept, in order
    std::vector<std::int32_t> mirrored;  // blocks swept whose partner block is filled from them
    bool halves = false;                 // false: every block is swept
};

std::int32_t BitReversed(std::int32_t v, std::int32_t bits) {
    std::int32_t r = 0;
    for (std::int32_t i = 0; i < bits; ++i) r |= ((v >> i) & 1) << (bits - 1 - i);
    return r;
}

Mirror MirrorOf(std::int32_t m) {
    Mirror mr;
    const std::int32_t n = std::int32_t{1} << m, blocks = (n + kLanes - 1) / kLanes;
    mr.partner.resize(static_cast<std::size_t>(n));
    for (std::int32_t p = 0; p < n; ++p)
        mr.partner[static_cast<std::size_t>(p)] = BitReversed((n - BitReversed(p, m)) & (n - 1), m);
    mr.halves = n >= 2 * kLanes;
    for (std::int32_t b = 0; b < blocks && mr.halves; ++b) {
        const std::int32_t other = mr.partner[static_cast<std::size_t>(b * kLanes)] / kLanes;
        for (std::int32_t i = 0; i < kLanes; ++i)
            if (mr.partner[static_cast<std::size_t>(b * kLanes + i)] / kLanes != other)
                mr.halves = false;
    }
    for (std::int32_t b = 0; b < blocks; ++b) {
        const std::int32_t other =
            mr.halves ? mr.partner[static_cast<std::size_t>(b * kLanes)] / kLanes : b;
        if (other < b) continue;
        mr.sweep.push_back(b);
        if (other != b) mr.mirrored.push_back(b);
    }
    return mr;
}

// The blocks not swept, from their partners: the conjugates.
void FillMirrored(const Mirror& mr, Plane& s) {
    ParallelRows(s.rows, std::int64_t{s.nx} * 16, [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t y = first; y < last; ++y) {
            double* re = s.Re(y);
            double* im = s.Im(y);
            for (std::int32_t b : mr.mirrored)
                for (std::int32_t p = b * kLanes; p < (b + 1) * kLanes; ++p) {
                    const std::int32_t q = mr.partner[static_cast<std::size_t>(p)];
                    re[q] = re[p];
                    im[q] = -im[p];
                }
        }
    });
}

// A bound on the swept values' errors holds for the mirrored ones, so the errors of all the
// values together are at most sqrt 2 times as large in the 2-norm; the bound is widened by more
// than that.
constexpr double kMirrorBoundFactor = 1.5;

}  // namespace

std::int32_t RoundCorrelationRow(const double* approx, std::int32_t count, double scale,
                                 double bound, std::int64_t offset, std::int64_t* out,
                                 const std::function<std::int64_t(std::int32_t)>& exact) {
    // Offsets past 2^51 are not exact in the checks; such sums are not trusted at all.
    if (offset < 0 || offset >= std::int64_t{1} << 51) {
        for (std::int32_t x = 0; x < count; ++x) out[x] = exact(x);
        return count;
    }
    std::uint8_t unsure = 0;
    VectorCall<RoundRowImpl>(approx, count, scale, bound, offset, out, &unsure);
    if (!unsure) return 0;
    std::int32_t recomputed = 0;
    for (std::int32_t x = 0; x < count; ++x) {
        const double v = approx[x] * scale;
        if (!Trusted(v, Nearest(v), bound, static_cast<double>(offset))) {
            out[x] = exact(x);
            ++recomputed;
        }
    }
    return recomputed;
}

bool TransformCorrelationPays(std::int32_t winW, std::int32_t winH, std::int32_t w, std::int32_t h,
                              std::int32_t bpp) {
    if (w > winW || h > winH || w <= 0 || h <= 0) return false;
    // Nanoseconds, as measured on one core: the direct sums cost a fixed part per placement and
    // a part per sixteen bytes of a template row, and much more for a row's last bytes short of
    // sixteen; the transforms cost in proportion to N log N and take in every placement.
    const double placements =
        (static_cast<double>(winW) - w + 1) * (static_cast<double>(winH) - h + 1);
    const std::int64_t rowBytes = std::int64_t{w} * bpp;
    const double perRow = static_cast<double>(rowBytes / 16) * 0.67 + (rowBytes % 16 ? 10.0 : 0.0);
    const double direct = placements * (25.0 + h * perRow);
    const std::int32_t mx = Log2AtLeast(winW), my = Log2AtLeast(winH);
    const double transforms = 1.4 * bpp * std::ldexp(1.0, mx + my) * (mx + my);
    return transforms < direct;
}

double CorrelationErrorBound(std::int32_t log2Size, std::int64_t windowSquares,
                             std::int64_t templateSum) {
    // Each radix-2 stage's results are off by at most eta (|a| + |b|) (a sum, or a difference
    // times a twiddle within a unit in the last place: about 5u, eta = 8u allows more); over L
    // stages a transform's error is at most
    // delta = L eta / (1 - L eta) times its exact result, both in the 2-norm (the window's
    // transform S: delta sqrt(N) |s|2) and value by value (the template's T: delta |t|1, as
    // |T| <= |t|1). The product S conj(T) is then off by at most (2 delta + 3u) sqrt(N) |s|2 |t|1
    // in the 2-norm, the inverse adds delta times its size, and dividing by N leaves every value
    // within (3 delta + 3u) |s|2 |t|1 of the exact sum, plus terms of second order. Two rows
    // going through the last transform as one complex row may share their errors (at most a
    // factor sqrt 2, and one rounding more); the factor three covers that, the second-order terms
    // and the rounding of the bound itself.
    const double u = std::ldexp(1.0, -53);
    const double eta = 8 * u;
    const double le = log2Size * eta;
    if (le >= 0.5) return INFINITY;
    const double delta = le / (1 - le);
    const double window = std::sqrt(static_cast<double>(windowSquares));
    return 3 * (3 * delta + 4 * u) * (1 + 4 * delta) * window * static_cast<double>(templateSum);
}

CorrelationSums TransformCorrelationSums(const PixelBlock& px, const PixelRect& win,
                                         const unsigned char* tmpl, std::int32_t w, std::int32_t h,
                                         const ExactCrossSum& exact) {
    CorrelationSums out;
    const std::int32_t winW = win.Width(), winH = win.Height(), bpp = px.bytesPerPixel;
    if (w <= 0 || h <= 0 || w > winW || h > winH) return out;
    const std::int32_t mx = Log2AtLeast(winW), my = Log2AtLeast(winH);
    if (mx + my > 40 || (std::int64_t{16} << (mx + my)) > kMaxPlaneBytes) return out;
    DoubleFftPlan alongX, alongY;
    Plane s, t;
    if (!MakeDoubleFftPlan(mx, alongX) || !MakeDoubleFftPlan(my, alongY) ||
        !s.Make(alongX.n, alongY.n) || !t.Make(alongX.n, h))
        return out;
    const std::int32_t cols = winW - w + 1, rows = winH - h + 1;
    if (!out.block.Borrow(static_cast<std::size_t>(std::int64_t{cols} * rows * bpp) *
                          sizeof(std::int64_t)))
        return out;
    out.cols = cols;
    out.rows = rows;
    const double scale = std::ldexp(1.0, -(mx + my));
    const Mirror mirror = MirrorOf(mx);
    const std::int64_t tmplRow = std::int64_t{w} * bpp;
    for (std::int32_t c = 0; c < bpp; ++c) {
        // The window goes in less a level m near its mean (from every eighth row): sum s t is
        // sum (s - m) t plus m sum t, and the smaller values keep the error bound small.
        std::int64_t sampled = 0, sampledCount = 0, total = 0;
        for (std::int32_t y = 0; y < winH; y += 8) {
            const unsigned char* p = px.Row(win.y1 + y) + std::int64_t{win.x1} * bpp + c;
            for (std::int32_t x = 0; x < winW; ++x) sampled += p[x * bpp];
            sampledCount += winW;
        }
        const std::int64_t level = (sampled + sampledCount / 2) / sampledCount;
        const auto lower = static_cast<std::int32_t>(level);
        // Each row's sum of (s - m)^2, exact, for the bound.
        std::vector<std::int64_t> rowSpread(static_cast<std::size_t>(winH), 0);
        ForwardRows(alongX, s, winH, [&](std::int32_t y, double* dst) {
            const unsigned char* p = px.Row(win.y1 + y) + std::int64_t{win.x1} * bpp + c;
            std::int64_t spread = 0;
            for (std::int32_t x = 0; x < winW; ++x) {
                const std::int32_t v = p[x * bpp] - lower;
                spread += v * v;
                dst[x] = static_cast<double>(v);
            }
            std::fill(dst + winW, dst + s.nx, 0.0);
            rowSpread[static_cast<std::size_t>(y)] = spread;
        });
        std::int64_t spread = 0;
        for (std::int64_t v : rowSpread) spread += v;
        for (std::int64_t k = c; k < tmplRow * h; k += bpp) total += tmpl[k];
        const double bound = CorrelationErrorBound(mx + my, spread, total) *
                             (mirror.halves ? kMirrorBoundFactor : 1.0);
        if (!(bound < kMaxBound)) return CorrelationSums{};
        ForwardRows(alongX, t, h, [&](std::int32_t y, double* dst) {
            const unsigned char* p = tmpl + y * tmplRow + c;
            for (std::int32_t x = 0; x < w; ++x) dst[x] = p[x * bpp];
            std::fill(dst + w, dst + t.nx, 0.0);
        });
        if (!ColumnSweep(alongY, s, winH, t, mirror.sweep)) return CorrelationSums{};
        if (mirror.halves) FillMirrored(mirror, s);
        std::int64_t* plane = out.Sums() + std::int64_t{c} * cols * rows;
        std::vector<std::int64_t> recomputed(static_cast<std::size_t>(rows), 0);
        // The last transform along x two rows at once: both results are real, so row y's
        // spectrum plus i times row y + 1's gives row y in the real parts and row y + 1 in the
        // imaginary ones.
        const std::int32_t pairs = (rows + 1) / 2;
        ParallelRows(pairs, std::int64_t{s.nx} * 128, [&](std::int32_t first, std::int32_t last) {
            for (std::int32_t pair = first; pair < last; ++pair) {
                const std::int32_t y = 2 * pair;
                double* re = s.Re(y);
                double* im = s.Im(y);
                if (y + 1 < s.rows) {
                    double* __restrict ar = re;
                    double* __restrict ai = im;
                    const double* __restrict br = s.Re(y + 1);
                    const double* __restrict bi = s.Im(y + 1);
                    for (std::int32_t x = 0; x < s.nx; ++x) {
                        const double r = ar[x] - bi[x], i = ai[x] + br[x];
                        ar[x] = r;
                        ai[x] = i;
                    }
                }
                DoubleFftInverse(alongX, re, im);
                for (std::int32_t k = 0; k < 2 && y + k < rows; ++k)
                    recomputed[static_cast<std::size_t>(y + k)] =
                        RoundCorrelationRow(k ? im : re, cols, scale, bound, level * total,
                                            plane + std::int64_t{y + k} * cols,
                                            [&](std::int32_t x) { return exact(c, x, y + k); });
            }
        });
        for (std::int64_t r : recomputed) out.recomputed += r;
    }
    return out;
}
