#pragma once
// The best placement of a template over every offset of a search area, scanned row by row from
// the bottom and left to right within a row: the first placement found wins a tie. Rows of
// placements are shared out over the worker threads, each band keeps its own first best, and
// the bands are joined in row order, so the answer is the one a single scan gives.

#include <cstdint>
#include <vector>

#include "processing/pixel_block.h"
#include "processing/row_parallel.h"

template <typename Score>
struct MatchResult {
    bool found = false;         // false: no placement fits, nothing was tested
    std::int32_t x = 0, y = 0;  // the best placement, counted from the search area's corner
    Score best{};
    PixelRect area;  // the search area as searched, in the searched picture's pixels
};

// scoreAt(x, y) for x in [0, cols), y in [0, rows); better(a, b) when a beats b. workPerRow is
// what a row of placements costs (bytes read, roughly), for the split.
template <typename Score, typename ScoreAt, typename Better>
MatchResult<Score> BestPlacement(std::int32_t cols, std::int32_t rows, std::int64_t workPerRow,
                                 const ScoreAt& scoreAt, const Better& better) {
    MatchResult<Score> result;
    if (cols <= 0 || rows <= 0) return result;
    const RowBands bands = SplitRows(rows, workPerRow);
    std::vector<MatchResult<Score>> best(static_cast<std::size_t>(bands.count));
    RunBands(bands, [&](std::int32_t band, std::int32_t first, std::int32_t last) {
        MatchResult<Score>& b = best[static_cast<std::size_t>(band)];
        for (std::int32_t y = first; y < last; ++y)
            for (std::int32_t x = 0; x < cols; ++x) {
                const Score s = scoreAt(x, y);
                if (!b.found || better(s, b.best)) b = MatchResult<Score>{true, x, y, s, {}};
            }
    });
    for (const MatchResult<Score>& b : best)
        if (b.found && (!result.found || better(b.best, result.best))) result = b;
    return result;
}
