// libFuzzer target for the .idfx reader: any bytes either read into a picture within the caps
// whose figures fit the file, and write back to the same bytes (up to the reserved header bytes
// and the point-list words) unless the reader says what it mended or left out, or fail without
// touching the output.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "picture/fig_io.h"
#include "picture/idfx_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::MemorySource src(std::span<const std::uint8_t>(data, size));
    IdfxContents c;
    c.nWidth = -77;
    const platform::Status st = ReadIdfx(src, c);
    if (!st) {
        if (c.nWidth != -77 || !c.figs.empty() || st.message.empty()) std::abort();
        return 0;
    }
    if (!PictureSizeAllowed(c.nBpp, c.nWidth, c.nHeight)) std::abort();
    // A mended file does not write back to its own bytes; the document's target checks it.
    if (!st.message.empty()) return 0;
    CPicture0 pic;
    pic.nWidth = c.nWidth;
    pic.nHeight = c.nHeight;
    pic.nBpp = c.nBpp;
    pic.fScaleValue = c.fScaleValue;
    pic.bCalibrated = c.bCalibrated;
    pic.nScalePixels = c.nScalePixels;
    pic.pBits = std::move(c.pixels);
    pic.figs = std::move(c.figs);
    std::vector<std::uint8_t> out;
    if (!SerializeIdfx(pic, out) || out.size() != size) std::abort();
    for (std::size_t i = 0; i < out.size(); ++i) {
        // reserved: written as zeros
        if (i >= kIdfxHeaderSize - kIdfxReservedSize && i < kIdfxHeaderSize) continue;
        if (out[i] != data[i]) {
            // Only a figure's point-list word may differ.
            std::size_t pos = kIdfxHeaderSize + pic.pBits.size();
            bool pointerWord = false;
            for (const CFig& f : pic.figs) {
                const std::size_t word = pos + kFigRecordPointerOffset;
                if (i >= word && i < word + 4) pointerWord = true;
                pos += kFigRecordSize + kFigPointSize * static_cast<std::size_t>(f.nPoints);
            }
            if (!pointerWord) std::abort();
        }
    }
    return 0;
}
