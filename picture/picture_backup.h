#pragma once
// One backup copy of a picture's pixels, apart from the undo history.

#include "picture/picture0.h"

// Takes the backup (replacing the old one) and rebuilds the display copy. False when the picture
// has no pixels or the memory cannot be had (the old backup is then kept).
bool SaveBackup(CPicture0& pic);

// Copies the backup back into the pixels and rebuilds the display copy when there is one of the
// picture's present pixel size; otherwise nothing changes and the answer is false.
bool RestoreBackup(CPicture0& pic);
