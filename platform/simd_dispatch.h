#pragma once
// Hot loops are compiled twice, for the baseline x86-64 instruction set and for AVX2, and the
// wider one is chosen at run time when the processor has it. Both give the same bytes: a loop
// does the same integer or IEEE operations in the same order in every lane, only more lanes at
// a time (and -ffp-contract=off keeps multiplications and additions apart).
//
//   VARNEL_VECTOR_INLINE void RowImpl(...) { ... }          // the loop, written once
//   void RowBase(...) { RowImpl(...); }
//   VARNEL_AVX2 void RowAvx2(...) { RowImpl(...); }
//   (WideVectors() ? RowAvx2 : RowBase)(...);

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define VARNEL_X86_SIMD 1
#define VARNEL_AVX2 __attribute__((target("avx2")))
#else
#define VARNEL_X86_SIMD 0
#define VARNEL_AVX2
#endif
#define VARNEL_VECTOR_INLINE inline __attribute__((always_inline))

// Every function defined between these two lines is compiled for AVX2 (templates and their
// helpers included); only code reached after a WideVectors() check may call into it.
#if VARNEL_X86_SIMD && defined(__clang__)
#define VARNEL_AVX2_REGION_BEGIN \
    _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define VARNEL_AVX2_REGION_END _Pragma("clang attribute pop")
#elif VARNEL_X86_SIMD
#define VARNEL_AVX2_REGION_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define VARNEL_AVX2_REGION_END _Pragma("GCC pop_options")
#else
#define VARNEL_AVX2_REGION_BEGIN
#define VARNEL_AVX2_REGION_END
#endif

// True when the AVX2 versions may run: the processor has AVX2 and the tests have not switched
// them off.
bool WideVectors();
// Tests run both versions: false keeps to the baseline ones.
void SetWideVectors(bool allowed);
