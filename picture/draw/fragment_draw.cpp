/*
 * Blends a cut-out fragment onto the view one view pixel at a time. Each view pixel of the zoomed
 * fragment takes its nearest fragment pixel and mixes it with the picture pixel at the same view
 * position, when the picture's format matches. It then fills a one-pixel rectangle with the
 * result. Mix does the per-channel weighted sum, and kMaxSide bounds both loops.
 */
#include "picture/draw/fragment_draw.h"

#include <algorithm>
#include <cmath>

#include "picture/draw/magnifier.h"
#include "platform/qt/device_context.h"

namespace {

// Caps the zoomed width and height, so a huge zoom cannot make the loops run without bound.
constexpr std::int64_t kMaxSide = 1 << 16;  // no fragment shown comes near it

// Weighted sum in float, saturated to 0..255. For example, a = 200, b = 100, f = 0.25 gives 50 +
// 75 = 125. The !(v > 0) test also sends NaN to 0.
std::uint8_t Mix(std::uint8_t a, std::uint8_t b, float f) {
    const float v = static_cast<float>(a) * f + static_cast<float>(b) * (1.0f - f);
    if (v >= 255.0f) return 255;
    if (!(v > 0.0f)) return 0;
    return static_cast<std::uint8_t>(v);
}

}  // namespace

void DrawFragmentBlended(platform::DeviceContext& dc, const CPicture0& pic,
                         const PictureFragment& frag, float factor, bool frame) {
    const float z = pic.fZoom;
    // Only 8- and 24-bit fragments pass. The size test assumes unpadded rows of width x bytes, so
    // the index at p stays inside bits.
    const int bytes = frag.bitCount / 8;
    if (!(z > 0.0f) || (bytes != 1 && bytes != 3) || frag.width <= 0 || frag.height <= 0 ||
        frag.bits.size() < static_cast<std::size_t>(frag.width) * frag.height * bytes)
        return;
    // A NaN factor becomes 0, so blended pixels show the picture alone.
    float f = std::isnan(factor) ? 0.0f : std::clamp(factor, 0.0f, 1.0f);
    const std::int64_t w = std::min<std::int64_t>(
        static_cast<std::int64_t>(static_cast<float>(frag.width) * z), kMaxSide);
    const std::int64_t h = std::min<std::int64_t>(
        static_cast<std::int64_t>(static_cast<float>(frag.height) * z), kMaxSide);
    // Blending needs the same bit count as the picture and a buffer holding every row at its
    // stride. Otherwise each pixel is the fragment's own.
    const bool beneath =
        pic.nBitCount == frag.bitCount && !pic.pBits.empty() &&
        pic.pBits.size() >= static_cast<std::size_t>(pic.Stride(pic.nBitCount) * pic.nHeight);
    const std::int64_t stride = pic.Stride(pic.nBitCount);
    for (std::int64_t vy = 0; vy < h; ++vy) {
        // Nearest fragment row: with z = 2, view row 5 reads row 2.
        const auto fr = std::min<std::int64_t>(
            static_cast<std::int64_t>(static_cast<float>(vy) / z), frag.height - 1);
        const std::int64_t sy = pic.nFragY + vy;
        // Picture rows are stored bottom-up. With nHeight = 100, sy - nY0 = 10 and z = 2, py = 99
        // - 5 = 94.
        const std::int64_t py =
            pic.nHeight - 1 - static_cast<std::int64_t>(static_cast<float>(sy - pic.nY0) / z);
        for (std::int64_t vx = 0; vx < w; ++vx) {
            const auto fc = std::min<std::int64_t>(
                static_cast<std::int64_t>(static_cast<float>(vx) / z), frag.width - 1);
            const std::uint8_t* p = frag.bits.data() + (fr * frag.width + fc) * bytes;
            // An 8-bit byte is repeated into all three channels, so it is drawn as grey.
            std::uint8_t px[3] = {p[0], p[bytes == 3 ? 1 : 0], p[bytes == 3 ? 2 : 0]};
            const std::int64_t sx = pic.nFragX + vx;
            const std::int64_t qx = static_cast<std::int64_t>(static_cast<float>(sx - pic.nX0) / z);
            // Offsets are checked against the origin first, because truncation toward zero would
            // turn a small negative offset into column 0.
            if (beneath && sx >= pic.nX0 && sy >= pic.nY0 && qx < pic.nWidth && py >= 0 &&
                py < pic.nHeight) {
                const std::uint8_t* q = pic.pBits.data() + py * stride + qx * bytes;
                for (int k = 0; k < 3; ++k) px[k] = Mix(px[k], q[bytes == 3 ? k : 0], f);
            }
            const auto x = static_cast<int>(sx), y = static_cast<int>(sy);
            // Pixel bytes are in blue, green, red order, so px[2] is red.
            dc.FillSolidRect(x, y, x + 1, y + 1, platform::Rgb(px[2], px[1], px[0]));
        }
    }
    // Width 1, colour 0 (black), style 1 (dashed), around the w x h view box.
    if (frame)
        DrawRectOutline(dc, pic.nFragX, pic.nFragY, static_cast<std::int32_t>(pic.nFragX + w),
                        static_cast<std::int32_t>(pic.nFragY + h), 1, 0, 1);
}
