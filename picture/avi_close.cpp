#include "picture/avi_close.h"

#include "picture/global_state.h"

void CloseAviFile(CGlobalState& g) {
    // The AVI writer gave the handle the deleter that closes the file.
    if (g.pAviFile) g.pAviFile.reset();
    g.bAviPlay = 0;
}
