#pragma once
// A picture as the codec layer's writers take it: bottom-up DIB rows (BGR, or levels or indexes)
// and a colour table.

#include <cstdint>
#include <vector>

#include "platform/codec/codec_types.h"

namespace testing_support {

struct WriterPicture {
    int width = 0, height = 0, bits = 0;
    bool palette = false;            // 8 bits with a colour table (else the grey ramp)
    std::vector<std::uint8_t> rows;  // bottom-up DIB rows, BGR
    platform::RgbQuad table[256] = {};

    platform::EncodeInput Input() const {
        return platform::EncodeInput{rows.data(), rows.size(), width, height, bits, table};
    }
    std::int64_t Stride() const { return platform::DibStride(bits, width); }
};

// A picture of that size and depth with every byte of its rows `fill`.
inline WriterPicture SizedPicture(int width, int height, int bits, bool palette,
                                  std::uint8_t fill) {
    WriterPicture p;
    p.width = width;
    p.height = height;
    p.bits = bits;
    p.palette = palette;
    p.rows.assign(static_cast<std::size_t>(p.Stride() * height), fill);
    return p;
}

}  // namespace testing_support
