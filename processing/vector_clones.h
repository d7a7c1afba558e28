#pragma once
// The hot loops of the image operations are compiled twice, for the baseline instruction set and
// for AVX2, and the copy for the processor is chosen once when the program starts. The loops
// use integer arithmetic and IEEE single-precision division and conversion only (never fused
// multiply-add), which give the same bits in either copy.

// GCC only: clang does not clone function templates.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(VARNEL_NO_VECTOR_CLONES)
#define VARNEL_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VARNEL_VECTOR_CLONES
#endif
