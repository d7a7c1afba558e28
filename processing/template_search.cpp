/*
 * Exhaustive template searches over byte planes copied out of two pictures. TakePlanes clips
 * rectangle A of picture a and rectangle B of picture b and copies byte 0 of each into scratch
 * planes; the SAD, NCC and mask searches then score every placement of the template plane in the
 * search plane. SAD splits rows into bands run in parallel, which share an atomic running minimum
 * used to give up early on four placements at a time. NCC and mask first try to fill a whole score
 * map from transform correlation sums and running level sums, and otherwise score each placement
 * directly through BestPlacement. Every result gets the clipped search rectangle as its area.
 */
#include "processing/template_search.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/simd_dispatch.h"
#include "processing/correlation_sums.h"
#include "processing/plane_extract.h"
#include "processing/row_parallel.h"
#include "processing/scratch_memory.h"
#include "processing/window_scores.h"

#if VARNEL_X86_SIMD
#include <immintrin.h>
#endif

namespace {

// Owns both scratch planes; sw, sh and tw, th are the clipped search and template sizes, and area
// is the clipped search rectangle that the offsets count from.
struct Planes {
    ScratchArray<unsigned char> search, tmpl;
    std::int64_t searchStride = 0, tmplStride = 0;
    std::int32_t sw = 0, sh = 0, tw = 0, th = 0;
    PixelRect area;
    // Placements in each direction; 0 when the template does not fit.
    std::int32_t Cols() const { return sw >= tw ? sw - tw + 1 : 0; }
    std::int32_t Rows() const { return sh >= th ? sh - th + 1 : 0; }
};

// Byte 0 of every pixel of both rectangles; false when either is empty or the memory cannot be
// had.
bool TakePlanes(const FiltersFramesState& g, CPicture0& a, CPicture0& b, Planes& p) {
    const PixelBlock pa = PicturePixels(a), pb = PicturePixels(b);
    if (!pa || !pb) return false;
    // Each rectangle is clipped to its own picture; an empty clip on either side ends the search
    // with no result.
    p.area = AlignArea(g.alignWork.rectA, pa);
    const PixelRect t = AlignArea(g.alignWork.rectB, pb);
    if (p.area.Empty() || t.Empty()) return false;
    p.sw = p.area.Width();
    p.sh = p.area.Height();
    p.tw = t.Width();
    p.th = t.Height();
    // Planes are sized from the clipped widths and heights; an allocation failure on either
    // returns false before anything is extracted.
    p.search = NewPlane(p.sw, p.sh);
    p.tmpl = NewPlane(p.tw, p.th);
    if (!p.search || !p.tmpl) return false;
    ExtractPlane(pa, p.area, 0, p.search.get());
    ExtractPlane(pb, t, 0, p.tmpl.get());
    p.searchStride = PlaneStride(p.sw);
    p.tmplStride = PlaneStride(p.tw);
    return true;
}

// Taken by value so the search result can be stamped with the area and passed straight on.
template <typename Score>
MatchResult<Score> WithArea(MatchResult<Score> r, const PixelRect& area) {
    r.area = area;
    return r;
}

// Four neighbouring placements (x .. x + 3) at once, each row of the template read once; the
// sums are checked against the bound every few rows, and the four given up together once all
// pass it (a given-up sum is above the bound, not exact).
constexpr std::int32_t kCheckRows = 8;

// Scalar sum for the columns left over after the vector blocks; for example, tw = 37 in the
// 16-byte kernel leaves 5 columns per row here.
std::int64_t RowSadTail(const unsigned char* s, const unsigned char* t, std::int32_t n) {
    std::int64_t v = 0;
    for (std::int32_t i = 0; i < n; ++i) v += std::abs(s[i] - t[i]);
    return v;
}

#if VARNEL_X86_SIMD
// One template load serves four placements: each search row is loaded at offsets i + k for k =
// 0..3. The caller only calls this when placements x..x + 3 all fit, so every load ends inside the
// search row. out is written only on check rows; after an early return it holds partial sums, each
// already above bound.
void Sad4Base(const unsigned char* s, std::int64_t ss, const unsigned char* t, std::int64_t ts,
              std::int32_t tw, std::int32_t th, std::int64_t bound, std::int64_t out[4]) {
    __m128i acc[4] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(),
                      _mm_setzero_si128()};
    std::int64_t tail[4] = {0, 0, 0, 0};
    // Round down to a multiple of 16, for example 37 → 32; _mm_sad_epu8 leaves two 64-bit partial
    // sums per register, one for each 8-byte half.
    const std::int32_t body = tw & ~15;
    for (std::int32_t j = 0; j < th; ++j) {
        const unsigned char* rs = s + j * ss;
        const unsigned char* rt = t + j * ts;
        for (std::int32_t i = 0; i < body; i += 16) {
            const __m128i tv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rt + i));
            for (int k = 0; k < 4; ++k)
                acc[k] = _mm_add_epi64(
                    acc[k], _mm_sad_epu8(
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(rs + i + k)), tv));
        }
        if (body < tw)
            for (int k = 0; k < 4; ++k) tail[k] += RowSadTail(rs + body + k, rt + body, tw - body);
        // Checked at rows 7, 15, 23, … and always at the last row, so out holds exact sums
        // whenever every row has been added.
        if (j % kCheckRows == kCheckRows - 1 || j == th - 1) {
            bool all = true;
            for (int k = 0; k < 4; ++k) {
                out[k] = tail[k] + _mm_cvtsi128_si64(acc[k]) +
                         _mm_cvtsi128_si64(_mm_unpackhi_epi64(acc[k], acc[k]));
                // A strict test: a sum equal to the bound is never given up, so ties with the
                // current best are still computed exactly and the first-on-ties rule holds.
                all = all && out[k] > bound;
            }
            if (all) return;
        }
    }
}

// Same scheme with 32-byte blocks, one 16-byte block for a leftover of at least 16, and scalar for
// the rest; for example, tw = 53 gives body 32, half true, rest 48 and 5 scalar columns per row.
VARNEL_AVX2_REGION_BEGIN
void Sad4Avx2(const unsigned char* s, std::int64_t ss, const unsigned char* t, std::int64_t ts,
              std::int32_t tw, std::int32_t th, std::int64_t bound, std::int64_t out[4]) {
    __m256i acc[4] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
                      _mm256_setzero_si256()};
    __m128i acc16[4] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(),
                        _mm_setzero_si128()};
    std::int64_t tail[4] = {0, 0, 0, 0};
    const std::int32_t body = tw & ~31;
    const bool half = tw - body >= 16;
    const std::int32_t rest = half ? body + 16 : body;
    for (std::int32_t j = 0; j < th; ++j) {
        const unsigned char* rs = s + j * ss;
        const unsigned char* rt = t + j * ts;
        for (std::int32_t i = 0; i < body; i += 32) {
            const __m256i tv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rt + i));
            for (int k = 0; k < 4; ++k)
                acc[k] = _mm256_add_epi64(
                    acc[k],
                    _mm256_sad_epu8(
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rs + i + k)), tv));
        }
        if (half) {
            const __m128i tv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rt + body));
            for (int k = 0; k < 4; ++k)
                acc16[k] = _mm_add_epi64(
                    acc16[k],
                    _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rs + body + k)),
                                 tv));
        }
        if (rest < tw)
            for (int k = 0; k < 4; ++k) tail[k] += RowSadTail(rs + rest + k, rt + rest, tw - rest);
        if (j % kCheckRows == kCheckRows - 1 || j == th - 1) {
            bool all = true;
            for (int k = 0; k < 4; ++k) {
                // The two 128-bit lanes of the wide accumulator and the 16-byte accumulator are
                // added, then the register's two 64-bit halves are added.
                const __m128i sum =
                    _mm_add_epi64(acc16[k], _mm_add_epi64(_mm256_castsi256_si128(acc[k]),
                                                          _mm256_extracti128_si256(acc[k], 1)));
                out[k] = tail[k] + _mm_cvtsi128_si64(sum) +
                         _mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum));
                all = all && out[k] > bound;
            }
            if (all) return;
        }
    }
}
VARNEL_AVX2_REGION_END
#endif

MatchResult<std::int64_t> SearchSad(const Planes& p) {
    // Placements per direction; zero or negative means the template does not fit, and the result
    // stays not found.
    const std::int32_t cols = p.Cols(), rows = p.Rows();
    MatchResult<std::int64_t> result;
    if (cols <= 0 || rows <= 0) return result;
    const unsigned char* search = p.search.get();
    const unsigned char* tmpl = p.tmpl.get();
    // The smallest sum any band has seen: a placement past it can win nowhere.
    std::atomic<std::int64_t> shared{
        SadWindow(search, p.searchStride, tmpl, p.tmplStride, 0, 0, p.tw, p.th)};
    // One best per band, so bands never write the same result; they are joined after RunBands.
    const RowBands bands = SplitRows(rows, std::int64_t{cols} * p.tw * p.th);
    std::vector<MatchResult<std::int64_t>> best(static_cast<std::size_t>(bands.count));
#if VARNEL_X86_SIMD
    // The AVX2 kernel is used when WideVectors reports wide vector support; both kernels return
    // the same sums.
    auto* sad4 = WideVectors() ? Sad4Avx2 : Sad4Base;
#endif
    RunBands(bands, [&](std::int32_t band, std::int32_t first, std::int32_t last) {
        MatchResult<std::int64_t>& b = best[static_cast<std::size_t>(band)];
        auto offer = [&](std::int32_t x, std::int32_t y, std::int64_t s) {
            // An equal sum is rejected, so within a band the first placement scanned keeps a tie.
            if (b.found && s >= b.best) return;
            // A given-up sum lies above a sum some placement has, so it never wins the join.
            b = MatchResult<std::int64_t>{true, x, y, s, {}};
            // Lowers the shared minimum only, retrying while another band has not already gone
            // lower. Relaxed order is enough: a stale read only gives a looser bound and less
            // pruning, never a wrong result.
            std::int64_t seen = shared.load(std::memory_order_relaxed);
            while (s < seen && !shared.compare_exchange_weak(seen, s, std::memory_order_relaxed)) {
            }
        };
        for (std::int32_t y = first; y < last; ++y) {
            std::int32_t x = 0;
#if VARNEL_X86_SIMD
            // Groups of four while x + 3 is still a placement; the rest of the row falls to the
            // scalar loop below.
            for (; x + 4 <= cols; x += 4) {
                // The tighter of the bound from all bands and this band's own best.
                const std::int64_t bound =
                    std::min(shared.load(std::memory_order_relaxed),
                             b.found ? b.best : std::numeric_limits<std::int64_t>::max());
                std::int64_t out[4];
                sad4(search + std::int64_t{y} * p.searchStride + x, p.searchStride, tmpl,
                     p.tmplStride, p.tw, p.th, bound, out);
                // Given-up sums are offered too; each exceeds the bound, so it is either rejected
                // here or loses the join.
                for (int k = 0; k < 4; ++k) offer(x + k, y, out[k]);
            }
#endif
            for (; x < cols; ++x) {
                const std::int64_t bound =
                    std::min(shared.load(std::memory_order_relaxed),
                             b.found ? b.best : std::numeric_limits<std::int64_t>::max());
                offer(x, y,
                      SadWindowBounded(search, p.searchStride, tmpl, p.tmplStride, x, y, p.tw, p.th,
                                       bound));
            }
        }
    });
    // Strict < keeps the lower-index band on equal sums.
    for (const MatchResult<std::int64_t>& b : best)
        if (b.found && (!result.found || b.best < result.best)) result = b;
    return result;
}

// The template's rows packed without padding, as the transforms take them (a copy only where
// the rows are padded).
struct Packed {
    // Holds the packed copy only when the template rows are padded.
    ScratchArray<unsigned char> copy;
    // Points either into the template plane itself or into copy; null after an allocation failure,
    // which callers test.
    const unsigned char* bytes = nullptr;
};

// With the stride equal to the width, the rows are already contiguous and are used without a copy.
// Otherwise each row is copied; for example, tw = 5, th = 3 and stride 8 give 15 packed bytes.
Packed PackedTemplate(const NccPlanes& p) {
    Packed k;
    if (p.tmplStride == p.tw) {
        k.bytes = p.tmpl;
        return k;
    }
    k.copy = NewScratch<unsigned char>(static_cast<std::size_t>(std::int64_t{p.tw} * p.th));
    if (!k.copy) return k;
    for (std::int32_t j = 0; j < p.th; ++j)
        std::memcpy(k.copy.get() + std::int64_t{j} * p.tw, p.tmpl + j * p.tmplStride,
                    static_cast<std::size_t>(p.tw));
    k.bytes = k.copy.get();
    return k;
}

// The sums of s and s^2 over every placement of a row, exact: column sums over the template's
// height, carried up one row at a time, and a window of tw of them slid along the row.
class RunningLevelSums {
  public:
    // Starts with column sums over rows y .. y + th − 1, the window rows of placement row y.
    RunningLevelSums(const NccPlanes& p, std::int32_t y)
        : p_(p), s_(static_cast<std::size_t>(p.sw)), ss_(static_cast<std::size_t>(p.sw)) {
        for (std::int32_t j = 0; j < p.th; ++j) Add(y + j, 1);
    }

    // The sums of s and s^2 of every placement of the current row.
    void Row(std::int64_t* s, std::int64_t* ss) const {
        // The first window sums columns 0 .. tw − 1; each later one adds the column entering and
        // drops the one leaving. For example, sw = 6 and tw = 3 give cols = 4, and x = 1 covers
        // columns 1..3.
        std::int64_t a = 0, b = 0;
        for (std::int32_t i = 0; i < p_.tw; ++i) a += s_[i], b += ss_[i];
        const std::int32_t cols = p_.sw - p_.tw + 1;
        for (std::int32_t x = 0;; ++x) {
            s[x] = a;
            ss[x] = b;
            // The break comes before reading s_[x + tw], which would be column sw at the last
            // placement.
            if (x + 1 >= cols) break;
            a += s_[x + p_.tw] - s_[x];
            b += ss_[x + p_.tw] - ss_[x];
        }
    }

    // From the placements of row y to those of row y + 1.
    void Advance(std::int32_t y) {
        // Precondition: row y + th exists; callers advance only while another placement row
        // remains in their chunk.
        Add(y, -1);
        Add(y + p_.th, 1);
    }

  private:
    void Add(std::int32_t row, std::int64_t sign) {
        const unsigned char* r = p_.search + std::int64_t{row} * p_.searchStride;
        for (std::int32_t x = 0; x < p_.sw; ++x) {
            const std::int64_t v = r[x];
            s_[x] += sign * v;
            ss_[x] += sign * v * v;
        }
    }

    // A reference: the planes must outlive this object.
    const NccPlanes& p_;
    // One sum of levels and one of squared levels per search column.
    std::vector<std::int64_t> s_, ss_;
};

#if VARNEL_X86_SIMD
VARNEL_AVX2_REGION_BEGIN
// Values of 0 .. 2^52 as doubles, exactly.
inline __m256d ExactDoubles(const std::int64_t* p) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    // OR-ing the bit pattern of the double 2^52 into the integer and subtracting 2^52 leaves the
    // integer itself, provided it is non-negative and below 2^52.
    const __m256i magic = _mm256_set1_epi64x(0x4330000000000000);
    return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(v, magic)),
                         _mm256_set1_pd(4503599627370496.0));
}

// NccFromSums four placements at a time where every product and difference is below 2^53, so
// that the doubles hold the same integers: the same IEEE steps in the same order. Returns the
// placements done.
std::int32_t ScoreRowWide(const std::int64_t* st, const std::int64_t* s, const std::int64_t* ss,
                          std::int32_t cols, std::int64_t t, std::int64_t n, float tvar,
                          float* out) {
    const __m256d nd = _mm256_set1_pd(static_cast<double>(n));
    const __m256d td = _mm256_set1_pd(static_cast<double>(t));
    const __m256d tv = _mm256_set1_pd(static_cast<double>(tvar));
    const __m256d zero = _mm256_setzero_pd();
    std::int32_t x = 0;
    for (; x + 4 <= cols; x += 4) {
        const __m256d a = ExactDoubles(s + x);
        // n·Σst − Σs·Σt, the numerator before normalising.
        const __m256d c =
            _mm256_sub_pd(_mm256_mul_pd(nd, ExactDoubles(st + x)), _mm256_mul_pd(a, td));
        // n·Σss − (Σs)², the window's spread times n².
        const __m256d v =
            _mm256_sub_pd(_mm256_mul_pd(nd, ExactDoubles(ss + x)), _mm256_mul_pd(a, a));
        const __m256d spread = _mm256_mul_pd(v, tv);
        const __m256d r = _mm256_div_pd(c, _mm256_mul_pd(nd, _mm256_sqrt_pd(spread)));
        // A window with no spread gets mask 0, so the AND turns its infinite or not-a-number ratio
        // into a score of 0.
        const __m256d some = _mm256_cmp_pd(spread, zero, _CMP_GT_OQ);
        _mm_storeu_ps(out + x, _mm256_cvtpd_ps(_mm256_and_pd(some, r)));
    }
    // The number of placements written, a multiple of four; ScoreRow finishes the rest with the
    // scalar formula.
    return x;
}
VARNEL_AVX2_REGION_END
#endif

// One row of scores from its sums.
void ScoreRow(const std::int64_t* st, const std::int64_t* s, const std::int64_t* ss,
              std::int32_t cols, std::int64_t t, std::int64_t n, float tvar, float* out) {
    // Stays 0 when the wide path is skipped, so the scalar loop then scores the whole row.
    std::int32_t x = 0;
#if VARNEL_X86_SIMD
    // n st, s t, n ss and s^2 stay below 65025 n^2.
    if (WideVectors() &&
        65025.0 * static_cast<double>(n) * static_cast<double>(n) < 9007199254740992.0)
        x = ScoreRowWide(st, s, ss, cols, t, n, tvar, out);
#endif
    for (; x < cols; ++x) out[x] = NccFromSums(NccSums{s[x], ss[x], st[x]}, t, n, tvar);
}

}  // namespace

PixelRect AlignArea(const AlignRect& r, const PixelBlock& px) {
    // The corners map straight onto a PixelRect, which ClipRect limits to the block.
    return ClipRect(PixelRect{r.x1, r.y1, r.x2, r.y2}, px);
}

MatchResult<std::int64_t> MatchTemplateSad(FiltersFramesState& g, CPicture0& a, CPicture0& b) {
    Planes p;
    // Planes that cannot be had give a default result, not found.
    if (!TakePlanes(g, a, b, p)) return {};
    return WithArea(SearchSad(p), p.area);
}

bool NccScoreMap(const NccPlanes& p, float tvar, float* scores) {
    // Returning false here lets the caller score each placement on its own.
    if (p.tw < 1 || p.th < 1 || p.tw > p.sw || p.th > p.sh ||
        !TransformCorrelationPays(p.sw, p.sh, p.tw, p.th, 1))
        return false;
    const Packed packed = PackedTemplate(p);
    if (!packed.bytes) return false;
    // The callback returns the exact product sum at (x, y), computed directly from the two planes.
    const CorrelationSums cross = TransformCorrelationSums(
        PixelBlock{const_cast<unsigned char*>(p.search), p.searchStride, p.sw, p.sh, 1},
        PixelRect{0, 0, p.sw, p.sh}, packed.bytes, p.tw, p.th,
        [&](std::int32_t, std::int32_t x, std::int32_t y) {
            return NccWindowSums(p.search, p.searchStride, p.tmpl, p.tmplStride, x, y, p.tw, p.th)
                .st;
        });
    if (!cross) return false;
    const std::int64_t n = std::int64_t{p.tw} * p.th;
    const std::int64_t t = TemplateSum(p.tmpl, p.tmplStride, p.tw, p.th);
    const std::int32_t cols = p.sw - p.tw + 1, rows = p.sh - p.th + 1;
    ParallelRows(rows, std::int64_t{p.sw} * 24, [&](std::int32_t first, std::int32_t last) {
        // Each chunk builds its own running sums from its first row, so chunks share no state
        // beyond the read-only planes and the cross sums.
        RunningLevelSums level(p, first);
        std::vector<std::int64_t> s(static_cast<std::size_t>(cols)), ss(s.size());
        for (std::int32_t y = first; y < last; ++y) {
            level.Row(s.data(), ss.data());
            // Row y of the cross sums lines up with row y of the score map, both cols wide.
            ScoreRow(cross.Sums() + std::int64_t{y} * cols, s.data(), ss.data(), cols, t, n, tvar,
                     scores + std::int64_t{y} * cols);
            // Skipped on a chunk's last row, so Advance never reads past the search plane.
            if (y + 1 < last) level.Advance(y);
        }
    });
    return true;
}

MatchResult<float> MatchTemplateNcc(FiltersFramesState& g, CPicture0& a, CPicture0& b) {
    Planes p;
    if (!TakePlanes(g, a, b, p)) return {};
    float tmean = 0, tvar = 0;
    TemplateMeanVariance(p.tmpl.get(), p.tmplStride, p.tw, p.th, tmean, tvar);
    const NccPlanes planes{p.search.get(), p.searchStride, p.sw, p.sh,
                           p.tmpl.get(),   p.tmplStride,   p.tw, p.th};
    const std::int64_t n = std::int64_t{p.tw} * p.th;
    const std::int64_t t = TemplateSum(p.tmpl.get(), p.tmplStride, p.tw, p.th);
    const std::int32_t cols = p.Cols(), rows = p.Rows();
    // Large searches score every placement at once; the same integers, so the same scores.
    platform::WorkBlock scoreBlock;
    float* scores = nullptr;
    // Any failing step (template not fitting, transforms not paying, no block, map refused) leaves
    // scores null, and every placement is then scored directly. In either case the scores come
    // from the same integer sums.
    if (cols > 0 && rows > 0 && TransformCorrelationPays(p.sw, p.sh, p.tw, p.th, 1) &&
        scoreBlock.Borrow(static_cast<std::size_t>(std::int64_t{cols} * rows) * sizeof(float)) &&
        NccScoreMap(planes, tvar, reinterpret_cast<float*>(scoreBlock.data())))
        scores = reinterpret_cast<float*>(scoreBlock.data());
    // The cost hint is smaller when scores are only looked up than when each placement sums n
    // pixels.
    return WithArea(BestPlacement<float>(
                        cols, rows, scores ? std::int64_t{cols} * 4 : std::int64_t{cols} * n,
                        [&](std::int32_t x, std::int32_t y) {
                            if (scores) return scores[std::int64_t{y} * cols + x];
                            return NccFromSums(
                                NccWindowSums(p.search.get(), p.searchStride, p.tmpl.get(),
                                              p.tmplStride, x, y, p.tw, p.th),
                                t, n, tvar);
                        },
                        [](float s, float best) { return s > best; }),
                    p.area);
}

bool MaskScoreMap(const NccPlanes& p, std::int64_t* scores) {
    if (p.tw < 1 || p.th < 1 || p.tw > p.sw || p.th > p.sh ||
        !TransformCorrelationPays(p.sw, p.sh, p.tw, p.th, 1))
        return false;
    // Planes of ones where the pixels are not zero, both packed.
    const std::int64_t searchSize = std::int64_t{p.sw} * p.sh, tmplSize = std::int64_t{p.tw} * p.th;
    // One allocation holds the packed binary search plane followed by the packed binary template.
    ScratchArray<unsigned char> ones =
        NewScratch<unsigned char>(static_cast<std::size_t>(searchSize + tmplSize));
    if (!ones) return false;
    unsigned char* search = ones.get();
    unsigned char* tmpl = search + searchSize;
    for (std::int32_t y = 0; y < p.sh; ++y)
        for (std::int32_t x = 0; x < p.sw; ++x)
            search[std::int64_t{y} * p.sw + x] = p.search[y * p.searchStride + x] != 0;
    std::int64_t templateOnes = 0;
    for (std::int32_t y = 0; y < p.th; ++y)
        for (std::int32_t x = 0; x < p.tw; ++x)
            templateOnes += tmpl[std::int64_t{y} * p.tw + x] = p.tmpl[y * p.tmplStride + x] != 0;
    // Stride equals width for both binary planes, matching their packing.
    const NccPlanes binary{search, p.sw, p.sw, p.sh, tmpl, p.tw, p.tw, p.th};
    const CorrelationSums both = TransformCorrelationSums(
        PixelBlock{search, p.sw, p.sw, p.sh, 1}, PixelRect{0, 0, p.sw, p.sh}, tmpl, p.tw, p.th,
        [&](std::int32_t, std::int32_t x, std::int32_t y) {
            return NccWindowSums(search, p.sw, tmpl, p.tw, x, y, p.tw, p.th).st;
        });
    if (!both) return false;
    const std::int32_t cols = p.sw - p.tw + 1, rows = p.sh - p.th + 1;
    ParallelRows(rows, std::int64_t{p.sw} * 24, [&](std::int32_t first, std::int32_t last) {
        RunningLevelSums level(binary, first);
        // Over 0/1 levels the plain level sum is the window's count of ones; the squared sums
        // equal it and are not used.
        std::vector<std::int64_t> count(static_cast<std::size_t>(cols)), unused(count.size());
        for (std::int32_t y = first; y < last; ++y) {
            level.Row(count.data(), unused.data());
            const std::int64_t* st = both.Sums() + std::int64_t{y} * cols;
            std::int64_t* out = scores + std::int64_t{y} * cols;
            for (std::int32_t x = 0; x < cols; ++x)
                out[x] = 3 * st[x] - count[static_cast<std::size_t>(x)] - templateOnes;
            if (y + 1 < last) level.Advance(y);
        }
    });
    return true;
}

MatchResult<std::int64_t> MatchTemplateMask(FiltersFramesState& g, CPicture0& a, CPicture0& b) {
    Planes p;
    if (!TakePlanes(g, a, b, p)) return {};
    const std::int32_t cols = p.Cols(), rows = p.Rows();
    // Large searches score every placement at once, exactly.
    platform::WorkBlock scoreBlock;
    const std::int64_t* scores = nullptr;
    // As for NCC: any failing step leaves scores null, and MaskAgreement then scores each
    // placement.
    if (cols > 0 && rows > 0 && TransformCorrelationPays(p.sw, p.sh, p.tw, p.th, 1) &&
        scoreBlock.Borrow(static_cast<std::size_t>(std::int64_t{cols} * rows) *
                          sizeof(std::int64_t)) &&
        MaskScoreMap(NccPlanes{p.search.get(), p.searchStride, p.sw, p.sh, p.tmpl.get(),
                               p.tmplStride, p.tw, p.th},
                     reinterpret_cast<std::int64_t*>(scoreBlock.data())))
        scores = reinterpret_cast<const std::int64_t*>(scoreBlock.data());
    return WithArea(
        BestPlacement<std::int64_t>(
            cols, rows, scores ? std::int64_t{cols} * 8 : std::int64_t{cols} * p.tw * p.th,
            [&](std::int32_t x, std::int32_t y) {
                if (scores) return scores[std::int64_t{y} * cols + x];
                return MaskAgreement(p.search.get(), p.searchStride, p.tmpl.get(), p.tmplStride, x,
                                     y, p.tw, p.th);
            },
            [](std::int64_t s, std::int64_t best) { return s > best; }),
        p.area);
}
