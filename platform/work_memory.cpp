#include "platform/work_memory.h"

#include <cstdint>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/processors.h"

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace platform {

namespace {

using Bytes = std::unique_ptr<unsigned char[], FreeDeleter>;

constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// What the pool keeps at most: a series of searches holds one plane per worker at once, and a
// few operations of different sizes may alternate; beyond that the oldest blocks go.
constexpr std::size_t kMaxKeptBlocks = 8;
constexpr std::size_t kMaxKeptBytes = std::size_t{512} << 20;

struct Kept {
    Bytes bytes;
    std::size_t size = 0;
};

struct Pool {
    std::mutex mutex;
    std::vector<Kept> kept;  // oldest first
    std::size_t keptBytes = 0;
};

// Never destroyed: blocks may come back from threads that end after static destruction began.
Pool& ThePool() {
    static Pool* pool = new Pool;
    return *pool;
}

Bytes Take(std::size_t n) {
    Pool& pool = ThePool();
    {
        const std::lock_guard<std::mutex> lock(pool.mutex);
        for (auto it = pool.kept.rbegin(); it != pool.kept.rend(); ++it) {
            if (it->size != n) continue;
            Bytes b = std::move(it->bytes);
            pool.keptBytes -= n;
            pool.kept.erase(std::next(it).base());
            return b;
        }
    }
    return Bytes(static_cast<unsigned char*>(AllocateLarge(n)));
}

void GiveBack(Bytes bytes, std::size_t n) {
    Pool& pool = ThePool();
    std::vector<Kept> dropped;  // freed outside the lock
    const std::lock_guard<std::mutex> lock(pool.mutex);
    if (n > kMaxKeptBytes) {
        dropped.push_back(Kept{std::move(bytes), n});
        return;
    }
    pool.kept.push_back(Kept{std::move(bytes), n});
    pool.keptBytes += n;
    while (pool.kept.size() > kMaxKeptBlocks || pool.keptBytes > kMaxKeptBytes) {
        pool.keptBytes -= pool.kept.front().size;
        dropped.push_back(std::move(pool.kept.front()));
        pool.kept.erase(pool.kept.begin());
    }
}

bool Keeps(std::size_t n) {
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> lock(pool.mutex);
    for (const Kept& k : pool.kept)
        if (k.size == n) return true;
    return false;
}

// The one background preparation: joined before the next starts, before the pool is released
// and when the program ends.
struct Preparer {
    std::mutex mutex;
    std::thread thread;
    ~Preparer() { Join(); }
    void Join() {
        const std::lock_guard<std::mutex> lock(mutex);
        if (thread.joinable()) thread.join();
    }
};

Preparer& ThePreparer() {
    static Preparer preparer;
    return preparer;
}

}  // namespace

void* TakeKeptBlock(std::size_t n) {
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> lock(pool.mutex);
    for (auto it = pool.kept.rbegin(); it != pool.kept.rend(); ++it) {
        if (it->size != n) continue;
        void* p = it->bytes.release();
        pool.keptBytes -= n;
        pool.kept.erase(std::next(it).base());
        return p;
    }
    return nullptr;
}

void PrepareBlock(std::size_t n) {
    // On one processor the touching would take the processor from the operator's next steps
    // (showing the picture first) to save the same page faults later: it does not pay.
    if (n == 0 || n > kMaxKeptBytes || UsableProcessors() < 2) return;
    Preparer& preparer = ThePreparer();
    const std::lock_guard<std::mutex> lock(preparer.mutex);
    if (preparer.thread.joinable()) preparer.thread.join();
    if (Keeps(n)) return;
    // The block comes from this thread's heap and only its pages are touched on the other: a
    // block a thread allocates stays in that thread's heap arena when freed, whose free top the
    // system never gets back (the arena is not trimmed below the trim threshold), so deleting
    // every picture left it resident.
    Bytes block(static_cast<unsigned char*>(AllocateLarge(n)));
    if (!block) return;
    try {
        preparer.thread = std::thread([n, b = std::move(block)]() mutable {
            // One write a page brings the page in; the contents are undefined anyway.
            for (std::size_t at = 0; at < n; at += kPage) b[at] = 0;
            GiveBack(std::move(b), n);
        });
    } catch (const std::system_error&) {
        // No thread: the next snapshot takes fresh memory, as without preparing.
    }
}

void FinishPreparing() {
    ThePreparer().Join();
}

// Page-aligned, so that rows of power-of-two strides do not straddle pages (the processor's
// prefetch stops at each page end); not aligned to 2 MiB: glibc places each block of that
// alignment past the spot of the last one freed, so a picture-sized block freed and asked for
// again came from fresh pages (a fault and a cleared page each) instead of the heap's own.
// Huge pages need no aligned block, only the whole 2 MiB ranges inside it advised.
void* AllocateLarge(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes < kHugePage) return std::malloc(bytes);
    void* p = std::aligned_alloc(kPage, (bytes + kPage - 1) / kPage * kPage);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (p) {
        const auto start = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t first = (start + kHugePage - 1) / kHugePage * kHugePage;
        const std::uintptr_t last = (start + bytes) / kHugePage * kHugePage;
        // Advice only: failure changes nothing.
        if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#endif
    return p;
}

WorkBlock& WorkBlock::operator=(WorkBlock&& other) noexcept {
    if (this != &other) {
        Reset();
        bytes_ = std::move(other.bytes_);
        size_ = other.size_;
    }
    return *this;
}

WorkBlock::~WorkBlock() {
    Reset();
}

bool WorkBlock::Borrow(std::size_t n) {
    Reset();
    bytes_ = Take(n);
    size_ = n;
    return bytes_ != nullptr;
}

void WorkBlock::Reset() {
    if (bytes_) GiveBack(std::move(bytes_), size_);
    size_ = 0;
}

void ReleaseWorkMemory() {
    FinishPreparing();  // its block would land after the release
    Pool& pool = ThePool();
    std::vector<Kept> dropped;
    {
        const std::lock_guard<std::mutex> lock(pool.mutex);
        dropped = std::move(pool.kept);
        pool.kept.clear();
        pool.keptBytes = 0;
    }
    dropped.clear();
    ReturnFreePages();
}

void ReturnFreePages() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace platform
