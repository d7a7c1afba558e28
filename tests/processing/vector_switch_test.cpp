// The one switch between the baseline and the AVX2 copies of the kernels, as this program read
// it at start-up. ctest runs these tests once more with VARNEL_NO_AVX2=1 (no_avx2/vector_switch),
// so both answers are seen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "platform/simd_dispatch.h"

namespace {

bool EnvironmentSaysNoAvx2() {
    const char* v = std::getenv("VARNEL_NO_AVX2");
    return v && *v && std::string_view(v) != "0";
}

bool ProcessorHasAvx2() {
#if VARNEL_X86_SIMD
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

TEST(VectorSwitch, FollowsTheProcessorAndTheEnvironment) {
    EXPECT_EQ(WideVectors(), ProcessorHasAvx2() && !EnvironmentSaysNoAvx2());
}

TEST(VectorSwitch, TestsCanTurnTheWideCopiesOffButNotOnAgainstTheEnvironment) {
    const bool atStart = WideVectors();
    SetWideVectors(false);
    EXPECT_FALSE(WideVectors());
    SetWideVectors(true);
    EXPECT_EQ(WideVectors(), atStart);
}

}  // namespace
