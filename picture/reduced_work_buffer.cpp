/*
 * Sizes a reduced picture's blend buffer to match its display copy.
 */
#include "picture/reduced_work_buffer.h"

bool AllocReducedWorkBuffer(CPicture0& pic) {
    // A NaN zoom also fails this test, so it changes nothing.
    if (!(pic.fZoom < 1.0f)) return true;
    const std::int64_t size = platform::DibStride(pic.nBitCount, pic.nDispWidth) * pic.nDispHeight;
    if (size <= 0) {
        pic.pReducedWork.Reset();
        return true;
    }
    return pic.pReducedWork.Allocate(static_cast<std::size_t>(size));
}
