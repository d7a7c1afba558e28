// libFuzzer target for the .scl reader: any bytes either parse into at most kSclMaxRows rows of
// exactly the file's size, written back byte for byte, or fail without touching the output.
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
        if (4 + out.size() * kScale0Size != size) std::abort();
        if (SerializeScl(out) != std::vector<std::uint8_t>(data, data + size)) std::abort();
    } else if (out.size() != 1 || out[0].nPixels != 77 || s.message.empty()) {
        std::abort();
    }
    return 0;
}
