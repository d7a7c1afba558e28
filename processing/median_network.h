#pragma once
// The exact median of an n x n window (n = 5 or 7) by a network of min and max operations,
// evaluated on many byte lanes at once. The columns of the window are sorted first (shared by
// the n windows that hold them); then each rank row (the i-th smallest of every column) is
// sorted, which keeps the columns sorted, so an element has at least (i + 1)(j + 1) elements at
// or below it and (n - i)(n - j) at or above it. Only the elements that can still be the median
// remain; a sorting network over them selects it, and every operation that does not reach the
// median is dropped. For n = 7 that is 242 operations per window.
// Min and max networks give the same level as the histogram scan for every input: a network
// that selects correctly on all inputs of 0 and 1 does so on all inputs, and the tests check
// every arrangement of 0 and 1 over the sorted columns.

#include <cstdint>

// The median (element n x n / 2 of the sorted window) of each output byte k in [begin, end) of
// a row, from the n rows rows[0 .. n - 1] (whole rows; the window of k covers bytes
// k + (j - n / 2) x step, j < n). n must be 5 or 7.
void MedianNetworkRow(std::int32_t n, const unsigned char* const* rows, unsigned char* out,
                      std::int64_t begin, std::int64_t end, std::int64_t step);
