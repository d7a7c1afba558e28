// libFuzzer target for the parameter-file reader of the open command: any bytes either give a
// record whose scale and print scale can be used and that writes back to the file's first 140
// bytes (the unit name's last byte aside), or fail without touching the record.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "picture/param_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ParamRecord p;
    p.nThresholdStart = -77;
    const platform::Status st = ParseParamFile(std::span<const std::uint8_t>(data, size), p);
    if (!st) {
        if (p.nThresholdStart != -77 || st.message.empty()) std::abort();
        return 0;
    }
    if (size < kParamRecordSize || p.nScalePixels < 1 || !std::isfinite(p.fScaleValue) ||
        !(p.fScaleValue > 0) || !(p.fPrintScale > 0) || p.szScaleUnit[7] != 0)
        std::abort();
    const std::vector<std::uint8_t> out = SerializeParamRecord(p);
    constexpr std::size_t unitEnd =
        platform::FieldOffset(&ParamRecord::szScaleUnit) + sizeof p.szScaleUnit - 1;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (i != unitEnd && out[i] != data[i]) std::abort();
    return 0;
}
