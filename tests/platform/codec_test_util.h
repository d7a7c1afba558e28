#pragma once
// Helpers of the codec tests: decode bytes through the layer's session.

#include <cstdint>
#include <vector>

#include "platform/codec/codec_session.h"

namespace codec_test {

struct Decoded {
    platform::Status load;
    platform::Status pixels;
    platform::ImageInfo info;
    std::vector<std::uint8_t> rows;  // bottom-up DIB rows
};

// Loads the bytes and, when that works, decodes them into a buffer prefilled with 0x55 (so rows
// or padding a decoder leaves untouched show).
inline Decoded DecodeBytes(std::vector<std::uint8_t> bytes) {
    Decoded d;
    platform::CodecSession session;
    d.load = session.LoadBytes(std::move(bytes));
    if (!d.load.Ok()) return d;
    d.info = session.Info();
    d.rows.assign(static_cast<std::size_t>(d.info.PixelBytes()), 0x55);
    d.pixels = session.Pixels(d.rows.data(), d.rows.size(), d.info.width, d.info.height);
    return d;
}

inline std::int64_t Stride(int bits, int width) {
    return platform::DibStride(bits, width);
}

}  // namespace codec_test
