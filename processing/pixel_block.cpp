/*
 * Builds row views over raw buffers and pictures, works out the rectangle an operation covers and
 * the pixel bytes it may change, and copies a block. BlockOver checks the layout once, so the
 * other helpers index rows without checking bounds again. A Snapshot must be taken before the
 * operation writes.
 */
#include "processing/pixel_block.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/dib.h"

PixelBlock BlockOver(unsigned char* bits, std::size_t size, std::int32_t bitCount,
                     std::int32_t width, std::int32_t height) {
    if (!bits || (bitCount != 8 && bitCount != 24) || width <= 0 || height <= 0) return {};
    const std::int64_t stride = platform::DibStride(bitCount, width);
    // The product is taken unsigned in 64 bits so it cannot wrap before the comparison; for
    // example, 8-bit width 5 gives stride 8, so 3 rows need 24 bytes.
    if (static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(height) > size) return {};
    return PixelBlock{bits, stride, width, height, bitCount / 8};
}

PixelBlock BlockOver(platform::ByteBuffer& buffer, std::int32_t bitCount, std::int32_t width,
                     std::int32_t height) {
    return BlockOver(buffer.data(), buffer.size(), bitCount, width, height);
}

PixelBlock PicturePixels(CPicture0& pic) {
    return BlockOver(pic.pBits, pic.nBpp, pic.nWidth, pic.nHeight);
}

PixelRect WholeRect(const PixelBlock& px) {
    return PixelRect{0, 0, px.width, px.height};
}

PixelRect ClipRect(const PixelRect& r, const PixelBlock& px) {
    PixelRect c{std::clamp(r.x1, 0, px.width), std::clamp(r.y1, 0, px.height),
                std::clamp(r.x2, 0, px.width), std::clamp(r.y2, 0, px.height)};
    if (c.Empty()) return PixelRect{};
    return c;
}

PixelRect WorkRect(const CPicture0& pic, const PixelBlock& px, bool useRect) {
    if (!useRect) return WholeRect(px);
    return ClipRect(PixelRect{pic.nRoiX1, pic.nRoiY1, pic.nRoiX2, pic.nRoiY2}, px);
}

BytePlanes ChangedBytes(const CPicture0& pic, const PixelBlock& px, ChannelRule rule) {
    if (px.bytesPerPixel == 1) return BytePlanes{1, {0, 0, 0}};
    const BytePlanes all{3, {0, 1, 2}};
    if (rule == ChannelRule::kEveryByte) return all;
    const std::int32_t m = pic.nChannel;
    if (m >= 1 && m <= 3) return BytePlanes{1, {3 - m, 0, 0}};  // red 2, green 1, blue 0
    // Any other nChannel, and channel 4 under kSmoothing, changes every byte of the pixel.
    if (m == 4 && rule == ChannelRule::kViewedChannel) return BytePlanes{};
    return all;
}

bool Snapshot::Take(const PixelBlock& px) {
    // At least one byte is borrowed, so an empty block still succeeds when memory is there; its
    // copy is then skipped.
    if (!copy_.Borrow(px.Size() > 0 ? px.Size() : 1)) return false;
    stride_ = px.stride;
    if (px.Size() > 0) std::memcpy(copy_.data(), px.bits, px.Size());
    return true;
}
