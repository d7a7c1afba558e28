#pragma once
// How many threads a pool may usefully run: the processors this process may run on.

namespace platform {

// The processors in the process's affinity mask when the program started (taskset, a container's
// or CI slice's cpuset), at least 1. std::thread::hardware_concurrency counts the machine's
// processors instead, and a pool sized by it on a narrowed mask only takes turns on the same
// cores. Counted once; every pool and piece runner sizes itself by it.
int UsableProcessors();

}  // namespace platform
