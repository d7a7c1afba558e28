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

// True when the AVX2 versions may run: the processor has AVX2 and the tests have not switched
// them off.
bool WideVectors();
// Tests run both versions: false keeps to the baseline ones.
void SetWideVectors(bool allowed);
