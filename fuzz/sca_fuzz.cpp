// libFuzzer target for the .sca reader: any bytes either parse into a table of 1972 bytes with
// its row count in range, 7 objective columns, the «100» field 100, every value a finite number
// not below 0, no negative w or h and both texts terminated, written back byte for byte unless
// the reader says what it mended, or fail without touching the output. What is written back
// reads back as it is, without a note.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "picture/objective_table_file.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ObjectiveTable out;
    out.nRows = 99;
    const platform::Status s = ParseSca(std::span<const std::uint8_t>(data, size), out);
    if (s) {
        if (size != static_cast<std::size_t>(kObjectiveTableSize)) std::abort();
        if (out.nRows < 0 || out.nRows > kObjectiveRows) std::abort();
        if (out.nColumns != 7 || out.nHundred != 100) std::abort();
        if (platform::FixedLength(out.szEyepiece) == sizeof out.szEyepiece ||
            platform::FixedLength(out.szUnit) == sizeof out.szUnit)
            std::abort();
        for (const ObjectiveRow& row : out.rows) {
            if (row.w < 0 || row.h < 0) std::abort();
            for (float v : row.fUnitsPerPixel)
                if (!std::isfinite(v) || v < 0) std::abort();
        }
        const std::vector<std::uint8_t> back = SerializeSca(out);
        const bool same = back == std::vector<std::uint8_t>(data, data + size);
        if (same != s.message.empty()) std::abort();
        ObjectiveTable again;
        const platform::Status t = ParseSca(back, again);
        if (!t || !t.message.empty() || SerializeSca(again) != back) std::abort();
    } else if (out.nRows != 99 || s.message.empty()) {
        std::abort();
    }
    return 0;
}
