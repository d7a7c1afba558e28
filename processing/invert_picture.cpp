/*
 * Turns each byte v in the processing rectangle into 255 - v through the shared point-operation
 * helpers, either in place or while filling an undo snapshot in the same pass.
 */
#include "processing/invert_picture.h"

#include <cstring>

#include "processing/pixel_block.h"
#include "processing/point_kernel.h"

namespace {

unsigned char Inverse(unsigned char v) {
    return static_cast<unsigned char>(255 - v);
}

}  // namespace

void InvertPicture(CPicture0& pic) {
    const PixelBlock px = PicturePixels(pic);
    if (!px) return;
    ApplyPointOp(px, WorkRect(pic, px, true), ChangedBytes(pic, px, ChannelRule::kEveryByte),
                 [](unsigned char v) { return Inverse(v); });
}

void InvertPictureSaving(CPicture0& pic, unsigned char* old, std::size_t n) {
    const PixelBlock px = PicturePixels(pic);
    // When the pixel block is missing or n differs from its size, the snapshot is a plain copy of
    // n bytes taken before the in-place pass.
    if (!px || px.Size() != n) {
        std::memcpy(old, pic.pBits.data(), n);
        InvertPicture(pic);
        return;
    }
    ApplyPointOpSaving(
        px, WorkRect(pic, px, true), ChangedBytes(pic, px, ChannelRule::kEveryByte),
        [](unsigned char v) { return Inverse(v); }, old);
}
