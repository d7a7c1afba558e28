#pragma once
// Work memory of the image operations: blocks lent by the process's pool and kept after the call
// that used them, so that the next call asking for the same size gets a block whose pages are
// already in memory (a fresh block costs a page fault per page, which for a picture-sized block
// can cost more than the operation itself). The pool keeps a few of the latest blocks (eight, at
// most 512 MB together); deleting pictures releases them and returns the heap's free pages to
// the system.

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace platform {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// Uninitialised bytes from malloc (free them with std::free); blocks of 2 MiB and more are
// aligned to 4 KiB and the whole 2 MiB ranges in them are, on Linux, advised to use huge pages.
// Null when the memory cannot be had.
void* AllocateLarge(std::size_t bytes);

// A block borrowed from the pool: owned by its holder, moved and never copied, given back to the
// pool when it ends. Contents are undefined (a reused block holds what its last user left).
class WorkBlock {
  public:
    WorkBlock() = default;
    WorkBlock(WorkBlock&& other) noexcept = default;
    WorkBlock& operator=(WorkBlock&& other) noexcept;
    WorkBlock(const WorkBlock&) = delete;
    WorkBlock& operator=(const WorkBlock&) = delete;
    ~WorkBlock();

    // A block of n bytes in place of the one held (which goes back first); false, holding
    // nothing, when the memory cannot be had.
    bool Borrow(std::size_t n);
    // Gives the block back to the pool now.
    void Reset();

    unsigned char* data() { return bytes_.get(); }
    const unsigned char* data() const { return bytes_.get(); }
    std::size_t size() const { return bytes_ ? size_ : 0; }
    explicit operator bool() const { return bytes_ != nullptr; }

  private:
    std::unique_ptr<unsigned char[], FreeDeleter> bytes_;
    std::size_t size_ = 0;
};

// A block of exactly n bytes the pool keeps, taken out of it (free it with std::free), or null
// when it keeps none of that size. Contents are undefined.
void* TakeKeptBlock(std::size_t n);

// Puts one block of n bytes, its pages already in memory, into the pool for the next caller
// that needs that size (a picture's next undo snapshot), unless the pool keeps one: the pages
// are touched on a background thread, while the operator looks at the result, so that the
// next run does not pay a page fault per page. Returns at once. Nothing on a process that may use
// one processor only (platform::UsableProcessors): no processor would be spare for it.
void PrepareBlock(std::size_t n);
// Waits for the preparation in progress, if any (for benchmarks and tests).
void FinishPreparing();

// Frees the blocks the pool keeps and returns the heap's free pages to the system (the picture
// buffers just freed among them). Called when pictures are deleted.
void ReleaseWorkMemory();

// Returns the heap's free pages to the system: a block freed below the allocator's mapping
// threshold (a picture file's bytes after its decoding, say) otherwise stays resident.
void ReturnFreePages();

}  // namespace platform
