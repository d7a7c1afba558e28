/*
 * Saves and restores one picture's pixels as a .sav snapshot below the program folder.
 * SerializeSnapshot writes the header record and then the pixel rows. ReadSnapshot checks the
 * header before it reads any pixels. LoadPictureFile builds a fresh picture aside and replaces the
 * target only after every step has succeeded. SaveCurrentPicture marks the picture with index +
 * 100 when the write succeeds, and RestoreCurrentPicture requires that mark, so a restore works
 * only after a save of the same slot. The levels step is shared state that stays empty until
 * SetSnapshotLevelsStep fills it.
 */
#include "picture/snapshot_file.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "picture/dib_header.h"
#include "picture/display_copy.h"
#include "picture/global_state.h"
#include "picture/load_hooks.h"
#include "picture/zoom_index.h"
#include "platform/input_file.h"
#include "platform/messages.h"
#include "platform/read_notes.h"
#include "platform/text.h"
#include "platform/ui_services.h"

namespace {

std::uint64_t PixelBytes(std::int32_t bits, std::int32_t width, std::int32_t height) {
    return static_cast<std::uint64_t>(PictureRowsBytes(bits, width, height));
}

// Exact float equality: a zoom written from one of kZoomValues reads back bit for bit, while any
// other value, NaN included, fails.
bool IsZoomStep(float zoom) {
    for (float z : kZoomValues)
        if (zoom == z) return true;
    return false;
}

// A function-local static is built on first use, so it exists whenever it is installed or called;
// LoadPictureFile calls it only when it is non-empty.
std::function<void(CPicture0&, const LevelsParams&)>& LevelsStep() {
    static std::function<void(CPicture0&, const LevelsParams&)> step;
    return step;
}

// Null when there is no picture array or the index lies outside 0..nPictures-1.
CPicture0* CurrentPicture(CGlobalState& g) {
    if (!g.pPictures || g.nCurPicture < 0 || g.nCurPicture >= g.nPictures) return nullptr;
    return &g.pPictures[g.nCurPicture];
}

}  // namespace

void SetSnapshotLevelsStep(std::function<void(CPicture0&, const LevelsParams&)> step) {
    LevelsStep() = std::move(step);
}

bool SerializeSnapshot(const CPicture0& pic, std::vector<std::uint8_t>& out) {
    const std::int64_t rows = PixelBytesToWrite(pic);
    // A negative count means the picture has no pixels of its size to write.
    if (rows < 0) return false;
    const auto pixels = static_cast<std::uint64_t>(rows);
    const SnapshotHeader head{pic.nWidth, pic.nHeight, pic.nBpp, pic.nX0, pic.nY0, pic.fZoom};
    platform::ByteWriter w;
    platform::WriteRecord(w, head);
    w.Bytes(pic.pBits.data(), static_cast<std::size_t>(pixels));
    out = w.Take();
    return true;
}

platform::Status ReadSnapshot(platform::ByteSource& file, SnapshotHeader& header,
                              platform::ByteBuffer& pixels) {
    const std::uint64_t size = file.Size();
    std::array<std::uint8_t, kSnapshotHeaderSize> head{};
    // The size check comes first, and a short read of the 24 header bytes also fails.
    if (size < kSnapshotHeaderSize || file.ReadAt(0, head.data(), head.size()) != head.size())
        return platform::Fail(platform::msg::ShorterThanHeader(kSnapshotHeaderSize));
    platform::ByteReader r(head);
    SnapshotHeader h;
    platform::ReadRecord(r, h);
    if (h.nBpp != 8 && h.nBpp != 24) return platform::Fail(platform::msg::BadColourDepth(h.nBpp));
    if (!PictureSizeAllowed(h.nBpp, h.nWidth, h.nHeight))
        return platform::Fail(platform::msg::BadPictureSize(h.nWidth, h.nHeight));
    // The display divides by the zoom and sizes its copies by it: only the view's steps pass.
    if (!IsZoomStep(h.fZoom)) return platform::Fail(platform::msg::kBadViewZoom);
    const std::uint64_t need = PixelBytes(h.nBpp, h.nWidth, h.nHeight);
    // Here size is at least the header size, so the subtraction cannot wrap.
    if (size - kSnapshotHeaderSize < need)
        return platform::Fail(platform::msg::BytesNeeded(
            platform::msg::kForPicture, static_cast<std::int64_t>(kSnapshotHeaderSize + need),
            static_cast<std::int64_t>(size)));
    platform::ByteBuffer bits;
    if (!bits.AllocateForOverwrite(static_cast<std::size_t>(need)))
        return platform::Fail(platform::msg::kNoMemoryLower);
    if (file.ReadAt(kSnapshotHeaderSize, bits.data(), bits.size()) != bits.size() ||
        file.ReadFailed())
        return platform::Fail(platform::msg::kFileReadError);
    // The outputs are assigned only after every check and read has passed, so on failure header
    // and pixels keep their old contents.
    header = h;
    pixels = std::move(bits);
    platform::ReadNotes notes;
    // The count of trailing bytes; for a 1030-byte file with need 1000, it is 1030 - 24 - 1000 =
    // 6.
    notes.Add(platform::msg::kBytesPastEndIgnored,
              static_cast<std::int64_t>(size - kSnapshotHeaderSize - need));
    return platform::Noted(notes);
}

std::string SnapshotFilePath(const CGlobalState& g, std::int32_t index) {
    std::string dir(platform::FixedView(g.szProgramDir));
    // Dropping one trailing slash keeps "/Par" from doubling it.
    if (!dir.empty() && dir.back() == '/') dir.pop_back();
    char name[32];
    // %.2d gives at least two digits: index 3 gives pic03.sav and index 100 gives pic100.sav.
    std::snprintf(name, sizeof name, "/Par/pic%.2d.sav", static_cast<int>(index));
    return dir + name;
}

platform::Status SavePictureFile(const CPicture0& pic, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!SerializeSnapshot(pic, bytes)) return platform::Fail(platform::msg::kNoFramePicture);
    return platform::WriteFileAtomic(path, bytes);
}

platform::Status SaveCurrentPicture(CGlobalState& g) {
    CPicture0* pic = CurrentPicture(g);
    if (!pic) return platform::Fail(platform::msg::kNoFramePicture);
    const std::int32_t index = g.nCurPicture;
    const std::string path = SnapshotFilePath(g, index);
    platform::WaitCursor wait;
    platform::Status st = SavePictureFile(*pic, path);
    // Marking only on success means a failed write never lets RestoreCurrentPicture load an older
    // file.
    if (st) pic->nSnapshotMark = index + 100;
    return st;
}

platform::Status LoadPictureFile(CGlobalState& g, CPicture0& pic, const std::string& path) {
    platform::InputFile file;
    if (platform::Status opened = file.Open(path); !opened)
        return platform::Fail(
            platform::msg::CannotOpenFile(platform::msg::Path(path), opened.message));
    SnapshotHeader h;
    platform::ByteBuffer bits;
    const platform::Status read =
        platform::NameOwnFile(platform::msg::OwnFile::kSnapshot, path, ReadSnapshot(file, h, bits));
    if (!read) return read;

    // The fresh record keeps its default view position, because the file's nX0 and nY0 are never
    // copied.
    CPicture0 fresh;
    fresh.nWidth = h.nWidth;
    fresh.nHeight = h.nHeight;
    fresh.nBpp = h.nBpp;
    fresh.nBitCount = h.nBpp;
    fresh.fZoom = h.fZoom;
    fresh.pBits = std::move(bits);
    // On this failure fresh is discarded and pic is untouched.
    if (!BuildDibHeader(g, fresh) || !AllocAdjustedBuffer(fresh))
        return platform::Fail(platform::msg::kNoMemoryLower);
    UpdateDisplayCopy(fresh);
    ComputeLoadedVisibleRect(g, fresh);
    fresh.bAdjusted = g.bLevelsPreview;
    pic = std::move(fresh);
    // The step runs after the move, on the replaced picture, and only when the preview was on at
    // load.
    if (pic.bAdjusted && LevelsStep()) LevelsStep()(pic, g.levels);
    // Returning read passes the note on trailing bytes, with the file named, to the caller.
    return read;
}

platform::Status RestoreCurrentPicture(CGlobalState& g) {
    CPicture0* pic = CurrentPicture(g);
    if (!pic) return platform::Fail(platform::msg::kNoFramePicture);
    // Refuses when the slot holds no mark of its own index, for example after a failed save or
    // none at all.
    if (pic->nSnapshotMark != g.nCurPicture + 100)
        return platform::Fail(platform::msg::kNoSnapshot);
    platform::WaitCursor wait;
    return LoadPictureFile(g, *pic, SnapshotFilePath(g, g.nCurPicture));
}
