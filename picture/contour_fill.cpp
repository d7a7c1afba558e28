/*
 * Turns the drawn contour into a filled pixel list. It closes the outline, takes the bounding box
 * of all points, draws every edge into a byte mask of that box with DrawLineInMask and fills it
 * with SeedFill from a seed on the middle row. Every non-zero mask byte is then copied out as
 * box-relative coordinates into the record. The closing step changes the contour arrays and
 * nContourPoints, and rcContourBox keeps the box even when a later step fails.
 */
#include "picture/contour_fill.h"

#include <algorithm>
#include <limits>

#include "picture/global_state.h"
#include "picture/mask_fill.h"
#include "platform/owned_array.h"

namespace {

constexpr unsigned char kMarked = 255;

}  // namespace

std::int32_t ContourToObject(PolygonFill& record, CGlobalState& g, std::int32_t& count) {
    count = 0;
    // A count of 0 passes this test: point 0 is then copied onto itself and the contour becomes
    // one point with a 1x1 box.
    if (g.nContourPoints < 0) return 0;
    std::int32_t n = std::min(g.nContourPoints, kMaxContourPoints);
    // A full contour has no room for the closing point; its closing edge is still drawn.
    const bool closedInPlace = n < kMaxContourPoints;
    if (closedInPlace) {
        g.nContourX[n] = g.nContourX[0];
        g.nContourY[n] = g.nContourY[0];
        g.nContourPoints = ++n;
    }
    const std::int32_t* xs = g.nContourX;
    const std::int32_t* ys = g.nContourY;

    // The box covers every point, the closing copy included.
    std::int32_t minX = xs[0], maxX = xs[0], minY = ys[0], maxY = ys[0];
    for (std::int32_t i = 1; i < n; ++i) {
        minX = std::min(minX, xs[i]);
        maxX = std::max(maxX, xs[i]);
        minY = std::min(minY, ys[i]);
        maxY = std::max(maxY, ys[i]);
    }
    g.rcContourBox[0] = minX;
    g.rcContourBox[1] = maxX;
    g.rcContourBox[2] = minY;
    g.rcContourBox[3] = maxY;
    // The sizes are computed in 64 bits, so x2 - x1 + 1 over the full int32 range cannot overflow.
    const std::int64_t w64 = std::int64_t{maxX} - minX + 1;
    const std::int64_t h64 = std::int64_t{maxY} - minY + 1;
    if (w64 < 1 || h64 < 1) return 0;
    // The count of covered pixels is an int32: a larger box cannot be counted.
    if (w64 * h64 > std::numeric_limits<std::int32_t>::max()) return 0;
    const auto w = static_cast<std::int32_t>(w64);
    const auto h = static_cast<std::int32_t>(h64);

    // One byte per box pixel; mask row y holds image row minY + y.
    platform::ByteBuffer mask;
    if (!mask.Allocate(static_cast<std::size_t>(w64 * h64))) return 0;
    auto edge = [&](std::int32_t a, std::int32_t b) {
        DrawLineInMask(mask.data(), w, h, xs[a] - minX, ys[a] - minY, xs[b] - minX, ys[b] - minY,
                       kMarked);
    };
    // Consecutive edges only; the closing edge comes from the duplicated point, or from the extra
    // call below when there was no room for it.
    for (std::int32_t i = 0; i + 1 < n; ++i) edge(i, i + 1);
    if (!closedInPlace) edge(n - 1, 0);

    record.nLeft = minX;
    record.nBottom = minY;
    record.nWidth = w;
    record.nHeight = h;
    // The list belongs to the box just written; a fill that is not run lists nothing.
    record.nPixels = 0;
    record.pPixels.Reset();

    // The seed lies on the middle row, two columns right of the first outline byte there: with the
    // outline at column 3, the seed is at column 5. A row without outline bytes uses the middle
    // column. A seed at or past the width, such as outline at column w - 2, ends the fill with 0.
    const std::int32_t seedY = h / 2;
    const unsigned char* seedRow = mask.data() + static_cast<std::size_t>(seedY) * w;
    const unsigned char* hit = std::find(seedRow, seedRow + w, kMarked);
    const std::int64_t seedX = hit != seedRow + w ? (hit - seedRow) + 2 : w / 2;
    if (seedX >= w) return 0;

    // The pixel list below is built whatever SeedFill returns; only the return value carries its
    // result.
    const std::int32_t result =
        SeedFill(mask.data(), w, h, static_cast<std::int32_t>(seedX), seedY, kMarked, kMarked);

    // Every non-zero byte counts, the outline included; the box check above keeps this count
    // within int32.
    const auto covered = static_cast<std::size_t>(
        std::count_if(mask.begin(), mask.end(), [](unsigned char v) { return v != 0; }));
    if (!record.pPixels.AllocateForOverwrite(covered)) return 0;
    // The list runs row by row from the bottom box row, left to right.
    std::size_t k = 0;
    for (std::int32_t y = 0; y < h; ++y) {
        const unsigned char* row = mask.data() + static_cast<std::size_t>(y) * w;
        for (std::int32_t x = 0; x < w; ++x) {
            if (row[x] != 0) record.pPixels[k++] = {x, y};
        }
    }
    record.nPixels = static_cast<std::int32_t>(covered);
    // `count` is set only here. Every earlier return leaves it 0, and a return after the box was
    // written leaves the record with an empty list.
    count = record.nPixels;
    return result;
}

std::int64_t FillClosedContour(CGlobalState& g) {
    std::int32_t count = 0;
    // A zero result from ContourToObject gives -1 even when pixels were listed.
    return ContourToObject(g.objPolygon, g, count) != 0 ? count : -1;
}
