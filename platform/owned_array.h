#pragma once
// A heap block owned by the record that holds it: moved with the record, freed with it, never
// shared. Allocation never throws; a failed allocation leaves the array empty. Blocks of plain
// values (pixels, bins) come from AllocateLarge: picture-sized ones are advised to use huge
// pages, so their first touch costs a page fault per 2 MiB instead of per 4 KiB.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "platform/work_memory.h"

namespace platform {

namespace owned_array_detail {

template <typename T>
inline constexpr bool kPlain = std::is_trivial_v<T>;

template <typename T>
struct Deleter {
    void operator()(T* p) const {
        if constexpr (kPlain<T>)
            std::free(p);
        else
            delete[] p;
    }
};

// n elements, value-initialised (zero) or left unset; null when the memory cannot be had.
template <typename T>
T* NewElements(std::size_t n, bool zero) {
    if constexpr (kPlain<T>) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) return nullptr;
        // A block the work pool keeps has its pages in memory already (a fresh one costs a
        // page fault per page on its first write).
        void* kept = zero ? nullptr : TakeKeptBlock(n * sizeof(T));
        T* p = static_cast<T*>(kept ? kept : AllocateLarge(n * sizeof(T)));
        if (p && zero) std::memset(static_cast<void*>(p), 0, n * sizeof(T));
        return p;
    } else {
        return zero ? new (std::nothrow) T[n]() : new (std::nothrow) T[n];
    }
}

}  // namespace owned_array_detail

template <typename T>
class OwnedArray {
  public:
    OwnedArray() = default;
    OwnedArray(OwnedArray&& other) noexcept : data_(std::move(other.data_)), size_(other.size_) {
        other.size_ = 0;
    }
    OwnedArray& operator=(OwnedArray&& other) noexcept {
        data_ = std::move(other.data_);
        size_ = other.size_;
        other.size_ = 0;
        return *this;
    }
    OwnedArray(const OwnedArray&) = delete;
    OwnedArray& operator=(const OwnedArray&) = delete;

    // Replaces the contents by n zero-filled elements. Returns false (and holds nothing) when
    // the memory cannot be had.
    bool Allocate(std::size_t n) {
        Reset();
        if (n == 0) return true;
        data_.reset(owned_array_detail::NewElements<T>(n, true));
        if (!data_) return false;
        size_ = n;
        return true;
    }

    // Like Allocate, but the elements are left unset: for a buffer the caller fills whole at
    // once (a file's pixel rows read straight into it).
    bool AllocateForOverwrite(std::size_t n) {
        Reset();
        if (n == 0) return true;
        data_.reset(owned_array_detail::NewElements<T>(n, false));
        if (!data_) return false;
        size_ = n;
        return true;
    }

    // Keeps the first n elements (n no more than held) and gives the rest of the block back:
    // for a buffer allocated with room past what it keeps (a decoder's scratch).
    void ShrinkTo(std::size_t n) {
        static_assert(owned_array_detail::kPlain<T>, "only blocks of plain values shrink");
        if (n >= size_) return;
        if (n == 0) return Reset();
        // A block shrinks where it lies; should the allocator fail, it stays whole.
        if (void* p = std::realloc(data_.get(), n * sizeof(T))) {
            (void)data_.release();
            data_.reset(static_cast<T*>(p));
        }
        size_ = n;
    }

    // A deep copy (for snapshots); false when the memory cannot be had.
    bool CopyFrom(const OwnedArray& other) {
        if (!Allocate(other.size_)) return false;
        for (std::size_t i = 0; i < size_; ++i) data_[i] = other.data_[i];
        return true;
    }

    void Reset() {
        data_.reset();
        size_ = 0;
    }

    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    explicit operator bool() const { return data_ != nullptr; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* begin() { return data_.get(); }
    T* end() { return data_.get() + size_; }
    const T* begin() const { return data_.get(); }
    const T* end() const { return data_.get() + size_; }

  private:
    std::unique_ptr<T[], owned_array_detail::Deleter<T>> data_;
    std::size_t size_ = 0;
};

using ByteBuffer = OwnedArray<unsigned char>;

}  // namespace platform
