#pragma once
// Scratch arrays of one call: the one way an image operation gets memory it gives back before it
// returns (a block whose pages should serve the next call too is a platform::WorkBlock). Large
// ones are, on Linux, advised to use huge pages: the first touch of fresh memory costs one page
// fault per 4 KiB page, which for a copy of a large picture can cost more than the operation
// itself. Contents are not initialised. Allocation never throws; a failed allocation gives an
// empty array.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace scratch_detail {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

void* Allocate(std::size_t bytes);

}  // namespace scratch_detail

template <typename T>
using ScratchArray = std::unique_ptr<T[], scratch_detail::FreeDeleter>;

// n elements of a trivial type, uninitialised; empty when the memory cannot be had.
template <typename T>
ScratchArray<T> NewScratch(std::size_t n) {
    static_assert(std::is_trivial_v<T>);
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) return ScratchArray<T>();
    return ScratchArray<T>(static_cast<T*>(scratch_detail::Allocate(n * sizeof(T))));
}
