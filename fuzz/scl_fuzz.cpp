// libFuzzer target for the .scl reader: any bytes either parse into at most kSclMaxRows usable
// rows (at least 1 pixel, a finite value) of a file of 4 + 160 x count bytes, written back byte
// for byte unless the reader says it left rows out, or fail without touching the output.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "picture/scale_table_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<CScale0> out(1);
    out[0].nPixels = 77;
    const platform::FileStatus s = ParseScl(std::span<const std::uint8_t>(data, size), out);
    if (s) {
        if (out.size() > static_cast<std::size_t>(kSclMaxRows)) std::abort();
        if (size < 4 || (size - 4) % kScale0Size != 0 || 4 + out.size() * kScale0Size > size)
            std::abort();
        for (const CScale0& row : out)
            if (row.nPixels < 1 || !std::isfinite(row.fValue)) std::abort();
        const bool dropped = 4 + out.size() * kScale0Size != size;
        if (dropped == s.message.empty()) std::abort();
        if (!dropped && SerializeScl(out) != std::vector<std::uint8_t>(data, data + size))
            std::abort();
    } else if (out.size() != 1 || out[0].nPixels != 77 || s.message.empty()) {
        std::abort();
    }
    return 0;
}
