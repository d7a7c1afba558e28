#pragma once
// The LZW coding of TIFF strips (compression 5), as every TIFF reader decodes it: codes of 9 to
// 12 bits, most significant bit first, 256 clears the table and 257 ends the strip, the first
// new entry is 258, and a code widens one entry early (at 511, 1023 and 2047 entries, counted
// as the reader counts them). Each strip begins with a clear; the table is cleared again when
// it is full (4094 entries). A new string is found by one lookup in a table indexed by the
// string's code and the next byte, where libtiff's coder probes a hash: the same kind of codes
// in about half the time, which is most of a TIFF save.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

class TiffLzwCoder {
  public:
    // The most bytes a strip of n bytes codes into: a code per byte at 12 bits, a clear per
    // full table, the first clear and the end code.
    static std::size_t MaxCodedBytes(std::size_t n);

    // False when its table (2 MB) could not be had.
    bool Ready();

    // Starts a strip written to out (MaxCodedBytes of all its data must fit there).
    void Begin(std::uint8_t* out);
    void Add(const std::uint8_t* data, std::size_t n);
    // Ends the strip; returns its size in bytes.
    std::size_t End();

  private:
    void Put(std::uint32_t code);
    void Clear();

    // next_[code << 8 | byte]: the code of that string extended by the byte, 0 for none.
    std::unique_ptr<std::uint16_t[]> next_;
    // The slots of next_ set since the last clear.
    std::unique_ptr<std::uint32_t[]> set_;
    std::uint32_t setCount_ = 0;
    std::uint32_t free_ = 0;  // the next entry
    std::uint32_t width_ = 9;
    std::int32_t current_ = -1;  // the code of the string read so far; -1 before the first byte
    std::uint64_t bits_ = 0;     // bits not yet written, the last `pending_` of them
    std::uint32_t pending_ = 0;
    std::uint8_t* start_ = nullptr;
    std::uint8_t* out_ = nullptr;
};

}  // namespace platform
