#include "processing/coarse_to_fine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/simd_dispatch.h"
#include "platform/work_memory.h"
#include "processing/correlation_sums.h"
#include "processing/pixel_block.h"
#include "processing/row_parallel.h"
#include "processing/scratch_memory.h"
#include "processing/template_search.h"
#include "processing/window_scores.h"

#if VARNEL_X86_SIMD
#include <immintrin.h>
#endif

namespace {

constexpr std::int32_t kReddishMargin = 10;

// Blue, green, red of one pixel: its bytes at 24 bits, its colour table entry at 8 bits (grey
// without a table).
struct Bgr {
    int b, g, r;
};

Bgr ColourAt(const CPicture0& pic, const PixelBlock& px, std::int32_t x, std::int32_t y) {
    const unsigned char* p = px.Row(y) + std::int64_t{x} * px.bytesPerPixel;
    if (px.bytesPerPixel == 3) return {p[0], p[1], p[2]};
    if (!pic.pbi) return {p[0], p[0], p[0]};
    const platform::RgbQuad& q = pic.pbi->bmiColors[p[0]];
    return {q.rgbBlue, q.rgbGreen, q.rgbRed};
}

std::int64_t CountReddishIn(CPicture0& pic, const PixelRect& r, std::int32_t margin) {
    const PixelBlock px = PicturePixels(pic);
    if (!px) return 0;
    const PixelRect c = ClipRect(r, px);
    std::int64_t n = 0;
    for (std::int32_t y = c.y1; y < c.y2; ++y)
        for (std::int32_t x = c.x1; x < c.x2; ++x) {
            const Bgr v = ColourAt(pic, px, x, y);
            n += v.r - v.g > margin && v.r - v.b > margin;
        }
    return n;
}

// The edge moved by `by` and rounded, in single precision: edge + by, then + 0.5, each a float,
// truncated toward zero.
std::int32_t Widen(std::int32_t edge, float by) {
    const float moved = static_cast<float>(edge) + by;
    const float rounded = moved + 0.5f;
    if (std::isnan(rounded)) return edge;  // a factor that is not a number widens nothing
    return static_cast<std::int32_t>(std::clamp(rounded, -2e9f, 2e9f));
}

// Rectangle A of a packed row after row; empty when a and b differ in depth or A is empty.
struct Template {
    ScratchArray<unsigned char> bytes;
    std::int32_t w = 0, h = 0;
};

Template TakeTemplate(const FiltersFramesState& g, CPicture0& a, CPicture0& b) {
    Template t;
    const PixelBlock pa = PicturePixels(a), pb = PicturePixels(b);
    if (!pa || !pb || pa.bytesPerPixel != pb.bytesPerPixel) return t;
    const PixelRect r = AlignArea(g.alignWork.rectA, pa);
    if (r.Empty()) return t;
    const std::int64_t row = std::int64_t{r.Width()} * pa.bytesPerPixel;
    t.bytes = NewScratch<unsigned char>(static_cast<std::size_t>(row * r.Height()));
    if (!t.bytes) return t;
    for (std::int32_t y = r.y1; y < r.y2; ++y)
        std::memcpy(t.bytes.get() + (y - r.y1) * row,
                    pa.Row(y) + std::int64_t{r.x1} * pa.bytesPerPixel,
                    static_cast<std::size_t>(row));
    t.w = r.Width();
    t.h = r.Height();
    return t;
}

std::int32_t Placements(std::int32_t window, std::int32_t size) {
    return window >= size ? window - size + 1 : 0;
}

}  // namespace

std::int64_t SadWindowRgb(CPicture0& pic, const unsigned char* tmpl, std::int32_t w, std::int32_t h,
                          std::int32_t x, std::int32_t y) {
    const PixelBlock px = PicturePixels(pic);
    const std::int32_t bpp = px.bytesPerPixel;
    return SadWindow(px.bits, px.stride, tmpl, std::int64_t{w} * bpp, x * bpp, y, w * bpp, h);
}

namespace {

// The three sums of each byte of a pixel over the window, exact. A row's sums fit 32 bits
// unsigned (255^2 x the widest picture), so the rows' loops vectorise; rows add up in 64 bits.
template <int bpp>
VARNEL_VECTOR_INLINE void WindowSums(const unsigned char* s, std::int64_t stride,
                                     const unsigned char* t, std::int32_t w, std::int32_t h,
                                     std::int64_t* sums) {
    for (std::int32_t j = 0; j < h; ++j) {
        const unsigned char* sr = s + j * stride;
        const unsigned char* tr = t + std::int64_t{j} * w * bpp;
        for (int c = 0; c < bpp; ++c) {
            std::uint32_t st = 0, ss = 0, tt = 0;
            for (std::int32_t i = 0; i < w; ++i) {
                const std::uint32_t a = sr[i * bpp + c], b = tr[i * bpp + c];
                st += a * b;
                ss += a * a;
                tt += b * b;
            }
            sums[3 * c] += st;
            sums[3 * c + 1] += ss;
            sums[3 * c + 2] += tt;
        }
    }
}

// The correlation of each byte of a pixel from its three exact sums, averaged over the bytes.
float NccFromSums(const std::int64_t* sums, std::int32_t bpp, std::int32_t w, std::int32_t h) {
    const double n = static_cast<double>(w) * h;
    double total = 0;
    for (std::int32_t c = 0; c < bpp; ++c) {
        const double st = static_cast<double>(sums[3 * c]);
        const double ss = static_cast<double>(sums[3 * c + 1]);
        const double tt = static_cast<double>(sums[3 * c + 2]);
        const double spread = (ss / n) * (tt / n);
        if (spread > 0) total += (st / n) / std::sqrt(spread);
    }
    return static_cast<float>(total / bpp);
}

}  // namespace

float NccWindowRgb(CPicture0& pic, const unsigned char* tmpl, std::int32_t w, std::int32_t h,
                   std::int32_t x, std::int32_t y) {
    const PixelBlock px = PicturePixels(pic);
    const std::int32_t bpp = px.bytesPerPixel;
    const unsigned char* s = px.Row(y) + std::int64_t{x} * bpp;
    std::int64_t sums[9] = {};
    if (bpp == 3)
        VectorCall<WindowSums<3>>(s, px.stride, tmpl, w, h, sums);
    else
        VectorCall<WindowSums<1>>(s, px.stride, tmpl, w, h, sums);
    return NccFromSums(sums, bpp, w, h);
}

namespace {

#if VARNEL_X86_SIMD
// Adds the eight 32-bit lanes (none negative) to the four 64-bit ones and clears them.
VARNEL_AVX2_REGION_BEGIN
inline void Flush(__m256i& lanes, __m256i& wide) {
    wide = _mm256_add_epi64(wide, _mm256_cvtepi32_epi64(_mm256_castsi256_si128(lanes)));
    wide = _mm256_add_epi64(wide, _mm256_cvtepi32_epi64(_mm256_extracti128_si256(lanes, 1)));
    lanes = _mm256_setzero_si256();
}

inline std::int64_t Total(__m256i wide) {
    alignas(32) std::int64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), wide);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}
VARNEL_AVX2_REGION_END
#endif

// The sums of squares of every byte of a pixel over the search window, as a summed-area table
// per byte (64-bit, exact): the sum over any placement costs four reads. Empty when it would
// take more than kMaxBytes; each placement then sums its squares with the plain kernel.
class WindowSquares {
  public:
    static constexpr std::int64_t kMaxBytes = std::int64_t{256} << 20;

    WindowSquares() = default;
    WindowSquares(const PixelBlock& px, const PixelRect& win) : bpp_(px.bytesPerPixel) {
        cols_ = std::int64_t{win.Width()} + 1;
        rows_ = std::int64_t{win.Height()} + 1;
        const std::int64_t count = cols_ * rows_ * bpp_;
        if (win.Empty() || count > kMaxBytes / 8) return;
        if (!table_.Borrow(static_cast<std::size_t>(count) * sizeof(std::int64_t))) return;
        for (std::int32_t c = 0; c < bpp_; ++c) {
            std::int64_t* t = Plane(c);
            std::fill(t, t + cols_, 0);
            for (std::int64_t y = 1; y < rows_; ++y) {
                const unsigned char* p =
                    px.Row(static_cast<std::int32_t>(win.y1 + y - 1)) + std::int64_t{win.x1} * bpp_;
                std::int64_t* row = t + y * cols_;
                const std::int64_t* below = row - cols_;
                std::int64_t run = 0;
                row[0] = 0;
                for (std::int64_t x = 1; x < cols_; ++x) {
                    const std::int64_t v = p[(x - 1) * bpp_ + c];
                    run += v * v;
                    row[x] = below[x] + run;
                }
            }
        }
    }

    explicit operator bool() const { return static_cast<bool>(table_); }

    // Byte c's sum of squares over the w x h placement at (x, y) of the window.
    std::int64_t Sum(std::int32_t c, std::int32_t x, std::int32_t y, std::int32_t w,
                     std::int32_t h) const {
        const std::int64_t* t = Plane(c);
        const std::int64_t top = (std::int64_t{y} + h) * cols_, bottom = std::int64_t{y} * cols_;
        return t[top + x + w] - t[top + x] - t[bottom + x + w] + t[bottom + x];
    }

    // Byte c's table row y (the sums over rows below y), for sums of many placements at once.
    const std::int64_t* Row(std::int32_t c, std::int32_t y) const {
        return Plane(c) + std::int64_t{y} * cols_;
    }

  private:
    std::int64_t* Plane(std::int32_t c) const {
        return reinterpret_cast<std::int64_t*>(const_cast<unsigned char*>(table_.data())) +
               c * cols_ * rows_;
    }

    // Borrowed from the work pool: a series of searches reuses its pages.
    platform::WorkBlock table_;
    std::int64_t cols_ = 0, rows_ = 0;
    std::int32_t bpp_ = 1;
};

// The template of a correlation search made ready once for every placement: its sums of squares
// per byte of a pixel and, for the wide kernel, its rows as 16-bit values, one copy per byte of
// a pixel with the other bytes zero, each row padded with zeros to a multiple of 16 values.
class NccTemplate {
  public:
    NccTemplate(const unsigned char* tmpl, std::int32_t w, std::int32_t h, std::int32_t bpp)
        : tmpl_(tmpl), w_(w), h_(h), bpp_(bpp) {
        const std::int64_t rowBytes = std::int64_t{w} * bpp;
        for (std::int32_t j = 0; j < h; ++j)
            for (std::int64_t k = 0; k < rowBytes; ++k) {
                const std::int64_t v = tmpl[j * rowBytes + k];
                tt_[k % bpp] += v * v;
            }
#if VARNEL_X86_SIMD
        padded_ = (rowBytes + 15) / 16 * 16;
        const auto count = static_cast<std::size_t>(padded_ * h * bpp);
        if (!WideVectors() || !(rows_ = NewScratch<std::int16_t>(count))) return;
        for (std::int32_t c = 0; c < bpp; ++c)
            for (std::int32_t j = 0; j < h; ++j) {
                std::int16_t* out = Row(c, j);
                for (std::int64_t k = 0; k < padded_; ++k)
                    out[k] = k < rowBytes && k % bpp == c
                                 ? static_cast<std::int16_t>(tmpl[j * rowBytes + k])
                                 : std::int16_t{0};
            }
        // Lanes of 32 bits add pairs of products below 2^17; flushed to 64 bits before they
        // could pass 2^31.
        const std::int64_t perRow = padded_ / 16 * 2 * 65025;
        flushRows_ = static_cast<std::int32_t>(std::max<std::int64_t>(1, 0x7fffffff / perRow));
#endif
    }

    // The correlation at placement (x, y) of the picture, equal to NccWindowRgb there; with the
    // window's squares, (sx, sy) is the placement in the window.
    float Score(const PixelBlock& px, std::int32_t x, std::int32_t y, const WindowSquares& squares,
                std::int32_t sx, std::int32_t sy) const {
        std::int64_t sums[9] = {};
        // The wide kernel gives only the sums of s t; the table then gives those of s s.
        if (Wide() && squares) {
            DirectSums(px, x, y, sums);
            for (std::int32_t c = 0; c < bpp_; ++c) {
                sums[3 * c + 1] = squares.Sum(c, sx, sy, w_, h_);
                sums[3 * c + 2] = tt_[c];
            }
        } else {
            PlainSums(px, x, y, sums);
        }
        return NccFromSums(sums, bpp_, w_, h_);
    }

    // Byte c's sum of s t at placement (x, y) of the picture, summed directly.
    std::int64_t CrossSum(const PixelBlock& px, std::int32_t x, std::int32_t y,
                          std::int32_t c) const {
        std::int64_t sums[9] = {};
        DirectSums(px, x, y, sums);
        return sums[3 * c];
    }

    // The correlation at placement (x, y) of the window from its sums of s t, equal to Score's.
    float ScoreFromCross(const CorrelationSums& cross, const WindowSquares& squares, std::int32_t x,
                         std::int32_t y) const {
        std::int64_t sums[9] = {};
        for (std::int32_t c = 0; c < bpp_; ++c) {
            sums[3 * c] = cross.At(c, x, y);
            sums[3 * c + 1] = squares.Sum(c, x, y, w_, h_);
            sums[3 * c + 2] = tt_[c];
        }
        return NccFromSums(sums, bpp_, w_, h_);
    }

    // The scores of placements (0 .. cols) x y of the window from their sums of s t, equal to
    // ScoreFromCross's.
    void ScoreRow(const CorrelationSums& cross, const WindowSquares& squares, std::int32_t y,
                  float* out) const {
        std::int32_t x = 0;
#if VARNEL_X86_SIMD
        // The sums convert to double exactly while below 2^52.
        if (WideVectors() && 65025.0 * w_ * h_ < 4503599627370496.0)
            x = bpp_ == 3 ? ScoreRowWide<3>(cross, squares, y, out)
                          : ScoreRowWide<1>(cross, squares, y, out);
#endif
        for (; x < cross.cols; ++x) out[x] = ScoreFromCross(cross, squares, x, y);
    }

    bool Wide() const {
#if VARNEL_X86_SIMD
        return static_cast<bool>(rows_);
#else
        return false;
#endif
    }

  private:
    // The sums of s t per byte at placement (x, y) of the picture into sums[3 c], by the wide
    // kernel where it is ready, else with those of s s and t t by the plain one.
    void DirectSums(const PixelBlock& px, std::int32_t x, std::int32_t y,
                    std::int64_t* sums) const {
#if VARNEL_X86_SIMD
        if (rows_) {
            const unsigned char* s = px.Row(y) + std::int64_t{x} * bpp_;
            if (bpp_ == 3)
                WideSums<3>(s, px.stride, sums);
            else
                WideSums<1>(s, px.stride, sums);
            return;
        }
#endif
        PlainSums(px, x, y, sums);
    }

    void PlainSums(const PixelBlock& px, std::int32_t x, std::int32_t y, std::int64_t* sums) const {
        const unsigned char* s = px.Row(y) + std::int64_t{x} * bpp_;
        if (bpp_ == 3)
            VectorCall<WindowSums<3>>(s, px.stride, tmpl_, w_, h_, sums);
        else
            VectorCall<WindowSums<1>>(s, px.stride, tmpl_, w_, h_, sums);
    }

#if VARNEL_X86_SIMD
    std::int16_t* Row(std::int32_t c, std::int32_t j) const {
        return rows_.get() + (std::int64_t{c} * h_ + j) * padded_;
    }

    // The sum of s t per byte of a pixel: sixteen bytes of a window row at a time, widened to 16
    // bits and multiplied pairwise into 32-bit lanes (vpmaddwd), each byte's products kept apart
    // by the zeros of its template copy.
    template <int bpp>
    VARNEL_AVX2 void WideSums(const unsigned char* s, std::int64_t stride,
                              std::int64_t* sums) const {
        const std::int64_t rowBytes = std::int64_t{w_} * bpp;
        __m256i st[bpp], st64[bpp];
        for (int c = 0; c < bpp; ++c) st[c] = st64[c] = _mm256_setzero_si256();
        const std::int64_t whole = rowBytes / 16 * 16;
        std::int32_t sinceFlush = 0;
        for (std::int32_t j = 0; j < h_; ++j) {
            const unsigned char* row = s + j * stride;
            for (std::int64_t k = 0; k < padded_; k += 16) {
                __m128i bytes;
                if (k < whole) {
                    bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k));
                } else {
                    // The row's last bytes: nothing beyond the window is read.
                    alignas(16) unsigned char tail[16] = {};
                    std::memcpy(tail, row + k, static_cast<std::size_t>(rowBytes - k));
                    bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
                }
                const __m256i v = _mm256_cvtepu8_epi16(bytes);
                for (int c = 0; c < bpp; ++c) {
                    const __m256i t =
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Row(c, j) + k));
                    st[c] = _mm256_add_epi32(st[c], _mm256_madd_epi16(v, t));
                }
            }
            if (++sinceFlush == flushRows_ || j + 1 == h_) {
                sinceFlush = 0;
                for (int c = 0; c < bpp; ++c) Flush(st[c], st64[c]);
            }
        }
        for (int c = 0; c < bpp; ++c) sums[3 * c] = Total(st64[c]);
    }

    // Values of 0 .. 2^52 as doubles, exactly.
    VARNEL_AVX2 static __m256d ExactDoubles(__m256i v) {
        const __m256i magic = _mm256_set1_epi64x(0x4330000000000000);
        return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(v, magic)),
                             _mm256_set1_pd(4503599627370496.0));
    }

    VARNEL_AVX2 static __m256i Load(const std::int64_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }

    // NccFromSums four placements at a time, the same IEEE operations in the same order (a
    // byte without spread adds +0, which leaves the total as it is). Returns the placements
    // done.
    template <int bpp>
    VARNEL_AVX2 std::int32_t ScoreRowWide(const CorrelationSums& cross,
                                          const WindowSquares& squares, std::int32_t y,
                                          float* out) const {
        const __m256d n = _mm256_set1_pd(static_cast<double>(w_) * h_);
        const double nd = static_cast<double>(w_) * h_;
        const std::int64_t* st[bpp];
        const std::int64_t *top[bpp], *bottom[bpp];
        __m256d tn[bpp];
        for (int c = 0; c < bpp; ++c) {
            st[c] = cross.Sums() + (std::int64_t{c} * cross.rows + y) * cross.cols;
            top[c] = squares.Row(c, y + h_);
            bottom[c] = squares.Row(c, y);
            tn[c] = _mm256_set1_pd(static_cast<double>(tt_[c]) / nd);
        }
        const __m256d zero = _mm256_setzero_pd(), count = _mm256_set1_pd(bpp);
        std::int32_t x = 0;
        for (; x + 4 <= cross.cols; x += 4) {
            __m256d total = zero;
            for (int c = 0; c < bpp; ++c) {
                const __m256i ss = _mm256_add_epi64(
                    _mm256_sub_epi64(_mm256_sub_epi64(Load(top[c] + x + w_), Load(top[c] + x)),
                                     Load(bottom[c] + x + w_)),
                    Load(bottom[c] + x));
                const __m256d spread = _mm256_mul_pd(_mm256_div_pd(ExactDoubles(ss), n), tn[c]);
                const __m256d term = _mm256_div_pd(_mm256_div_pd(ExactDoubles(Load(st[c] + x)), n),
                                                   _mm256_sqrt_pd(spread));
                const __m256d some = _mm256_cmp_pd(spread, zero, _CMP_GT_OQ);
                total = _mm256_add_pd(total, _mm256_and_pd(some, term));
            }
            _mm_storeu_ps(out + x, _mm256_cvtpd_ps(_mm256_div_pd(total, count)));
        }
        return x;
    }

    ScratchArray<std::int16_t> rows_;
    std::int64_t padded_ = 0;
    std::int32_t flushRows_ = 1;
#endif
    const unsigned char* tmpl_;
    std::int32_t w_, h_, bpp_;
    std::int64_t tt_[3] = {};
};

}  // namespace

std::int64_t CountReddish(CPicture0& pic, std::int32_t w, std::int32_t h, std::int32_t x,
                          std::int32_t y) {
    return CountReddishIn(pic, PixelRect{x, y, x + w, y + h}, kReddishMargin);
}

std::int64_t CountReddishInRect(FiltersFramesState& g, CPicture0& pic, std::int32_t margin) {
    const AlignRect& r = g.alignWork.rectA;
    return CountReddishIn(pic, PixelRect{r.x1, r.y1, r.x2, r.y2}, margin);
}

bool ThresholdRectInPlace(FiltersFramesState& g, CPicture0& pic, std::int32_t t) {
    const PixelBlock px = PicturePixels(pic);
    if (!px || px.bytesPerPixel != 1) return false;
    const PixelRect r = AlignArea(g.alignWork.rectA, px);
    for (std::int32_t y = r.y1; y < r.y2; ++y) {
        unsigned char* row = px.Row(y);
        for (std::int32_t x = r.x1; x < r.x2; ++x) row[x] = row[x] <= t ? 0 : 255;
    }
    return true;
}

PixelRect WidenedWindow(FiltersFramesState& g, CPicture0& b, float factor) {
    const AlignRect& a = g.alignWork.rectA;
    // Single precision throughout: in double, (20, 30) widened by 0.1 would start at 19, as
    // 10 x 0.1f / 2 is a little above 0.5 there.
    const float w = static_cast<float>(std::int64_t{a.x2} - a.x1);
    const float h = static_cast<float>(std::int64_t{a.y2} - a.y1);
    const float dx = w * factor / 2, dy = h * factor / 2;
    const PixelRect wide{Widen(a.x1, -dx), Widen(a.y1, -dy), Widen(a.x2, dx), Widen(a.y2, dy)};
    const PixelBlock pb = PicturePixels(b);
    const PixelRect r = pb ? ClipRect(wide, pb) : PixelRect{};
    g.alignWork.rectB = AlignRect{r.x1, r.x2, r.y1, r.y2};
    return r;
}

MatchResult<std::int64_t> CoarseToFineSad(FiltersFramesState& g, CPicture0& a, CPicture0& b,
                                          float factor) {
    const PixelRect win = WidenedWindow(g, b, factor);
    const Template t = TakeTemplate(g, a, b);
    if (!t.bytes) return {};
    MatchResult<std::int64_t> r = BestPlacement<std::int64_t>(
        Placements(win.Width(), t.w), Placements(win.Height(), t.h),
        std::int64_t{win.Width()} * t.w * t.h,
        [&](std::int32_t x, std::int32_t y) {
            return SadWindowRgb(b, t.bytes.get(), t.w, t.h, win.x1 + x, win.y1 + y);
        },
        [](std::int64_t v, std::int64_t best) { return v < best; });
    r.area = win;
    return r;
}

MatchResult<float> CoarseToFineNcc(FiltersFramesState& g, CPicture0& a, CPicture0& b,
                                   float factor) {
    const PixelRect win = WidenedWindow(g, b, factor);
    const Template t = TakeTemplate(g, a, b);
    if (!t.bytes) return {};
    const PixelBlock pb = PicturePixels(b);
    const NccTemplate ready(t.bytes.get(), t.w, t.h, pb.bytesPerPixel);
    const std::int32_t cols = Placements(win.Width(), t.w), rows = Placements(win.Height(), t.h);
    // Large searches take every placement's sum of s t from transforms, exact all the same.
    WindowSquares squares;
    CorrelationSums cross;
    if (cols > 0 && rows > 0 &&
        TransformCorrelationPays(win.Width(), win.Height(), t.w, t.h, pb.bytesPerPixel)) {
        squares = WindowSquares(pb, win);
        if (squares)
            cross =
                TransformCorrelationSums(pb, win, t.bytes.get(), t.w, t.h,
                                         [&](std::int32_t c, std::int32_t x, std::int32_t y) {
                                             return ready.CrossSum(pb, win.x1 + x, win.y1 + y, c);
                                         });
    }
    if (!squares && ready.Wide()) squares = WindowSquares(pb, win);
    platform::WorkBlock scoreBlock;
    float* scores = nullptr;
    if (cross && scoreBlock.Borrow(static_cast<std::size_t>(std::int64_t{cols} * rows) * 4)) {
        scores = reinterpret_cast<float*>(scoreBlock.data());
        ParallelRows(rows, std::int64_t{cols} * 64, [&](std::int32_t first, std::int32_t last) {
            for (std::int32_t y = first; y < last; ++y)
                ready.ScoreRow(cross, squares, y, scores + std::int64_t{y} * cols);
        });
    }
    const std::int64_t workPerRow =
        scores ? std::int64_t{cols} * 4 : std::int64_t{win.Width()} * t.w * t.h * 3;
    MatchResult<float> r = BestPlacement<float>(
        cols, rows, workPerRow,
        [&](std::int32_t x, std::int32_t y) {
            if (scores) return scores[std::int64_t{y} * cols + x];
            if (cross) return ready.ScoreFromCross(cross, squares, x, y);
            return ready.Score(pb, win.x1 + x, win.y1 + y, squares, x, y);
        },
        [](float v, float best) { return v > best; });
    r.area = win;
    return r;
}

MatchResult<std::int64_t> FindReddestWindow(FiltersFramesState& g, CPicture0& a, CPicture0& b,
                                            float factor) {
    const PixelRect win = WidenedWindow(g, b, factor);
    const PixelBlock pa = PicturePixels(a);
    if (!pa) return {};
    const PixelRect ra = AlignArea(g.alignWork.rectA, pa);
    if (ra.Empty()) return {};
    const std::int32_t w = ra.Width(), h = ra.Height();
    MatchResult<std::int64_t> r = BestPlacement<std::int64_t>(
        Placements(win.Width(), w), Placements(win.Height(), h), std::int64_t{win.Width()} * w * h,
        [&](std::int32_t x, std::int32_t y) {
            return CountReddish(b, w, h, win.x1 + x, win.y1 + y);
        },
        [](std::int64_t v, std::int64_t best) { return v > best; });
    r.area = win;
    return r;
}
