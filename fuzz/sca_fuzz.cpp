// libFuzzer target for the .sca reader: any bytes either parse into a table of 1972 bytes with
// its counts in range and every value a finite number, written back byte for byte unless the
// reader says it replaced values, or fail without touching the output.
#include <cmath>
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
        for (const ObjectiveRow& row : out.rows)
            for (float v : row.fUnitsPerPixel)
                if (!std::isfinite(v)) std::abort();
        // Values that were not numbers became 0, and the reader said so.
        const bool same = SerializeSca(out) == std::vector<std::uint8_t>(data, data + size);
        if (same != s.message.empty()) std::abort();
    } else if (out.nRows != 99 || s.message.empty()) {
        std::abort();
    }
    return 0;
}
