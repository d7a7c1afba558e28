#pragma once
// A kernel laid into a table of 4096 floats, with the first and last index it occupies.

#include <cstdint>

inline constexpr std::int32_t kKernelTableSize = 4096;

struct SignalKernelRecord {
    float table[kKernelTableSize] = {};
    std::int32_t first = 0;
    std::int32_t last = 0;
};

// The first N = 2^m entries cleared (m <= 12), then entries N/2 + j and N/2 - j set to
// exp(-j^2 / (2 (k/6)^2)) for j < k, as far as they lie inside the N entries; nothing is written
// past them. first and last become the kernel's edges N/2 - k and N/2 + k: the entries strictly
// between them hold the kernel, the edges themselves are not part of it (k = N/2 gives 0 and N,
// one past the table's N entries). A kernel wider than the table has its edges held to -1 and
// N, just outside it. False (nothing changed) for m outside 0 .. 12.
bool GaussIntoRecord(SignalKernelRecord* r, std::int32_t m, std::int32_t k);

// The whole table cleared, then K + 1 ones from index 512 - K/2 (K = 2^mk, mk <= 12), as far as
// they lie inside the table; first and last become 512 - K/2 and 512 - K/2 + K - 1, limited to
// the table. False (nothing changed) for mk outside 0 .. 12.
bool BoxIntoRecord(SignalKernelRecord* r, std::int32_t mk);
