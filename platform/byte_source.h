#pragma once
// Random-access reading of a file or of bytes in memory, for the picture readers: they read the
// headers field by field and the pixel rows straight into the picture's buffer.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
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

// Reads a source forward through a buffer of its own, a piece at a time: for readers that take a
// few bytes per call (a library's read callback, a walk over a file's chunks), so that each call
// is not a read of the file. The buffer holds a piece, or the source's bytes from the start on
// when they are fewer. Without memory for the buffer it reads straight from the source.
class SourceReader {
  public:
    explicit SourceReader(ByteSource& src, std::uint64_t start = 0,
                          std::size_t piece = std::size_t{1} << 20);
    SourceReader(const SourceReader&) = delete;
    SourceReader& operator=(const SourceReader&) = delete;

    // Copies up to n bytes from the position on; fewer only at the end of the data.
    std::size_t Read(void* dst, std::size_t n);
    // Moves the position on by n bytes (past the end of the data too).
    void Skip(std::uint64_t n);
    // Where the next byte read comes from.
    std::uint64_t Position() const { return at_; }
    ByteSource& Source() { return src_; }

  private:
    ByteSource& src_;
    std::uint64_t at_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t piece_;
    std::uint64_t bufferStart_ = 0;  // the buffer holds [bufferStart_, bufferStart_ + held_)
    std::size_t held_ = 0;
};

}  // namespace platform
