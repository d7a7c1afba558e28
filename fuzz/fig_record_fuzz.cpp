// Figure records as the picture-with-figures files and the stored figure set hold them: reads
// records until the bytes run out, and checks that what was read writes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "picture/fig_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::ByteReader in(std::span<const std::uint8_t>(data, size));
    std::size_t start = 0;
    CFig fig;
    while (ReadFig(in, fig)) {
        if (fig.pPoints.size() != static_cast<std::size_t>(fig.nPoints) + 2) std::abort();
        platform::ByteWriter out;
        WriteFigRecord(out, fig);
        WriteFigPoints(out, fig);
        const std::size_t used = in.Offset() - start;
        if (out.Size() != used) std::abort();
        // Everything but the point-list word comes back as it was read.
        for (std::size_t i = 0; i < used; ++i) {
            const bool pointerWord =
                i >= kFigRecordPointerOffset && i < kFigRecordPointerOffset + 4;
            if (!pointerWord && out.Data()[i] != data[start + i]) std::abort();
        }
        start = in.Offset();
    }
    return 0;
}
