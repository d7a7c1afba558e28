// libFuzzer target for the .scl reader: any bytes either parse into at most kSclMaxRows usable
// rows (at least 1 pixel, a finite value, no negative width, height or objective, a terminated
// unit without the byte CP1251 leaves unassigned) of a file of 4 + 160 x count bytes, written
// back byte for byte unless the reader says it left rows out or mended them, or fail without
// touching the output. What is written back reads back as it is, without a note.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "picture/scale_table_file.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<CScale0> out(1);
    out[0].nPixels = 77;
    const platform::Status s = ParseScl(std::span<const std::uint8_t>(data, size), out);
    if (s) {
        if (out.size() > static_cast<std::size_t>(kSclMaxRows)) std::abort();
        if (size < 4 || (size - 4) % kScale0Size != 0 || 4 + out.size() * kScale0Size > size)
            std::abort();
        for (const CScale0& row : out)
            if (row.nPixels < 1 || !std::isfinite(row.fValue) || row.w < 0 || row.h < 0 ||
                row.nObjective < 0 || platform::FixedLength(row.szUnit) == sizeof row.szUnit ||
                platform::FixedView(row.szUnit)
                        .find(static_cast<char>(platform::kCp1251Unassigned)) !=
                    std::string_view::npos)
                std::abort();
        const std::vector<std::uint8_t> back = SerializeScl(out);
        const bool same = back == std::vector<std::uint8_t>(data, data + size);
        if (same != s.message.empty()) std::abort();
        std::vector<CScale0> again;
        const platform::Status t = ParseScl(back, again);
        if (!t || !t.message.empty() || SerializeScl(again) != back) std::abort();
    } else if (out.size() != 1 || out[0].nPixels != 77 || s.message.empty()) {
        std::abort();
    }
    return 0;
}
