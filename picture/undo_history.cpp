/*
 * Keeps a picture's undo history in snapshot slots indexed by the level nUndo, plus a redo mark
 * nRedoPending that puts off copying a result until an undo needs it. PushUndo stores the state
 * before an operation and KeepResultForRedo marks the result's slot. PopUndo and PopRedo restore a
 * slot only after Restorable has checked it, then rebuild the display copy. A forgotten slot keeps
 * its buffer for reuse by a later store of the same size; only ClearUndo frees the buffers.
 */
#include "picture/undo_history.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "picture/display_copy.h"
#include "platform/work_memory.h"

namespace {

// Highest slot index; Level clamps nUndo into 0..kTopSlot, so a stray level never indexes past the
// slot arrays.
constexpr int kTopSlot = kUndoSlots - 1;

std::int64_t PixelBytes(const CPicture0& pic) {
    return PictureRowsBytes(pic.nBitCount, pic.nWidth, pic.nHeight);
}

int Level(const CPicture0& pic) {
    return std::clamp(pic.nUndo, 0, kTopSlot);
}

void FreeSlot(CPicture0& pic, int k) {
    pic.pUndo[k].Reset();
    pic.bUndoValid[k] = 0;
    pic.nUndoWidth[k] = pic.nUndoHeight[k] = pic.nUndoBpp[k] = 0;
}

// Moves slots 1..11 down by one; the oldest snapshot is forgotten and its buffer goes to the top
// slot, empty, for reuse.
void DropOldest(CPicture0& pic) {
    platform::ByteBuffer oldest = std::move(pic.pUndo[0]);
    for (int k = 0; k < kTopSlot; ++k) {
        pic.pUndo[k] = std::move(pic.pUndo[k + 1]);
        pic.bUndoValid[k] = pic.bUndoValid[k + 1];
        pic.nUndoWidth[k] = pic.nUndoWidth[k + 1];
        pic.nUndoHeight[k] = pic.nUndoHeight[k + 1];
        pic.nUndoBpp[k] = pic.nUndoBpp[k + 1];
    }
    pic.pUndo[kTopSlot] = std::move(oldest);
    pic.bUndoValid[kTopSlot] = 0;
}

// Besides the index and the valid flag, the snapshot must match the present width, height and
// nBpp, and both buffers must hold the row bytes, so that Restore's memcpy stays inside them.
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

// Copies the pixels into slot k, reusing its buffer when it has the size (a fresh block costs a
// page fault per page; a new one is left unset as the copy fills it).
bool StoreSlot(CPicture0& pic, int k, const SnapshotFill& fill = {}) {
    const std::int64_t bytes = PixelBytes(pic);
    if (bytes <= 0 || pic.pBits.size() < static_cast<std::size_t>(bytes)) return false;
    const auto size = static_cast<std::size_t>(bytes);
    // A failed allocation returns false before the slot's flags change, so the snapshot already
    // there stays valid.
    if (pic.pUndo[k].size() != size) {
        platform::ByteBuffer fresh;
        if (!fresh.AllocateForOverwrite(size)) return false;
        pic.pUndo[k] = std::move(fresh);
    }
    if (fill)
        fill(pic.pUndo[k].data(), size);
    else
        std::memcpy(pic.pUndo[k].data(), pic.pBits.data(), size);
    pic.bUndoValid[k] = 1;
    pic.nUndoWidth[k] = pic.nWidth;
    pic.nUndoHeight[k] = pic.nHeight;
    pic.nUndoBpp[k] = pic.nBpp;
    return true;
}

// The slots above k held undone steps: forgotten, their buffers kept for reuse.
void ForgetAbove(CPicture0& pic, int k) {
    for (int above = k + 1; above < kUndoSlots; ++above) pic.bUndoValid[above] = 0;
}

}  // namespace

bool PushUndo(CPicture0& pic, const SnapshotFill& fill) {
    const std::int64_t bytes = PixelBytes(pic);
    if (bytes <= 0 || pic.pBits.size() < static_cast<std::size_t>(bytes)) return false;
    // Example: at level 3 the pixels go to slot 3, slots 4 and up are forgotten, and the level
    // becomes 4.
    int k = Level(pic);
    // The memory is had before anything changes.
    platform::ByteBuffer fresh;
    if (pic.pUndo[k].size() != static_cast<std::size_t>(bytes) &&
        !fresh.AllocateForOverwrite(static_cast<std::size_t>(bytes)))
        return false;
    if (fresh) pic.pUndo[k] = std::move(fresh);
    // At the top the history shifts down. The buffer readied in the top slot moves with it to
    // kTopSlot - 1, the slot stored next, so StoreSlot needs no allocation here.
    if (k == kTopSlot) {
        DropOldest(pic);
        --k;
    }
    ForgetAbove(pic, k);
    StoreSlot(pic, k, fill);
    pic.nUndo = k + 1;
    pic.nRedoPending = -1;
    return true;
}

// Example: a push at level 2 fills slot 2 and sets level 3. This call then invalidates slot 3 and
// up and sets the mark to 3, so PopUndo stores the result in slot 3 before restoring slot 2, and
// PopRedo finds it there.
void KeepResultForRedo(CPicture0& pic) {
    int k = Level(pic);
    if (k == kTopSlot) {
        DropOldest(pic);
        --k;
    }
    ForgetAbove(pic, k - 1);
    pic.nUndo = k;
    pic.nRedoPending = k;
}

bool SameAsLastSnapshot(const CPicture0& pic) {
    const int k = pic.nUndo - 1;
    if (k < 0 || k > kTopSlot || !pic.bUndoValid[k]) return false;
    if (pic.nUndoWidth[k] != pic.nWidth || pic.nUndoHeight[k] != pic.nHeight ||
        pic.nUndoBpp[k] != pic.nBpp)
        return false;
    const std::size_t size = pic.pUndo[k].size();
    return size > 0 && pic.pBits.size() >= size &&
           std::memcmp(pic.pBits.data(), pic.pUndo[k].data(), size) == 0;
}

void DropLastSnapshot(CPicture0& pic) {
    if (pic.nUndo <= 0) return;
    // Example: level 5 becomes 4 and slot 4 is marked invalid; its buffer stays for the next push.
    pic.nUndo = std::min(pic.nUndo, kUndoSlots) - 1;
    pic.bUndoValid[pic.nUndo] = 0;
    pic.nRedoPending = -1;
}

bool PopUndo(CPicture0& pic) {
    const int level = Level(pic);
    const int k = std::max(level - 1, 0);
    if (!Restorable(pic, k)) return false;
    // Without the memory for it the result cannot be redone; the undo still goes back.
    if (pic.nRedoPending == level && level > k) StoreSlot(pic, level);
    pic.nRedoPending = -1;
    Restore(pic, k);
    return true;
}

bool PopRedo(CPicture0& pic) {
    // At the top slot k exceeds kTopSlot, so Restorable refuses and there is nothing to redo.
    const int k = Level(pic) + 1;
    if (!Restorable(pic, k)) return false;
    pic.nRedoPending = -1;
    Restore(pic, k);
    return true;
}

// Only the valid flag is looked at, not size or depth, so PopUndo may still answer false after a
// resize.
bool CanUndo(const CPicture0& pic) {
    const int n = pic.nUndo;
    return n > 0 && n <= kUndoSlots && pic.bUndoValid[n - 1] != 0;
}

bool CanRedo(const CPicture0& pic) {
    const int k = pic.nUndo + 1;
    return k >= 1 && k <= kTopSlot && pic.bUndoValid[k] != 0;
}

void PrepareNextSnapshot(const CPicture0& pic) {
    const std::int64_t bytes = PixelBytes(pic);
    // There is nothing to prepare when the slot at the level already has a buffer of the picture's
    // size, since PushUndo reuses it.
    if (bytes <= 0 || pic.pUndo[Level(pic)].size() == static_cast<std::size_t>(bytes)) return;
    platform::PrepareBlock(static_cast<std::size_t>(bytes));
}

void ClearUndo(CPicture0& pic) {
    for (int k = 0; k < kUndoSlots; ++k) FreeSlot(pic, k);
    pic.nUndo = 0;
    pic.nRedoPending = -1;
}
