#include "picture/avi_close.h"

void CloseAviFile(AviWritingState& g) {
    // The AVI writer gave the handle the deleter that closes the file.
    if (g.pAviFile) g.pAviFile.reset();
    g.bAviPlay = 0;
}
