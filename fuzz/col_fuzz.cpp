// libFuzzer target for the .col reader: any bytes either parse into a palette of 2052 bytes with
// its count in 1..256 and no width in use negative, written back byte for byte apart from the
// reserved fourth byte of each colour (made 0, which the reader notes), or fail with a reason
// without touching the output.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "picture/pseudo_palette_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PseudoPalette out;
    out.nIntervals = 999;
    out.nWidth[0] = -7;
    const platform::Status s = ParseCol(std::span<const std::uint8_t>(data, size), out);
    if (s) {
        if (size != static_cast<std::size_t>(kPseudoPaletteFileSize)) std::abort();
        if (!PaletteCountUsable(out)) std::abort();
        for (std::int32_t i = 0; i < out.nIntervals; ++i)
            if (out.nWidth[i] < 0) std::abort();
        std::vector<std::uint8_t> expected(data, data + size);
        for (std::size_t i = 1028 + 3; i < expected.size(); i += 4) expected[i] = 0;
        if (SerializeCol(out) != expected) std::abort();
        const bool same = expected == std::vector<std::uint8_t>(data, data + size);
        if (same != s.message.empty()) std::abort();
    } else if (out.nIntervals != 999 || out.nWidth[0] != -7 || s.message.empty()) {
        std::abort();
    }
    return 0;
}
