#include "platform/simd_dispatch.h"

#include <atomic>

namespace {

bool ProcessorHasAvx2() {
#if VARNEL_X86_SIMD
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

std::atomic<bool> gAllowed{true};

}  // namespace

bool WideVectors() {
    static const bool has = ProcessorHasAvx2();
    return has && gAllowed.load(std::memory_order_relaxed);
}

void SetWideVectors(bool allowed) {
    gAllowed.store(allowed, std::memory_order_relaxed);
}
