#include "processing/median_network.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/simd_dispatch.h"

#if VARNEL_X86_SIMD
#include <immintrin.h>
#endif

namespace {

// One operation of a network: both outputs, or only the minimum (kept in a), or only the
// maximum (kept in b).
enum : std::uint8_t { kBoth, kMinOnly, kMaxOnly };
struct Op {
    std::uint8_t a = 0, b = 0, kind = kBoth;
};

struct Pair {
    int a = 0, b = 0;
};

// Batcher's odd-even merge sort for n wires: the network for the next power of two, without the
// comparators that touch the missing wires (those hold +infinity and never move).
template <std::size_t Max>
constexpr int SortingNetwork(int n, std::array<Pair, Max>& out) {
    int m = 1;
    while (m < n) m *= 2;
    int count = 0;
    for (int p = 1; p < m; p *= 2)
        for (int k = p; k >= 1; k /= 2)
            for (int j = k % p; j + k < m; j += 2 * k)
                for (int i = 0; i < k && i < m - j - k; ++i)
                    if ((i + j) / (2 * p) == (i + j + k) / (2 * p) && i + j + k < n)
                        out[count++] = Pair{i + j, i + j + k};
    return count;
}

template <int N>
struct Network {
    static constexpr int kWires = N * N;
    std::array<Op, 1024> ops{};
    int count = 0;
    int out = 0;  // the wire that ends with the median
};

// Wire i x N + j holds rank i (from the smallest) of column j.
template <int N>
constexpr Network<N> BuildNetwork() {
    constexpr int kWires = N * N, kMedian = N * N / 2;
    std::array<Pair, 4096> all{};
    int total = 0;
    std::array<Pair, 256> rowSort{};
    const int rowOps = SortingNetwork(N, rowSort);
    for (int i = 0; i < N; ++i)
        for (int k = 0; k < rowOps; ++k)
            all[total++] = Pair{i * N + rowSort[k].a, i * N + rowSort[k].b};
    // The elements that can still be the median, and how many lie surely below it.
    std::array<int, kWires> candidates{};
    int count = 0, below = 0;
    for (int i = 0; i < N; ++i)
        for (int j = 0; j < N; ++j) {
            if ((i + 1) * (j + 1) > kMedian + 1) continue;  // surely above
            if ((N - i) * (N - j) > kWires - kMedian) {     // surely below
                ++below;
                continue;
            }
            candidates[count++] = i * N + j;
        }
    std::array<Pair, 4096> select{};
    const int selectOps = SortingNetwork(count, select);
    for (int k = 0; k < selectOps; ++k)
        all[total++] = Pair{candidates[select[k].a], candidates[select[k].b]};
    Network<N> net;
    net.out = candidates[kMedian - below];
    // Backward from the median's wire: drop what does not reach it, halve what half reaches.
    std::array<bool, kWires> needed{};
    needed[net.out] = true;
    std::array<Op, 4096> kept{};
    int keptCount = 0;
    for (int k = total - 1; k >= 0; --k) {
        const int a = all[k].a, b = all[k].b;
        if (!needed[a] && !needed[b]) continue;
        const std::uint8_t kind =
            needed[a] && needed[b] ? kBoth : (needed[a] ? kMinOnly : kMaxOnly);
        kept[keptCount++] = Op{static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), kind};
        needed[a] = needed[b] = true;
    }
    for (int k = 0; k < keptCount; ++k) net.ops[k] = kept[keptCount - 1 - k];
    net.count = keptCount;
    return net;
}

template <int N>
inline constexpr Network<N> kNetwork = BuildNetwork<N>();

template <int N>
inline constexpr auto kColumnSort = [] {
    std::array<Pair, 256> pairs{};
    const int count = SortingNetwork(N, pairs);
    return std::pair{pairs, count};
}();

// Byte lanes: one byte at a time, for the ends of rows.
struct ScalarLanes {
    using V = unsigned char;
    static V Load(const unsigned char* p) { return *p; }
    static void Store(unsigned char* p, V v) { *p = v; }
    static V Min(V a, V b) { return a < b ? a : b; }
    static V Max(V a, V b) { return a < b ? b : a; }
};

// The rows, compiled once per lane width (median_network_rows.inc).
namespace base {
#if VARNEL_X86_SIMD
struct Lanes {
    using V = __m128i;
    static constexpr int kLanes = 16;
    static V Load(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
    static void Store(unsigned char* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
    static V Min(V a, V b) { return _mm_min_epu8(a, b); }
    static V Max(V a, V b) { return _mm_max_epu8(a, b); }
};
#else
using Lanes = ScalarLanes;
#endif
#include "processing/median_network_rows.inc"
}  // namespace base

#if VARNEL_X86_SIMD
VARNEL_AVX2_REGION_BEGIN
namespace wide {
struct Lanes {
    using V = __m256i;
    static constexpr int kLanes = 32;
    static V Load(const unsigned char* p) {
        return _mm256_loadu_si256(reinterpret_cast<const V*>(p));
    }
    static void Store(unsigned char* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
    static V Min(V a, V b) { return _mm256_min_epu8(a, b); }
    static V Max(V a, V b) { return _mm256_max_epu8(a, b); }
};
#include "processing/median_network_rows.inc"
}  // namespace wide
VARNEL_AVX2_REGION_END
#endif

}  // namespace

void MedianNetworkRow(std::int32_t n, const unsigned char* const* rows, unsigned char* out,
                      std::int64_t begin, std::int64_t end, std::int64_t step) {
#if VARNEL_X86_SIMD
    if (WideVectors()) {
        (n == 5 ? wide::Row<5> : wide::Row<7>)(rows, out, begin, end, step);
        return;
    }
#endif
    (n == 5 ? base::Row<5> : base::Row<7>)(rows, out, begin, end, step);
}
