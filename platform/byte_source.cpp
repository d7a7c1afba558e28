#include "platform/byte_source.h"

#include <algorithm>
#include <new>

namespace platform {

// A buffer larger than what the source holds from the start on would never fill.
SourceReader::SourceReader(ByteSource& src, std::uint64_t start, std::size_t piece)
    : src_(src),
      at_(start),
      piece_(static_cast<std::size_t>(std::clamp<std::uint64_t>(
          src.Size() > start ? src.Size() - start : 0, 1, std::max<std::size_t>(piece, 1)))) {
    buffer_.reset(new (std::nothrow) std::uint8_t[piece_]);
}

std::size_t SourceReader::Read(void* dst, std::size_t n) {
    auto* out = static_cast<std::uint8_t*>(dst);
    std::size_t done = 0;
    while (done < n) {
        if (at_ >= bufferStart_ && at_ < bufferStart_ + held_) {
            const auto from = static_cast<std::size_t>(at_ - bufferStart_);
            const std::size_t k = std::min(n - done, held_ - from);
            std::memcpy(out + done, buffer_.get() + from, k);
            done += k;
            at_ += k;
            continue;
        }
        // What the buffer would not hold whole goes straight to the caller.
        if (!buffer_ || n - done >= piece_) {
            const std::size_t k = src_.ReadAt(at_, out + done, n - done);
            done += k;
            at_ += k;
            break;
        }
        bufferStart_ = at_;
        held_ = src_.ReadAt(at_, buffer_.get(), piece_);
        if (held_ == 0) break;
    }
    return done;
}

void SourceReader::Skip(std::uint64_t n) {
    at_ += n;
}

}  // namespace platform
