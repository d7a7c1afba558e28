/*
 * Encodes bytes as LZW codes written most significant bit first. Ready allocates the two tables
 * and must succeed before Begin, which sets the output buffer and writes a clear code. Add may
 * then be called with successive pieces, carrying the unfinished string's code in current_ between
 * calls. End writes the last code and the end code, pads the final byte and returns the byte
 * count. next_ maps a prefix code and byte to the longer string's code (0 meaning none), and set_
 * lists the filled slots so that clearing touches only those.
 */
#include "platform/codec/tiff_lzw.h"

#include <cstring>
#include <new>

namespace platform {

namespace {

constexpr std::uint32_t kClearCode = 256;
constexpr std::uint32_t kEndCode = 257;
constexpr std::uint32_t kFirstEntry = 258;
// The table is cleared when its next entry would be this one (the reader's table then holds
// 4093, one short of the 12-bit limit, as libtiff's coder leaves it).
constexpr std::uint32_t kFullTable = 4094;
constexpr std::uint32_t kMinWidth = 9;
// One slot per prefix code and byte; every code stays below kFullTable, so code << 8 | byte always
// fits.
constexpr std::size_t kSlots = std::size_t{kFullTable} << 8;

}  // namespace

std::size_t TiffLzwCoder::MaxCodedBytes(std::size_t n) {
    // Worst case is one code per byte, plus a clear code per filled table (every 3836 entries) and
    // four more, at 12 bits each; n = 10000 gives 10006 codes, 15009 bytes.
    const std::size_t codes = n + n / (kFullTable - kFirstEntry) + 4;
    return (codes * 12 + 7) / 8;
}

bool TiffLzwCoder::Ready() {
    // Zeroed, since 0 marks an empty slot; no entry is ever given a code below 258.
    if (!next_) next_.reset(new (std::nothrow) std::uint16_t[kSlots]());
    if (!set_) set_.reset(new (std::nothrow) std::uint32_t[kFullTable]);
    return next_ && set_;
}

void TiffLzwCoder::Put(std::uint32_t code) {
    bits_ = bits_ << width_ | code;
    pending_ += width_;
    while (pending_ >= 8) {
        pending_ -= 8;
        *out_++ = static_cast<std::uint8_t>(bits_ >> pending_);
    }
}

void TiffLzwCoder::Clear() {
    std::uint16_t* next = next_.get();
    // Only slots listed in set_ are nonzero, so this empties the dictionary.
    for (std::uint32_t i = 0; i < setCount_; ++i) next[set_[i]] = 0;
    setCount_ = 0;
    free_ = kFirstEntry;
    width_ = kMinWidth;
}

void TiffLzwCoder::Begin(std::uint8_t* out) {
    start_ = out_ = out;
    bits_ = 0;
    pending_ = 0;
    Clear();
    Put(kClearCode);
    // No string is open yet; the first byte added starts one.
    current_ = -1;
}

void TiffLzwCoder::Add(const std::uint8_t* data, std::size_t n) {
    if (n == 0) return;
    std::size_t i = 0;
    if (current_ < 0) current_ = data[i++];
    // The state lives in locals through the loop: a store through out_ could alias any member.
    std::uint16_t* const next = next_.get();
    std::uint32_t* const set = set_.get();
    std::uint32_t code = static_cast<std::uint32_t>(current_);
    std::uint32_t free = free_, width = width_, setCount = setCount_, pending = pending_;
    std::uint64_t bits = bits_;
    std::uint8_t* out = out_;
    for (; i < n; ++i) {
        const std::uint32_t byte = data[i];
        const std::uint32_t slot = code << 8 | byte;
        // The string plus this byte already has a code, so the match grows.
        if (const std::uint32_t longer = next[slot]) {
            code = longer;
            continue;
        }
        bits = bits << width | code;
        pending += width;
        while (pending >= 8) {
            pending -= 8;
            *out++ = static_cast<std::uint8_t>(bits >> pending);
        }
        next[slot] = static_cast<std::uint16_t>(free);
        set[setCount++] = slot;
        if (++free == kFullTable) {
            bits = bits << width | kClearCode;
            pending += width;
            while (pending >= 8) {
                pending -= 8;
                *out++ = static_cast<std::uint8_t>(bits >> pending);
            }
            for (std::uint32_t k = 0; k < setCount; ++k) next[set[k]] = 0;
            setCount = 0;
            free = kFirstEntry;
            width = kMinWidth;
        } else if (free > (1u << width) - 1) {
            ++width;
        }
        // The unmatched byte starts the next string.
        code = byte;
    }
    current_ = static_cast<std::int32_t>(code);
    free_ = free;
    width_ = width;
    setCount_ = setCount;
    pending_ = pending;
    bits_ = bits;
    out_ = out;
}

std::size_t TiffLzwCoder::End() {
    if (current_ >= 0) {
        Put(static_cast<std::uint32_t>(current_));
        // The reader adds an entry for that code before it reads the end code.
        if (++free_ == kFullTable) {
            Put(kClearCode);
            width_ = kMinWidth;
        } else if (free_ > (1u << width_) - 1) {
            ++width_;
        }
    }
    Put(kEndCode);
    // The leftover bits are moved to the top of the last byte, with zeros below.
    if (pending_ > 0) *out_++ = static_cast<std::uint8_t>(bits_ << (8 - pending_));
    current_ = -1;
    return static_cast<std::size_t>(out_ - start_);
}

}  // namespace platform
