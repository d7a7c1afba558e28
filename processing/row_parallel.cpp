#include "processing/row_parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/processors.h"

namespace {

constexpr int kMaxThreads = 8;
constexpr std::int64_t kMinParallelBytes = 256 * 1024;
constexpr std::int64_t kBandBytes = 64 * 1024;  // about one band per 64 KiB of rows

// Set on a thread while it runs tasks of a job: a nested job then runs on that thread alone.
thread_local bool tInWorker = false;

// A short busy wait before sleeping: the next band job usually follows within microseconds
// (a row pass, then a column pass), and a sleeping thread takes far longer to wake.
template <typename Ready>
bool SpinUntil(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
    for (int i = 0;; ++i) {
        if (ready()) return true;
        if ((i & 63) == 63 && std::chrono::steady_clock::now() > until) return false;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

// Workers started once and kept until the process ends, so a call costs a wake-up, not a
// thread start. The caller takes tasks too and waits only for the tasks to be done, never for
// a worker to wake: a worker that wakes late finds the job over and goes back to sleep.
//
// Tasks are claimed from one 64-bit word holding the job's number (high half) and the next
// task index (low half), so a late worker can never claim a task of a later job with the
// description of an earlier one: its claim fails as soon as the number has moved on.
class WorkerPool {
  public:
    WorkerPool() {
        const int n = std::clamp(platform::UsableProcessors(), 1, kMaxThreads);
        for (int i = 1; i < n; ++i) threads_.emplace_back([this, i] { Work(i); });
        limit_ = n;
    }
    ~WorkerPool() {
        stop_ = true;
        wake_.fetch_add(1, std::memory_order_release);
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    int Threads() const { return static_cast<int>(threads_.size()) + 1; }
    // The process's cap (platform::CapProcessors) bounds a pool started before it was set.
    int Limit() const { return std::min(limit_.load(), platform::UsableProcessors()); }
    void SetLimit(int n) { limit_ = std::clamp(n <= 0 ? Threads() : n, 1, Threads()); }

    // Runs task(i) for every i in [0, tasks), on the pool and the calling thread.
    void Run(int tasks, const std::function<void(int)>& task) {
        if (tasks <= 1 || Limit() <= 1 || threads_.empty() || tInWorker) {
            for (int i = 0; i < tasks; ++i) task(i);
            return;
        }
        std::lock_guard<std::mutex> one(run_);
        tInWorker = true;  // a band that splits rows again runs that job itself
        const std::uint64_t job = ++jobs_;
        // Close the claim word before the description changes, then open it for the new job.
        claim_.store(job << 32 | kClosed, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        task_.store(&task, std::memory_order_relaxed);
        tasks_.store(tasks, std::memory_order_relaxed);
        helpers_.store(Limit() - 1, std::memory_order_relaxed);
        done_.store(0, std::memory_order_relaxed);
        claim_.store(job << 32, std::memory_order_release);
        wake_.fetch_add(1, std::memory_order_release);
        wake_.notify_all();
        TakeTasks(job);
        for (;;) {
            const int done = done_.load(std::memory_order_acquire);
            if (done == tasks) break;
            if (!SpinUntil([&] { return done_.load(std::memory_order_acquire) != done; }))
                done_.wait(done, std::memory_order_acquire);
        }
        tInWorker = false;
    }

  private:
    static constexpr std::uint64_t kClosed = 0xFFFFFFFFu;

    // Claims and runs tasks of job `job` until none is left or the job is no longer current.
    void TakeTasks(std::uint64_t job) {
        for (;;) {
            std::uint64_t word = claim_.load(std::memory_order_acquire);
            if (word >> 32 != job) return;
            const std::function<void(int)>* task = task_.load(std::memory_order_relaxed);
            const int tasks = tasks_.load(std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_acquire);
            const std::uint64_t index = word & 0xFFFFFFFFu;
            if (index >= static_cast<std::uint64_t>(tasks)) return;
            if (!claim_.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel)) continue;
            (*task)(static_cast<int>(index));
            if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == tasks) done_.notify_one();
        }
    }

    // Worker `index` (1-based) takes part while it is below the thread limit.
    void Work(int index) {
        tInWorker = true;
        std::uint32_t seen = 0;
        for (;;) {
            if (!SpinUntil([&] { return wake_.load(std::memory_order_acquire) != seen; }))
                wake_.wait(seen, std::memory_order_acquire);
            seen = wake_.load(std::memory_order_acquire);
            if (stop_) return;
            if (index > helpers_.load(std::memory_order_relaxed)) continue;
            TakeTasks(claim_.load(std::memory_order_acquire) >> 32);
        }
    }

    std::vector<std::thread> threads_;
    std::atomic<int> limit_{1};
    std::mutex run_;          // one job at a time
    std::uint64_t jobs_ = 0;  // under run_
    std::atomic<std::uint64_t> claim_{0};
    std::atomic<const std::function<void(int)>*> task_{nullptr};
    std::atomic<int> tasks_{0};
    std::atomic<int> helpers_{0};
    std::atomic<int> done_{0};
    std::atomic<std::uint32_t> wake_{0};
    std::atomic<bool> stop_{false};
};

WorkerPool& Pool() {
    static WorkerPool pool;
    return pool;
}

}  // namespace

int ProcessingThreads() {
    return Pool().Limit();
}

void SetProcessingThreads(int threads) {
    Pool().SetLimit(threads);
}

RowBands SplitRows(std::int32_t rows, std::int64_t bytesPerRow) {
    if (rows <= 0) return RowBands{0, 0};
    const std::int64_t total =
        static_cast<std::int64_t>(rows) * std::max<std::int64_t>(bytesPerRow, 1);
    const int threads = ProcessingThreads();
    if (threads <= 1 || total < kMinParallelBytes || rows < 2) return RowBands{rows, 1};
    // Several bands per thread even out threads that start late.
    const std::int64_t wanted = std::clamp<std::int64_t>(total / kBandBytes, threads, threads * 8);
    return RowBands{rows, static_cast<std::int32_t>(std::min<std::int64_t>(wanted, rows))};
}

void RunBands(const RowBands& bands,
              const std::function<void(std::int32_t, std::int32_t, std::int32_t)>& body) {
    if (bands.count <= 0) return;
    if (bands.count == 1) {
        body(0, 0, bands.rows);
        return;
    }
    Pool().Run(bands.count, [&](int i) { body(i, bands.First(i), bands.Last(i)); });
}

void ParallelRows(std::int32_t rows, std::int64_t bytesPerRow,
                  const std::function<void(std::int32_t, std::int32_t)>& body) {
    RunBands(SplitRows(rows, bytesPerRow),
             [&](std::int32_t, std::int32_t first, std::int32_t last) { body(first, last); });
}
