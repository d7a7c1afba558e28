#pragma once
// Splits the rows of an operation over worker threads. Every row's result must depend only on
// the operation's inputs, never on how the rows were split, so a result is the same bit for bit
// whatever the number of threads. The calls return when every row is done: to its caller an
// operation still runs on the one user-interface thread, start to end.

#include <cstdint>
#include <functional>

// A split of [0, rows) into consecutive bands. Small jobs (rows x bytesPerRow below a few
// hundred kilobytes) get one band, run on the calling thread.
struct RowBands {
    std::int32_t rows = 0;
    std::int32_t count = 0;
    std::int32_t First(std::int32_t band) const {
        return static_cast<std::int32_t>(static_cast<std::int64_t>(rows) * band / count);
    }
    std::int32_t Last(std::int32_t band) const { return First(band + 1); }
};
RowBands SplitRows(std::int32_t rows, std::int64_t bytesPerRow);

// Runs body(band, first, last) for every band; an operation that needs scratch memory per band
// allocates it for bands.count before the call, so nothing fails half way.
void RunBands(const RowBands& bands,
              const std::function<void(std::int32_t, std::int32_t, std::int32_t)>& body);

// SplitRows and RunBands in one, for operations without scratch memory.
void ParallelRows(std::int32_t rows, std::int64_t bytesPerRow,
                  const std::function<void(std::int32_t, std::int32_t)>& body);

// Number of threads the bands run on at most (the calling thread included).
int ProcessingThreads();
// Caps the threads used from now on (1 = the calling thread only; 0 = as many as the process may
// use, platform::UsableProcessors, at most 8). For tests.
void SetProcessingThreads(int threads);
