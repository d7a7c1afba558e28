#pragma once
// Pictures and video frames are blocks of megabytes that come and go with every step. By
// default the C library maps each such block afresh and unmaps it when freed, so every step pays
// a page fault per 4 KB page (tens of milliseconds a frame on a virtual machine). The program
// asks, once at start, for large blocks to be kept in the heap and reused.
namespace platform {

void KeepLargeBlocksInHeap();

}  // namespace platform
