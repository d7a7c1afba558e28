/*
 * Copies a picture's processing rectangle into a separate fragment buffer, turning bottom-up
 * picture rows into packed top-down rows. It records the fragment's size in both the fragment and
 * the picture. All checks come before any change, so a failure leaves both untouched.
 */
#include "picture/fragment.h"

#include <cstring>

#include "picture/picture_utils.h"

bool CutFragment(CPicture0& pic, PictureFragment& frag) {
    const std::int32_t x1 = pic.nRoiX1, y1 = pic.nRoiY1, x2 = pic.nRoiX2, y2 = pic.nRoiY2;
    if (!PictureHasPixels(pic) || (pic.nBitCount != 8 && pic.nBitCount != 24)) return false;
    if (x1 < 0 || y1 < 0 || x2 > pic.nWidth || y2 > pic.nHeight || x2 <= x1 || y2 <= y1)
        return false;
    const std::int64_t bytes = pic.nBitCount / 8;
    // The sizes are computed in 64 bits so that their products do not overflow.
    const std::int64_t rowBytes = (x2 - x1) * bytes;
    platform::ByteBuffer bits;
    if (!bits.AllocateForOverwrite(static_cast<std::size_t>(rowBytes * (y2 - y1)))) return false;
    const std::int64_t stride = pic.Stride(pic.nBitCount);
    for (std::int32_t r = 0; r < y2 - y1; ++r) {
        // Row r from the top is picture row y2 - 1 - r from the bottom.
        const std::uint8_t* src = pic.pBits.data() + (y2 - 1 - r) * stride + x1 * bytes;
        std::memcpy(bits.data() + r * rowBytes, src, static_cast<std::size_t>(rowBytes));
    }
    // The fragment is assigned only after all rows are copied, so a failed allocation keeps the
    // old fragment.
    frag.bits = std::move(bits);
    frag.bitCount = pic.nBitCount;
    frag.width = x2 - x1;
    frag.height = y2 - y1;
    frag.x1 = x1;
    frag.y1 = y1;
    frag.x2 = x2;
    frag.y2 = y2;
    pic.nFragWidth = frag.width;
    pic.nFragHeight = frag.height;
    return true;
}
