/*
 * Backs NewScratch: each request goes straight to the platform's large-block allocator.
 */
#include "processing/scratch_memory.h"

#include "platform/work_memory.h"

namespace scratch_detail {

void* Allocate(std::size_t bytes) {
    return platform::AllocateLarge(bytes);
}

}  // namespace scratch_detail
