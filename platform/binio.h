#pragma once
// Little-endian field-by-field reading and writing of the fixed binary records, and whole-file
// reads and atomic writes. Readers never read past what they hold; every failure is reported.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/status.h"

namespace platform {

class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Offset() const { return pos_; }
    std::size_t Remaining() const { return bytes_.size() - pos_; }
    bool Ok() const { return ok_; }  // false once any read ran past the end

    std::int32_t I32();
    std::uint32_t U32();
    std::uint16_t U16();
    std::uint8_t U8();
    float F32();
    // Reads n bytes into dst; on a short read copies nothing and fails.
    bool Bytes(void* dst, std::size_t n);
    template <std::size_t N>
    bool Chars(char (&dst)[N]) {
        return Bytes(dst, N);
    }
    bool Skip(std::size_t n);
    bool Seek(std::size_t offset);

  private:
    bool Take(std::size_t n);
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

class ByteWriter {
  public:
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void U32(std::uint32_t v);
    void U16(std::uint16_t v);
    void U8(std::uint8_t v) { out_.push_back(v); }
    void F32(float v);
    void Bytes(const void* src, std::size_t n);
    template <std::size_t N>
    void Chars(const char (&src)[N]) {
        Bytes(src, N);
    }
    void Zeros(std::size_t n) { out_.insert(out_.end(), n, 0); }

    std::size_t Size() const { return out_.size(); }
    const std::vector<std::uint8_t>& Data() const { return out_; }
    std::vector<std::uint8_t> Take() { return std::move(out_); }

  private:
    std::vector<std::uint8_t> out_;
};

// Reads at most maxBytes from the start of the file. Fails when it cannot be opened or read.
Status ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out,
                     std::size_t maxBytes = SIZE_MAX);

// Writes the bytes to a temporary file beside the target, flushes it and renames it over the
// target, so a failed write never leaves a half-written file in its place. The temporary has a
// short name of its own; a symbolic link is followed and its target replaced; an existing file
// keeps its permission bits. Every file the program writes goes through here.
Status WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes);
// The same for a file whose bytes are parts held apart (a header and the pixel rows), written one
// after the other with no joined copy.
Status WriteFileAtomicParts(const std::string& path,
                            std::span<const std::span<const std::uint8_t>> parts);

bool FileExists(const std::string& path);

// Creates a new, empty file beside path for a file that is written over a long time and renamed
// into place at its end (an AVI being made, a camera recording): "<path>.part", or "<path>.part2",
// "<path>.part3", ... when that name is taken, so an existing file (another recording's part
// among them) is never opened, truncated or removed. Returns the descriptor (close-on-exec) and
// the name, or -1 with errno set.
int CreateNewPartFile(const std::string& path, std::string& name);

}  // namespace platform
