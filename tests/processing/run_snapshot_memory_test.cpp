// The panel's runs take their undo snapshot in memory made ready beforehand: a block of the
// picture's size the work pool keeps goes into the new slot, and after each run the next one is
// made ready for the slot the next run fills, where the process may use more than one processor.
// Deleting pictures leaves none behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "picture/global_state.h"
#include "picture/undo_history.h"
#include "platform/processors.h"
#include "platform/work_memory.h"
#include "processing/function_run.h"
#include "support/picture_maker.h"

namespace {

constexpr std::int32_t kInversion = 94;

std::size_t SnapshotBytes(const CPicture0& pic) {
    return static_cast<std::size_t>(pic.Stride(pic.nBpp) * pic.nHeight);
}

// A kept block of n bytes taken out and freed: whether the pool held one.
bool PoolKeeps(std::size_t n) {
    void* p = platform::TakeKeptBlock(n);
    std::free(p);
    return p != nullptr;
}

TEST(RunSnapshotMemory, EachRunFillsAKeptBlockAndReadiesTheNext) {
    auto g = std::make_unique<CGlobalState>();
    for (const int bits : {8, 24}) {
        CPicture0 pic = testing_support::MakePicture(bits, 701, 523);
        testing_support::FillRandom(pic, 7);
        const std::vector<unsigned char> before = testing_support::PixelBytes(pic);
        const std::size_t n = SnapshotBytes(pic);
        platform::ReleaseWorkMemory();
        for (int run = 0; run < 4; ++run) {
            SCOPED_TRACE(run);
            platform::FinishPreparing();
            // On one processor nothing is made ready: the run takes fresh memory.
            if (run > 0) {
                EXPECT_EQ(PoolKeeps(n), platform::UsableProcessors() > 1)
                    << "a block made ready after the last run";
            }
            // A block handed back to the pool by an operation, at an address the test knows:
            // the run's snapshot goes into it.
            const unsigned char* kept = nullptr;
            {
                platform::WorkBlock block;
                ASSERT_TRUE(block.Borrow(n));
                kept = block.data();
            }
            ASSERT_EQ(RunWithHistory(*g, pic, kInversion, FunctionParams{}).outcome.status,
                      FunctionStatus::kDone);
            EXPECT_EQ(pic.pUndo[run].data(), kept);
        }
        // The snapshots hold what they should: four undos give the picture before.
        for (int k = 0; k < 4; ++k) ASSERT_TRUE(PopUndo(pic));
        EXPECT_EQ(testing_support::PixelBytes(pic), before);
        ClearUndo(pic);
    }
}

// Where the process may use one processor only, no thread would touch the block beside the
// operator's work: no preparation starts, and a run finds no block ready.
TEST(RunSnapshotMemory, OneProcessorPreparesNoBlock) {
    constexpr std::size_t kBytes = std::size_t{3} << 20;
    platform::ReleaseWorkMemory();
    for (const int cap : {1, 2}) {
        if (cap > 1 && platform::UsableProcessors() < 2) break;
        SCOPED_TRACE(testing::Message() << "cap " << cap);
        platform::CapProcessors(cap);
        platform::PrepareBlock(kBytes);
        platform::FinishPreparing();
        EXPECT_EQ(PoolKeeps(kBytes), cap > 1);
    }
    platform::CapProcessors(0);
}

TEST(RunSnapshotMemory, ReleasingTheWorkMemoryLeavesNoBlockBehind) {
    for (int i = 0; i < 5; ++i) {
        platform::PrepareBlock(std::size_t{3} << 20);
        platform::ReleaseWorkMemory();  // at once, while the block may still be in the making
        platform::FinishPreparing();    // nothing lands in the pool later either
        EXPECT_FALSE(PoolKeeps(std::size_t{3} << 20));
    }
}

}  // namespace
