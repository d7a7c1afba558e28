#include "picture/avi_close.h"

#include "picture/state/avi_writing_state.h"
#include "picture/state/global_state_fwd.h"

void CloseAviFile(AviWritingState& g) {
    // The AVI writer gave the handle the deleter that closes the file.
    if (g.pAviFile) g.pAviFile.reset();
    g.bAviPlay = 0;
}
