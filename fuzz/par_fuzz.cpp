// libFuzzer target for the parameter-file reader of the open command: any bytes either give a
// record whose scale and print scale can be used and that writes back to the file's first 140
// bytes when the reader gave no note (a note says what it left out or mended, and the record
// written then reads back without one), or fail with a reason without touching the record.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "picture/param_file.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ParamRecord p;
    p.nThresholdStart = -77;
    const platform::Status st = ParseParamFile(std::span<const std::uint8_t>(data, size), p);
    if (!st) {
        if (p.nThresholdStart != -77 || st.message.empty()) std::abort();
        return 0;
    }
    if (size < kParamRecordSize || p.nScalePixels < 1 || !std::isfinite(p.fScaleValue) ||
        !(p.fScaleValue > 0) || !(p.fPrintScale > 0) ||
        platform::FixedLength(p.szScaleUnit) == sizeof p.szScaleUnit ||
        platform::FixedView(p.szScaleUnit).find(static_cast<char>(platform::kCp1251Unassigned)) !=
            std::string_view::npos ||
        (p.clrFigure >> 24) || (p.clrFigureText >> 24))
        std::abort();
    const std::vector<std::uint8_t> out = SerializeParamRecord(p);
    const bool same = size == kParamRecordSize && std::memcmp(out.data(), data, out.size()) == 0;
    if (same != st.message.empty()) std::abort();
    ParamRecord back;
    const platform::Status again = ParseParamFile(out, back);
    if (!again || !again.message.empty() || SerializeParamRecord(back) != out) std::abort();
    return 0;
}
