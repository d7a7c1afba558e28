#include "picture/undo_history.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "picture/display_copy.h"

namespace {

constexpr int kTopSlot = kUndoSlots - 1;

std::int64_t PixelBytes(const CPicture0& pic) {
    if (pic.nWidth <= 0 || pic.nHeight <= 0) return 0;
    return pic.Stride(pic.nBitCount) * pic.nHeight;
}

int Level(const CPicture0& pic) {
    return std::clamp(pic.nUndo, 0, kTopSlot);
}

void FreeSlot(CPicture0& pic, int k) {
    pic.pUndo[k].Reset();
    pic.bUndoValid[k] = 0;
    pic.nUndoWidth[k] = pic.nUndoHeight[k] = pic.nUndoBpp[k] = 0;
}

// Moves slots 1..11 down by one; the oldest snapshot is freed and the top slot left empty.
void DropOldest(CPicture0& pic) {
    for (int k = 0; k < kTopSlot; ++k) {
        pic.pUndo[k] = std::move(pic.pUndo[k + 1]);
        pic.bUndoValid[k] = pic.bUndoValid[k + 1];
        pic.nUndoWidth[k] = pic.nUndoWidth[k + 1];
        pic.nUndoHeight[k] = pic.nUndoHeight[k + 1];
        pic.nUndoBpp[k] = pic.nUndoBpp[k + 1];
    }
    FreeSlot(pic, kTopSlot);
}

bool Restorable(const CPicture0& pic, int k) {
    if (k < 0 || k > kTopSlot || !pic.bUndoValid[k]) return false;
    const std::int64_t bytes = PixelBytes(pic);
    return pic.nUndoWidth[k] == pic.nWidth && pic.nUndoHeight[k] == pic.nHeight &&
           pic.nUndoBpp[k] == pic.nBpp && bytes > 0 &&
           pic.pUndo[k].size() == static_cast<std::size_t>(bytes) &&
           pic.pBits.size() >= static_cast<std::size_t>(bytes);
}

void Restore(CPicture0& pic, int k) {
    std::memcpy(pic.pBits.data(), pic.pUndo[k].data(), pic.pUndo[k].size());
    pic.nUndo = k;
    UpdateDisplayCopy(pic);
}

}  // namespace

bool PushUndo(CPicture0& pic) {
    const std::int64_t bytes = PixelBytes(pic);
    if (bytes <= 0 || pic.pBits.size() < static_cast<std::size_t>(bytes)) return false;
    platform::ByteBuffer copy;
    if (!copy.Allocate(static_cast<std::size_t>(bytes))) return false;
    std::memcpy(copy.data(), pic.pBits.data(), static_cast<std::size_t>(bytes));
    int k = Level(pic);
    if (k == kTopSlot) {
        DropOldest(pic);
        --k;
    }
    for (int above = k + 1; above < kUndoSlots; ++above) FreeSlot(pic, above);
    pic.pUndo[k] = std::move(copy);
    pic.bUndoValid[k] = 1;
    pic.nUndoWidth[k] = pic.nWidth;
    pic.nUndoHeight[k] = pic.nHeight;
    pic.nUndoBpp[k] = pic.nBpp;
    pic.nUndo = k + 1;
    return true;
}

bool PopUndo(CPicture0& pic) {
    const int k = std::max(Level(pic) - 1, 0);
    if (!Restorable(pic, k)) return false;
    Restore(pic, k);
    return true;
}

bool PopRedo(CPicture0& pic) {
    const int k = Level(pic) + 1;
    if (!Restorable(pic, k)) return false;
    Restore(pic, k);
    return true;
}

bool CanUndo(const CPicture0& pic) {
    const int n = pic.nUndo;
    return n > 0 && n <= kUndoSlots && pic.bUndoValid[n - 1] != 0;
}

bool CanRedo(const CPicture0& pic) {
    const int k = pic.nUndo + 1;
    return k >= 1 && k <= kTopSlot && pic.bUndoValid[k] != 0;
}

void ClearUndo(CPicture0& pic) {
    for (int k = 0; k < kUndoSlots; ++k) FreeSlot(pic, k);
    pic.nUndo = 0;
}
