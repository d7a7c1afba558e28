// Row bands cover every row exactly once, job after job, on any number of threads.
#include "processing/row_parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

TEST(ParallelRows, EveryRowOnceInEveryJob) {
    // The thread setting takes 0, 1 and 3 in turn and is put back to 0 after the loop, so tests
    // that follow start from it.
    for (int threads : {0, 1, 3}) {
        SetProcessingThreads(threads);
        for (int job = 0; job < 300; ++job) {
            // Row counts run from 1 to 997 and vary from job to job: job 27 gives 1 + 999 % 997 =
            // 3 rows.
            const int rows = 1 + (job * 37) % 997;
            std::vector<std::atomic<int>> hits(static_cast<std::size_t>(rows));
            ParallelRows(rows, 1 << 14, [&](std::int32_t first, std::int32_t last) {
                ASSERT_LT(first, last);
                for (std::int32_t y = first; y < last; ++y) hits[static_cast<std::size_t>(y)]++;
            });
            // Exactly one hit per row: a gap between bands leaves 0, an overlap gives 2.
            for (int y = 0; y < rows; ++y) ASSERT_EQ(hits[static_cast<std::size_t>(y)].load(), 1) << "job " << job << " row " << y;
        }
    }
    SetProcessingThreads(0);
}

TEST(ParallelRows, BandsOfAJobAreDistinctAndACallInsideABandRunsInPlace) {
    const RowBands bands = SplitRows(4096, 4096);
    ASSERT_GE(bands.count, 1);
    EXPECT_EQ(bands.First(0), 0);
    EXPECT_EQ(bands.Last(bands.count - 1), 4096);
    std::vector<std::atomic<int>> seen(static_cast<std::size_t>(bands.count));
    std::atomic<int> inner{0};
    RunBands(bands, [&](std::int32_t band, std::int32_t first, std::int32_t last) {
        EXPECT_EQ(first, bands.First(band));
        EXPECT_EQ(last, bands.Last(band));
        seen[static_cast<std::size_t>(band)]++;
        // A ParallelRows call made from inside a band still has to cover all 64 of its rows,
        // counted in inner.
        ParallelRows(64, 1 << 20, [&](std::int32_t a, std::int32_t b) { inner += b - a; });
    });
    for (auto& s : seen) EXPECT_EQ(s.load(), 1);
    EXPECT_EQ(inner.load(), 64 * bands.count);
}

TEST(ParallelRows, SmallJobsAreOneBand) {
    // None of these splits, and zero rows yield zero bands rather than one empty band.
    EXPECT_EQ(SplitRows(100, 100).count, 1);
    EXPECT_EQ(SplitRows(0, 100).count, 0);
    EXPECT_EQ(SplitRows(1, 1 << 30).count, 1);
}

}  // namespace
