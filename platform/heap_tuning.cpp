#include "platform/heap_tuning.h"

#include <malloc.h>

namespace platform {

void KeepLargeBlocksInHeap() {
    // Blocks up to 64 MB come from the heap; freed memory goes back to the system only when
    // 256 MB lie free at its top.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

}  // namespace platform
