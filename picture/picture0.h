#pragma once
// CPicture0: one picture with everything hung on it. The record owns its buffers; moving the
// record hands them over, and a default-constructed record is an empty picture.

#include <array>
#include <cstdint>
#include <vector>

#include "picture/fig.h"
#include "picture/obj_rect.h"
#include "picture/object_list_tag.h"
#include "platform/dib.h"
#include "platform/owned_array.h"
#include "platform/picture_limits.h"

constexpr int kUndoSlots = 12;

// The picture caps live in the platform layer, which checks them too.
using platform::kMaxPictureBytes;
using platform::kMaxPictureSide;
using platform::PictureRowsBytes;
using platform::PictureSizeAllowed;

struct CPicture0 {
    char szPath[260] = {};
    char szName[260] = {};
    platform::OwnedArray<platform::BitmapInfo> pHeaderBlock;  // one element when built
    platform::BitmapInfo* pbi = nullptr;                      // into pHeaderBlock
    platform::BitmapInfoHeader* pbih = nullptr;               // into pHeaderBlock
    platform::ByteBuffer pBits;                               // bottom-up rows
    std::int32_t nBitCount = 0;
    std::int32_t nWidth = 0;
    std::int32_t nHeight = 0;
    float fZoom = 0;
    std::int32_t nX0 = 0, nY0 = 0;
    std::int32_t bDibRead = 0;
    std::int32_t nRoiX1 = 0, nRoiY1 = 0, nRoiX2 = 0, nRoiY2 = 0;  // half-open, rows from bottom
    std::int32_t nVisX1 = 0, nVisY1 = 0, nVisX2 = 0, nVisY2 = 0;
    platform::ByteBuffer pAdjustedBits;
    std::int32_t bJustLoaded = 0;
    std::int32_t bSelected = 0;
    std::int32_t nSelectOrder = 0;
    std::int32_t nBpp = 0;
    std::int32_t nChannel = 0;  // 0 RGB, 1 red, 2 green, 3 blue, 4 grey
    platform::OwnedArray<platform::BitmapInfo> pDispInfo;
    platform::ByteBuffer pDispBits;
    std::int32_t nDispWidth = 0, nDispHeight = 0;
    std::int32_t nScrollY = 0, nScrollX = 0;
    std::int32_t bHidden = 0;
    std::int32_t bAdjusted = 0;
    std::int32_t nSnapshotMark = 0;
    std::int32_t nFragWidth = 0, nFragHeight = 0;
    std::int32_t nFragX = 0, nFragY = 0;
    platform::ByteBuffer pBackup;
    std::array<platform::ByteBuffer, kUndoSlots> pUndo;
    std::int32_t bUndoValid[kUndoSlots] = {};
    std::int32_t nUndoWidth[kUndoSlots] = {};
    std::int32_t nUndoHeight[kUndoSlots] = {};
    std::int32_t nUndoBpp[kUndoSlots] = {};
    std::int32_t nUndo = 0;
    // The slot that is to hold the current pixels once an undo leaves them (-1: none); see
    // KeepResultForRedo.
    std::int32_t nRedoPending = -1;
    std::int32_t bBackupValid = 0;
    platform::ByteBuffer pReducedWork;
    std::int32_t nObjects = 0;
    platform::OwnedArray<CObjRect> pObjects;  // kMaxObjects records once allocated
    std::int32_t bObjCrosses = 0;
    ObjectListTag objListTag;  // identifies this list for the saved undo copy
    // Figure mirror: pFigs is element 0 of figs (nullptr when there is none).
    std::int32_t nFigs = 0;
    std::int32_t nCurFig = 0;
    CFig* pFigs = nullptr;
    std::int32_t bCalibrated = 0;
    std::int32_t nScalePixels = 0;
    float fScaleValue = 0;
    char szUnit[8] = {};
    platform::ColorRef clrFigure = 0;
    platform::ColorRef clrFigureText = 0;

    // The figure array of this picture. It travels with the picture through every move, so a
    // picture can never end up with another's figures. Changed only by the document.
    std::vector<CFig> figs;

    // The fingerprint of the picture's work when it arrived or was last saved
    // (picture/work_signature.h); bWorkSaved is 0 for a picture made here and never saved.
    std::uint64_t nSavedWork = 0;
    std::int32_t bWorkSaved = 0;

    // Row length of a buffer in this picture's layout at the given bit depth.
    std::int64_t Stride(int bits) const { return platform::DibStride(bits, nWidth); }
};

// The bytes of an 8- or 24-bit picture's rows for a file, or -1 when the picture cannot be
// written (another depth, a size beyond the caps, or fewer pixel bytes than its size needs).
inline std::int64_t PixelBytesToWrite(const CPicture0& pic) {
    if ((pic.nBpp != 8 && pic.nBpp != 24) || !PictureSizeAllowed(pic.nBpp, pic.nWidth, pic.nHeight))
        return -1;
    const std::int64_t bytes = PictureRowsBytes(pic.nBpp, pic.nWidth, pic.nHeight);
    return pic.pBits.size() < static_cast<std::uint64_t>(bytes) ? -1 : bytes;
}
