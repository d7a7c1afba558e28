/*
 * Combines two pictures where they overlap in the view, for blend, difference and attach. Each
 * buffer is described by a PlacedPixels. OverlapOf finds the shared view rectangle, and PixelSpan
 * turns it into picture 0's columns and rows. CombineOverlap then walks picture 0's bottom-up
 * rows, finds picture 1's pixels under each, and hands contiguous byte runs to the chosen routine.
 * At zooms other than 1, attach maps the shown overlap back to picture pixels with RoundBack and
 * copies whole rows. A null output buffer makes each entry point only test whether anything would
 * be written.
 */
#include "picture/overlay_pair.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "picture/display_copy.h"
#include "picture/overlay_runs.h"
#include "picture/zoom_index.h"

namespace {

// Division rounding toward minus infinity for positive m; C++ division rounds toward zero.
// FloorDiv(-7, 3) gives -((7 + 2) / 3) = -3, where -7 / 3 gives -2. View positions left of a
// corner need this rounding.
std::int64_t FloorDiv(std::int64_t a, std::int64_t m) {
    return a >= 0 ? a / m : -((-a + m - 1) / m);
}
// CeilDiv(-7, 3) = -FloorDiv(7, 3) = -2 and CeilDiv(7, 3) = 3.
std::int64_t CeilDiv(std::int64_t a, std::int64_t m) {
    return -FloorDiv(-a, m);
}

bool Usable(const PlacedPixels& p) {
    if (!p.bits || (p.bitCount != 8 && p.bitCount != 24) || p.width <= 0 || p.height <= 0 ||
        p.m < 1) {
        return false;
    }
    // Rows must fit: stride at least one row, and stride times height within size. Later indexing
    // relies on this.
    return p.stride >= platform::DibStride(p.bitCount, p.width) && p.stride * p.height <= p.size;
}

// trunc(v / zoom + 0.5) in 32-bit float.
std::int64_t RoundBack(std::int64_t v, float zoom) {
    // v = 7 at zoom 2 gives 3.5 + 0.5 = 4; v = 5 at zoom 0.5 gives 10.5, truncated to 10.
    const float r = static_cast<float>(v) / zoom + 0.5f;
    // NaN and values beyond about two billion give 0, keeping the cast in range.
    if (!(r > -2e9f && r < 2e9f)) return 0;
    return static_cast<std::int64_t>(r);
}

// The span [first, end) of a's pixels (along one axis) whose first view pixel lies in
// [ovFrom, ovTo) and whose m-wide block meets [winFrom, winTo).
void PixelSpan(std::int64_t origin, std::int64_t m, std::int64_t count, std::int64_t ovFrom,
               std::int64_t ovTo, std::int64_t winFrom, std::int64_t winTo, std::int64_t& first,
               std::int64_t& end) {
    // Pixel i starts at origin + i m. With origin 10, m 3, overlap [14, 30) and a wide window,
    // first = ceil(4 / 3) = 2, since pixel 1 starts at 13. The end is ceil(20 / 3) = 7, since
    // pixel 6 starts at 28.
    first = std::max(CeilDiv(ovFrom - origin, m), FloorDiv(winFrom - origin, m));
    end = std::min(CeilDiv(ovTo - origin, m), CeilDiv(winTo - origin, m));
    // After clamping, first may exceed end; callers treat that as an empty span.
    first = std::max<std::int64_t>(first, 0);
    end = std::min(end, count);
}

// Combines one run of `n` bytes of rows a and b into out.
void CombineRun(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::int64_t n,
                OverlayOp op, float percent) {
    switch (op) {
        case OverlayOp::Blend:
            BlendRun(a, b, out, n, percent);
            break;
        case OverlayOp::Difference:
            DifferenceRun(a, b, out, n);
            break;
        case OverlayOp::Copy:
            // memmove tolerates out and b overlapping.
            std::memmove(out, b, static_cast<std::size_t>(n));
            break;
    }
}

}  // namespace

ViewRect OverlapOf(const PlacedPixels& a, const PlacedPixels& b) {
    // These are the last covered view pixels, inclusive, computed in 64 bits so width times m
    // cannot overflow.
    const std::int64_t ra = a.x0 + std::int64_t{a.width} * a.m - 1;
    const std::int64_t rb = b.x0 + std::int64_t{b.width} * b.m - 1;
    const std::int64_t ba = a.y0 + std::int64_t{a.height} * a.m - 1;
    const std::int64_t bb = b.y0 + std::int64_t{b.height} * b.m - 1;
    const std::int64_t left = std::max(a.x0, b.x0), top = std::max(a.y0, b.y0);
    const std::int64_t right = std::min(ra, rb), bottom = std::min(ba, bb);
    // With m 1, a at x0 0 and b at x0 5, both 10 wide, give left 5, right 9 and the rectangle [5,
    // 10). A shared span one pixel wide counts as empty.
    if (right <= left || bottom <= top) return {};
    // The +1 and far positions may leave the int32 range, so edges are clamped instead of wrapped.
    auto clamp32 = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    return {clamp32(left), clamp32(top), clamp32(right + 1), clamp32(bottom + 1)};
}

float BlendAlpha(float percent) {
    float p = percent;
    // The negated test sends NaN to 0 as well.
    if (!(p >= 0.0f)) p = 0.0f;
    if (p > 100.0f) p = 100.0f;
    return p / 100.0f;
}

std::uint8_t BlendByte(std::uint8_t a, std::uint8_t b, float percent) {
    const float alpha = BlendAlpha(percent);
    // With a = 200, b = 100 and 25 percent, v = 50 + 75 = 125.
    const float v = static_cast<float>(a) * alpha + static_cast<float>(b) * (1.0f - alpha);
    if (v >= 255.0f) return 255;
    if (!(v > 0.0f)) return 0;
    return static_cast<std::uint8_t>(v);
}

std::uint8_t DifferenceByte(std::uint8_t a, std::uint8_t b) {
    // a - b is taken in int and may be negative. a = 100, b = 20 gives 8; a = 20, b = 100 gives
    // 248; a difference of 85 or more ends at 0.
    const float d = 128.0f - static_cast<float>(a - b) * 1.5f;
    if (d >= 255.0f) return 255;
    if (!(d > 0.0f)) return 0;
    return static_cast<std::uint8_t>(d);
}

bool CanCombine(const PlacedPixels& a, const PlacedPixels& b, const std::uint8_t* out) {
    return out && Usable(a) && Usable(b) && a.bitCount == b.bitCount;
}

bool CombineOverlap(const PlacedPixels& a, const PlacedPixels& b, std::uint8_t* out,
                    const ViewRect& window, OverlayOp op, float percent, bool copyRest) {
    if (!CanCombine(a, b, out)) return false;
    // Bytes per pixel, 1 or 3, since CanCombine allows only 8 or 24 bits.
    const std::int64_t bytes = a.bitCount / 8;
    const std::int64_t ma = a.m, mb = b.m;

    // Rows and columns of a inside the window (for the copy) and inside the overlap too.
    const std::int64_t winC1 =
        std::max<std::int64_t>(FloorDiv(window.left - std::int64_t{a.x0}, ma), 0);
    const std::int64_t winC2 =
        std::min<std::int64_t>(CeilDiv(window.right - std::int64_t{a.x0}, ma), a.width);
    const std::int64_t winT1 =
        std::max<std::int64_t>(FloorDiv(window.top - std::int64_t{a.y0}, ma), 0);
    const std::int64_t winT2 =
        std::min<std::int64_t>(CeilDiv(window.bottom - std::int64_t{a.y0}, ma), a.height);

    // With an empty overlap, c1..c2 and t1..t2 stay 0, so rows are only copied.
    const ViewRect ov = OverlapOf(a, b);
    std::int64_t c1 = 0, c2 = 0, t1 = 0, t2 = 0;
    if (!ov.Empty()) {
        PixelSpan(a.x0, ma, a.width, ov.left, ov.right, window.left, window.right, c1, c2);
        PixelSpan(a.y0, ma, a.height, ov.top, ov.bottom, window.top, window.bottom, t1, t2);
    }

    // Picture 1's column under each combined column of picture 0 (one view pixel a step when
    // both are shown 1:1, so a run of bytes).
    const bool straight = ma == 1 && mb == 1;
    // cols holds picture 1's column under each combined column's top-left view pixel, clamped to
    // picture 1's width. gathered holds those pixels side by side, so the run routines get
    // contiguous bytes.
    std::vector<std::int32_t> cols;
    std::vector<std::uint8_t> gathered;
    if (!straight && c2 > c1) {
        cols.resize(static_cast<std::size_t>(c2 - c1));
        gathered.resize(static_cast<std::size_t>((c2 - c1) * bytes));
        for (std::int64_t c = c1; c < c2; ++c) {
            // Example: a.x0 0, b.x0 3, both m 2. Column 2 of a starts at view pixel 4, which gives
            // FloorDiv(1, 2) = 0 in picture 1.
            const std::int64_t c1b = FloorDiv(a.x0 + c * ma - b.x0, mb);
            cols[static_cast<std::size_t>(c - c1)] =
                static_cast<std::int32_t>(std::clamp<std::int64_t>(c1b, 0, b.width - 1));
        }
    }

    // Copying a onto its own bits would change nothing.
    const bool copy = copyRest && out != a.bits && winC2 > winC1;
    for (std::int64_t t = winT1; t < winT2; ++t) {
        // Buffers are bottom-up while t counts from the top, so row t sits at height - 1 - t. out
        // shares a's layout.
        const std::int64_t offset = (a.height - 1 - t) * a.stride;
        std::uint8_t* rowOut = out + offset;
        const std::uint8_t* rowA = a.bits + offset;
        // Picture 1's row under this one, when the row is combined.
        const std::uint8_t* rowB = nullptr;
        std::int64_t cb = 0;
        if (t >= t1 && t < t2 && c2 > c1) {
            const std::int64_t tb = FloorDiv(a.y0 + t * ma - b.y0, mb);
            cb = c1 + a.x0 - b.x0;
            // A 1:1 run is not clamped, so it must fit wholly in picture 1's row; otherwise the
            // row is only copied.
            if (tb >= 0 && tb < b.height && (!straight || (cb >= 0 && cb + (c2 - c1) <= b.width)))
                rowB = b.bits + (b.height - 1 - tb) * b.stride;
        }
        auto copyColumns = [&](std::int64_t from, std::int64_t to) {
            if (to > from)
                std::memcpy(rowOut + from * bytes, rowA + from * bytes,
                            static_cast<std::size_t>((to - from) * bytes));
        };
        if (!rowB) {
            if (copy) copyColumns(winC1, winC2);
            continue;
        }
        // The combined columns [c1, c2) lie within [winC1, winC2); the rest of the row is a.
        if (copy) {
            // Only the window's columns outside the combined run are copied.
            copyColumns(winC1, c1);
            copyColumns(c2, winC2);
        }
        // At 1:1, picture 1's run is already contiguous from cb.
        if (straight) {
            CombineRun(rowA + c1 * bytes, rowB + cb * bytes, rowOut + c1 * bytes, (c2 - c1) * bytes,
                       op, percent);
            continue;
        }
        // Picture 1's pixels under the run gathered into one row, combined in one run.
        for (std::int64_t c = c1; c < c2; ++c)
            std::memcpy(gathered.data() + (c - c1) * bytes,
                        rowB + cols[static_cast<std::size_t>(c - c1)] * bytes,
                        static_cast<std::size_t>(bytes));
        CombineRun(rowA + c1 * bytes, gathered.data(), rowOut + c1 * bytes, (c2 - c1) * bytes, op,
                   percent);
    }
    return true;
}

PlacedPixels PlacedFull(const CPicture0& pic) {
    PlacedPixels p;
    p.bits = pic.pBits.data();
    p.size = static_cast<std::int64_t>(pic.pBits.size());
    p.bitCount = pic.nBitCount;
    p.width = pic.nWidth;
    p.height = pic.nHeight;
    p.stride = platform::DibStride(pic.nBitCount, pic.nWidth);
    p.x0 = pic.nX0;
    p.y0 = pic.nY0;
    // m comes from the zoom; the stride is derived from depth and width.
    p.m = Magnification(pic.fZoom);
    return p;
}

PlacedPixels PlacedDisplayCopy(const CPicture0& pic) {
    PlacedPixels p;
    // Without display info, bits stay null and Usable rejects the result. m stays 1.
    if (pic.pDispInfo.empty()) return p;
    const platform::BitmapInfoHeader& h = pic.pDispInfo[0].bmiHeader;
    p.bits = pic.pDispBits.data();
    p.size = static_cast<std::int64_t>(pic.pDispBits.size());
    p.bitCount = h.biBitCount;
    p.width = h.biWidth;
    p.height = h.biHeight;
    p.stride = platform::DibStride(h.biBitCount, h.biWidth);
    p.x0 = pic.nX0;
    p.y0 = pic.nY0;
    return p;
}

bool OverlayPairAllowed(const CPicture0& p0, const CPicture0& p1) {
    // The zooms must be exactly equal as floats.
    return p0.fZoom == p1.fZoom && p0.nBitCount == p1.nBitCount &&
           (p0.nBitCount == 8 || p0.nBitCount == 24) && p0.nChannel == 0 && p1.nChannel == 0;
}

namespace {

bool CopyZoomed(const CPicture0& p0, const CPicture0& p1, std::uint8_t* out);

// Spans half the int32 range each way, so only the overlap limits the combine.
constexpr ViewRect kEverywhere{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};

// Into picture 0's pixels at `out`; with no `out` only whether anything would change.
bool CombineIntoPicture0(const CPicture0& p0, const CPicture0& p1, OverlayOp op, float percent,
                         std::uint8_t* out) {
    if (!OverlayPairAllowed(p0, p1) || p0.fZoom != 1.0f) return false;
    const PlacedPixels a = PlacedFull(p0);
    const PlacedPixels b = PlacedFull(p1);
    if (!Usable(a) || !Usable(b) || OverlapOf(a, b).Empty()) return false;
    // copyRest is false, so picture 0 keeps its pixels outside the overlap. With no out, the
    // checks alone decide.
    return !out || CombineOverlap(a, b, out, kEverywhere, op, percent, false);
}

// The size the picture is shown at: its reduced copy's below zoom 1, the full size times the zoom
// above it.
void ShownSize(const CPicture0& pic, std::int64_t& w, std::int64_t& h) {
    if (pic.fZoom < 1.0f) {
        if (!pic.pDispInfo.empty()) {
            w = pic.pDispInfo[0].bmiHeader.biWidth;
            h = pic.pDispInfo[0].bmiHeader.biHeight;
        } else {
            w = ReducedWidth(pic.nWidth, pic.fZoom);
            h = ReducedHeight(pic.nHeight, pic.fZoom);
        }
        return;
    }
    const std::int64_t m = Magnification(pic.fZoom);
    w = pic.nWidth * m;
    h = pic.nHeight * m;
}

}  // namespace

bool CopyOverlapToPicture0(CPicture0& p0, const CPicture0& p1) {
    return CombineIntoPicture0(p0, p1, OverlayOp::Copy, 0.0f, p0.pBits.data());
}

bool BlendOverlapIntoPicture0(CPicture0& p0, const CPicture0& p1, float percent) {
    return CombineIntoPicture0(p0, p1, OverlayOp::Blend, percent, p0.pBits.data());
}

bool CopyOverlapToPicture0Zoomed(CPicture0& p0, const CPicture0& p1) {
    return CopyZoomed(p0, p1, p0.pBits.data());
}

bool AttachCopiesAnything(const CPicture0& p0, const CPicture0& p1) {
    // Dispatches as the copy functions do but without output, so the answer matches what they
    // would write.
    if (p0.fZoom == 1.0f) return CombineIntoPicture0(p0, p1, OverlayOp::Copy, 0.0f, nullptr);
    return CopyZoomed(p0, p1, nullptr);
}

namespace {

bool CopyZoomed(const CPicture0& p0, const CPicture0& p1, std::uint8_t* out) {
    // The negated test also rejects NaN; zoom 1 is handled by CombineIntoPicture0.
    if (!OverlayPairAllowed(p0, p1) || p0.fZoom == 1.0f || !(p0.fZoom > 0.0f)) return false;
    const PlacedPixels a = PlacedFull(p0);
    const PlacedPixels b = PlacedFull(p1);
    if (!Usable(a) || !Usable(b)) return false;
    std::int64_t w0, h0, w1, h1;
    ShownSize(p0, w0, h0);
    ShownSize(p1, w1, h1);
    const std::int64_t left = std::max(p0.nX0, p1.nX0), top = std::max(p0.nY0, p1.nY0);
    const std::int64_t right = std::min(p0.nX0 + w0 - 1, p1.nX0 + w1 - 1);
    const std::int64_t bottom = std::min(p0.nY0 + h0 - 1, p1.nY0 + h1 - 1);
    if (right <= left || bottom <= top) return false;
    const float z0 = p0.fZoom, z1 = p1.fZoom;
    // The pair shares one zoom, so the counts use z0 for both pictures.
    const std::int64_t cols = RoundBack(right - left + 1, z0);
    const std::int64_t rows = RoundBack(bottom - top + 1, z0);
    const std::int64_t fc0 = RoundBack(left - p0.nX0, z0), fc1 = RoundBack(left - p1.nX0, z1);
    // Rows count from the buffer's bottom. A shown height of 100 with nY0 0 and bottom 59 leaves
    // 40 rows below, which RoundBack turns into 20 at zoom 2.
    const std::int64_t fr0 = RoundBack(h0 - (bottom - p0.nY0) - 1, z0);
    const std::int64_t fr1 = RoundBack(h1 - (bottom - p1.nY0) - 1, z1);
    // Only positions inside both pictures are copied.
    const std::int64_t bytes = a.bitCount / 8;
    // The start moves in past negative offsets, and the end stops where either picture runs out,
    // so each copied index lies inside both buffers.
    const std::int64_t cFrom = std::max<std::int64_t>({0, -fc0, -fc1});
    const std::int64_t cTo = std::min<std::int64_t>({cols, a.width - fc0, b.width - fc1});
    const std::int64_t rFrom = std::max<std::int64_t>({0, -fr0, -fr1});
    const std::int64_t rTo = std::min<std::int64_t>({rows, a.height - fr0, b.height - fr1});
    if (cTo <= cFrom || rTo <= rFrom) return false;
    if (!out) return true;
    for (std::int64_t r = rFrom; r < rTo; ++r) {
        // Row fr0 + r counts from the bottom in each buffer; one memcpy per row.
        std::uint8_t* dst = out + (fr0 + r) * a.stride + (fc0 + cFrom) * bytes;
        const std::uint8_t* src = b.bits + (fr1 + r) * b.stride + (fc1 + cFrom) * bytes;
        std::memcpy(dst, src, static_cast<std::size_t>((cTo - cFrom) * bytes));
    }
    return true;
}

}  // namespace
