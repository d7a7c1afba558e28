// libFuzzer target for the picture snapshot (.sav) reader: any bytes either read into a header
// within the caps at one of the view's zoom steps with all its rows, written back to the same
// leading bytes, or fail without touching the output.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "picture/snapshot_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::MemorySource src(std::span<const std::uint8_t>(data, size));
    SnapshotHeader h;
    h.nWidth = -77;
    platform::ByteBuffer pixels;
    const platform::FileStatus st = ReadSnapshot(src, h, pixels);
    if (!st) {
        if (h.nWidth != -77 || pixels.size() != 0 || st.message.empty()) std::abort();
        return 0;
    }
    CPicture0 pic;
    pic.nWidth = h.nWidth;
    pic.nHeight = h.nHeight;
    pic.nBpp = h.nBpp;
    pic.nX0 = h.nX0;
    pic.nY0 = h.nY0;
    pic.fZoom = h.fZoom;
    pic.pBits = std::move(pixels);
    std::vector<std::uint8_t> out;
    if (!SerializeSnapshot(pic, out) || out.size() > size) std::abort();
    if (!std::equal(out.begin(), out.end(), data)) std::abort();
    return 0;
}
