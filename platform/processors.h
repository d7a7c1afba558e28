#pragma once
// How many threads a pool may usefully run: the processors this process may run on.

namespace platform {

// The processors in the process's affinity mask when the program started (taskset, a container's
// or CI slice's cpuset), at least 1, and at most the cap below. std::thread::hardware_concurrency
// counts the machine's processors instead, and a pool sized by it on a narrowed mask only takes
// turns on the same cores. Every pool, piece runner and helper thread sizes itself by it.
int UsableProcessors();

// Caps UsableProcessors from now on (0: the affinity mask alone), so that a benchmark run with
// VARNEL_BENCH_THREADS=1 gives one processor's figures. Set before the first pool starts: the
// processing pool keeps the threads it started with, though it uses no more than the cap.
void CapProcessors(int processors);

}  // namespace platform
