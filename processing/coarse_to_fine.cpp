#include "processing/coarse_to_fine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/simd_dispatch.h"
#include "processing/pixel_block.h"
#include "processing/scratch_memory.h"
#include "processing/template_search.h"
#include "processing/window_scores.h"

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

std::int32_t Widen(std::int32_t edge, double by) {
    return static_cast<std::int32_t>(std::clamp(edge + by + 0.5, -2e9, 2e9));
}

// Rectangle A of a packed row after row; empty when a and b differ in depth or A is empty.
struct Template {
    ScratchArray<unsigned char> bytes;
    std::int32_t w = 0, h = 0;
};

Template TakeTemplate(const CGlobalState& g, CPicture0& a, CPicture0& b) {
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

std::int64_t CountReddish(CPicture0& pic, std::int32_t w, std::int32_t h, std::int32_t x,
                          std::int32_t y) {
    return CountReddishIn(pic, PixelRect{x, y, x + w, y + h}, kReddishMargin);
}

std::int64_t CountReddishInRect(CGlobalState& g, CPicture0& pic, std::int32_t margin) {
    const AlignRect& r = g.alignWork.rectA;
    return CountReddishIn(pic, PixelRect{r.x1, r.y1, r.x2, r.y2}, margin);
}

bool ThresholdRectInPlace(CGlobalState& g, CPicture0& pic, std::int32_t t) {
    const PixelBlock px = PicturePixels(pic);
    if (!px || px.bytesPerPixel != 1) return false;
    const PixelRect r = AlignArea(g.alignWork.rectA, px);
    for (std::int32_t y = r.y1; y < r.y2; ++y) {
        unsigned char* row = px.Row(y);
        for (std::int32_t x = r.x1; x < r.x2; ++x) row[x] = row[x] <= t ? 0 : 255;
    }
    return true;
}

PixelRect WidenedWindow(CGlobalState& g, CPicture0& b, float factor) {
    const AlignRect& a = g.alignWork.rectA;
    const double w = static_cast<double>(a.x2) - a.x1, h = static_cast<double>(a.y2) - a.y1;
    const double f = factor;
    const PixelRect wide{Widen(a.x1, -w * f / 2), Widen(a.y1, -h * f / 2), Widen(a.x2, w * f / 2),
                         Widen(a.y2, h * f / 2)};
    const PixelBlock pb = PicturePixels(b);
    const PixelRect r = pb ? ClipRect(wide, pb) : PixelRect{};
    g.alignWork.rectB = AlignRect{r.x1, r.x2, r.y1, r.y2};
    return r;
}

MatchResult<std::int64_t> CoarseToFineSad(CGlobalState& g, CPicture0& a, CPicture0& b,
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

MatchResult<float> CoarseToFineNcc(CGlobalState& g, CPicture0& a, CPicture0& b, float factor) {
    const PixelRect win = WidenedWindow(g, b, factor);
    const Template t = TakeTemplate(g, a, b);
    if (!t.bytes) return {};
    MatchResult<float> r = BestPlacement<float>(
        Placements(win.Width(), t.w), Placements(win.Height(), t.h),
        std::int64_t{win.Width()} * t.w * t.h * 3,
        [&](std::int32_t x, std::int32_t y) {
            return NccWindowRgb(b, t.bytes.get(), t.w, t.h, win.x1 + x, win.y1 + y);
        },
        [](float v, float best) { return v > best; });
    r.area = win;
    return r;
}

MatchResult<std::int64_t> FindReddestWindow(CGlobalState& g, CPicture0& a, CPicture0& b,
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
