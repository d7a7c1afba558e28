#include "processing/row_parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kMaxThreads = 8;
constexpr std::int64_t kMinParallelBytes = 256 * 1024;
constexpr std::int64_t kBandBytes = 64 * 1024;  // about one band per 64 KiB of rows

thread_local bool tInWorker = false;

// Workers started once and kept until the process ends, so a call costs a wake-up, not a
// thread start.
class WorkerPool {
public:
    WorkerPool() {
        const unsigned hw = std::thread::hardware_concurrency();
        const int n = std::clamp(static_cast<int>(hw == 0 ? 1 : hw), 1, kMaxThreads);
        for (int i = 1; i < n; ++i) threads_.emplace_back([this, i] { Work(i); });
        limit_ = n;
    }
    ~WorkerPool() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    int Threads() const { return static_cast<int>(threads_.size()) + 1; }
    int Limit() const { return limit_.load(); }
    void SetLimit(int n) { limit_ = std::clamp(n <= 0 ? Threads() : n, 1, Threads()); }

    // Runs task(i) for every i in [0, tasks), on the pool and the calling thread.
    void Run(int tasks, const std::function<void(int)>& task) {
        if (tasks <= 1 || Limit() <= 1 || threads_.empty() || tInWorker) {
            for (int i = 0; i < tasks; ++i) task(i);
            return;
        }
        std::lock_guard<std::mutex> one(run_);
        {
            std::lock_guard<std::mutex> lock(m_);
            task_ = &task;
            tasks_ = tasks;
            next_ = 0;
            active_ = static_cast<int>(threads_.size());
            helpers_ = Limit() - 1;
            ++generation_;
        }
        wake_.notify_all();
        Drain(task, tasks);
        std::unique_lock<std::mutex> lock(m_);
        done_.wait(lock, [this] { return active_ == 0; });
        task_ = nullptr;
    }

private:
    void Drain(const std::function<void(int)>& task, int tasks) {
        for (int i = next_.fetch_add(1); i < tasks; i = next_.fetch_add(1)) task(i);
    }

    // Worker `index` (1-based) takes part while it is below the thread limit.
    void Work(int index) {
        tInWorker = true;
        std::uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            const std::function<void(int)>* task = task_;
            const int tasks = tasks_;
            const bool helps = index <= helpers_;
            lock.unlock();
            if (helps) Drain(*task, tasks);
            lock.lock();
            if (--active_ == 0) done_.notify_one();
        }
    }

    std::vector<std::thread> threads_;
    std::atomic<int> limit_{1};
    std::mutex run_;  // one job at a time
    std::mutex m_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* task_ = nullptr;
    int tasks_ = 0;
    std::atomic<int> next_{0};
    int active_ = 0;
    int helpers_ = 0;
    std::uint64_t generation_ = 0;
    bool stop_ = false;
};

WorkerPool& Pool() {
    static WorkerPool pool;
    return pool;
}

}  // namespace

int ProcessingThreads() { return Pool().Limit(); }

void SetProcessingThreads(int threads) { Pool().SetLimit(threads); }

RowBands SplitRows(std::int32_t rows, std::int64_t bytesPerRow) {
    if (rows <= 0) return RowBands{0, 0};
    const std::int64_t total = static_cast<std::int64_t>(rows) * std::max<std::int64_t>(bytesPerRow, 1);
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
