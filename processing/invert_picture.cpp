#include "processing/invert_picture.h"

#include "processing/pixel_block.h"
#include "processing/point_kernel.h"

void InvertPicture(CPicture0& pic) {
    const PixelBlock px = PicturePixels(pic);
    if (!px) return;
    ApplyPointOp(px, WorkRect(pic, px, true), ChangedBytes(pic, px, ChannelRule::kEveryByte),
                 [](unsigned char v) -> unsigned char { return static_cast<unsigned char>(255 - v); });
}
