#pragma once
// The undo history of a picture: twelve slots of whole-pixel snapshots and a level.
//
// Slot nUndo - 1 holds the state the next undo restores. A push stores the current pixels at
// slot nUndo, raises the level and forgets the slots above it (they belonged to undone steps;
// their buffers stay for reuse until ClearUndo or the picture's removal).
// Undone slots keep their snapshots, so slot nUndo + 1 is what a redo brings back: an operation
// that pushes the state before it and, as its last step, its result (then lowers the level by
// one) can be undone and redone. When the slots are full, a push drops the oldest snapshot, so
// an undo always returns to the state before the latest operation. The level stays in 0..11.

#include <cstddef>
#include <functional>

#include "picture/picture0.h"

// Writes the n bytes of the picture's pixel rows, as they are, into a snapshot slot.
using SnapshotFill = std::function<void(unsigned char* slot, std::size_t n)>;

// Stores a snapshot of the current pixels, with the picture's width, height and nBpp. False
// (and nothing changed) when the picture has no pixels or the memory cannot be had. `fill`
// (a plain copy when empty) may change the pixels after it has read them: an operation that
// keeps the old pixels in the pass that changes them saves the copy's pass.
bool PushUndo(CPicture0& pic, const SnapshotFill& fill = {});

// Undo: lowers the level and restores the snapshot there (at level 0, slot 0 when it holds one),
// then rebuilds the display copy. When that slot holds no snapshot or one of another width,
// height or depth (the picture was resized or converted since), nothing changes and the answer is
// false.
bool PopUndo(CPicture0& pic);

// Redo: restores slot nUndo + 1 and raises the level to it; false with nothing changed when that
// slot holds no snapshot of the picture's size and depth.
bool PopRedo(CPicture0& pic);

// The processing panel's last step: its result is to stand in the slot at the level, above the
// top of the history, where a redo finds it after an undo. When the level is the top slot, the
// oldest snapshot is dropped first and the level lowered by one, so a full history keeps ten
// undo steps. The copy is not made here: the undo that leaves the result stores the pixels in
// that slot before it restores the one below (any push, undo, redo or clear first forgets the
// mark). So a run costs one snapshot, not two, and undo then redo still brings the result back.
void KeepResultForRedo(CPicture0& pic);

// Whether the pixels equal the snapshot an undo would restore (slot nUndo - 1, of the picture's
// size and depth). Stops at the first differing byte.
bool SameAsLastSnapshot(const CPicture0& pic);

// Takes back the last push (a run that changed nothing leaves no empty step to undo).
void DropLastSnapshot(CPicture0& pic);

// Whether an undo or a redo has a snapshot to restore (the update rules of the two commands).
bool CanUndo(const CPicture0& pic);
bool CanRedo(const CPicture0& pic);

// When the slot the next push fills has no buffer of the picture's size, has one made ready in
// the background (platform::PrepareBlock), so that the next run costs its operation and one
// copy instead of a page fault per page of fresh memory. Called after an open and a run.
void PrepareNextSnapshot(const CPicture0& pic);

// Frees every snapshot; level 0.
void ClearUndo(CPicture0& pic);
