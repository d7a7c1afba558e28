/*
 * Frees a picture's buffers, creates the blank 8- or 24-bit work picture, and checks that a pixel
 * block really holds the stated depth and size. The reshaping and copying routines call
 * PictureHasPixels before they index any pixels.
 */
#include "picture/picture_utils.h"

#include "picture/dib_header.h"
#include "picture/state/picture_list_state.h"
#include "platform/text.h"

void FreePicture(CPicture0& pic) {
    pic.pHeaderBlock.Reset();
    // pbi and pbih point into the header block, so they are nulled along with it.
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

void FreeAllPictures(CPicture0* pics, std::int32_t count) {
    for (std::int32_t i = 0; pics && i < count; ++i) FreePicture(pics[i]);
}

bool NewWorkPicture(PictureListState& g, std::int32_t bits, std::int32_t width,
                    std::int32_t height) {
    if ((bits != 8 && bits != 24) || !PictureSizeAllowed(bits, width, height)) return false;
    CPicture0& pic = g.picWork;
    const std::int64_t size = platform::DibStride(bits, width) * height;
    // If allocation fails, this returns before the name, zoom, depth or size of the work picture
    // change.
    if (!pic.pBits.Allocate(static_cast<std::size_t>(size))) return false;
    platform::CopyFixed(pic.szName, "new");
    pic.fZoom = 1.0f;
    pic.nBpp = bits;
    pic.nWidth = width;
    pic.nHeight = height;
    // The header is built last, from the depth and size set just above.
    return BuildWorkDibHeader(g);
}

bool PictureHasPixels(const CPicture0& pic) {
    if (pic.nBpp != 8 && pic.nBpp != 24) return false;
    if (!PictureSizeAllowed(pic.nBpp, pic.nWidth, pic.nHeight)) return false;
    // A block longer than stride × height passes. Only a shorter one fails.
    return static_cast<std::int64_t>(pic.pBits.size()) >= pic.Stride(pic.nBpp) * pic.nHeight;
}
