// The pools size themselves by the processors the process may run on (its affinity mask, as
// taskset or a container's or CI slice's cpuset narrows it), not by the machine's count: a copy
// of this program started on fewer processors reports how many threads the codec layer's tasks
// and the processing bands ran on.
#include "platform/processors.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/parallel_tasks.h"
#include "processing/row_parallel.h"
#include "support/test_support.h"

namespace {

// Distinct threads seen by jobs that each hold their thread a little, so every thread a pool
// starts takes some of them.
class ThreadsSeen {
  public:
    void Note() {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::lock_guard<std::mutex> lock(mutex_);
        seen_.insert(std::this_thread::get_id());
    }
    std::size_t Count() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return seen_.size();
    }

  private:
    std::mutex mutex_;
    std::set<std::thread::id> seen_;
};

constexpr int kJobs = 200;

struct Report {
    int usable = -1, pool = -1;
    std::size_t tasks = 0, bands = 0;
};

// The processors this process may use, the threads 200 codec tasks ran on, the processing pool's
// size and the threads 200 bands ran on.
Report PoolsNow() {
    ThreadsSeen tasks, bands;
    platform::RunTasks(kJobs, [&](std::size_t) {
        tasks.Note();
        return true;
    });
    RunBands(RowBands{kJobs, kJobs},
             [&](std::int32_t, std::int32_t, std::int32_t) { bands.Note(); });
    return {platform::UsableProcessors(), ProcessingThreads(), tasks.Count(), bands.Count()};
}

// Run only as the child below: the report above as one line.
TEST(ProcessorsChild, DISABLED_Report) {
    const Report r = PoolsNow();
    std::printf("\npools: %d %zu %d %zu\n", r.usable, r.tasks, r.pool, r.bands);
    std::fflush(stdout);
}

// This program started on the first `processors` processors of this process's mask, running
// the report above; its line read back.
Report ReportOn(int processors) {
    const testing_support::ChildRun run =
        testing_support::RunHiddenTest("ProcessorsChild.DISABLED_Report", {}, false, processors);
    Report r;
    const std::size_t at = run.output.find("pools: ");
    if (at != std::string::npos)
        std::sscanf(run.output.c_str() + at, "pools: %d %zu %d %zu", &r.usable, &r.tasks, &r.pool,
                    &r.bands);
    return r;
}

TEST(Processors, ANarrowedAffinityNarrowsEveryPool) {
    cpu_set_t mine;
    CPU_ZERO(&mine);
    ASSERT_EQ(::sched_getaffinity(0, sizeof mine, &mine), 0);
    const int have = CPU_COUNT(&mine);
    for (const int processors : {1, 2, 3}) {
        if (processors > have) break;
        SCOPED_TRACE(testing::Message() << processors << " processors");
        const Report r = ReportOn(processors);
        EXPECT_EQ(r.usable, processors);
        EXPECT_EQ(r.tasks, static_cast<std::size_t>(processors));
        EXPECT_EQ(r.pool, processors);
        EXPECT_EQ(r.bands, static_cast<std::size_t>(processors));
    }
}

// A cap (what VARNEL_BENCH_THREADS sets in the benchmarks) narrows the processors as the mask
// does: the codec layer's tasks and the processing pool, started before the cap with every
// processor, use no more threads than it allows; lifting it gives the mask back.
TEST(Processors, ACapNarrowsEveryPoolStartedBeforeIt) {
    cpu_set_t mine;
    CPU_ZERO(&mine);
    ASSERT_EQ(::sched_getaffinity(0, sizeof mine, &mine), 0);
    const int have = CPU_COUNT(&mine);
    if (have < 3) GTEST_SKIP() << "fewer than three processors";
    ASSERT_EQ(ProcessingThreads(), std::min(have, 8));  // the pool starts here, uncapped
    for (const int cap : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "cap " << cap);
        platform::CapProcessors(cap);
        const Report r = PoolsNow();
        EXPECT_EQ(r.usable, cap);
        EXPECT_EQ(r.tasks, static_cast<std::size_t>(cap));
        EXPECT_EQ(r.pool, cap);
        EXPECT_EQ(r.bands, static_cast<std::size_t>(cap));
    }
    platform::CapProcessors(0);
    EXPECT_EQ(platform::UsableProcessors(), have);
    EXPECT_EQ(ProcessingThreads(), std::min(have, 8));
}

}  // namespace
