#include "picture/picture_utils.h"

#include "picture/dib_header.h"
#include "platform/text.h"

void FreePicture(CPicture0& pic) {
    pic.pHeaderBlock.Reset();
    pic.pbi = nullptr;
    pic.pbih = nullptr;
    pic.pBits.Reset();
    pic.pDispInfo.Reset();
    pic.pDispBits.Reset();
    pic.pAdjustedBits.Reset();
    pic.pReducedWork.Reset();
    pic.pObjects.Reset();
    pic.nObjects = 0;
}

bool NewWorkPicture(CGlobalState& g, std::int32_t bits, std::int32_t width, std::int32_t height) {
    if ((bits != 8 && bits != 24) || !PictureSizeAllowed(bits, width, height)) return false;
    CPicture0& pic = g.picWork;
    const std::int64_t size = platform::DibStride(bits, width) * height;
    if (!pic.pBits.Allocate(static_cast<std::size_t>(size))) return false;
    platform::CopyFixed(pic.szName, "new");
    pic.fZoom = 1.0f;
    pic.nBpp = bits;
    pic.nWidth = width;
    pic.nHeight = height;
    return BuildWorkDibHeader(g);
}
