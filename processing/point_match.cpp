/*
 * Matches a point template against an 8-bit picture by summing a per-point value of the picture at
 * every placement. Prepare turns rectangle B of picture b into a point list in the shared
 * alignment work area, where it stays after the call, and fixes the search rectangle in a. Search
 * gives a scoring lambda to BestPlacement, which shares rows out over threads. SumMap instead
 * scores every placement into an array, so that after finding the smallest it can class each score
 * and write the classes into a per-pixel map of a.
 */
#include "processing/point_match.h"

#include <algorithm>

#include "processing/pixel_block.h"
#include "processing/template_search.h"

namespace {

// A 24-bit picture gives an empty block, so the callers fail before reading anything.
PixelBlock Grey(CPicture0& pic) {
    const PixelBlock px = PicturePixels(pic);
    return px && px.bytesPerPixel == 1 ? px : PixelBlock{};
}

// The non-zero pixels of r, from r's corner (or from the picture's corner), every step-th.
std::vector<std::int32_t> NonZeroPoints(const PixelBlock& px, const PixelRect& r, bool fromCorner,
                                        std::int32_t step) {
    // Points are stored flat as x, y pairs, so the vector holds twice the point count.
    std::vector<std::int32_t> points;
    std::int64_t n = 0;
    for (std::int32_t y = r.y1; y < r.y2; ++y) {
        const unsigned char* row = px.Row(y);
        for (std::int32_t x = r.x1; x < r.x2; ++x) {
            if (row[x] == 0) continue;
            // n counts every non-zero pixel met, bottom row first; with step 3 the first, fourth,
            // seventh and so on are kept.
            if (n++ % step != 0) continue;
            points.push_back(fromCorner ? x - r.x1 : x);
            points.push_back(fromCorner ? y - r.y1 : y);
        }
    }
    return points;
}

// The count is taken before the move, since the moved-from vector's size cannot be relied on
// afterwards.
void KeepPoints(FiltersFramesState& g, std::vector<std::int32_t>&& points) {
    g.alignWork.nPoints = static_cast<std::int32_t>(points.size() / 2);
    g.alignWork.points = std::move(points);
}

struct PointSearch {
    PixelBlock a;
    PixelRect area;  // rectangle A within a
    std::int32_t tw = 0, th = 0;
    const std::vector<std::int32_t>* points = nullptr;

    // Only placements with the template wholly inside the area are counted; area width 10 and tw 4
    // give 7, and a template wider than the area gives 0, so nothing is found.
    std::int32_t Cols() const { return area.Width() >= tw ? area.Width() - tw + 1 : 0; }
    std::int32_t Rows() const { return area.Height() >= th ? area.Height() - th + 1 : 0; }
    // One read per point per placement, plus one, so an empty point list still gives a positive
    // cost when Cols is positive.
    std::int64_t Work() const { return std::int64_t{Cols()} * (points->size() / 2 + 1); }

    template <typename PerPixel>
    std::int64_t Score(std::int32_t x, std::int32_t y, const PerPixel& perPixel) const {
        const std::int32_t x0 = area.x1 + x, y0 = area.y1 + y;
        const std::vector<std::int32_t>& p = *points;
        std::int64_t s = 0;
        // An empty point list scores 0 at every placement, so the first placement wins.
        for (std::size_t i = 0; i + 1 < p.size(); i += 2)
            s += perPixel(a.Row(y0 + p[i + 1])[x0 + p[i]]);
        return s;
    }
};

// Sets up the search; false when a picture is not 8-bit or a rectangle is empty. tw, th: the
// template's size when given, else rectangle B's.
bool Prepare(FiltersFramesState& g, CPicture0& a, CPicture0& b, std::int32_t step, bool bSize,
             PointSearch& s) {
    // When either picture is not 8-bit, the work area is left untouched.
    const PixelBlock pa = Grey(a), pb = Grey(b);
    if (!pa || !pb) return false;
    const PixelRect t = AlignArea(g.alignWork.rectB, pb);
    s.a = pa;
    s.area = AlignArea(g.alignWork.rectA, pa);
    if (t.Empty() || s.area.Empty()) return false;
    // With bSize the template counts as all of b, so fewer placements fit than for rectangle B
    // alone.
    s.tw = bSize ? pb.width : t.Width();
    s.th = bSize ? pb.height : t.Height();
    // The step is raised to at least 1 because NonZeroPoints divides by it in n % step.
    KeepPoints(g, NonZeroPoints(pb, t, true, std::max(step, 1)));
    // The search holds a pointer into the work area, so the list must not change while it runs.
    s.points = &g.alignWork.points;
    return true;
}

template <typename PerPixel, typename Better>
MatchResult<std::int64_t> Search(const PointSearch& s, const PerPixel& perPixel,
                                 const Better& better) {
    // BestPlacement leaves the area empty, so it is filled in afterwards.
    MatchResult<std::int64_t> r = BestPlacement<std::int64_t>(
        s.Cols(), s.Rows(), s.Work(),
        [&](std::int32_t x, std::int32_t y) { return s.Score(x, y, perPixel); }, better);
    r.area = s.area;
    return r;
}

// A level of 0 under every point sums to 0, the lowest score possible.
std::int64_t Level(unsigned char v) {
    return v;
}

// Every placement's sum at its corner's pixel of a, then the classes.
template <typename Classify>
MatchResult<std::int64_t> SumMap(const PointSearch& s, std::vector<std::int32_t>& map,
                                 const Classify& classify) {
    const std::int32_t cols = s.Cols(), rows = s.Rows();
    // Every score is kept because classing needs the smallest first; 100 x 50 placements keep 5000
    // values.
    std::vector<std::int64_t> scores(static_cast<std::size_t>(std::max(cols, 0)) *
                                     std::max(rows, 0));
    ParallelRows(std::max(rows, 0), s.Work(), [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t y = first; y < last; ++y)
            for (std::int32_t x = 0; x < cols; ++x)
                scores[static_cast<std::size_t>(y) * cols + x] = s.Score(x, y, Level);
    });
    MatchResult<std::int64_t> r;
    r.area = s.area;
    // The minimum is found in one thread in scan order, so the first smallest wins, as in
    // BestPlacement.
    for (std::int32_t y = 0; y < rows; ++y)
        for (std::int32_t x = 0; x < cols; ++x) {
            const std::int64_t v = scores[static_cast<std::size_t>(y) * cols + x];
            if (!r.found || v < r.best) r = MatchResult<std::int64_t>{true, x, y, v, s.area};
        }
    // One entry per byte of a's rows, padding included, indexed row x stride + column.
    map.assign(static_cast<std::size_t>(s.a.stride * s.a.height), 0);
    for (std::int32_t y = 0; y < rows; ++y)
        for (std::int32_t x = 0; x < cols; ++x)
            map[static_cast<std::size_t>((s.area.y1 + y) * s.a.stride + s.area.x1 + x)] =
                classify(scores[static_cast<std::size_t>(y) * cols + x], r.best);
    return r;
}

}  // namespace

bool CollectNonZeroPoints(FiltersFramesState& g, CPicture0& pic, std::int32_t useRect) {
    const PixelBlock px = Grey(pic);
    if (!px) return false;
    // These points are in picture pixels rather than offsets from the rectangle, and every
    // non-zero pixel is kept.
    KeepPoints(g, NonZeroPoints(px, WorkRect(pic, px, useRect != 0), false, 1));
    return true;
}

MatchResult<std::int64_t> MatchPointsMask(FiltersFramesState& g, CPicture0& a, CPicture0& b) {
    PointSearch s;
    if (!Prepare(g, a, b, 1, false, s)) return {};
    return Search(
        s, [](unsigned char v) -> std::int64_t { return v != 0 ? 1 : -1; },
        [](std::int64_t v, std::int64_t best) { return v > best; });
}

MatchResult<std::int64_t> MatchPointsSum(FiltersFramesState& g, CPicture0& a, CPicture0& b) {
    PointSearch s;
    if (!Prepare(g, a, b, 1, false, s)) return {};
    return Search(s, Level, [](std::int64_t v, std::int64_t best) { return v < best; });
}

MatchResult<std::int64_t> MatchPointsSumMap(FiltersFramesState& g, CPicture0& a, CPicture0& b,
                                            std::int32_t step, std::vector<std::int32_t>& map) {
    PointSearch s;
    if (!Prepare(g, a, b, step, true, s)) return {};
    return SumMap(s, map, [](std::int64_t v, std::int64_t best) -> std::int32_t {
        // For best 30, third is 40: scores 30..39 give 255, 40..89 give 200, 90..119 give 100, and
        // the rest give 0.
        const std::int64_t third = best + best / 3;
        // The best placement always shows, even where best / 3 leaves its class no width.
        if (v == best || (v > best && v < third)) return 255;
        if (v >= third && v < 3 * best) return 200;
        if (v >= 3 * best && v < 4 * best) return 100;
        return 0;
    });
}

MatchResult<std::int64_t> MatchPointsSumMarker(FiltersFramesState& g, CPicture0& a, CPicture0& b,
                                               std::int32_t step, std::vector<std::int32_t>& map) {
    PointSearch s;
    if (!Prepare(g, a, b, step, false, s)) return {};
    const MatchResult<std::int64_t> r =
        SumMap(s, map, [](std::int64_t v, std::int64_t best) -> std::int32_t {
            // For best 9, scores 9 through 12 give 255; 12 is included, unlike the half-open class
            // in MatchPointsSumMap.
            return v >= best && v <= best + best / 3 ? 255 : 0;
        });
    // With no placement, b's view row and the marker are left as they were.
    if (!r.found) return r;
    // bx and by are the corner in a's own pixels, not offsets from rectangle A.
    const std::int32_t bx = r.area.x1 + r.x, by = r.area.y1 + r.y;
    // With a.nY0 0, a's height 100 and by 30, b.nY0 becomes 69; with th 10 the marker row is then
    // 64.
    b.nY0 = a.nY0 + a.nHeight - by - 1;
    g.alignMarker.x = a.nX0 + bx + s.tw / 2;
    g.alignMarker.y = b.nY0 - s.th / 2;
    return r;
}
