#pragma once
// Random-access reading of a file or of bytes in memory, for the picture readers: they read the
// headers field by field and the pixel rows straight into the picture's buffer.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace platform {

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Copies up to n bytes from offset into dst; returns how many were copied (fewer at the end
    // of the data or after a read error).
    virtual std::size_t ReadAt(std::uint64_t offset, void* dst, std::size_t n) = 0;
    // True once a read failed for another reason than the end of the data.
    virtual bool ReadFailed() const { return false; }
};

class MemorySource final : public ByteSource {
  public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    std::size_t ReadAt(std::uint64_t offset, void* dst, std::size_t n) override {
        if (offset >= bytes_.size()) return 0;
        const std::size_t left = bytes_.size() - static_cast<std::size_t>(offset);
        const std::size_t k = n < left ? n : left;
        if (k) std::memcpy(dst, bytes_.data() + offset, k);
        return k;
    }

  private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace platform
