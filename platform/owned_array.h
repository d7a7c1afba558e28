#pragma once
// A heap block owned by the record that holds it: moved with the record, freed with it, never
// shared. Allocation never throws; a failed allocation leaves the array empty.

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

namespace platform {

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
        data_.reset(new (std::nothrow) T[n]());
        if (!data_) return false;
        size_ = n;
        return true;
    }

    // Like Allocate, but the elements are left unset: for a buffer the caller fills whole at
    // once (a file's pixel rows read straight into it).
    bool AllocateForOverwrite(std::size_t n) {
        Reset();
        if (n == 0) return true;
        data_.reset(new (std::nothrow) T[n]);
        if (!data_) return false;
        size_ = n;
        return true;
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
    std::unique_ptr<T[]> data_;
    std::size_t size_ = 0;
};

using ByteBuffer = OwnedArray<unsigned char>;

}  // namespace platform
