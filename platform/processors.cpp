/*
 * Reports how many processors the program may use: the size of the process's affinity mask,
 * optionally lowered by a cap that CapProcessors sets at run time.
 */
#include "platform/processors.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace platform {

namespace {

// 0 means no cap. Relaxed order is enough because the value stands alone and guards no other data.
std::atomic<int> gCap{0};

// Counted once: the mask does not change while the program runs.
int AffinityProcessors() {
    static const int count = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        // On failure, hardware_concurrency is used instead. It may itself report 0, hence the
        // floor of 1.
        if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
        return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }();
    return count;
}

}  // namespace

int UsableProcessors() {
    const int cap = gCap.load(std::memory_order_relaxed);
    return cap > 0 ? std::min(cap, AffinityProcessors()) : AffinityProcessors();
}

void CapProcessors(int processors) {
    gCap.store(std::max(processors, 0), std::memory_order_relaxed);
}

}  // namespace platform
