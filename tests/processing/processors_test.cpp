// The pools size themselves by the processors the process may run on (its affinity mask, as
// taskset or a container's or CI slice's cpuset narrows it), not by the machine's count: a copy
// of this program started on fewer processors reports how many threads the codec layer's tasks
// and the processing bands ran on.
#include "platform/processors.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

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

extern char** environ;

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

// Run only as the child below: one line with the processors the process may use, the threads
// 200 codec tasks ran on, the processing pool's size and the threads 200 bands ran on.
TEST(ProcessorsChild, DISABLED_Report) {
    ThreadsSeen tasks, bands;
    platform::RunTasks(kJobs, [&](std::size_t) {
        tasks.Note();
        return true;
    });
    RunBands(RowBands{kJobs, kJobs},
             [&](std::int32_t, std::int32_t, std::int32_t) { bands.Note(); });
    std::printf("\npools: %d %zu %d %zu\n", platform::UsableProcessors(), tasks.Count(),
                ProcessingThreads(), bands.Count());
    std::fflush(stdout);
}

struct Report {
    int usable = -1, pool = -1;
    std::size_t tasks = 0, bands = 0;
};

// This program started on the first `processors` processors of this process's mask, running
// the report above; its line read back.
Report ReportOn(const cpu_set_t& mine, int processors) {
    cpu_set_t narrow;
    CPU_ZERO(&narrow);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < processors; ++cpu)
        if (CPU_ISSET(cpu, &mine)) {
            CPU_SET(cpu, &narrow);
            ++taken;
        }
    // The shards ctest sets would leave the report out of the child's share.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "GTEST_", 6) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe", filter = "--gtest_filter=ProcessorsChild.DISABLED_Report",
                disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {exe.data(), filter.data(), disabled.data(), nullptr};
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        if (::sched_setaffinity(0, sizeof narrow, &narrow) != 0) ::_exit(2);
        ::execve("/proc/self/exe", argv, envp.data());
        ::_exit(3);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    Report r;
    const std::size_t at = text.find("pools: ");
    if (at != std::string::npos)
        std::sscanf(text.c_str() + at, "pools: %d %zu %d %zu", &r.usable, &r.tasks, &r.pool,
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
        const Report r = ReportOn(mine, processors);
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
        ThreadsSeen tasks, bands;
        platform::RunTasks(kJobs, [&](std::size_t) {
            tasks.Note();
            return true;
        });
        RunBands(RowBands{kJobs, kJobs},
                 [&](std::int32_t, std::int32_t, std::int32_t) { bands.Note(); });
        EXPECT_EQ(platform::UsableProcessors(), cap);
        EXPECT_EQ(tasks.Count(), static_cast<std::size_t>(cap));
        EXPECT_EQ(ProcessingThreads(), cap);
        EXPECT_EQ(bands.Count(), static_cast<std::size_t>(cap));
    }
    platform::CapProcessors(0);
    EXPECT_EQ(platform::UsableProcessors(), have);
    EXPECT_EQ(ProcessingThreads(), std::min(have, 8));
}

}  // namespace
