#pragma once
// The one saved copy of an object list (for the object panel's undo of its last list function).
// It remembers which picture it was taken from and goes back only into that picture.

#include "picture/picture0.h"
#include "picture/state/objects_state.h"

// Replaces the saved copy by the picture's list. An empty list only sets the saved count to 0.
// False when the memory for the copy cannot be had; there is no saved copy then.
bool SaveObjectList(ObjectsState& g, CPicture0& pic);

// Copies the saved list back into the picture when a copy is saved, the picture has an object
// block and the copy was taken from this picture; the copy stays, so it can be restored again.
// True when the list was restored.
bool RestoreObjectList(const ObjectsState& g, CPicture0& pic);
