#include "platform/simd_dispatch.h"

#include <atomic>
#include <cstdlib>
#include <string_view>

namespace {

bool ProcessorHasAvx2() {
#if VARNEL_X86_SIMD
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// VARNEL_NO_AVX2 set to anything but empty or 0.
bool SwitchedOffByEnvironment() {
    const char* v = std::getenv("VARNEL_NO_AVX2");
    return v && *v && std::string_view(v) != "0";
}

std::atomic<bool> gAllowed{true};

}  // namespace

bool WideVectors() {
    // Read once, before the first kernel runs.
    static const bool usable = ProcessorHasAvx2() && !SwitchedOffByEnvironment();
    return usable && gAllowed.load(std::memory_order_relaxed);
}

void SetWideVectors(bool allowed) {
    gAllowed.store(allowed, std::memory_order_relaxed);
}
