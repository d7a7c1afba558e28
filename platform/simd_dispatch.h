#pragma once
// The one choice between the baseline x86-64 kernels and their AVX2 copies. Hot loops are
// written once and compiled twice; the wider copy runs when WideVectors() says so. Both give
// the same bytes: a loop does the same integer or IEEE operations in the same order in every
// lane, only more lanes at a time (and -ffp-contract=off keeps multiplications and additions
// apart). VARNEL_NO_AVX2=1 in the environment keeps every kernel to its baseline copy, so a
// machine with AVX2 can test both.
//
//   VARNEL_VECTOR_INLINE void RowImpl(...) { ... }          // the loop, written once
//   VectorCall<RowImpl>(...);                               // runs the copy chosen
//
// Code the compiler must not rearrange (byte shuffles, sums of absolute differences, fixed
// orders of float and double steps) is written in intrinsics between VARNEL_AVX2_REGION_BEGIN
// and VARNEL_AVX2_REGION_END and called after an `if (WideVectors())`, the written-once loop
// finishing what it leaves.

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

// True when the AVX2 copies may run: the processor has AVX2, VARNEL_NO_AVX2 was not set when the
// program started, and SetWideVectors has not switched them off.
bool WideVectors();
// Tests run both copies: false keeps to the baseline ones; true cannot enable what the
// processor or the environment rules out.
void SetWideVectors(bool allowed);

namespace vector_call {
// The two copies of a loop, with the loop's own parameter and result types (references stay
// references, so a record is not copied at each call).
template <auto kLoop, typename F = decltype(kLoop)>
struct Copies;
template <auto kLoop, typename R, typename... P>
struct Copies<kLoop, R (*)(P...)> {
    VARNEL_AVX2 static R Avx2(P... p) { return kLoop(static_cast<P&&>(p)...); }
    static R Base(P... p) { return kLoop(static_cast<P&&>(p)...); }
};
}  // namespace vector_call

// Runs kLoop, a VARNEL_VECTOR_INLINE function, in the copy WideVectors() chooses, and returns
// what it returns.
template <auto kLoop, typename... Args>
decltype(auto) VectorCall(Args&&... args) {
    using Copies = vector_call::Copies<kLoop>;
    if (WideVectors()) return Copies::Avx2(static_cast<Args&&>(args)...);
    return Copies::Base(static_cast<Args&&>(args)...);
}

// The copy of kLoop that VectorCall would run, as a function pointer: for a row loop chosen once
// before the rows.
template <auto kLoop>
auto VectorCopy() {
    using Copies = vector_call::Copies<kLoop>;
    return WideVectors() ? &Copies::Avx2 : &Copies::Base;
}
