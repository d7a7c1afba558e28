// libFuzzer target for the .sca reader: any bytes either parse into a table of 1972 bytes with
// its counts in range, written back byte for byte, or fail without touching the output.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "picture/objective_table_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ObjectiveTable out;
    out.nRows = 99;
    const platform::FileStatus s = ParseSca(std::span<const std::uint8_t>(data, size), out);
    if (s) {
        if (size != static_cast<std::size_t>(kObjectiveTableSize)) std::abort();
        if (out.nRows < 0 || out.nRows > kObjectiveRows) std::abort();
        if (out.nColumns < 0 || out.nColumns > 7) std::abort();
        if (SerializeSca(out) != std::vector<std::uint8_t>(data, data + size)) std::abort();
    } else if (out.nRows != 99 || s.message.empty()) {
        std::abort();
    }
    return 0;
}
