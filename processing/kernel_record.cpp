/*
 * Lays a Gaussian or a box kernel into a SignalKernelRecord's float table and sets its first and
 * last indices. Both builders reject a table exponent above 12, and every write goes through a
 * bounds check, so a wide kernel is cut at the table's ends.
 */
#include "processing/kernel_record.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t kMaxTableLog2 = 12;  // 4096 entries

void SetInside(SignalKernelRecord* r, std::int64_t i, std::int64_t n, float v) {
    if (i >= 0 && i < n) r->table[i] = v;
}

std::int32_t Limited(std::int64_t i, std::int64_t n) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(i, 0, n - 1));
}

}  // namespace

bool GaussIntoRecord(SignalKernelRecord* r, std::int32_t m, std::int32_t k) {
    if (!r || m < 0 || m > kMaxTableLog2) return false;
    // Example: m = 3 gives n = 8 and centre c = 4. With k = 2 the loop sets entries 4, 5 and 3,
    // and the edges become 2 and 6.
    const std::int64_t n = std::int64_t{1} << m, c = n / 2;
    std::fill(r->table, r->table + n, 0.0f);
    const double sigma = k / 6.0;
    // Entries beyond j = c fall outside the table on both sides.
    for (std::int64_t j = 0; j < std::min<std::int64_t>(k, c + 1); ++j) {
        const float v =
            static_cast<float>(std::exp(-(static_cast<double>(j) * j) / (2 * sigma * sigma)));
        SetInside(r, c + j, n, v);
        SetInside(r, c - j, n, v);
    }
    // The kernel's edges, one step outside its outermost entries; at most one step outside the
    // table.
    r->first = static_cast<std::int32_t>(std::clamp<std::int64_t>(c - k, -1, n));
    r->last = static_cast<std::int32_t>(std::clamp<std::int64_t>(c + std::int64_t{k}, -1, n));
    return true;
}

bool BoxIntoRecord(SignalKernelRecord* r, std::int32_t mk) {
    if (!r || mk < 0 || mk > kMaxTableLog2) return false;
    // start centres the kk ones on index 512 whatever mk is. mk = 12 gives start = -1536, so
    // SetInside drops everything below 0, and Limited sets first to 0 and last to 2559.
    const std::int64_t kk = std::int64_t{1} << mk, start = 512 - kk / 2;
    std::fill(r->table, r->table + kKernelTableSize, 0.0f);
    for (std::int64_t i = start; i <= start + kk; ++i) SetInside(r, i, kKernelTableSize, 1.0f);
    r->first = Limited(start, kKernelTableSize);
    r->last = Limited(start + kk - 1, kKernelTableSize);
    return true;
}
